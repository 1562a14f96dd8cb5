// The instruments on the router's input ports. Which one a port has follows
// its name, as an installer names them:
//
//   name begins with     device         sends, each round
//   GPS GNSS DGPS        GNSS receiver  GPRMC GPGGA GPGLL GPVTG GPZDA
//   GYRO COMPASS HDG     gyro compass   HEHDT HEHDG HEROT
//   ECHO DEPTH SOUNDER   echo sounder   SDDBT SDDPT SDMTW
//   AIS                  transponder    !AIVDO own ship, !AIVDM type 1, 2 or 3 of
//                                       every target, every other round a type 5
//   RADAR ARPA           radar          RATTM of every target in range
//   WIND ANEMO           anemometer     WIMWV relative and true
//   LOG SPEED            speed log      VWVHW
//   ECDIS ECS            chart system   ECXTE ECAPB of the leg being steered
//   AUTOP PILOT          autopilot      AGRSA rudder angle
//
// Any other name, or none, is a port with nothing on it. Every line is a
// finished sentence of at most 82 characters before its CR LF.
#pragma once

#include "sim/scene.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace Sim {

enum class DeviceKind { None, Gnss, Gyro, EchoSounder, Ais, Radar, Wind, Log, Ecdis, Autopilot };

DeviceKind deviceKind(const QString &portName);
// For the trace: "gnss", "gyro", ... and "nothing".
QString deviceKindName(DeviceKind kind);

// Fields as GLL and RMC carry them: "ddmm.mmmm,N", "dddmm.mmmm,E" and the
// UTC time "hhmmss.ss".
QString latitudeFields(double degrees);
QString longitudeFields(double degrees);
QString utcTimeField(const QDateTime &utc);

class Device
{
public:
    virtual ~Device() = default;
    // One round of what the device says about the scene as it is now, in
    // the order it says it.
    virtual QStringList round(const Scene &scene) = 0;
};

// Null for DeviceKind::None. Devices of one kind on different ports differ
// a little (a GNSS antenna elsewhere on the ship), the same from run to run.
std::unique_ptr<Device> makeDevice(DeviceKind kind, int inputPort);

} // namespace Sim
