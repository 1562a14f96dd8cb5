// The traffic counts by talker and formatter, with bad checksums, rates and
// the bound on kinds; and the lines of a traffic log.
#include "protocol/checksum.h"
#include "model/trafficlog.h"
#include "model/trafficstats.h"

#include <QtTest>

class tst_Traffic : public QObject
{
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
    void countsAndRates();
    void noiseStaysBounded();
    void logLine();
};

void tst_Traffic::classify_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("talker");
    QTest::addColumn<QString>("formatter");

    QTest::newRow("GPS") << "$GPRMC,210501.00,A*6F" << "GP" << "RMC";
    QTest::newRow("AIS") << "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24" << "AI" << "VDM";
    QTest::newRow("proprietary") << "$PGRMZ,93,f,3*21" << "P" << "GRMZ";
    QTest::newRow("address alone") << "$IIMTW" << "II" << "MTW";
    QTest::newRow("checksum after the address") << "$HEHDT*2B" << "HE" << "HDT";
    QTest::newRow("no start character") << "GPRMC,1" << "" << "";
    QTest::newRow("lower case") << "$gprmc,1" << "" << "";
    QTest::newRow("too short") << "$GPR,1" << "" << "";
    QTest::newRow("too long") << "$GPRMCXXXXXXX,1" << "" << "";
    QTest::newRow("markup") << "$<b>GP</b>,1" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
    QTest::newRow("NUL in the address") << QString::fromLatin1("$GP\0MC,1", 8) << "" << "";
}

void tst_Traffic::classify()
{
    QFETCH(QString, sentence);
    QString talker, formatter;
    TrafficStats::classify(sentence, &talker, &formatter);
    QTEST(talker, "talker");
    QTEST(formatter, "formatter");
}

void tst_Traffic::countsAndRates()
{
    TrafficStats stats(1000);
    const QString rmc = finishSentence(QStringLiteral("$GPRMC,1,A")).trimmed();
    const QString hdt = finishSentence(QStringLiteral("$HEHDT,10.0,T")).trimmed();
    QString broken = rmc;
    broken.replace(QLatin1Char('A'), QLatin1Char('V'));
    for (int i = 0; i < 4; ++i)
        stats.add(rmc);
    stats.add(broken);
    stats.add(hdt);
    stats.add(QStringLiteral("noise"));

    const QList<TrafficStats::Kind> kinds = stats.kinds();
    QCOMPARE(kinds.size(), 3);
    QCOMPARE(kinds.at(0).formatter, QString()); // the unnamed sort first
    QCOMPARE(kinds.at(1).talker, QStringLiteral("GP"));
    QCOMPARE(kinds.at(1).count, quint64(5));
    QCOMPARE(kinds.at(1).badChecksums, quint64(1));
    QCOMPARE(kinds.at(1).bytes, quint64(5 * (rmc.size() + 2)));
    QCOMPARE(kinds.at(2).formatter, QStringLiteral("HDT"));
    QCOMPARE(kinds.at(2).badChecksums, quint64(0));
    QCOMPARE(stats.lines(), quint64(7));
    QCOMPARE(stats.badChecksums(), quint64(1));

    QCOMPARE(stats.perSecond(10, 1000), 0.0);
    QCOMPARE(stats.perSecond(10, 3000), 5.0);

    stats.reset(5000);
    QVERIFY(stats.kinds().isEmpty());
    QCOMPARE(stats.lines(), quint64(0));
    QCOMPARE(stats.startMs(), qint64(5000));
}

void tst_Traffic::noiseStaysBounded()
{
    TrafficStats stats;
    for (int i = 0; i < 5000; ++i)
        stats.add(QStringLiteral("$GP%1,1").arg(i, 4, 36, QLatin1Char('0')).toUpper());
    QVERIFY(stats.kinds().size() <= TrafficStats::MaxKinds + 1);
    QCOMPARE(stats.lines(), quint64(5000));
    quint64 counted = 0;
    for (const TrafficStats::Kind &kind : stats.kinds())
        counted += kind.count;
    QCOMPARE(counted, quint64(5000));
}

void tst_Traffic::logLine()
{
    const QDateTime received(QDate(2026, 12, 18), QTime(21, 5, 1, 123), Qt::UTC);
    QCOMPARE(TrafficLog::line(received, ViewCode::channel(1, 2), QStringLiteral("$GPRMC,1*00")),
             QStringLiteral("2026-12-18T21:05:01.123Z output1-channel2 $GPRMC,1*00"));
    QCOMPARE(TrafficLog::timestamp(received.toOffsetFromUtc(3600)), QStringLiteral("2026-12-18T21:05:01.123Z"));
    QCOMPARE(TrafficLog::withoutLineEnd(QStringLiteral("$GPRMC\r\n")), QStringLiteral("$GPRMC"));
    QCOMPARE(TrafficLog::withoutLineEnd(QStringLiteral("$GPRMC\n\r\r")), QStringLiteral("$GPRMC"));
    QCOMPARE(TrafficLog::withoutLineEnd(QStringLiteral("\r\n")), QString());
}

QTEST_GUILESS_MAIN(tst_Traffic)
#include "tst_traffic.moc"
