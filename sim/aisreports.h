// The AIS messages of the simulated stations as their transponders send
// them: class A position reports (types 1 to 3) and static data (type 5),
// class B position reports (18) and static data (24, parts A and B), a base
// station's report (4), an aid to navigation's (21) and a SAR aircraft's
// (9), in the layouts the project's encoder holds, and the radio that puts them on channels A
// and B in turn, tying the sentences of a longer message by an id of 0 to 9.
#pragma once

#include "ais/aisencoder.h"
#include "sim/scene.h"

#include <QStringList>

namespace Sim {

struct AisReport {
    uint type;
    quint32 mmsi;
    uint navStatus;
    double rateOfTurn;
    double speed;
    Position position;
    double course;
    double heading;
    int second;
    quint32 communicationState; // 19 bits
};

// Message 1, 2 or 3 of a vessel or the own ship.
AisEncoder positionReport(const AisReport &report);
// Message 5 of a vessel.
AisEncoder staticData(const Vessel &vessel);
// Message 18 of a class B vessel, heading and course as in report.
AisEncoder classBPosition(const AisReport &report);
// Message 24 of a class B vessel: part A its name, part B the rest.
AisEncoder classBStaticData(const Vessel &vessel, bool partB);
// Message 4 of a base station at the position, with the scene's UTC.
AisEncoder baseStationReport(quint32 mmsi, const Position &position, const QDateTime &utc);
// Message 21 of a real (not virtual) aid to navigation of that type, on
// its position; vessel gives its MMSI, name and size.
AisEncoder aidToNavigationReport(const Vessel &aid, uint aidType, int second);
// Message 9 of a SAR aircraft at that altitude in metres; speed in whole
// knots, as the message has it.
AisEncoder sarAircraftReport(const AisReport &report, uint altitude);

class AisRadio
{
public:
    // The message's sentences on the next channel; one of several sentences
    // takes the next sequential id.
    QStringList send(const AisEncoder &message, const char *address);

private:
    bool m_channelB = true;
    int m_sequence = 0;
};

} // namespace Sim
