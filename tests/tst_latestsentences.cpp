// The newest sentence of each talker and formatter, as the Decoded view
// shows it: rows by address, their rate and when they turn stale, with time
// driven through the table's clock; the values named with their units.
#include "model/latestsentences.h"

#include <QtTest>

// Feeds lines to the table under a clock the test sets, then reads back rows, rates, ages and
// staleness; a second part decodes single sentences and compares their validity and value texts.
// No real time passes, so limits can be tested to the millisecond. The table and the decoder are
// tested apart: lines with wrong checksums still get a row, while the decoder reports them.
class tst_LatestSentences : public QObject
{
    Q_OBJECT

private slots:
    void stale_data();
    void stale();
    void rowsByAddress();
    void valuesAndValidity_data();
    void valuesAndValidity();
};

void tst_LatestSentences::stale_data()
{
    QTest::addColumn<QList<int>>("arrivals"); // ms
    QTest::addColumn<int>("now");
    QTest::addColumn<bool>("stale");
    QTest::addColumn<double>("perSecond");
    const QList<int> second{0, 1000, 2000, 3000};
    // The rows fit a limit of three times the longest gap between lines: gaps of 1000 ms give 3000
    // ms, so an age of 2900 is fresh and 3100 is stale. The rate is gaps over time, here 3 in 3 s.
    QTest::newRow("1 Hz, 2.9 s after the last") << second << 5900 << false << 1.0;
    QTest::newRow("1 Hz, 3.1 s after the last") << second << 6100 << true << 1.0;
    QTest::newRow("10 Hz, 0.25 s after") << QList<int>{0, 100, 200} << 450 << false << 10.0;
    QTest::newRow("10 Hz, 0.35 s after") << QList<int>{0, 100, 200} << 550 << true << 10.0;
    // GSV's three sentences a second: the gap between bursts is the interval.
    const QList<int> bursts{0, 5, 10, 1000, 1005, 1010, 2000};
    QTest::newRow("bursts, 2.9 s after") << bursts << 4900 << false << 3.0;
    QTest::newRow("bursts, 3.1 s after") << bursts << 5100 << true << 3.0;
    // The longest gap is 4000 ms, so the limit is 12 s and an age of 11 s is still fresh, though
    // the average gap of 2 s would allow only 6 s.
    QTest::newRow("a late line lengthens the interval") << QList<int>{0, 1000, 2000, 6000} << 17000 << false << 0.5;
    // There is no time span to divide by, so the rate is 0, and the limit does not shrink to
    // nothing with the gap.
    QTest::newRow("lines in the same ms: stale after 0.3 s") << QList<int>{0, 0, 0} << 301 << true << 0.0;
    QTest::newRow("heard once: never stale") << QList<int>{0} << 100000 << false << 0.0;
}

void tst_LatestSentences::stale()
{
    QFETCH(QList<int>, arrivals);
    QFETCH(int, now);
    QFETCH(bool, stale);
    QFETCH(double, perSecond);
    qint64 clock = 0;
    // The table reads the variable through a reference, so clock is declared first and outlives
    // it.
    LatestSentences table([&clock] { return clock; });
    for (int ms : arrivals) {
        clock = ms;
        table.add(QStringLiteral("$HEHDT,274.1,T*2B"));
    }
    clock = now;
    QCOMPARE(table.rows().size(), 1);
    const LatestSentences::Row &row = table.rows().first();
    QCOMPARE(row.lines, quint64(arrivals.size()));
    QCOMPARE(table.ageMs(row), qint64(now - arrivals.last()));
    QCOMPARE(table.isStale(row), stale);
    QCOMPARE(row.perSecond(), perSecond);
}

// A row per address in the order heard, the newest line kept; lines naming
// no address and new addresses past the bound are left out.
void tst_LatestSentences::rowsByAddress()
{
    LatestSentences table([] { return qint64(0); });
    // The second GPRMC line replaces the text of the first but keeps its place at the top. The *00
    // endings match none of these lines, and the table takes them all the same.
    for (const char *line : {"$GPRMC,1*00", "$HEHDT,2*00", "no sentence", "$GP", "!AIVDM,1*00", "$GPRMC,3*00",
                             "$PGRME,4*00"})
        table.add(QString::fromLatin1(line));
    QStringList addresses;
    for (const LatestSentences::Row &row : table.rows())
        addresses << row.address + QLatin1Char(' ') + row.line;
    QCOMPARE(addresses, QStringList({"GPRMC $GPRMC,3*00", "HEHDT $HEHDT,2*00", "AIVDM !AIVDM,1*00",
                                     "PGRME $PGRME,4*00"}));

    for (int i = 0; i < 3 * LatestSentences::MostRows; ++i)
        table.add(QStringLiteral("$Q%1,x*00").arg(i, 4, 36, QLatin1Char('0')).toUpper());
    QCOMPARE(table.rows().size(), LatestSentences::MostRows);
    table.clear();
    QVERIFY(table.rows().isEmpty());
}

void tst_LatestSentences::valuesAndValidity_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("validity");
    QTest::addColumn<QString>("values");
    QTest::newRow("RMC, a fix")
        << "$GPRMC,210501.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*23" << "valid"
        << "utcTime 21:05:01.00, status A, latitude 48.1173 deg, longitude 11.5166667 deg, speedKnots 22.4 kn, "
           "courseTrue 84.4 deg, date 1994-03-23, magneticVariation -3.1 deg, mode A";
    QTest::newRow("RMC, void: empty fields left out")
        << "$GNRMC,001031.00,V,,,,,,,060180,,,N*6F" << "not valid"
        << "utcTime 00:10:31.00, status V, date 1980-01-06, mode N";
    // The characters of this line add up to 2F by XOR, so 2C is wrong; the heading is decoded
    // nevertheless.
    QTest::newRow("HDT, bad checksum") << "$HEHDT,274.1,T*2C" << "bad checksum" << "headingTrue 274.1 deg";
    // The unreadable depth is shown as received and without a unit, and the field after it is
    // still decoded.
    QTest::newRow("a bad number keeps its text") << "$SDDPT,1x.2,0.5" << "not valid" << "depth 1x.2, offset 0.5 m";
    // A sentence without a checksum counts as valid, and fields without known names are numbered
    // from 1.
    QTest::newRow("proprietary, numbered") << "$PGRME,15.0,M" << "valid" << "field1 15.0, field2 M";
}

void tst_LatestSentences::valuesAndValidity()
{
    QFETCH(QString, sentence);
    QFETCH(QString, validity);
    QFETCH(QString, values);
    const DecodedSentence decoded = DecodedSentence::decode(sentence);
    QCOMPARE(LatestSentences::validityText(LatestSentences::validityOf(decoded)), validity);
    QCOMPARE(LatestSentences::valuesText(decoded), values);
}

QTEST_GUILESS_MAIN(tst_LatestSentences)
#include "tst_latestsentences.moc"
