// The stations of kl9-sim --ais-targets N: a busy sea around the own ship
// on the AIS input, in place of the scene's four. Each vessel steers a
// straight course at its own speed; one that falls more than 16 NM away
// comes back on the far side, on the same course. One in twenty-five is
// set on a course that takes it close past the own ship. A class A
// vessel's position report (type 1, 2 or 3) is due as often as a class A
// station sends one at its speed, its static and voyage data (type 5, two
// fragments) every six minutes. Sailing and pleasure craft carry class B
// transponders: a position (18) every 30 seconds, their name (24 part A)
// and the rest (part B, a second later) every six minutes. Among four or
// more stations, the first is a base station (4, every 10 seconds), the
// second an aid to navigation (21, every three minutes) and the third a
// SAR aircraft (9, every 10 seconds) that flies the first ten minutes of
// every half hour. The own ship's report is due every two seconds; the
// most overdue goes first, so a line that cannot carry them all spreads
// what it carries evenly.
//
//   next(scene) -> !AIVDM,1,1,,A,<payload>,0*hh     a position, as of now
//                  !AIVDM,2,1,3,B,<payload>,0*hh     or static data
//                  !AIVDM,2,2,3,B,<payload>,2*hh
//
// Names, call signs, types and sizes are made up but the same from run to run.
#pragma once

#include "ais/aistarget.h"
#include "sim/aisreports.h"
#include "sim/scene.h"

#include <QStringList>

#include <functional>
#include <queue>
#include <vector>

namespace Sim {

class Fleet
{
public:
    static constexpr int MaxVessels = 1000;

    // 1 to MaxVessels vessels, placed around the own ship when first asked.
    explicit Fleet(int vessels, quint32 seed = 0x4B4C39);

    // The test begins at this many seconds of the scene: every report
    // anew, positions within their interval, static data within a minute.
    void start(double seconds);
    // The sentences of the report most overdue, positions as of the scene's
    // time; empty when nothing is due.
    QStringList next(const Scene &scene);

private:
    struct Member {
        Vessel vessel;
        AisStationKind station = AisStationKind::ClassA;
        bool partB = false; // a class B vessel's next static data
        Position origin; // where it was at originTime, on its course since
        double originTime = 0;
    };
    struct Due {
        double at;
        int member; // -1: the own ship
        bool staticData;
        bool operator>(const Due &other) const { return at > other.at; }
    };

    void place(const Scene &scene);
    // The first three members of a fleet of four or more: a base station,
    // an aid to navigation, a SAR aircraft.
    void placeStation(Member &member, int index, const Scene &scene);
    // Its position now, brought back on the far side once too far off.
    void moveOn(Member &member, const Scene &scene);
    static double reportInterval(const Member &member);

    QRandomGenerator m_random;
    std::vector<Member> m_members;
    bool m_placed = false;
    std::priority_queue<Due, std::vector<Due>, std::greater<Due>> m_due;
    AisRadio m_radio;
};

} // namespace Sim
