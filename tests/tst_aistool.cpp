// kl9-ais: the program on a sample of every input form against its expected
// JSON, the port option, the summary and the exit statuses; the log reader
// and decoder on bad input, read to the end with the right counts and with
// what they keep bounded.
#include "ais/aisencoder.h"
#include "aisfeed.h"
#include "protocol/checksum.h"
#include "protocol/version.h"
#include "ais/aislogdecoder.h"
#include "ais/aislogreader.h"
#include "ais/aislogsummary.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QtTest>

namespace {

struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

Run runAis(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess ais;
    ais.start(QStringLiteral(KL9_AIS_PROGRAM), arguments);
    ais.write(input);
    ais.closeWriteChannel();
    Run run;
    if (!ais.waitForFinished(60000) || ais.exitStatus() != QProcess::NormalExit) {
        ais.kill();
        ais.waitForFinished();
        return run;
    }
    run.status = ais.exitCode();
    run.out = ais.readAllStandardOutput();
    run.err = ais.readAllStandardError();
    return run;
}

QString sample()
{
    return QStringLiteral(KL9_TEST_DATA "/ais-tool.nmea");
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The counts, as the program reports them and as AisLogCounts holds them.
QByteArray countsLine(quint64 lines, quint64 decoded, quint64 messages, quint64 alarms, quint64 skipped,
                      const QByteArray &reasons, const QByteArray &types)
{
    return QStringLiteral("kl9-ais: %1 lines: %2 decoded (%3 messages, %4 alarms), %5 skipped (%6); by type: %7\n")
        .arg(lines)
        .arg(decoded)
        .arg(messages)
        .arg(alarms)
        .arg(skipped)
        .arg(QString::fromLatin1(reasons))
        .arg(QString::fromLatin1(types))
        .toLatin1();
}

struct Decoded {
    AisLogCounts counts;
    QList<AisLogMessage> messages;
};

Decoded decodeBytes(const QByteArray &bytes)
{
    Decoded decoded;
    AisLogDecoder decoder(
        0, [&](const AisLogMessage &message) { decoded.messages << message; }, [](const KRAis::AisAlarmReport &) {});
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    AisLogReader reader;
    if (!reader.read(buffer, decoder))
        return decoded;
    decoded.counts = decoder.counts();
    return decoded;
}

QByteArray plainSentence(uint mmsi)
{
    const AisEncoder message = positionReport(1, mmsi, 0, 0, 100, 1, 1000, 2000, 450, 45);
    return message.sentences("!AIVDM", QString(), QStringLiteral("A")).first().trimmed().toLatin1();
}

} // namespace

class tst_AisTool : public QObject
{
    Q_OBJECT

private slots:
    void sampleToJson()
    {
        const Run run = runAis({sample()});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, fileBytes(QStringLiteral(KL9_TEST_DATA "/ais-tool.json")));
        QCOMPARE(run.err, countsLine(17, 10, 7, 1, 7,
                                     "1 bad checksum, 1 unsupported type, 1 incomplete message, 2 not a sentence, "
                                     "2 other sentence, 0 too long",
                                     "1: 2, 2: 1, 3: 1, 4: 1, 5: 2"));
    }

    // Plain sentences stand for the port given; router lines keep their own.
    void portOption()
    {
        const Run run = runAis({QStringLiteral("--port"), QStringLiteral("11"), QStringLiteral("-")},
                               fileBytes(sample()));
        QCOMPARE(run.status, 0);
        QList<QByteArray> ports;
        for (const QByteArray &line : run.out.split('\n')) {
            const int at = line.indexOf("\"port\":");
            if (at >= 0)
                ports << line.mid(at + 7, line.indexOf(',', at) - at - 7);
        }
        QCOMPARE(ports, (QList<QByteArray>{"11", "5", "11", "11", "11", "4", "11"}));
    }

    void summary()
    {
        const Run run = runAis({QStringLiteral("--summary"), sample()});
        QCOMPARE(run.status, 0);
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 7); // five vessels, one alarm, the messages of each type
        // Port by port, own vessel first; one vessel's two kinds of message in one line.
        QVERIFY(lines.at(0).startsWith("{\"port\":0,\"kind\":2,\"mmsi\":257000999,\"messages\":1,"));
        QVERIFY(lines.at(1).startsWith("{\"port\":0,\"kind\":1,\"mmsi\":211234560,\"messages\":2,"));
        QVERIFY(lines.at(1).contains("\"trueHeading\":44,\"aisVersion\":1,"));
        QVERIFY(lines.at(1).endsWith("\"destination\":\"HAMBURG\",\"dte\":0}"));
        QVERIFY(lines.at(1).contains("\"latitude\":53.475,\"longitude\":3.870833333333333,"));
        QCOMPARE(lines.at(5), QByteArray("{\"port\":4,\"alarm\":7,\"time\":\"21:30:05\",\"condition\":1,"
                                         "\"acknowledged\":0,\"description\":\"LOW BATTERY\"}"));
        QCOMPARE(lines.at(6), QByteArray("{\"messagesByType\":{\"1\":2,\"2\":1,\"3\":1,\"4\":1,\"5\":2}}"));
    }

    void exitStatus_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("out");
        QTest::newRow("help") << QStringList{QStringLiteral("--help")} << 0 << QByteArray("Usage: kl9-ais");
        QTest::newRow("--help-all: the help, the file unread")
            << QStringList{QStringLiteral("--help-all"), sample()} << 0 << QByteArray("Usage: kl9-ais [OPTIONS]");
        QTest::newRow("version") << QStringList{QStringLiteral("--version")} << 0
                                 << QByteArray("kl9-ais ") + Kl9::Version + "\n";
        QTest::newRow("port 12") << QStringList{QStringLiteral("--port"), QStringLiteral("12")} << 2 << QByteArray();
        QTest::newRow("port x") << QStringList{QStringLiteral("--port"), QStringLiteral("x")} << 2 << QByteArray();
        QTest::newRow("unknown option") << QStringList{QStringLiteral("--bogus")} << 2 << QByteArray();
        for (const char *list : {"0", "28", "1,,2", "1;2", "x", "", "-5"})
            QTest::newRow(qPrintable(QStringLiteral("types '%1'").arg(QLatin1String(list))))
                << QStringList{QStringLiteral("--types"), QLatin1String(list), sample()} << 2 << QByteArray();
        // The other inputs are still read.
        QTest::newRow("missing file") << QStringList{QStringLiteral("/nonexistent/log"), sample()} << 7
                                      << QByteArray("{\"type\":1,");
    }

    void exitStatus()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QByteArray, out);
        const Run run = runAis(arguments);
        QCOMPARE(run.status, status);
        QVERIFY2(run.out.startsWith(out), run.out.constData());
        if (status != 0)
            QVERIFY(run.err.startsWith("kl9-ais: "));
    }

    // The types listed only, in the order read; the counts cover them all.
    void typesOption_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<QByteArray>>("types");
        QTest::newRow("one type") << "4" << QList<QByteArray>{"4"};
        QTest::newRow("several, spaces around") << " 5 , 2" << QList<QByteArray>{"2", "5", "5"};
        QTest::newRow("position reports") << "1,2,3" << QList<QByteArray>{"1", "3", "2", "1"};
        QTest::newRow("a type not in the log") << "18,19" << QList<QByteArray>{};
    }

    void typesOption()
    {
        QFETCH(QString, list);
        QFETCH(QList<QByteArray>, types);
        const Run run = runAis({QStringLiteral("--types"), list, sample()});
        QCOMPARE(run.status, 0);
        QList<QByteArray> printed;
        for (const QByteArray &line : run.out.split('\n')) {
            if (line.startsWith("{\"type\":"))
                printed << line.mid(8, line.indexOf(',') - 8);
        }
        QCOMPARE(printed, types);
        QVERIFY(run.err.endsWith("; by type: 1: 2, 2: 1, 3: 1, 4: 1, 5: 2\n"));
    }

    // The help lists each type's keys from the layouts, shared ones once.
    void helpKeys_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("position reports") << QByteArray("  1,2,3: navigationStatus, rateOfTurn, speedOverGround,");
        QTest::newRow("acknowledgements") << QByteArray("  7,13: acknowledged [{mmsi, sequenceNumber}]\n");
        QTest::newRow("a form") << QByteArray("  22 addressed: channelA, channelB, txRxMode, lowPower, destinationMmsiA,");
        QTest::newRow("the last") << QByteArray("  27: positionAccuracy, raim, navigationStatus, longitude, latitude,");
    }

    void helpKeys()
    {
        QFETCH(QByteArray, line);
        const Run run = runAis({QStringLiteral("--help")});
        QCOMPARE(run.status, 0);
        QVERIFY2(run.out.count(line) == 1, line.constData());
        QCOMPARE(run.out.count("\n  11: "), 0);
    }

    void badInput_data()
    {
        const QByteArray good = plainSentence(211000001);
        QTest::addColumn<QByteArray>("log");
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("decoded");
        QTest::addColumn<QByteArray>("reason"); // the one count that is not zero, if any

        QByteArray junk(3000, '\0');
        for (int i = 0; i < junk.size(); ++i) {
            const char c = char(i * 7919 % 256);
            junk[i] = c == '\n' || c == '\r' ? '\0' : c;
        }
        QTest::newRow("binary junk, then a sentence") << junk + "\n" + good + "\r\n" << 2 << 1 << QByteArray("tooLong");
        QTest::newRow("over-long line, then a sentence")
            << QByteArray(AisLogReader::ChunkSize * 3, 'x') + "\n" + good + "\n" << 2 << 1 << QByteArray("tooLong");
        QTest::newRow("truncated final line") << good + "\n" + good.left(20) << 2 << 1 << QByteArray("badChecksum");
        QTest::newRow("final line without its end") << good + "\n" + good << 2 << 2 << QByteArray();
        QTest::newRow("CR-only line ends") << good + "\r" + good + "\r" + good << 3 << 3 << QByteArray();
        QByteArray nul = good;
        nul[20] = '\0';
        QTest::newRow("NUL in a sentence") << nul + "\n" << 1 << 0 << QByteArray("badChecksum");
        QTest::newRow("only NUL bytes") << QByteArray(100, '\0') << 1 << 0 << QByteArray("notSentence");
        QTest::newRow("checksum cut off") << good.left(good.indexOf('*') + 1) + "\n" << 1 << 0
                                          << QByteArray("badChecksum");
        QTest::newRow("lone fragment") << QByteArray(routerSentences(AisEncoder::staticData(AisStaticReport()),
                                                                     "$KRAIM", 3, 1)
                                                         .first()
                                                         .toLatin1())
                                       << 1 << 0 << QByteArray("incomplete");
    }

    void badInput()
    {
        QFETCH(QByteArray, log);
        QFETCH(int, lines);
        QFETCH(int, decoded);
        QFETCH(QByteArray, reason);
        const AisLogCounts counts = decodeBytes(log).counts;
        QCOMPARE(counts.lines, quint64(lines));
        QCOMPARE(counts.decoded, quint64(decoded));
        const std::pair<const char *, quint64> reasons[] = {
            {"badChecksum", counts.badChecksum},     {"unsupportedType", counts.unsupportedType},
            {"incomplete", counts.incomplete},       {"notSentence", counts.notSentence},
            {"otherSentence", counts.otherSentence}, {"tooLong", counts.tooLong},
        };
        for (const auto &[name, count] : reasons)
            QVERIFY2(count == quint64(reason == name ? lines - decoded : 0), name);
    }

    // A million fragments of one message that never completes keep one
    // message's bits; vessels without end keep one store's worth each port.
    void boundedMemory()
    {
        AisLogDecoder decoder(
            0, [](const AisLogMessage &) { QFAIL("no message completes"); }, [](const KRAis::AisAlarmReport &) {});
        constexpr int Fragments = 1000000;
        for (int number = 1; number <= Fragments; ++number) {
            const QByteArray line = finishSentence(QStringLiteral("!AIVDM,%1,%2,1,A,139Lg0001sPAf28NVD21iiH00000,0")
                                                       .arg(Fragments + 1)
                                                       .arg(number))
                                        .trimmed()
                                        .toLatin1();
            decoder.line(line.constData(), int(line.size()));
            QVERIFY(decoder.assembledBits() <= SixBitStream::MaxBits);
        }
        QCOMPARE(decoder.counts().incomplete, quint64(Fragments));

        AisLogSummary summary;
        const int vessels = AisStore::MaxTargets + 5000;
        for (int i = 0; i < vessels; ++i) {
            AisPositionReport report;
            report.mmsi = 200000000 + uint(i);
            summary.addMessage({1, 3, KRAis::OtherVessel, report, {}});
        }
        QCOMPARE(summary.vesselCount(), AisStore::MaxTargets);
        QCOMPARE(summary.text().count('\n'), AisStore::MaxTargets);
    }
};

QTEST_GUILESS_MAIN(tst_AisTool)
#include "tst_aistool.moc"
