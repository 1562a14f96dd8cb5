// The AIS traffic the router simulator forwards while the tool runs its AIS
// test: heard over the pseudo-terminal by the tool's link engine, then taken
// apart, put together and decoded by the tool's AIS library; and, straight
// from the simulator's classes, its alarms, positions and inputs over minutes
// of the scene.
#include "ais/aisdecoder.h"
#include "ais/aisfragmentassembler.h"
#include "ais/aisrecord.h"
#include "ais/aistarget.h"
#include "ais/aissentences.h"
#include "sim/aistraffic.h"
#include "model/builders.h"
#include "protocol/checksum.h"
#include "protocol/nmeaserialport.h"
#include "sim/router.h"
#include "sim/scene.h"
#include "sim/shipconfig.h"
#include "simlinkrig.h"
#include "sim/simrouter.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>


#include <algorithm>
#include <limits>
#include <map>

namespace {

// Both commands carry their own CR LF, because sendCommand and Router::hear are given them whole.
// The tests that send aisOn connect first.
const QString aisOn = QStringLiteral("$KRATM,ON\r\n");
const QString connectRequest = QStringLiteral("$KRCNT\r\n");
// The transponder's input in the ship installation.
const uint aisInput = 4;

// Keyed by alarm identifier. alarmsOverTime fails on an identifier that is not listed here and on
// a text that differs by a character, so an alarm added to the simulator needs its entry here.
const std::map<uchar, QString> alarmTexts = {
    {1, "AIS: Tx malfunction"},           {2, "AIS: Antenna VSWR exceeds limit"},
    {25, "AIS: external EPFS lost"},      {29, "AIS: no valid SOG information"},
    {30, "AIS: no valid COG information"}, {32, "AIS: Heading lost/invalid"},
    {35, "AIS: no valid ROT information"},
};

// Exactly the forms the tool reads: the port one hexadecimal digit, the
// payload armoured as ITU-R M.1371 has it, the coordinates as GLL and RMC
// write them.
bool wellFormed(const QString &line)
{
    // Static, so the pattern is compiled once for the thousands of lines tested. After $KRAI come
    // three forms: M or O for a fragment, with count, number, a sequence digit that may be empty,
    // port, payload and fill bits; A for an alarm; P for a position. Fill bits stop at 5 because a
    // payload character carries six bits. The alarm text may hold neither comma nor asterisk,
    // which would upset the splitting into fields.
    static const QRegularExpression shape(QStringLiteral(
        "^\\$KRAI(?:[MO],[1-9],[1-9],\\d?,[0-9AB],[0-9:;<=>?@A-W`a-w]+,[0-5]"
        "|A,[0-9AB],([01]\\d|2[0-3])[0-5]\\d[0-5]\\d\\.\\d\\d,\\d{3},[AV],[AV],[^,*]+"
        "|P,\\d{4}\\.\\d{4},[NS],\\d{5}\\.\\d{4},[EW])\\*[0-9A-F]{2}\r\n$"));
    // The pattern only asks for two upper-case hexadecimal digits after the asterisk; whether they
    // are the right ones is left to checkCrs.
    return shape.match(line).hasMatch() && checkCrs(line);
}

// Alarms and positions give false. forwarded relies on this to tell a message, which ends a turn,
// from the lines sent ahead of it.
bool isFragment(const QString &line)
{
    return line.startsWith(QLatin1String("$KRAIM,")) || line.startsWith(QLatin1String("$KRAIO,"));
}

// The scene keeps degrees and the tool's library minutes of arc, so 59.5 degrees becomes 3570.
// Distances must be taken between two values in minutes.
GeoPosition inMinutes(const Sim::Position &position)
{
    return GeoPosition{position.latitude * 60, position.longitude * 60};
}

// What the tool's AIS library makes of the lines, in the order heard.
struct TakenApart {
    // Faults are gathered rather than failed on the spot, so a test can show the first five
    // together with the lines that caused them.
    QStringList errors;
    QSet<uint> ports;
    QSet<uint> targets; // MMSIs of other vessels
    QSet<uint> own;     // of the own vessel
    QSet<QString> names;
    // A station that never gave a position has no entry here, so the size of the map tells how
    // many stations did.
    std::map<uint, int> reports; // position reports of each other station
    std::map<uint, AisStationKind> kinds; // of each other station
    QList<GeoPosition> fixes;
    int alarms = 0;
};

// Each line is tried as fragment, alarm and position. Fragments go on to the assembler of their
// port, and a completed message is decoded as a position report, as a static report or, failing
// both, as a general record. A fault is noted and the walk goes on with the next line.
TakenApart takeApart(const QStringList &lines)
{
    TakenApart heard;
    // This scene is never advanced, so the distance limits below are measured from where the own
    // ship starts, even for lines sent minutes later. The limit of 20 has to leave room for that
    // movement.
    const Sim::Scene scene;
    // One assembler for each port, made on first use, so that messages from two receivers do not
    // mix.
    std::map<uint, AisFragmentAssembler> assemblers;
    std::optional<KRAis::AisFragment> previous;
    for (const QString &line : lines) {
        const std::optional<KRAis::AisFragment> fragment = KRAis::parseFragment(line);
        const std::optional<KRAis::AisAlarmReport> alarm = KRAis::parseAlarm(line);
        const std::optional<GeoPosition> fix = KRAis::parsePosition(line);
        if (!wellFormed(line) || !(fragment || alarm || fix)) {
            heard.errors << QStringLiteral("not read: ") + line;
            continue;
        }
        // A message's fragments come together, in order.
        const bool continues = previous && previous->fragmentNumber < previous->fragmentCount;
        // After fragment 1 of 2 with sequence 3, only fragment 2 with sequence 3 fits.
        const bool fits = fragment && previous && fragment->sequenceId == previous->sequenceId
            && fragment->fragmentNumber == previous->fragmentNumber + 1;
        // The first half catches a message broken off by something else and a later fragment
        // without its beginning; the second catches a wrong number or sequence. An alarm between
        // fragments 1 and 2 is reported twice: once at the alarm, and again at fragment 2, whose
        // predecessor is then no fragment.
        if (continues != (fragment && fragment->fragmentNumber > 1) || (continues && !fits))
            heard.errors << QStringLiteral("fragments apart: ") + line;
        // Empty after an alarm or a position, which is how the next round knows that no message is
        // under way.
        previous = fragment;
        if (fix)
            heard.fixes << *fix;
        if (alarm) {
            heard.ports << alarm->port;
            ++heard.alarms;
        }
        if (!fragment)
            continue;
        heard.ports << fragment->port;
        AisFragmentAssembler &assembler = assemblers[fragment->port];
        // False means that the message still lacks fragments. From here on the fragment at hand is
        // the one that completed it, and its kind and port stand for the whole message.
        if (!assembler.addFragment(fragment->fragmentCount, fragment->fragmentNumber, fragment->sequenceId,
                                   fragment->fillBits, fragment->payload))
            continue;
        const AisDecoder::Message message = AisDecoder::decode(assembler.stream());
        uint mmsi = 0;
        if (const auto *report = std::get_if<AisPositionReport>(&message)) {
            mmsi = report->mmsi;
            // Own reports are left out, so that the counts can be compared with the number of
            // other vessels.
            if (fragment->kind == KRAis::OtherVessel)
                ++heard.reports[mmsi];
            // Within the radar picture of the own ship.
            if (report->fields.position.distanceTo(inMinutes(scene.ownShip().position)) > 20)
                heard.errors << QStringLiteral("far off: ") + line;
        } else if (const auto *data = std::get_if<AisStaticReport>(&message)) {
            mmsi = data->mmsi;
            heard.names << data->fields.shipName;
        } else if (AisRecord record; record.decode(assembler.stream()) == AisRecord::Status::Decoded
                   && AisTarget::recordKind(record.type)) {
            // The other kinds of station, read as the store reads them.
            AisTarget station;
            mmsi = record.mmsi;
            // The station is made afresh for each record, so it holds only what this one says. A
            // record without a position still counts for its name and kind below. The time stays
            // null because nothing here looks at it.
            if (station.storeRecord(record, QTime())) {
                if (fragment->kind == KRAis::OtherVessel)
                    ++heard.reports[mmsi];
                if (station.position.distanceTo(inMinutes(scene.ownShip().position)) > 20)
                    heard.errors << QStringLiteral("far off: ") + line;
            }
            if (!station.shipName.isEmpty())
                heard.names << station.shipName;
            heard.kinds[mmsi] = station.kind;
        } else {
            heard.errors << QStringLiteral("not decoded: ") + line;
        }
        // The two report branches above set no kind, so a station not yet known by another kind of
        // record is taken as Class A. A kind already noted is kept.
        if (fragment->kind == KRAis::OtherVessel && !heard.kinds.count(mmsi))
            heard.kinds[mmsi] = AisStationKind::ClassA;
        (fragment->kind == KRAis::OwnVessel ? heard.own : heard.targets) << mmsi;
    }
    return heard;
}

// The tool's engine on one end, the simulator at 4800 baud on the other, a saturated line.
struct Rig : SimLinkRig {
    Rig()
        : SimLinkRig(SimLinkRig::options())
    {
        sim.setTrafficRate(SimRouter::FullLine);
        // Positions arrive by a signal of their own but join the same list, which keeps the lines
        // in the order heard for the fragment check in takeApart.
        QObject::connect(&link, &NmeaSerialPort::signalKRAISMessage, [this](const QString &line) { ais << line; });
        QObject::connect(&link, &NmeaSerialPort::signalKRAISPosition, [this](const QString &line) {
            ais << line;
            ++positions;
        });
        QObject::connect(&link, &NmeaSerialPort::signalNMEA_receive, [this](const QString &line) { viewed << line; });
    }

    QStringList ais;
    int positions = 0;
    QStringList viewed;
};

// What the router forwards over the first seconds of the test, the line
// taking a turn every quarter second: whatever is due, then one message.
QStringList forwarded(const RouterConfig &config, double seconds, quint32 seed = 0x4B4C39)
{
    // Scene and traffic both begin at zero and the seed is fixed by default, so equal arguments
    // describe the same run.
    Sim::Scene scene;
    Sim::AisTraffic traffic(seed);
    traffic.start(0);
    QStringList lines;
    // A quarter is exact in binary, so the steps meet every whole second and the end itself: 10
    // seconds make 41 turns.
    for (double at = 0; at <= seconds; at += 0.25) {
        scene.advanceTo(at);
        QStringList group;
        // Alarms and positions do not use up the turn, so the loop asks again until it gets a
        // message. An empty group means that nothing is due and ends the turn too; without that
        // test a router with no AIS input would loop forever.
        do {
            group = traffic.next(config, scene);
            lines += group;
        } while (!group.isEmpty() && !isFragment(group.first()));
    }
    return lines;
}

QStringList alarmsOf(const QStringList &lines)
{
    return lines.filter(QRegularExpression(QStringLiteral("^\\$KRAIA,")));
}

} // namespace

// overTheLine and stops run the engine against the simulator in real time and wait for events. The
// others call the simulator's classes directly, on scene time where time matters, and so cover
// minutes of traffic without waiting.
class tst_SimAisTest : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void overTheLine_data();
    void overTheLine();
    void stops_data();
    void stops();
    void switchedOff_data();
    void switchedOff();
    void inputs_data();
    void inputs();
    void alarmsOverTime();
    void sameFromRunToRun();
    void fleet();
};

void tst_SimAisTest::cleanup()
{
    // Runs after every data row. Objects given to deleteLater wait for an event loop; sending
    // their events now keeps those of one row from living into the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_SimAisTest::overTheLine_data()
{
    QTest::addColumn<int>("view"); // 255: none

    QTest::newRow("the AIS test alone") << 255;
    QTest::newRow("besides the view of input 0 GPS1") << 0xF0;
}

void tst_SimAisTest::overTheLine()
{
    QFETCH(int, view);

    Rig rig;
    QVERIFY(rig.connectTool());
    if (view != 255)
        rig.link.sendCommand(QStringLiteral("$KRVVW,%1\r\n").arg(view));
    rig.link.sendCommand(aisOn);
    // The sets below are compared whole, so every vessel and every name must have been heard by
    // the time the second position and the first alarm are in.
    QVERIFY(QTest::qWaitFor([&] { return rig.positions >= 2 && !alarmsOf(rig.ais).isEmpty(); }, 6000));
    QVERIFY(rig.sim.isAisTestOn());

    const TakenApart heard = takeApart(rig.ais);
    QVERIFY2(heard.errors.isEmpty(), qPrintable(heard.errors.mid(0, 5).join(QLatin1String(" | "))));
    QCOMPARE(heard.ports, QSet<uint>{aisInput});
    const Sim::Scene scene;
    QSet<uint> vessels;
    QSet<QString> names;
    // Comparing sets finds a vessel that was never heard as well as one that is not in the scene.
    for (const Sim::Vessel &vessel : scene.vessels()) {
        vessels << vessel.mmsi;
        names << vessel.name;
    }
    QCOMPARE(heard.targets, vessels);
    QCOMPARE(heard.names, names);
    QCOMPARE(heard.own, QSet<uint>{scene.ownShip().mmsi});
    for (const GeoPosition &fix : heard.fixes)
        QVERIFY(fix.distanceTo(inMinutes(scene.ownShip().position)) < 1);
    // AIS lines must not come out of the general receive signal: without a view it stays silent,
    // and with the view of the GPS input it brings GPS sentences alone.
    if (view == 255) {
        QCOMPARE(rig.viewed, QStringList());
    } else {
        QVERIFY(!rig.viewed.isEmpty());
        for (const QString &line : rig.viewed)
            QVERIFY2(line.startsWith(QLatin1String("$GP")), qPrintable(line));
    }
}

void tst_SimAisTest::stops_data()
{
    QTest::addColumn<QString>("line");

    QTest::newRow("switched off") << QStringLiteral("$KRATM,OFF\r\n");
    QTest::newRow("a disconnect") << QStringLiteral("$KRDCN\r\n");
    QTest::newRow("a new connection") << connectRequest;
}

void tst_SimAisTest::stops()
{
    QFETCH(QString, line);

    Rig rig;
    QVERIFY(rig.connectTool());
    rig.link.sendCommand(aisOn);
    // Traffic must be flowing first, or the silence checked later would prove nothing.
    QVERIFY(QTest::qWaitFor([&] { return rig.ais.size() >= 20; }, 3000));
    rig.link.sendCommand(line);
    QVERIFY(QTest::qWaitFor([&] { return !rig.sim.isAisTestOn(); }, 2000));
    // What was on its way when the line came; then nothing, not even a position.
    QTest::qWait(500);
    rig.ais.clear();
    // Positions come once a second, so 1.5 seconds would catch at least one if the test were still
    // running.
    QTest::qWait(1500);
    QCOMPARE(rig.ais, QStringList());
}

void tst_SimAisTest::switchedOff_data()
{
    QTest::addColumn<QStringList>("lines"); // after the test is switched on
    QTest::addColumn<bool>("pulled");       // then the line goes away
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("on");

    QByteArray image = QByteArrayLiteral("fwKR40") + QByteArray(8, 'x');
    image += QByteArray::fromHex("04020000");
    QString packet;
    // A failed comparison leaves this function before any row is added.
    QCOMPARE(buildFwpSentence(&image, packet, 1), int(FwpBuilt));
    const QStringList reboot{"$KRFWS\r\n", packet, "$KRFWF\r\n", "$KRFWW\r\n"};
    QTest::newRow("on") << QStringList() << false << false << true;
    QTest::newRow("a reboot ends it") << reboot << false << false << false;
    QTest::newRow("the line going away ends it") << QStringList() << true << false << false;
    QTest::newRow("a router gone quiet does not take it") << QStringList() << false << true << false;
}

void tst_SimAisTest::switchedOff()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, pulled);
    QFETCH(bool, silent);
    QFETCH(bool, on);

    // No serial link is involved: hear acts on the line at once, so the state can be read straight
    // after the last call.
    Sim::Router router(Sim::Router::FinalSpeed, 0, shipInstallation());
    router.setSilentAfterConnect(silent);
    router.hear(connectRequest);
    router.hear(aisOn);
    for (const QString &line : lines)
        router.hear(line);
    // Here reset stands for the line going away.
    if (pulled)
        router.reset();
    QCOMPARE(router.isAisTestOn(), on);
}

void tst_SimAisTest::inputs_data()
{
    QTest::addColumn<QStringList>("renamed"); // "port=name"
    QTest::addColumn<QString>("ports");       // the AIS inputs, as the sentences give them
    QTest::addColumn<bool>("positions");

    QTest::newRow("ship installation") << QStringList() << "4" << true;
    QTest::newRow("the transponder on input 11") << QStringList{"4=", "11=AIS"} << "B" << true;
    QTest::newRow("a second AIS receiver on input 9") << QStringList{"9=AIS RX"} << "49" << true;
    QTest::newRow("no GNSS receiver: no position") << QStringList{"0=", "1="} << "4" << false;
    QTest::newRow("no AIS input: positions only") << QStringList{"4="} << "" << true;
}

void tst_SimAisTest::inputs()
{
    QFETCH(QStringList, renamed);
    QFETCH(QString, ports);
    QFETCH(bool, positions);

    RouterConfig config = shipInstallation();
    // "11=AIS" names input 11, and "4=" leaves input 4 without a name, which takes it out of use
    // as an AIS input. The numbers are decimal here but hexadecimal in the sentences, so input 11
    // is expected as port B.
    for (const QString &pair : renamed)
        config.inputs[pair.section(QLatin1Char('='), 0, 0).toInt()].name = pair.section(QLatin1Char('='), 1);
    const double seconds = 10;
    const QStringList lines = forwarded(config, seconds);
    const TakenApart heard = takeApart(lines);
    QVERIFY2(heard.errors.isEmpty(), qPrintable(heard.errors.mid(0, 5).join(QLatin1String(" | "))));

    QSet<uint> expected;
    // One digit is one port: "49" means inputs 4 and 9. For port 4 the first pattern becomes
    // ^\$KRAIO,(\d?,){3}4, which skips count, number and sequence, the last of which may be empty.
    for (const QChar digit : ports) {
        const QString port(digit);
        expected << port.toUInt(nullptr, 16);
        // Every transponder: the own vessel, the others and an alarm within the first seconds.
        for (const char *kind : {"$KRAIO,", "$KRAIM,"})
            QVERIFY2(!lines.filter(QRegularExpression(QStringLiteral("^\\%1(\\d?,){3}%2,").arg(QLatin1String(kind), port))).isEmpty(),
                     kind);
        // With the same configuration and seed, these three seconds are the beginning of the ten
        // above.
        QVERIFY(!alarmsOf(forwarded(config, 3)).filter(QLatin1String("$KRAIA,") + port + ',').isEmpty());
    }
    QCOMPARE(heard.ports, expected);
    // One position at each whole second, both ends included: 0 to 10 makes 11.
    QCOMPARE(heard.fixes.size(), positions ? int(seconds) + 1 : 0);
}

void tst_SimAisTest::alarmsOverTime()
{
    // The bounds that follow come from these 1200 seconds: one alarm line every 20 seconds makes
    // 60, one every 4 makes 300.
    const QStringList lines = alarmsOf(forwarded(shipInstallation(), 1200));
    // Now and then: every 4 to 20 seconds.
    QVERIFY2(lines.size() >= 60 && lines.size() <= 300, qPrintable(QString::number(lines.size())));

    // The default, neither active nor acknowledged, also serves for an alarm not heard before, so
    // its first line has to raise it.
    struct State {
        uchar condition = 0;
        uchar acknowledged = 0;
        QString time;
    };
    std::map<uchar, State> states;
    int raised = 0;
    int acknowledged = 0;
    int cleared = 0;
    int repeats = 0;
    for (const QString &line : lines) {
        QVERIFY2(wellFormed(line), qPrintable(line));
        const std::optional<KRAis::AisAlarmReport> alarm = KRAis::parseAlarm(line);
        QVERIFY(alarm);
        QCOMPARE(alarm->port, aisInput);
        QVERIFY2(alarmTexts.count(alarm->id), qPrintable(line));
        QCOMPARE(alarm->description, alarmTexts.at(alarm->id));

        // Field 2 is the time: in $KRAIA,4,101530.00,025,A,V and so on it is 101530.00.
        const State now{alarm->condition, alarm->acknowledged, line.section(QLatin1Char(','), 2, 2)};
        const auto before = states.find(alarm->id);
        // A repeat keeps the time of the last change. The same state with a new time is no repeat;
        // it goes on as "10 to 10" and fails.
        if (before != states.end() && before->second.condition == now.condition
            && before->second.acknowledged == now.acknowledged && before->second.time == now.time) {
            ++repeats;
            continue;
        }
        // Raised unacknowledged; acknowledged or cleared; cleared after acknowledgement.
        const State was = before == states.end() ? State() : before->second;
        // Condition and acknowledgement before and after, as digits: an active alarm being
        // acknowledged reads "10 to 11". Any move not named below fails, such as "00 to 11",
        // raised already acknowledged.
        const QString move = QStringLiteral("%1%2 to %3%4")
                                 .arg(was.condition)
                                 .arg(was.acknowledged)
                                 .arg(now.condition)
                                 .arg(now.acknowledged);
        if (move == QLatin1String("00 to 10"))
            ++raised;
        else if (move == QLatin1String("10 to 11"))
            ++acknowledged;
        else if (move == QLatin1String("10 to 00") || move == QLatin1String("11 to 00"))
            ++cleared;
        else
            QFAIL(qPrintable(move + QStringLiteral(": ") + line));
        states[alarm->id] = now;
        // Counted after the new state is stored, so the alarm just raised is included in the limit
        // of two.
        const int active = int(std::count_if(states.begin(), states.end(),
                                             [](const auto &entry) { return entry.second.condition == 1; }));
        QVERIFY2(active <= 2, qPrintable(line));
    }
    // Lower bounds make sure that the run was lively enough for the checks on each move to have
    // been put to use.
    QVERIFY2(raised >= 5 && acknowledged >= 2 && cleared >= 3 && repeats >= 3,
             qPrintable(QStringLiteral("%1 raised, %2 acknowledged, %3 cleared, %4 repeats")
                            .arg(raised)
                            .arg(acknowledged)
                            .arg(cleared)
                            .arg(repeats)));
}

void tst_SimAisTest::sameFromRunToRun()
{
    // The alarms without their times, which follow the clock, nor the checksums over them.
    const auto alarms = [](quint32 seed) {
        // Field 3 onwards, cut at the asterisk, leaves for example "025,A,V,AIS: external EPFS
        // lost".
        QStringList states;
        for (const QString &line : alarmsOf(forwarded(shipInstallation(), 300, seed)))
            states << line.section(QLatin1Char(','), 3).section(QLatin1Char('*'), 0, 0);
        return states;
    };
    QCOMPARE(alarms(7), alarms(7));
    QVERIFY(alarms(7) != alarms(8));
}

// --ais-targets 1000 over seven minutes of the scene, at what a saturated
// line carries: every vessel near the own ship, reporting its position
// every few seconds and its static data, under a name of its own.
void tst_SimAisTest::fleet()
{
    const int vessels = Sim::Fleet::MaxVessels;
    const double seconds = 420;
    const double step = 0.1;
    // At ten bits a character the line carries 11520 characters a second, or 240 lines of 48; a
    // tenth of a second gets 24.
    const int linesPerStep = 24; // 115200 baud: about 240 of these lines a second
    Sim::Scene scene;
    Sim::AisTraffic traffic;
    traffic.setFleet(vessels);
    traffic.start(0);
    QStringList lines;
    // A tenth is not exact in binary and the sum drifts a little, so nothing below depends on the
    // exact number of steps.
    for (double at = 0; at <= seconds; at += step) {
        scene.advanceTo(at);
        // A group is never split, so a step may run slightly over its share. When nothing is due,
        // the rest of the step stays unused.
        for (int sent = 0; sent < linesPerStep;) {
            const QStringList group = traffic.next(shipInstallation(), scene);
            if (group.isEmpty())
                break;
            lines += group;
            sent += group.size();
        }
    }
    const TakenApart heard = takeApart(lines);
    QVERIFY2(heard.errors.isEmpty(), qPrintable(heard.errors.mid(0, 5).join(QLatin1String(" | "))));
    QCOMPARE(heard.ports, QSet<uint>{aisInput});
    QCOMPARE(heard.targets.size(), vessels);
    // Every station but the base station and the aircraft sends a name.
    QCOMPARE(heard.names.size(), vessels - 2);
    QCOMPARE(heard.own, QSet<uint>{scene.ownShip().mmsi});
    std::map<AisStationKind, int> stations;
    // A kind that was never heard reads as zero below. The sum with the three single stations then
    // shows that no further kind slipped in.
    for (const auto &[mmsi, kind] : heard.kinds)
        ++stations[kind];
    QCOMPARE(stations[AisStationKind::BaseStation], 1);
    QCOMPARE(stations[AisStationKind::AidToNavigation], 1);
    QCOMPARE(stations[AisStationKind::SarAircraft], 1);
    // Sailing and pleasure craft, about 15 in a hundred.
    QVERIFY2(stations[AisStationKind::ClassB] > vessels / 10 && stations[AisStationKind::ClassB] < vessels / 5,
             qPrintable(QString::number(stations[AisStationKind::ClassB])));
    QCOMPARE(stations[AisStationKind::ClassA] + stations[AisStationKind::ClassB] + 3, vessels);
    // Vessels report at least every 30 seconds, an aid to navigation every three minutes.
    int fewest = std::numeric_limits<int>::max();
    // Over 420 seconds an aid to navigation needs at least 2 reports and any other station 14. The
    // lookup of the kind cannot fail, because takeApart notes one for every station it counts.
    for (const auto &[mmsi, count] : heard.reports) {
        const AisStationKind kind = heard.kinds.at(mmsi);
        if (kind == AisStationKind::AidToNavigation)
            QVERIFY2(count >= int(seconds / 180), qPrintable(QString::number(count)));
        else
            fewest = std::min(fewest, count);
    }
    // Stations without a position are missing from the map and would escape the loop above; this
    // comparison finds them.
    QCOMPARE(int(heard.reports.size()), vessels);
    QVERIFY2(fewest >= seconds / 30, qPrintable(QString::number(fewest)));
}

// Supplies main, which creates the application object and runs the slots. The class is declared in
// this source file, so its moc output has to be included after it.
QTEST_MAIN(tst_SimAisTest)
#include "tst_simaistest.moc"
