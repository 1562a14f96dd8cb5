// What the router forwards while the tool runs its AIS test, besides any
// view: the AIS sentences of every input whose name says AIS (devices.h),
// in the router's own sentences with the input port, one hexadecimal digit,
// in place of the radio channel; the own ship's position; and the alarms of
// the transponders.
//
//   heard on input 4                  forwarded
//   !AIVDM,2,1,7,B,<payload>,0*hh     $KRAIM,2,1,7,4,<payload>,0*HH  a message's
//   !AIVDM,2,2,7,A,<payload>,2*hh     $KRAIM,2,2,7,4,<payload>,2*HH  fragments together
//   !AIVDO,1,1,,A,<payload>,0*hh      $KRAIO,1,1,,4,<payload>,0*HH   the own vessel
//
//   $KRAIP,5328.0000,N,00352.0000,E*HH     about once a second, the own ship's
//                                          position, while an input has a GNSS receiver
//   $KRAIA,4,101502.37,002,A,V,AIS: Antenna VSWR exceeds limit*HH
//                                          now and then: an alarm of the transponder on
//                                          input 4 raised (A,V), acknowledged (A,A) or
//                                          cleared (V,V), with the time of that change;
//                                          sometimes one told again as it stands
//
// The wander of the alarms is random but the same from run to run. An input
// that plays recorded lines (replay.h) has no transponder: its AIS sentences
// are forwarded as they are heard, through heard(), and it raises no alarm.
#pragma once

#include "sim/devices.h"
#include "sim/fleet.h"
#include "model/routerconfig.h"
#include "sim/scene.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <memory>
#include <vector>

namespace Sim {

class AisTraffic
{
public:
    explicit AisTraffic(quint32 seed = 0x4B4C39);

    // That many vessels (1 to Fleet::MaxVessels) on the first AIS input in
    // place of the scene's, with the own ship's reports; 0 for the scene's.
    void setFleet(int vessels);

    // The test begins at this many seconds of the scene: a position at once,
    // every transponder anew with its alarms clear, the first alarm report
    // within a few seconds.
    void start(double seconds);

    // The next sentences forwarded, finished: a position, an alarm report,
    // or every fragment of one AIS message; empty when nothing is due.
    QStringList next(const RouterConfig &config, const Scene &scene);
    // From now on the input's lines are recorded ones, not a transponder's.
    void setRecorded(uchar input);
    // What the test forwards of a line heard on a recorded input: the
    // router's sentence of an AIS fragment, or nothing.
    static QStringList heard(uchar input, const QString &line);
    // For the trace: the inputs it comes from.
    QString describe(const RouterConfig &config) const;

private:
    enum class AlarmState { Clear, Raised, Acknowledged };
    struct Alarm {
        AlarmState state = AlarmState::Clear;
        bool reported = false;
        QString changedAt; // hhmmss.ss
    };
    struct Transponder {
        std::unique_ptr<Device> device;
        std::deque<QStringList> messages;
        std::vector<Alarm> alarms; // one for each alarm a transponder knows
        double nextAlarm = 0;
    };

    // Whether the input has a transponder; a renamed port gets one anew.
    bool transponderOn(const RouterConfig &config, uchar input, const Scene &scene);
    QStringList message(uchar input, const Scene &scene);
    // The router's sentence of a "!xxVDM" or "!xxVDO" fragment heard on the
    // input, and whether it is its message's last; empty for any other line.
    static QString fragment(uint input, const QString &line, bool *last = nullptr);
    QString alarmReport(uchar input, const Scene &scene);

    std::array<Transponder, Kl9::PortCount> m_transponders;
    std::unique_ptr<Fleet> m_fleet;
    int m_fleetInput = -1; // the input whose transponder hears the fleet
    std::array<bool, Kl9::PortCount> m_recorded{};
    QRandomGenerator m_random;
    double m_nextFix = 0;
    size_t m_turn = 0;
};

} // namespace Sim
