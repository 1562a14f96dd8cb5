/*
 * Plays a fleet of AIS stations around the own ship and hands out their reports one message at a
 * time. start() fills a queue of due times, and next() takes the earliest entry, puts its
 * successor back and returns the message; before start() the queue is empty and next() gives
 * nothing. The members get their identity and place at the first report due, because that needs
 * the scene. Between reports nothing is moved: a member's position is worked out from its origin,
 * course and speed when its turn comes.
 */
#include "sim/fleet.h"

#include <algorithm>
#include <cmath>

namespace Sim {

namespace {

// Within the plot's 16 NM scale; beyond it a vessel comes back ahead.
const double spreadMiles = 15;
// Has to stay above spreadMiles, or a vessel put back at that distance would be out of bounds
// again at once.
const double farMiles = 16;
const double staticIntervalSeconds = 360;
const double firstStaticWithin = 60;
const double ownReportSeconds = 2;
const double classBStaticGap = 1;   // part B after part A
const double sarPeriod = 1800;      // the aircraft comes back every half hour
const double sarFlying = 600;       // and flies ten minutes of it
const double sarAltitude = 300;     // metres
const int closeEvery = 25;          // one in that many passes close by

// A flag state: its maritime identification digits and call sign prefix.
struct Flag {
    quint32 mid;
    const char *callPrefix;
};
const Flag flags[] = {
    {244, "PD"}, {211, "DA"}, {219, "OW"}, {257, "LA"}, {265, "SE"}, {232, "MB"},
    {636, "D5"}, {538, "V7"}, {477, "VR"}, {351, "3E"}, {229, "9H"}, {305, "V2"},
};

// What sails the North Sea, how many of it in a hundred, and how.
struct Kind {
    // One row of the mix. The shares of all rows add up to 100, which kindFor() relies on: with
    // less, the rest would go to the first row, and with more, the last rows would lose their
    // part.
    uchar shipType; // AIS type of ship and cargo
    int share;
    uchar navStatus;
    double slowest, fastest; // knots
    int shortest, longest;   // metres
    double beam;             // of the length
    double draught;          // metres at the longest
    bool imo;
};
const Kind kinds[] = {
    {70, 22, 0, 10, 18, 90, 330, 0.15, 14.5, true},  // cargo
    {71, 8, 0, 12, 20, 150, 360, 0.14, 15.0, true},  // cargo, hazardous A
    {80, 12, 0, 10, 15, 100, 330, 0.17, 20.0, true}, // tanker
    {82, 4, 0, 10, 14, 90, 250, 0.17, 13.0, true},   // tanker, hazardous B
    {60, 5, 0, 15, 24, 120, 240, 0.14, 6.8, true},   // passenger
    {30, 14, 7, 2, 8, 12, 40, 0.28, 5.0, false},     // fishing, engaged in it
    {52, 6, 0, 5, 12, 20, 40, 0.35, 5.5, true},      // tug
    {50, 3, 0, 8, 20, 15, 22, 0.3, 2.0, false},      // pilot
    {33, 3, 3, 2, 8, 60, 150, 0.2, 8.0, true},       // dredger, restricted
    {36, 9, 8, 4, 8, 8, 20, 0.3, 2.5, false},        // sailing
    {37, 6, 0, 6, 22, 8, 30, 0.3, 1.8, false},       // pleasure craft
    {70, 8, 1, 0, 0, 90, 300, 0.15, 12.0, true},     // cargo at anchor
};

const char *const firstWords[] = {
    "NORTHERN", "BALTIC", "ATLANTIC", "SILVER", "GOLDEN", "ARCTIC", "OCEAN", "NORDIC", "CELTIC", "STELLA",
    "BLUE", "GREEN", "CASTOR", "POLAR", "WESTERN", "EASTERN", "ROYAL", "SEA", "CORAL", "IRON",
    "FRISIAN", "HANSA", "VIKING", "CRYSTAL",
};
const char *const secondWords[] = {
    "STAR", "SPIRIT", "PIONEER", "TRADER", "WAVE", "HORIZON", "EXPLORER", "CARRIER", "QUEEN", "BREEZE",
    "VOYAGER", "PRIDE", "FALCON", "HARVEST", "LIGHT", "ENDEAVOUR", "SPRAY", "DAWN", "GLORY", "RANGER",
    "ARROW", "CREST", "TIDE", "WIND",
};
const char *const suffixes[] = {"", " II", " III", " IV"};
const char *const destinations[] = {
    "ROTTERDAM", "HAMBURG", "ANTWERP", "FELIXSTOWE", "IMMINGHAM", "BREMERHAVEN", "ESBJERG", "ABERDEEN",
    "BERGEN", "GOTHENBURG", "AMSTERDAM", "WILHELMSHAVEN", "HULL", "DUNKIRK", "ZEEBRUGGE", "TEESPORT",
};

// Takes the array by reference, so a pointer passed by mistake does not compile.
template<typename T, size_t N>
constexpr int countOf(const T (&)[N])
{
    return int(N);
}

// Takes each row's share off until the number falls inside one. 45 becomes 23, 15 and then 3,
// which is below the 4 of the fourth row. Expects 0 to 99.
const Kind &kindFor(int percent)
{
    for (const Kind &kind : kinds) {
        if (percent < kind.share)
            return kind;
        percent -= kind.share;
    }
    return kinds[0];
}

QString nameFor(int index)
{
    // 24 times 24 gives 576 pairs. Index 1 takes pair 37, BALTIC HARVEST; index 576 is back at
    // pair 0 with the next suffix, NORTHERN STAR II. Names repeat after 2304.
    const int words = countOf(firstWords) * countOf(secondWords);
    // Stepping by a number prime to the count gives every pair once.
    const int pair = index * 37 % words;
    return QString::fromLatin1(firstWords[pair / countOf(secondWords)]) + QLatin1Char(' ')
        + QLatin1String(secondWords[pair % countOf(secondWords)])
        + QLatin1String(suffixes[index / words % countOf(suffixes)]);
}

QString callSignFor(const Flag &flag, int index)
{
    QString sign = QLatin1String(flag.callPrefix);
    // The number after the prefix in base 26, lowest letter first. The loop ends on length and not
    // on the rest, so short numbers are filled up with A: index 0 with PD gives PDBAAA, index 25
    // PDABAA.
    for (int rest = index + 1; sign.size() < 6; rest /= 26)
        sign += QLatin1Char(char('A' + rest % 26));
    return sign;
}

} // namespace

// The size is held between 1 and MaxVessels and does not change afterwards. The members stay blank
// until place().
Fleet::Fleet(int vessels, quint32 seed)
    : m_random(seed ^ 0x464C5400u)
    , m_members(size_t(std::clamp(vessels, 1, MaxVessels)))
{
}

// Gives every member its identity, size and motion. Serials and names follow from the index, so
// that they do not clash; the rest is drawn from the generator.
void Fleet::place(const Scene &scene)
{
    const Position &own = scene.ownShip().position;
    for (size_t i = 0; i < m_members.size(); ++i) {
        const int index = int(i);
        const Kind &kind = kindFor(int(m_random.bounded(100)));
        const Flag &flag = flags[m_random.bounded(countOf(flags))];
        Vessel &v = m_members[i].vessel;
        // Serials stepped by a number prime to their count: each once.
        v.mmsi = flag.mid * 1000000 + 100000 + quint32(index) * 7919 % 900000;
        // A six-digit number from 900000 up goes in, 900194 for index 2. Zero stands for a vessel
        // without one.
        v.imo = kind.imo ? imoWithCheckDigit(900000 + quint32(index) * 97 % 100000) : 0;
        v.name = nameFor(index);
        v.callSign = callSignFor(flag, index);
        v.destination = QLatin1String(destinations[m_random.bounded(countOf(destinations))]);
        v.eta = scene.utc().addSecs(3600 * qint64(2 + m_random.bounded(70)));
        v.shipType = kind.shipType;
        v.navStatus = kind.navStatus;
        const uint type = m_random.bounded(10);
        // Eight in ten send type 1, one type 2 and one type 3.
        v.reportType = type < 8 ? 1 : type == 8 ? 2 : 3;
        // One draw sets both length and draught, so the longer of a kind also lie deeper. A tanker
        // at 0.5 is 215 m long, 37 m wide, 172 m to the bow and 43 m to the stern, and draws 15 m.
        const double size = m_random.generateDouble();
        const int length = kind.shortest + int(size * (kind.longest - kind.shortest));
        const int beam = std::clamp(int(std::lround(length * kind.beam)), 2, 126);
        // 511 and 63 are the most that the 9-bit and 6-bit dimension fields of the static report
        // hold; the beam's limit of 126 is twice 63.
        v.toBow = std::min(511, length * 4 / 5);
        v.toStern = std::min(511, length - v.toBow);
        v.toPort = std::min(63, beam / 2);
        v.toStarboard = std::min(63, beam - v.toPort);
        v.draught = kind.draught * (0.5 + 0.5 * size);
        v.course = m_random.bounded(360.0);
        // The row at anchor has no speed range and gets 0.1 knots.
        v.speed = kind.fastest > 0 ? kind.slowest + m_random.bounded(kind.fastest - kind.slowest) : 0.1;
        // Leeway and set: the bow a little off the track.
        v.heading = wrap360(v.course + m_random.bounded(6.0) - 3.0);
        // Evenly over the disc, not crowded at its middle.
        m_members[i].origin = moved(own, m_random.bounded(360.0), spreadMiles * std::sqrt(m_random.generateDouble()));
        Member &member = m_members[i];
        member.station = kind.shipType == 36 || kind.shipType == 37 ? AisStationKind::ClassB : AisStationKind::ClassA;
        // Indices 24, 49 and so on. The speed test leaves out vessels at anchor, which would need
        // many hours to get here.
        if (index % closeEvery == closeEvery - 1 && v.speed > 1) {
            // Steering for where the own ship will be when it gets there.
            member.origin = moved(own, m_random.bounded(360.0), 2 + m_random.bounded(3.0));
            const OwnShip &ship = scene.ownShip();
            // The time is taken to where the own ship is now, not to the meeting point, so the
            // vessel passes near and need not hit it. From 3 miles at 12 knots it takes 0.25
            // hours; an own ship doing 16 knots is 4 miles further on by then.
            const double hours = distanceBetween(member.origin, own) / v.speed;
            v.course = bearingTo(member.origin, moved(own, ship.course, ship.speed * hours));
            v.heading = v.course;
        }
        // Comes after the vessel's data, since it overwrites part of them. start() tests for the
        // same 4 members and first 3 indices, and the two have to agree.
        if (m_members.size() >= 4 && index < 3)
            placeStation(member, index, scene);
        // Origin and time belong together: moveOn() counts the distance run from this moment.
        member.originTime = scene.elapsed();
        v.position = member.origin;
    }
    // start() does not clear this, so a second start fills the queue anew but keeps the same
    // members.
    m_placed = true;
}

// Turns one of the first three members into a station that is not a vessel. The aircraft keeps the
// origin and course place() drew for it; the other two get a fixed place near the own ship and no
// speed.
void Fleet::placeStation(Member &member, int index, const Scene &scene)
{
    Vessel &v = member.vessel;
    const Position &own = scene.ownShip().position;
    v.speed = 0;
    v.rateOfTurn = 0;
    v.imo = 0;
    v.destination.clear();
    switch (index) {
    case 0:
        member.station = AisStationKind::BaseStation;
        // Comes to 2441001, which reads 002441001 when written with nine digits.
        v.mmsi = 2440000 + 1000 + 1; // 00 MID xxxx
        v.name.clear();
        member.origin = moved(own, 60, 5);
        break;
    case 1:
        member.station = AisStationKind::AidToNavigation;
        v.mmsi = 992440000 + 1001; // 99 MID xxxx
        v.name = QStringLiteral("NOORD HINDER LIGHT");
        v.toBow = v.toStern = 5;
        v.toPort = v.toStarboard = 5;
        member.origin = moved(own, 200, 3);
        break;
    default:
        member.station = AisStationKind::SarAircraft;
        v.mmsi = 111244000 + 101; // 111 MID xxx
        v.name.clear();
        v.speed = 120;
        break;
    }
    v.heading = v.course;
}

void Fleet::start(double seconds)
{
    // Entries of an earlier start must go, or each member would report twice as often.
    m_due = {};
    m_due.push({seconds, -1, false});
    // Placed on the first report: until then every member is due as a vessel.
    const bool stations = m_members.size() >= 4;
    for (size_t i = 0; i < m_members.size(); ++i) {
        const int index = int(i);
        // Spread over ten seconds, so that the members do not all report at the same moment.
        m_due.push({seconds + m_random.bounded(10.0), index, false});
        // The three stations get no static entry, so next() sends position reports alone for them.
        if (!stations || index >= 3)
            m_due.push({seconds + m_random.bounded(firstStaticWithin), index, true});
    }
}

// Seconds until the member's next position report. The anchor test comes before the speeds, or a
// vessel at anchor would report every 10 seconds like a slow one.
double Fleet::reportInterval(const Member &member)
{
    const Vessel &vessel = member.vessel;
    switch (member.station) {
    case AisStationKind::ClassB:
        return 30;
    case AisStationKind::BaseStation:
    case AisStationKind::SarAircraft:
        return 10;
    case AisStationKind::AidToNavigation:
        return 180;
    case AisStationKind::ClassA:
        break;
    }
    // ITU-R M.1371, class A: by speed; at anchor less often.
    if (vessel.navStatus == 1)
        return 30;
    if (vessel.speed > 23)
        return 2;
    // Exactly 14 knots still counts as slow, and exactly 23 as the middle step.
    return vessel.speed > 14 ? 6 : 10;
}

void Fleet::moveOn(Member &member, const Scene &scene)
{
    Vessel &v = member.vessel;
    const double now = scene.elapsed();
    // Worked out from the origin each time and not from the last position, so uneven calls add no
    // error: 12 knots for 600 seconds is 2 miles.
    v.position = moved(member.origin, v.course, v.speed * (now - member.originTime) / 3600);
    const Position &own = scene.ownShip().position;
    if (distanceBetween(own, v.position) > farMiles) {
        // A vessel lost at bearing 090 comes back at 270, 15 miles off, on its old course. The
        // origin time is reset with the origin, or the next call would add the whole earlier run
        // again.
        member.origin = moved(own, wrap360(bearingTo(own, v.position) + 180), spreadMiles);
        member.originTime = now;
        v.position = member.origin;
    }
}

QStringList Fleet::next(const Scene &scene)
{
    const double now = scene.elapsed();
    if (m_due.empty() || m_due.top().at > now)
        return QStringList();
    if (!m_placed)
        place(scene);
    // Copied, since pop() removes the entry that top() refers to.
    const Due report = m_due.top();
    m_due.pop();
    const int second = scene.utc().time().second();
    if (report.member < 0) {
        // Counted from the due time, so a slightly late call does not delay later reports: due at
        // 100 and taken at 100.3, the next is at 102. After a long pause, say taken at 130, it is
        // due at once, and the missed ones are not made up.
        m_due.push({std::max(report.at + ownReportSeconds, now), -1, false});
        const OwnShip &ship = scene.ownShip();
        return m_radio.send(positionReport({1, ship.mmsi, 0, ship.rateOfTurn, ship.speed, ship.position, ship.course,
                                          ship.heading, second, 0}),
                          "!AIVDO");
    }
    Member &member = m_members[size_t(report.member)];
    const Vessel &v = member.vessel;
    if (report.staticData) {
        if (member.station == AisStationKind::ClassB) {
            // Part A goes out first, part B one second later, and the next part A 359 seconds
            // after that, so the pair repeats every 360 seconds.
            const bool partB = member.partB;
            member.partB = !partB;
            m_due.push({std::max(report.at + (partB ? staticIntervalSeconds - classBStaticGap : classBStaticGap), now),
                        report.member, true});
            return m_radio.send(classBStaticData(v, partB), "!AIVDM");
        }
        m_due.push({std::max(report.at + staticIntervalSeconds, now), report.member, true});
        return m_radio.send(staticData(v), "!AIVDM");
    }
    if (member.station == AisStationKind::SarAircraft) {
        // Flights follow the scene's clock, not the start of the test. At 2500 seconds it is 700
        // into the period, past the 600 of flying, so the entry moves to 3600.
        const double into = std::fmod(now, sarPeriod);
        if (into >= sarFlying) {
            // Back at the start of the next flight, nothing sent meanwhile.
            m_due.push({now - into + sarPeriod, report.member, false});
            // The new time lies after now, so this entry cannot come up again in the nested call,
            // which returns another report due or nothing.
            return next(scene);
        }
    }
    // Must come before the report is built: v refers to this member's vessel, and its position is
    // read below.
    moveOn(member, scene);
    m_due.push({std::max(report.at + reportInterval(member), now), report.member, false});
    const AisReport position{v.reportType, v.mmsi, v.navStatus, v.rateOfTurn, v.speed, v.position, v.course,
                             v.heading, second, 0};
    switch (member.station) {
    case AisStationKind::ClassB:
        return m_radio.send(classBPosition(position), "!AIVDM");
    case AisStationKind::BaseStation:
        return m_radio.send(baseStationReport(v.mmsi, v.position, scene.utc()), "!AIVDM");
    case AisStationKind::AidToNavigation:
        return m_radio.send(aidToNavigationReport(v, 19, second), "!AIVDM"); // a special mark
    case AisStationKind::SarAircraft:
        return m_radio.send(sarAircraftReport(position, uint(sarAltitude)), "!AIVDM");
    case AisStationKind::ClassA:
        break;
    }
    return m_radio.send(positionReport(position), "!AIVDM");
}

} // namespace Sim
