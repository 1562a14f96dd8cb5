// The AIS messages of the simulated vessels as a transponder sends them:
// position reports (types 1 to 3) and static data (type 5) in the layouts
// the project's encoder holds, and the radio that puts them on channels A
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
