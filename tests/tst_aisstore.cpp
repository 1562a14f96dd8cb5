// The AIS store of a port fed with the sentences the router forwards, on a
// clock the tests move, so ages of minutes pass without waiting.
#include "aisfeed.h"
#include "ais/aisports.h"
#include "ais/aissentences.h"
#include "protocol/checksum.h"
#include "ais/aisstore.h"
#include "ais/aismessagelayouts.h"
#include "ais/aisrecord.h"

#include <QPointer>
#include <QtTest>

#include <utility>

// Lets a GeoPosition be a column of the test tables, which keep their values by metatype.
Q_DECLARE_METATYPE(GeoPosition)

namespace {

constexpr uint RouterSource = AisStore::RouterPositionSource;

// Hands the lines to the store as the AIS test dialog does. True when the
// last one completed a message.
bool feed(AisStore &store, const QStringList &lines)
{
    // Overwritten by each line, so the fragments before the last may report an incomplete message.
    // An empty list gives false.
    bool complete = false;
    for (const QString &line : lines) {
        const auto fragment = KRAis::parseFragment(line);
        // A line that does not parse never reaches the store and counts as not complete.
        complete = fragment
            && store.processFragment(fragment->kind, fragment->fragmentCount, fragment->fragmentNumber,
                                     fragment->sequenceId, fragment->fillBits, fragment->payload);
    }
    return complete;
}

// The prefix decides whose message it is: $KRAIM brings another vessel's, $KRAIO the own vessel's.
// True means that a message was completed, not that the store kept it.
bool send(AisStore &store, const AisEncoder &message, const char *prefix = "$KRAIM")
{
    return feed(store, routerSentences(message, prefix, store.port(), 1));
}

// Takes minutes, as the store keeps them, and sends ten-thousandths: 1815.25 becomes 18152500.
// Course and speed are 0, and the heading is 511, not available.
AisEncoder reportAt(uint mmsi, const GeoPosition &at)
{
    return positionReport(1, mmsi, 0, 0, 0, 1, qRound(at.longitude * 10000), qRound(at.latitude * 10000), 0, 511);
}

// Type 5 with every field but the name zero: 424 bits in two sentences.
AisEncoder staticData(uint mmsi, const QString &name)
{
    AisStaticReport data;
    data.mmsi = mmsi;
    data.fields.shipName = name;
    return AisEncoder::staticData(data);
}

// A message of that type (and form) with the values given as sent, the
// rest zero; a position of 59 56.1234 N, 030 15.25 E where it has one.
AisRecord message(int type, const char *form, uint mmsi)
{
    AisRecord record = AisRecordCoding::blank(*AisMessageLayouts::find(type, form));
    // 59 degrees 56.1234 minutes are 3596.1234 minutes, sent as 35961234. The position is set for
    // each type, also for type 24, whose layout has none.
    record.set("mmsi", mmsi).set("latitude", 35961234).set("longitude", 18152500);
    // Type 24 comes in two parts told apart by this number: 0 for part A with the name, 1 for part
    // B with the rest.
    if (type == 24)
        record.set("partNumber", *form == 'A' ? 0 : 1);
    return record;
}

QStringList sentencesOf(const AisRecord &record, uint port = 0)
{
    return routerSentences(AisEncoder::record(record), "$KRAIM", port, 1);
}

// What the store holds of a station beyond its position, as text.
QString stationText(const AisTarget &target)
{
    return QStringLiteral("name '%1' call sign '%2' type %3 bow %4 port %5 altitude %6 utc %7-%8-%9 %10:%11:%12 aid %13%14%15")
        .arg(target.shipName, target.callSign)
        .arg(target.shipType)
        .arg(target.toBow)
        .arg(target.toPort)
        .arg(target.altitude)
        .arg(target.utcYear)
        .arg(target.utcMonth)
        .arg(target.utcDay)
        .arg(target.utcHour)
        .arg(target.utcMinute)
        .arg(target.utcSecond)
        .arg(target.aidType)
        .arg(target.offPosition ? QStringLiteral(" off position") : QString())
        .arg(target.virtualAid ? QStringLiteral(" virtual") : QString());
}

// The tolerance equals one step of a sent position, a ten-thousandth of a minute.
bool near(double value, double expected)
{
    return qAbs(value - expected) < 1e-4;
}

// The store's signals in the order they came, as text.
class SignalLog : public QObject
{
public:
    // The log is the context of each connection, so they end with it. It keeps using the store by
    // reference, which therefore has to outlive it.
    explicit SignalLog(AisStore &store)
    {
        connect(&store, &AisStore::signalAddTarget, this, [this](uint port, uint mmsi) {
            m_lines << QStringLiteral("add %1 %2").arg(port).arg(mmsi);
        });
        connect(&store, &AisStore::signalUpdateTarget, this, [this](uint port, uint mmsi) {
            m_lines << QStringLiteral("update %1 %2").arg(port).arg(mmsi);
        });
        // The count and the lookup are taken while the signal is being delivered. "delete 6 102 of
        // 3" means that the leaving target was still counted and could still be found; ", gone"
        // would show that it had been removed too early.
        connect(&store, &AisStore::signalDeleteTarget, this, [this, &store](uint port, uint mmsi) {
            m_lines << QStringLiteral("delete %1 %2 of %3%4")
                         .arg(port)
                         .arg(mmsi)
                         .arg(store.targetCount())
                         .arg(store.findTarget(mmsi) ? QString() : QStringLiteral(", gone"));
        });
        connect(&store, &AisStore::signalUpdateOwnTarget, this,
                [this](uint port) { m_lines << QStringLiteral("own %1").arg(port); });
        // The signal hands out a pointer. The text stays plain when it points at the own target's
        // position and gains ", elsewhere" when it points at anything else.
        connect(&store, &AisStore::signalNewOwnPosition, this, [this, &store](uint port, GeoPosition *pos) {
            m_lines << QStringLiteral("position %1%2").arg(port).arg(
                         pos == &store.ownTarget()->position ? QString() : QStringLiteral(", elsewhere"));
        });
        connect(&store, &AisStore::signalLostPosition, this,
                [this](uint port) { m_lines << QStringLiteral("lost %1").arg(port); });
    }

    // Returns the lines and empties the log, so each check sees just the signals since the last
    // one.
    QStringList take() { return std::exchange(m_lines, QStringList()); }

private:
    QStringList m_lines;
};

} // namespace

class tst_AisStore : public QObject
{
    Q_OBJECT

private slots:
    void portsTakeTheRoutersLines();
    void ranges_data();
    void ranges();
    void targetSignals();
    void stationKinds_data();
    void stationKinds();
    void classBStaticPartsMerge_data();
    void classBStaticPartsMerge();
    void ownVesselReports_data();
    void ownVesselReports();
    void ownPositionSources();
    void ageing();
    void ageingKeepsTheOthersInOrder();
    void fullStoreLetsTheLeastRecentlyHeardGo();
    void indicesChecked();
    void endlessFragmentsStayBounded();
    void manyVesselsPerPortStayBounded();
};

void tst_AisStore::ranges_data()
{
    QTest::addColumn<GeoPosition>("own");
    QTest::addColumn<GeoPosition>("target");
    QTest::addColumn<bool>("rangeValid");
    QTest::addColumn<double>("range");
    QTest::newRow("a minute of latitude") << GeoPosition{0, 0} << GeoPosition{60, 0} << true << 60.0;
    // A minute of longitude shrinks with the cosine of the latitude: 60 minutes at 60 north are
    // about 30 NM, and the great circle is slightly shorter than the parallel.
    QTest::newRow("a degree of longitude at 60 north") << GeoPosition{3600, 0} << GeoPosition{3600, 60} << true << 29.9997;
    // The arc cosine of a number above 1 is NaN, which would fail the comparison with 0.
    QTest::newRow("at the own position, rounding puts c above 1")
        << GeoPosition{0.9, 1815.25} << GeoPosition{0.9, 1815.25} << true << 0.0;
    // 5400 and 10800 minutes are 90 and 180 degrees, and both still count as a position. From the
    // equator to the pole is a quarter circle, 5400 NM at any longitude.
    QTest::newRow("equator to pole, the limits included") << GeoPosition{0, 0} << GeoPosition{5400, 10800} << true << 5400.0;
    // 5460 minutes are 91 degrees, the latitude AIS sends for not available; 10860 in the next row
    // is 181 degrees, the same for longitude.
    QTest::newRow("latitude not available") << GeoPosition{0, 0} << GeoPosition{5460, 0} << false << 0.0;
    QTest::newRow("longitude not available") << GeoPosition{0, 0} << GeoPosition{0, 10860} << false << 0.0;
}

// The same range whether the own position came before the target or after.
void tst_AisStore::ranges()
{
    QFETCH(GeoPosition, own);
    QFETCH(GeoPosition, target);
    QFETCH(bool, rangeValid);
    QFETCH(double, range);
    AisStore ownFirst;
    ownFirst.setOwnPosition(RouterSource, own);
    QVERIFY(send(ownFirst, reportAt(211000001, target)));
    AisStore targetFirst;
    QVERIFY(send(targetFirst, reportAt(211000001, target)));
    // Without an own position the target is kept but has no range, and the largest range is -1,
    // not 0, since 0 is a real range.
    QVERIFY(!targetFirst.targetAt(0)->rangeValid);
    QCOMPARE(targetFirst.maxRange(), -1.0);
    // Setting the own position has to work out the ranges of the targets already held, with no
    // further report from them.
    targetFirst.setOwnPosition(RouterSource, own);

    for (const AisStore *store : {&ownFirst, &targetFirst}) {
        const AisTarget *record = store->targetAt(0);
        QCOMPARE(record->rangeValid, rangeValid);
        if (rangeValid) {
            QVERIFY2(near(record->range, range), qPrintable(QString::number(record->range, 'g', 17)));
            QCOMPARE(store->maxRange(), record->range);
        } else {
            QCOMPARE(store->maxRange(), -1.0);
        }
    }
}

void tst_AisStore::targetSignals()
{
    AisStore store;
    store.setPort(2);
    // Set before the log is connected, so that the log starts empty.
    store.setOwnPosition(RouterSource, GeoPosition{0, 0});
    SignalLog log(store);

    QVERIFY(send(store, reportAt(1001, GeoPosition{60, 0})));
    QCOMPARE(log.take(), QStringList{"add 2 1001"});
    QVERIFY(send(store, reportAt(1001, GeoPosition{120, 0})));
    QCOMPARE(log.take(), QStringList{"update 2 1001"});
    QVERIFY(near(store.findTarget(1001)->range, 120.0));

    QVERIFY(send(store, staticData(1002, QStringLiteral("SEA STAR"))));
    // A new vessel heard first through static data is announced twice, added and then updated; a
    // position report adds it with one signal.
    QCOMPARE(log.take(), (QStringList{"add 2 1002", "update 2 1002"}));
    // Kept to compare the pointer further down: later messages must leave this record the same
    // object.
    const AisTarget *onlyStatic = store.findTarget(1002);
    QCOMPARE(onlyStatic->shipName, QStringLiteral("SEA STAR"));
    QVERIFY(onlyStatic->staticValid);
    QVERIFY(!onlyStatic->positionValid);
    QVERIFY(!onlyStatic->rangeValid);
    QVERIFY(send(store, staticData(1001, QStringLiteral("NORDIC ACE"))));
    QCOMPARE(log.take(), QStringList{"update 2 1001"});

    // Complete, but of a type the store does not keep (a long-range report).
    QVERIFY(send(store, positionReport(27, 1003, 0, 0, 0, 0, 0, 0, 0, 0)));
    QCOMPARE(log.take(), QStringList());

    // Two position reports and two static reports. The type 27 message was completed, so send()
    // was true, but it is not counted.
    QCOMPARE(store.messageCount(), 4u);
    QCOMPARE(store.ownMessageCount(), 0u);
    QCOMPARE(store.targetCount(), 2);
    QCOMPARE(store.targetAt(0)->mmsi, 1001u);
    QCOMPARE(store.targetAt(1), onlyStatic);
    // The target without a range takes no part in the maximum.
    QCOMPARE(store.maxRange(), store.findTarget(1001)->range);
}

// Each row gives the sentences of one message and the record expected from them. Where
// "positioned" is false, the speed, course and heading columns are fillers that stationKinds()
// does not compare.
void tst_AisStore::stationKinds_data()
{
    QTest::addColumn<QStringList>("sentences");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("positioned");
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("course");
    QTest::addColumn<uint>("heading");
    QTest::addColumn<QString>("station");

    using Kind = AisStationKind;
    // A station that has sent none of these fields: altitude 4095 and the time 24:60:60 are the
    // AIS values for not available, so they cannot be taken for a real height or hour.
    const QString none = QStringLiteral("name '' call sign '' type 0 bow 0 port 0 altitude 4095 utc 0-0-0 24:60:60 aid 0");
    // Speed and course are sent in tenths: 123 is 12.3 knots and 2345 is 234.5 degrees. The
    // heading is in whole degrees.
    QTest::newRow("1: class A")
        << routerSentences(positionReport(1, 1001, 0, 0, 123, 1, 18152500, 35961234, 2345, 234), "$KRAIM", 0, 1)
        << int(Kind::ClassA) << true << 12.3 << 234.5 << 234u << none;
    QTest::newRow("5: class A static data") << routerSentences(staticData(1001, QStringLiteral("NORDIC ACE")), "$KRAIM", 0, 1)
                                            << int(Kind::ClassA) << false << 0.0 << 0.0 << 0u
                                            << QString(none).replace("name ''", "name 'NORDIC ACE'");
    QTest::newRow("18: class B position")
        << sentencesOf(message(18, "", 1001).set("speedOverGround", 56).set("courseOverGround", 901).set("trueHeading", 88))
        << int(Kind::ClassB) << true << 5.6 << 90.1 << 88u << none;
    // The values for not available are scaled like any other: 1023 is kept as 102.3 knots and 3600
    // as 360.0 degrees.
    QTest::newRow("19: class B extended")
        << sentencesOf(message(19, "", 1001)
                           .set("speedOverGround", 1023)
                           .set("courseOverGround", 3600)
                           .set("trueHeading", 511)
                           .setText("shipName", QStringLiteral("BLUE MOON"))
                           .set("shipType", 37)
                           .set("toBow", 8)
                           .set("toPort", 2))
        << int(Kind::ClassB) << true << 102.3 << 360.0 << 511u
        << QStringLiteral("name 'BLUE MOON' call sign '' type 37 bow 8 port 2 altitude 4095 utc 0-0-0 24:60:60 aid 0");
    QTest::newRow("24 A: class B name")
        << sentencesOf(message(24, "A", 1001).setText("shipName", QStringLiteral("SEA BREEZE")))
        << int(Kind::ClassB) << false << 0.0 << 0.0 << 0u << QString(none).replace("name ''", "name 'SEA BREEZE'");
    // Fixed stations stand still: no motion is sent, none is made up.
    QTest::newRow("4: base station")
        << sentencesOf(message(4, "", 2579999)
                           .set("year", 2027)
                           .set("month", 1)
                           .set("day", 3)
                           .set("hour", 22)
                           .set("minute", 47)
                           .set("second", 5))
        << int(Kind::BaseStation) << true << 0.0 << 0.0 << 511u
        << QStringLiteral("name '' call sign '' type 0 bow 0 port 0 altitude 4095 utc 2027-1-3 22:47:5 aid 0");
    // The name has 21 characters, one more than the name field of a type 21 message holds, so it
    // has to come back whole from the field and its extension.
    QTest::newRow("21: aid to navigation")
        << sentencesOf(message(21, "", 992576001)
                           .set("aidType", 14)
                           .setText("name", QStringLiteral("OSLOFJORD NORTH LIGHT"))
                           .set("toBow", 3)
                           .set("virtualAid", 1))
        << int(Kind::AidToNavigation) << true << 0.0 << 0.0 << 511u
        << QStringLiteral("name 'OSLOFJORD NORTH LIGHT' call sign '' type 0 bow 3 port 0 altitude 4095 utc 0-0-0 "
                          "24:60:60 aid 14 virtual");
    // Whole knots, not tenths.
    QTest::newRow("9: SAR aircraft")
        << sentencesOf(message(9, "", 111257001).set("altitude", 1500).set("speedOverGround", 140).set("courseOverGround", 1805))
        << int(Kind::SarAircraft) << true << 140.0 << 180.5 << 511u
        << QString(none).replace("altitude 4095", "altitude 1500");
    // 1023 means not available here too and is kept as 102.3, the same mark as for ships, although
    // real speeds of aircraft are whole knots: 140 stays 140.0.
    QTest::newRow("9: SAR aircraft, speed not available")
        << sentencesOf(message(9, "", 111257001).set("altitude", 4095).set("speedOverGround", 1023).set("courseOverGround", 3600))
        << int(Kind::SarAircraft) << true << 102.3 << 360.0 << 511u << none;
}

// Each kind of station from the messages it sends, its position in the
// store's minutes, measured from the own ship.
void tst_AisStore::stationKinds()
{
    QFETCH(QStringList, sentences);
    QFETCH(int, kind);
    QFETCH(bool, positioned);
    QFETCH(double, speed);
    QFETCH(double, course);
    QFETCH(uint, heading);
    QFETCH(QString, station);

    AisStore store;
    // One minute of longitude west of the position in message(). At this latitude that is about
    // 0.501 NM, which the range check at the end relies on.
    store.setOwnPosition(RouterSource, GeoPosition{3596.1234, 1814.25});
    SignalLog log(store);
    QVERIFY(feed(store, sentences));
    QCOMPARE(store.targetCount(), 1);
    const AisTarget *target = store.targetAt(0);
    const uint mmsi = target->mmsi;
    // A message with a position adds the station with one signal; one with names alone adds it and
    // then updates it.
    QCOMPARE(log.take(), (QStringList{QStringLiteral("add 0 %1").arg(mmsi)} << (positioned ? QStringList()
                              : QStringList{QStringLiteral("update 0 %1").arg(mmsi)})));
    QCOMPARE(int(target->kind), kind);
    QCOMPARE(target->positionValid, positioned);
    // The own position is known here, so a station has a range exactly when it has a position.
    QCOMPARE(target->rangeValid, positioned);
    QCOMPARE(stationText(*target), station);
    QCOMPARE(store.messageCount(), 1u);
    // From here on the values come from a position report, and these rows have none.
    if (!positioned)
        return;
    QVERIFY2(near(target->position.latitude, 3596.1234), qPrintable(QString::number(target->position.latitude, 'g', 17)));
    QVERIFY(near(target->position.longitude, 1815.25));
    QVERIFY(near(target->speedOverGround, speed));
    QVERIFY(near(target->courseOverGround, course));
    QCOMPARE(target->trueHeading, heading);
    QVERIFY(target->range > 0.49 && target->range < 0.51);
    QCOMPARE(store.maxRange(), target->range);
}

void tst_AisStore::classBStaticPartsMerge_data()
{
    QTest::addColumn<bool>("partAFirst");
    QTest::newRow("part A, then B") << true;
    QTest::newRow("part B, then A") << false;
}

// A class B vessel's name and its type, call sign and size arrive in two
// messages; the position report around them keeps both.
void tst_AisStore::classBStaticPartsMerge()
{
    QFETCH(bool, partAFirst);
    // Both parts carry the same MMSI, which is what joins them in one record.
    const QStringList partA = sentencesOf(message(24, "A", 235009802).setText("shipName", QStringLiteral("SEA BREEZE")));
    const QStringList partB = sentencesOf(message(24, "B", 235009802)
                                              .set("shipType", 36)
                                              .setText("vendorId", QStringLiteral("ACR"))
                                              .setText("callSign", QStringLiteral("2FRT7"))
                                              .set("toBow", 9)
                                              .set("toPort", 3));
    AisStore store;
    QVERIFY(feed(store, partAFirst ? partA : partB));
    // The position report comes between the two parts, so it must neither clear the first nor stop
    // the second from being merged.
    QVERIFY(feed(store, sentencesOf(message(18, "", 235009802).set("speedOverGround", 42))));
    QVERIFY(feed(store, partAFirst ? partB : partA));
    QCOMPARE(store.targetCount(), 1);
    const AisTarget *target = store.findTarget(235009802);
    QVERIFY(target->staticValid);
    QVERIFY(target->positionValid);
    QCOMPARE(target->kind, AisStationKind::ClassB);
    // Name from part A, the rest from part B, the same text in either order.
    QCOMPARE(stationText(*target),
             QStringLiteral("name 'SEA BREEZE' call sign '2FRT7' type 36 bow 9 port 3 altitude 4095 utc 0-0-0 24:60:60 aid 0"));
    QVERIFY(near(target->speedOverGround, 4.2));
    QCOMPARE(store.messageCount(), 3u);
}

void tst_AisStore::ownVesselReports_data()
{
    QTest::addColumn<GeoPosition>("position");
    QTest::addColumn<bool>("usable");
    QTest::newRow("usable") << GeoPosition{-3596.1234, 1815.25} << true;
    QTest::newRow("latitude not available") << GeoPosition{5460, 1815.25} << false;
    // An own position has to lie strictly inside 5400 and 10800 minutes, while a target exactly on
    // these limits still gets a range, as ranges() checks.
    QTest::newRow("the pole is not strictly inside") << GeoPosition{5400, 0} << false;
    QTest::newRow("longitude 180 is not strictly inside") << GeoPosition{0, -10800} << false;
}

// The store announces its own vessel's position; taking it is the owner's
// call, through setOwnPosition.
void tst_AisStore::ownVesselReports()
{
    QFETCH(GeoPosition, position);
    QFETCH(bool, usable);
    AisStore store;
    store.setPort(4);
    SignalLog log(store);

    QVERIFY(send(store, reportAt(244000001, position), "$KRAIO"));
    // Each report announces the own target; the position follows as a second signal, and only when
    // it can be used.
    QCOMPARE(log.take(), usable ? (QStringList{"own 4", "position 4"}) : QStringList{"own 4"});
    const AisTarget *own = store.ownTarget();
    QCOMPARE(own->mmsi, 244000001u);
    // The record keeps the position as sent even when it is not usable, such as latitude 5460.
    QCOMPARE(own->position.latitude, position.latitude);
    // The store has announced a position but not adopted it, since nobody has called
    // setOwnPosition().
    QVERIFY(!store.ownPositionValid());

    // Whatever MMSI it carries.
    QVERIFY(send(store, staticData(244000002, QStringLiteral("OWN SHIP")), "$KRAIO"));
    QCOMPARE(log.take(), QStringList{"own 4"});
    // The same record takes over the new MMSI; no second own target appears.
    QCOMPARE(own->mmsi, 244000002u);
    QCOMPARE(own->shipName, QStringLiteral("OWN SHIP"));
    // Static data leaves the position of the earlier report in place.
    QCOMPARE(own->position.longitude, position.longitude);
    QCOMPARE(store.ownMessageCount(), 2u);
    // Own reports have their own counter and never enter the list of targets.
    QCOMPARE(store.messageCount(), 0u);
    QCOMPARE(store.targetCount(), 0);
}

// Port 3 hears its own vessel; port 5 does not. Positions are spread to
// both as the AIS test dialog spreads them; the latitude tells them apart.
void tst_AisStore::ownPositionSources()
{
    qint64 now = 0;
    const auto clock = [&now] { return now; };
    AisStore port3(nullptr, clock);
    AisStore port5(nullptr, clock);
    port3.setPort(3);
    port5.setPort(5);
    // Offers a position to both stores. Each decides for itself whether to take it, by the source
    // and by the age of the fix it holds.
    const auto spread = [&](uint source, const GeoPosition &position) {
        for (AisStore *store : {&port3, &port5})
            store->setOwnPosition(source, position);
    };
    // A report heard by one port is offered to both, with that port's number as the source.
    for (AisStore *store : {&port3, &port5})
        connect(store, &AisStore::signalNewOwnPosition, store, [&](uint port, GeoPosition *pos) { spread(port, *pos); });
    // A target at 0 N 0 E, so that its range in miles equals the own latitude in minutes and shows
    // which position was used.
    QVERIFY(send(port5, reportAt(1001, GeoPosition{0, 0})));

    // At a time, a source offers a latitude; the last two fields are the latitudes ports 3 and 5
    // then hold.
    struct Step {
        qint64 at;
        uint source;
        double latitude;
        double taken3;
        double taken5;
    };
    // Port 5 last takes a router fix at 2000. At 11999 that fix is 9999 ms old and port 3's offer
    // of 40 is refused; at 12000 it is 10000 ms old and 50 is taken. The router's 60 at 13000 then
    // meets a fix just 1 s old and is refused in turn.
    const Step steps[] = {
        {0, RouterSource, 10, 10, 10},      // the first offer counts everywhere
        {1000, 3, 20, 20, 10},              // port 3 prefers its own reports
        {2000, RouterSource, 30, 20, 30},   // the current source again
        {11999, 3, 40, 40, 30},             // the router's fix 9.999 s old
        {12000, 3, 50, 50, 50},             // 10 s: port 5 changes source
        {13000, RouterSource, 60, 50, 50},  // and keeps the new one
    };
    for (const Step &step : steps) {
        now = step.at;
        const GeoPosition position{step.latitude, 0};
        if (step.source == RouterSource)
            spread(RouterSource, position);
        else
            QVERIFY(send(port3, reportAt(244000003, position), "$KRAIO"));
        QCOMPARE(port3.ownPosition().latitude, step.taken3);
        QCOMPARE(port5.ownPosition().latitude, step.taken5);
        // The ranges have to follow the position that was taken, not the one last offered.
        QVERIFY(near(port5.findTarget(1001)->range, step.taken5));
    }
    QCOMPARE(port3.ownPositionSource(), 3u);
    QCOMPARE(port5.ownPositionSource(), 3u);
}

void tst_AisStore::ageing()
{
    qint64 now = 0;
    AisStore store(nullptr, [&now] { return now; });
    store.setPort(6);
    store.setOwnPosition(RouterSource, GeoPosition{0, 0});
    // The MMSI is also the latitude in minutes, so target 101 is 101 NM from the own position.
    for (const uint mmsi : {101u, 102u, 103u})
        QVERIFY(send(store, reportAt(mmsi, GeoPosition{double(mmsi), 0})));
    // A QPointer turns null when its object is deleted, which shows below when the record is
    // really released.
    const QPointer<AisTarget> first = store.findTarget(101);
    SignalLog log(store);
    // Hearing 103 again restarts its age, so it runs out at 500000 and not at 300000 with the
    // others.
    now = 200000;
    QVERIFY(send(store, reportAt(103, GeoPosition{103, 0})));
    log.take();

    // One millisecond short of the limit nothing leaves, neither targets nor the own position,
    // which was also set at 0.
    now = 299999;
    store.slotAgeTimer();
    QCOMPARE(log.take(), QStringList());
    QVERIFY(store.ownPositionValid());

    now = 300000;
    store.slotAgeTimer();
    // The lost position is announced first, then the targets from the last to the first. Each
    // count still includes the one leaving.
    QCOMPARE(log.take(), (QStringList{"lost 6", "delete 6 102 of 3", "delete 6 101 of 2"}));
    QCOMPARE(store.targetCount(), 1);
    QCOMPARE(store.targetAt(0)->mmsi, 103u);
    // The range last worked out stays on the record after the own position is lost, but the store
    // no longer offers a largest range.
    QVERIFY(store.targetAt(0)->rangeValid);
    QCOMPARE(store.maxRange(), -1.0);
    // Released with deferred deletion.
    QVERIFY(first);
    // No event loop runs in the test, so the deferred deletion has to be delivered by hand. Until
    // then a pointer taken earlier stays valid.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!first);

    now = 499999;
    store.slotAgeTimer();
    QCOMPARE(log.take(), QStringList());
    now = 500000;
    store.slotAgeTimer();
    // The own position was already lost, so it is not announced again.
    QCOMPARE(log.take(), QStringList{"delete 6 103 of 1"});
    QCOMPARE(store.targetCount(), 0);

    QVERIFY(send(store, reportAt(101, GeoPosition{101, 0})));
    // A vessel that left and is heard again counts as new.
    QCOMPARE(log.take(), QStringList{"add 6 101"});
    // There is no own position now, so the new record has no range until one is set.
    QVERIFY(!store.targetAt(0)->rangeValid);
    store.setOwnPosition(RouterSource, GeoPosition{0, 0});
    QVERIFY(near(store.maxRange(), 101.0));
}

// The silent ones leave from the last to the first; while each leaves, the
// store lists the others as they stand.
void tst_AisStore::ageingKeepsTheOthersInOrder()
{
    qint64 now = 0;
    AisStore store(nullptr, [&now] { return now; });
    for (const uint mmsi : {1u, 2u, 3u, 4u, 5u, 6u})
        QVERIFY(send(store, reportAt(mmsi, GeoPosition{0, 0})));
    now = 1;
    // Hearing them again, in the opposite order, renews their age but must not move them in the
    // list.
    for (const uint mmsi : {6u, 3u})
        QVERIFY(send(store, reportAt(mmsi, GeoPosition{0, 0})));
    const auto listed = [&store] {
        QStringList mmsis;
        for (int index = 0; index < store.targetCount(); ++index)
            mmsis << QString::number(store.targetAt(index)->mmsi);
        return mmsis.join(QLatin1Char(' '));
    };
    QStringList log;
    // Takes the whole list during the signal, so each log line shows the order and the contents at
    // that moment.
    connect(&store, &AisStore::signalDeleteTarget, this,
            [&](uint, uint mmsi) { log << QStringLiteral("%1 of %2").arg(mmsi).arg(listed()); });

    // Targets 1, 2, 4 and 5 have now been silent for exactly MaxAgeMs; 3 and 6 for one millisecond
    // less.
    now = AisStore::MaxAgeMs;
    store.slotAgeTimer();
    QCOMPARE(log, (QStringList{"5 of 1 2 3 4 5 6", "4 of 1 2 3 4 6", "2 of 1 2 3 6", "1 of 1 3 6"}));
    QCOMPARE(listed(), QStringLiteral("3 6"));
    // The lookup by MMSI has to agree with the list after several have been removed from between
    // the others.
    QVERIFY(!store.findTarget(1));
    QVERIFY(store.findTarget(6));

    log.clear();
    now = AisStore::MaxAgeMs + 1;
    store.slotAgeTimer();
    QCOMPARE(log, (QStringList{"6 of 3 6", "3 of 3"}));
    QCOMPARE(store.targetCount(), 0);
}

// The least recently heard leaves, not the first to appear; the others keep
// their order. Its leaving is announced as for age.
void tst_AisStore::fullStoreLetsTheLeastRecentlyHeardGo()
{
    qint64 now = 0;
    AisStore store(nullptr, [&now] { return now; });
    store.setPort(1);
    // The clock moves with each vessel, so no two share a time and the least recently heard is
    // never in doubt.
    for (uint mmsi = 1; mmsi <= uint(AisStore::MaxTargets); ++mmsi, ++now)
        QVERIFY(send(store, reportAt(mmsi, GeoPosition{0, 0})));
    // Vessel 1 was the oldest; hearing it again makes 2 the next to leave and 3 the one after.
    QVERIFY(send(store, reportAt(1, GeoPosition{0, 0})));
    const QPointer<AisTarget> second = store.findTarget(2);
    SignalLog log(store);

    QVERIFY(send(store, reportAt(900000001, GeoPosition{0, 0})));
    QVERIFY(send(store, staticData(900000002, QStringLiteral("SEA STAR"))));
    const QString full = QString::number(AisStore::MaxTargets);
    // The old target leaves before the new one is added, so the store never holds more than
    // MaxTargets. The count in each delete line still includes the one leaving.
    QCOMPARE(log.take(), (QStringList{"delete 1 2 of " + full, "add 1 900000001", "delete 1 3 of " + full,
                                      "add 1 900000002", "update 1 900000002"}));
    QCOMPARE(store.targetCount(), AisStore::MaxTargets);
    QVERIFY(!store.findTarget(2));
    // Vessel 1 keeps the first place although it was heard late, 4 closes up behind it, and the
    // newest stands last.
    QCOMPARE(store.targetAt(0)->mmsi, 1u);
    QCOMPARE(store.targetAt(1)->mmsi, 4u);
    QCOMPARE(store.targetAt(AisStore::MaxTargets - 1)->mmsi, 900000002u);
    QVERIFY(second);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(!second);

    // A vessel still kept is heard again without anyone leaving.
    QVERIFY(send(store, reportAt(4, GeoPosition{0, 0})));
    QCOMPARE(log.take(), QStringList{"update 1 4"});
}

void tst_AisStore::indicesChecked()
{
    AisStore store;
    store.setPort(11);
    // A port number out of range is ignored and the earlier one stays.
    store.setPort(12);
    QCOMPARE(store.port(), 11u);
    QVERIFY(send(store, reportAt(1001, GeoPosition{0, 0})));
    QVERIFY(!store.targetAt(-1));
    // With one target the valid index is 0; an index equal to the count gives null, like a
    // negative one.
    QVERIFY(!store.targetAt(1));
    QVERIFY(!store.findTarget(1002));
    QVERIFY(!store.alarmAt(0));
    // Nothing is checked afterwards: the test passes if the call returns with a null target.
    store.calcRange(nullptr);
}

// Each forwarded line reaches the store of its port; the router's position
// and a port's own-vessel report reach every store.
void tst_AisStore::portsTakeTheRoutersLines()
{
    qint64 now = 1000;
    AisPorts ports(nullptr, [&now] { return now; });
    QSignalSpy offered(&ports, &AisPorts::ownPositionOffered);

    const AisEncoder vessel = positionReport(1, 211234560, 0, 0, 100, 1, 600000, 3000000, 900, 90);
    // The port is written into the sentence, and by it the line finds its store: 3 receives the
    // vessel and 4 stays empty.
    for (const QString &line : routerSentences(vessel, "$KRAIM", 3, 0))
        QVERIFY(ports.feed(line));
    QCOMPARE(ports.store(3)->targetCount(), 1);
    QCOMPARE(ports.store(4)->targetCount(), 0);

    QVERIFY(ports.feed(finishSentence(QStringLiteral("$KRAIP,3000.0000,N,01000.0000,E"))));
    QCOMPARE(offered.size(), 1);
    // The first argument of the signal is the source, the router here and the port's number for an
    // own-vessel report.
    QCOMPARE(offered.last().at(0).toUInt(), AisStore::RouterPositionSource);
    for (uint p = 0; p < AisPorts::PortCount; ++p)
        QVERIFY(ports.store(p)->ownPositionValid());

    const AisEncoder own = positionReport(1, 211000001, 0, 0, 0, 1, 610000, 3010000, 0, 0);
    for (const QString &line : routerSentences(own, "$KRAIO", 5, 1))
        QVERIFY(ports.feed(line));
    QCOMPARE(offered.last().at(0).toUInt(), 5u);
    // Port 5 changes to its own reports at once, although the clock has not moved and the router's
    // fix is still fresh.
    QCOMPARE(ports.store(5)->ownPositionSource(), 5u);

    QVERIFY(!ports.feed(QStringLiteral("$GPGLL,3000.0000,N,01000.0000,E*00\r\n")));
    // Ports run from 0 to PortCount - 1; the number after the last gives null.
    QVERIFY(!ports.store(AisPorts::PortCount));
}

// Fragments that each fit the last and never complete the message (a count
// no message reaches) hold at most the bits of one message; the next first
// fragment starts afresh.
void tst_AisStore::endlessFragmentsStayBounded()
{
    AisFragmentAssembler assembler;
    // Each character carries six bits, so a fragment brings 360 and all of them together 36
    // million, far beyond one message.
    const QByteArray payload(60, 'w');
    for (uint number = 1; number <= 100000; ++number) {
        // The count is the largest a 32-bit number holds, so no fragment in this loop is the last
        // and none may complete the message.
        QVERIFY(!assembler.addFragment(4294967295u, number, 7, 0, payload));
        // Checked after each fragment, since the bound has to hold all the way and not just at the
        // end.
        QVERIFY(assembler.stream().assembled().size() <= SixBitStream::MaxBits);
        QVERIFY(assembler.heldBits() <= SixBitStream::MaxBits);
    }
    const QStringList vessel = routerSentences(reportAt(211234560, GeoPosition{0, 0}), "$KRAIM", 0, 1);
    const auto fragment = KRAis::parseFragment(vessel.value(0));
    QVERIFY(fragment && vessel.size() == 1);
    QVERIFY(assembler.addFragment(1, 1, 1, fragment->fillBits, fragment->payload));
    // A position report is 168 bits long; any more would be left over from the endless message.
    QCOMPARE(int(assembler.stream().assembled().size()), 168);
}

// Every port heard from a thousand more vessels than a store keeps: each
// store holds MaxTargets records, and those that left are released.
void tst_AisStore::manyVesselsPerPortStayBounded()
{
    qint64 now = 0;
    AisPorts ports(nullptr, [&now] { return now; });
    const uint vessels = uint(AisStore::MaxTargets) + 1000;
    // The clock moves once for each vessel, so the order in which they leave is settled on every
    // port.
    for (uint mmsi = 1; mmsi <= vessels; ++mmsi, ++now) {
        const AisEncoder report = reportAt(200000000 + mmsi, GeoPosition{0, 0});
        for (uint port = 0; port < AisPorts::PortCount; ++port) {
            for (const QString &line : routerSentences(report, "$KRAIM", port, 0))
                QVERIFY(ports.feed(line));
        }
    }
    // The records that left are still waiting for deletion; they have to be released before the
    // objects are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (uint port = 0; port < AisPorts::PortCount; ++port) {
        const AisStore *store = ports.store(port);
        QCOMPARE(store->targetCount(), AisStore::MaxTargets);
        // Counts the objects the store owns, not its list, so a record dropped from the list but
        // never deleted would show here.
        QCOMPARE(int(store->findChildren<AisTarget *>(QString(), Qt::FindDirectChildrenOnly).size()), AisStore::MaxTargets);
        // The first thousand vessels, 200000001 to 200001000, have left; the last one heard is
        // still kept.
        QVERIFY(!store->findTarget(200000001));
        QVERIFY(store->findTarget(200000000 + vessels));
    }
}

// Runs with a QCoreApplication and no window system, which is enough for signals and deferred
// deletion.
QTEST_GUILESS_MAIN(tst_AisStore)
#include "tst_aisstore.moc"
