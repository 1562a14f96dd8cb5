// kl9-ais: the program on a sample of every input form against its expected
// JSON, the port option, the summary and the exit statuses; the log reader
// and decoder on bad input, read to the end with the right counts and with
// what they keep bounded.
#include "ais/aisencoder.h"
#include "aisfeed.h"
#include "protocol/checksum.h"
#include "protocol/version.h"
#include "ais/aisjson.h"
#include "ais/aislogdecoder.h"
#include "ais/aislogreader.h"
#include "ais/aislogsummary.h"
#include "model/trafficrecorder.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A run that could not start, crashed or hung keeps status -1 and empty output. No test expects
// -1, so such a run fails at the status comparison and cannot pass for a quiet success.
struct Run {
    int status = -1;
    QByteArray out;
    QByteArray err;
};

// Runs the program once to its end and collects both output channels apart. Input defaults to
// nothing, so a run that reads standard input then meets its end at once.
Run runAis(const QStringList &arguments, const QByteArray &input = QByteArray())
{
    QProcess ais;
    ais.start(QStringLiteral(KL9_AIS_PROGRAM), arguments);
    ais.write(input);
    // The channel closes once the pending input is written. A run with "-" would otherwise wait
    // for more input until the 60 seconds are up.
    ais.closeWriteChannel();
    Run run;
    // waitForFinished is false when the program did not start or still runs after 60 seconds; a
    // crash does finish, and shows in exitStatus. Killing and waiting again leave no running child
    // behind when the QProcess is destroyed.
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
QByteArray countsLine(quint64 lines, quint64 decoded, quint64 messages, quint64 alarms, quint64 positions,
                      quint64 skipped, const QByteArray &reasons, const QByteArray &types)
{
    // An empty types leaves out the whole "; by type: " part, so that the closing parenthesis is
    // followed directly by the line end.
    return QStringLiteral("kl9-ais: %1 lines: %2 decoded (%3 messages, %4 alarms, %5 own positions), %6 skipped (%7)%8\n")
        .arg(lines)
        .arg(decoded)
        .arg(messages)
        .arg(alarms)
        .arg(positions)
        .arg(skipped)
        .arg(QString::fromLatin1(reasons))
        .arg(types.isEmpty() ? QString() : QStringLiteral("; by type: ") + QString::fromLatin1(types))
        .toLatin1();
}

// Messages fill while the log is being read; the counts are copied in after the reader has
// succeeded. After a failed read they stand at their defaults beside the messages that came
// before.
struct Decoded {
    AisLogCounts counts;
    QList<AisLogMessage> messages;
};

// Runs reader and decoder inside the test process, with 0 as the port for lines that name none.
// The handler appends to the local result by reference, which holds because the decoder is
// destroyed before that result. Alarms are dropped.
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
    // Taken after the read has returned, so that what is settled at the end of the log, such as a
    // lone fragment, is counted too.
    decoded.counts = decoder.counts();
    return decoded;
}

// The MMSI is the one thing that varies, so that tests can tell records apart. The line end is
// trimmed off for callers to add their own: LF, CR LF, CR or none.
QByteArray plainSentence(uint mmsi)
{
    const AisEncoder message = positionReport(1, mmsi, 0, 0, 100, 1, 1000, 2000, 450, 45);
    return message.sentences("!AIVDM", QString(), QStringLiteral("A")).first().trimmed().toLatin1();
}

// "\\content*hh\\", the checksum right.
QByteArray tagBlock(const QByteArray &content)
{
    uchar sum = 0;
    for (const char c : content)
        sum ^= uchar(c);
    return "\\" + content + "*" + QByteArray::number(sum, 16).rightJustified(2, '0').toUpper() + "\\";
}

} // namespace

// Qt Test runs each private slot as a test, and one with a _data partner once for each row. A
// failed QCOMPARE or QVERIFY returns from the slot, so a size check before an at() also guards the
// index.
class tst_AisTool : public QObject
{
    Q_OBJECT

private slots:
    void sampleToJson()
    {
        // Output is compared byte for byte, so the expected file fixes the order of the keys and
        // the digits of the numbers as well as the values.
        const Run run = runAis({sample()});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, fileBytes(QStringLiteral(KL9_TEST_DATA "/ais-tool.json")));
        // The numbers hang together: 17 decoded and 6 skipped make 23 lines, the reasons 1 + 1 + 1
        // + 2 + 1 make the 6, and the types 4 + 3 + 1 + 1 + 3 make the 12 messages. Messages,
        // alarm and position come to 14, less than 17, because a message in fragments counts each
        // of its lines as decoded.
        QCOMPARE(run.err, countsLine(23, 17, 12, 1, 1, 6,
                                     "1 bad checksum, 1 unsupported type, 1 incomplete message, 2 not a sentence, "
                                     "1 other sentence, 0 too long, 0 bad tag block",
                                     "1: 4, 2: 3, 3: 1, 4: 1, 5: 3"));
    }

    // Plain sentences stand for the port given; router lines keep their own.
    void portOption()
    {
        // The dash makes the program read standard input. 11 is the last number below 12, which
        // exitStatus expects to be refused.
        const Run run = runAis({QStringLiteral("--port"), QStringLiteral("11"), QStringLiteral("-")},
                               fileBytes(sample()));
        QCOMPARE(run.status, 0);
        QList<QByteArray> ports;
        for (const QByteArray &line : run.out.split('\n')) {
            // The key with its quotes and colon is 7 characters long, so the number starts at at +
            // 7 and runs to the next comma: "port":11, gives the 2 characters 11. Lines without
            // the key, such as the empty piece after the last line end, are passed over.
            const int at = line.indexOf("\"port\":");
            if (at >= 0)
                ports << line.mid(at + 7, line.indexOf(',', at) - at - 7);
        }
        // A traffic log's tag word gives the port, as the router's lines do.
        QCOMPARE(ports, (QList<QByteArray>{"11", "5", "11", "11", "11", "4", "7", "11", "11", "11", "11", "11"}));
    }

    void summary()
    {
        const Run run = runAis({QStringLiteral("--summary"), sample()});
        QCOMPARE(run.status, 0);
        const QList<QByteArray> lines = run.out.trimmed().split('\n');
        QCOMPARE(lines.size(), 9); // the router's position, six vessels, one alarm, the messages of each type
        QCOMPARE(lines.at(0), QByteArray("{\"kind\":2,\"source\":\"router\",\"messages\":1,"
                                         "\"latitude\":53.46666666666667,\"longitude\":3.8666666666666667}"));
        // Port by port, own vessel first; one vessel's two kinds of message in one line.
        QVERIFY(lines.at(1).startsWith("{\"port\":0,\"kind\":2,\"mmsi\":257000999,\"messages\":1,"));
        // This vessel has another line further down for port 7: vessels are kept by port, so one
        // MMSI heard on two ports makes two lines with separate message counts.
        QVERIFY(lines.at(2).startsWith("{\"port\":0,\"kind\":1,\"mmsi\":211234560,\"messages\":4,"));
        QVERIFY(lines.at(2).contains("\"trueHeading\":44,\"aisVersion\":1,"));
        QVERIFY(lines.at(2).endsWith("\"destination\":\"HAMBURG\",\"dte\":0}"));
        QVERIFY(lines.at(2).contains("\"latitude\":53.475,\"longitude\":3.870833333333333,"));
        QVERIFY(lines.at(6).startsWith("{\"port\":7,\"kind\":1,\"mmsi\":211234560,\"messages\":1,"));
        QCOMPARE(lines.at(7), QByteArray("{\"port\":4,\"alarm\":7,\"time\":\"21:30:05\",\"condition\":1,"
                                         "\"acknowledged\":0,\"description\":\"LOW BATTERY\"}"));
        QCOMPARE(lines.at(8), QByteArray("{\"messagesByType\":{\"1\":4,\"2\":3,\"3\":1,\"4\":1,\"5\":3}}"));
    }

    // What the text before a sentence tells: its time and, for a traffic
    // log's tag word, its port; the plain port is 0.
    void lineForms_data()
    {
        // Each prefix carries its own separator, since the sentence is put straight after it. In
        // every row the sentence must decode; a prefix that cannot be read costs its time or port,
        // not the message.
        QTest::addColumn<QByteArray>("prefix");
        QTest::addColumn<QString>("time"); // ISO 8601, empty for none
        QTest::addColumn<uint>("port");
        const QString logTime = QStringLiteral("2026-12-18T21:05:01.123Z");
        const QString epoch = QStringLiteral("2023-11-14T22:13:20.000Z");
        QTest::newRow("nothing") << QByteArray() << QString() << 0u;
        QTest::newRow("traffic log, input5") << QByteArray("2026-12-18T21:05:01.123Z input5 ") << logTime << 5u;
        QTest::newRow("traffic log, input11") << QByteArray("2026-12-18T21:05:01.123Z input11 ") << logTime << 11u;
        QTest::newRow("traffic log, tabs") << QByteArray("2026-12-18T21:05:01.123Z\tinput5\t") << logTime << 5u;
        QTest::newRow("traffic log, whole seconds")
            << QByteArray("2026-12-18T21:05:01Z input3 ") << QStringLiteral("2026-12-18T21:05:01.000Z") << 3u;
        QTest::newRow("traffic log, microseconds cut to milliseconds")
            << QByteArray("2026-12-18T21:05:01.123456Z input3 ") << logTime << 3u;
        QTest::newRow("traffic log, 29 February of a leap year")
            << QByteArray("2028-02-29T23:59:59.999Z input1 ") << QStringLiteral("2028-02-29T23:59:59.999Z") << 1u;
        // The word is judged apart from the time: one that names no input port leaves the time
        // standing, and the port alone falls back to 0.
        QTest::newRow("traffic log, input12: the plain port")
            << QByteArray("2026-12-18T21:05:01.123Z input12 ") << logTime << 0u;
        QTest::newRow("traffic log, input05: the plain port")
            << QByteArray("2026-12-18T21:05:01.123Z input05 ") << logTime << 0u;
        QTest::newRow("traffic log, an output's tag: the plain port")
            << QByteArray("2026-12-18T21:05:01.123Z output3 ") << logTime << 0u;
        // An impossible time takes the word with it: port 0 is expected although input5 follows.
        // The rows down to the one before 1970 all work this way.
        QTest::newRow("traffic log, 30 February") << QByteArray("2026-02-30T21:05:01.123Z input5 ") << QString() << 0u;
        QTest::newRow("traffic log, hour 24") << QByteArray("2026-12-18T24:05:01.123Z input5 ") << QString() << 0u;
        QTest::newRow("traffic log, no Z") << QByteArray("2026-12-18T21:05:01.123 input5 ") << QString() << 0u;
        QTest::newRow("traffic log, a point without digits")
            << QByteArray("2026-12-18T21:05:01.Z input5 ") << QString() << 0u;
        QTest::newRow("traffic log, before 1970") << QByteArray("1969-12-31T23:59:59.999Z input5 ") << QString() << 0u;
        QTest::newRow("epoch seconds") << QByteArray("1700000000 ") << epoch << 0u;
        QTest::newRow("epoch seconds and a fraction")
            << QByteArray("1700000000.5 ") << QStringLiteral("2023-11-14T22:13:20.500Z") << 0u;
        // The fraction is cut, not rounded: rounding .9999 up would carry into the year 10000,
        // which the next row refuses.
        QTest::newRow("epoch seconds, the last of 9999")
            << QByteArray("253402300799.9999 ") << QStringLiteral("9999-12-31T23:59:59.999Z") << 0u;
        QTest::newRow("epoch seconds past 9999") << QByteArray("253402300800 ") << QString() << 0u;
        // Thirty nines do not fit in 64 bits. The number has to be refused, not wrapped round into
        // some other time.
        QTest::newRow("epoch seconds of 30 digits") << QByteArray(30, '9') + " " << QString() << 0u;
        QTest::newRow("epoch seconds with a letter") << QByteArray("17000000x0 ") << QString() << 0u;
        QTest::newRow("epoch seconds, a point without digits") << QByteArray("1700000000. ") << QString() << 0u;
        QTest::newRow("tag block, seconds") << tagBlock("s:r1,c:1700000000") << epoch << 0u;
        // Nothing marks the unit; it shows in the size of the number: 1700000000 is read as
        // seconds, 1700000000123 as milliseconds. The order of the fields in the block does not
        // matter.
        QTest::newRow("tag block, milliseconds")
            << tagBlock("c:1700000000123,s:r1") << QStringLiteral("2023-11-14T22:13:20.123Z") << 0u;
        QTest::newRow("tag block, the source's port") << tagBlock("s:input5") << QString() << 5u;
        // Written out with its checksum and not built by tagBlock, so that the row fixes the exact
        // bytes: the sum over s:input5,c:1766091901123 is 49.
        QTest::newRow("tag block as the recording writes it")
            << QByteArray("\\s:input5,c:1766091901123*49\\") << QStringLiteral("2025-12-18T21:05:01.123Z") << 5u;
        QTest::newRow("tag block, an output's source: the plain port") << tagBlock("s:output3") << QString() << 0u;
        QTest::newRow("tag block, source input12: the plain port") << tagBlock("s:input12") << QString() << 0u;
        // Where the word and the source disagree the word wins: port 2, not 5.
        QTest::newRow("traffic log's word before a tag block's source")
            << QByteArray("2026-12-18T21:05:01.123Z input2 ") + tagBlock("s:input5") << logTime << 2u;
        QTest::newRow("tag block without a time") << tagBlock("s:r1") << QString() << 0u;
        QTest::newRow("tag block, a time of letters") << tagBlock("c:abc") << QString() << 0u;
        QTest::newRow("tag block, a time of 30 digits") << tagBlock("c:" + QByteArray(30, '9')) << QString() << 0u;
        QTest::newRow("traffic log before a tag block: the log's time")
            << QByteArray("2026-12-18T21:05:01.123Z input5 ") + tagBlock("c:1700000000") << logTime << 5u;
    }

    void lineForms()
    {
        QFETCH(QByteArray, prefix);
        QFETCH(QString, time);
        QFETCH(uint, port);
        const Decoded decoded = decodeBytes(prefix + plainSentence(211000001) + "\n");
        QCOMPARE(decoded.messages.size(), 1);
        const AisLogMessage &message = decoded.messages.first();
        // The Z makes fromString read UTC, so the expected milliseconds do not depend on the time
        // zone of the machine.
        const qint64 expected =
            time.isEmpty() ? AisLogMessage::NoTime : QDateTime::fromString(time, Qt::ISODateWithMs).toMSecsSinceEpoch();
        QCOMPARE(message.time, expected);
        QCOMPARE(message.port, port);
        QByteArray json;
        AisJson::appendMessage(json, message);
        // Both sides are compared as truth values: with a time the record must open with it;
        // without one the key must be left out, not written with an empty value.
        QCOMPARE(json.startsWith("{\"time\":\"" + time.toLatin1() + "\","), !time.isEmpty());
        QVERIFY(time.isEmpty() || json.startsWith("{\"time\":\"" + time.toLatin1() + "\",\"type\":1,"));
    }

    // The same traffic recorded with time stamps and with tag blocks reads
    // back alike: the same records and vessels, each with its time and the
    // port of its tag word or source.
    void recordingForms()
    {
        const QByteArrayList sampleLines = fileBytes(sample()).split('\n');
        // A position, a static report in two fragments, another position.
        const QByteArrayList traffic{plainSentence(211000001), sampleLines.at(5), sampleLines.at(6),
                                     plainSentence(211000002)};
        const QDateTime start = QDateTime::fromMSecsSinceEpoch(1766091901123, Qt::UTC);
        QTemporaryDir dir;
        // Four runs in this order: records and summary of the time-stamped log, then records and
        // summary of the tag-block log. The comparison of i with i + 2 rests on it.
        QList<Run> runs;
        for (const TrafficLog::Form form : {TrafficLog::Form::TimeStamped, TrafficLog::Form::TagBlock}) {
            const QString name = dir.filePath(QStringLiteral("log%1").arg(int(form)));
            TrafficRecorder recorder;
            QVERIFY(recorder.start(name, {form, RecordingOptions::Rotation::Never, 0}));
            for (int i = 0; i < traffic.size(); ++i)
                QVERIFY(recorder.record(start.addMSecs(250 * i), ViewCode::inputPort(5), QString::fromLatin1(traffic[i])));
            recorder.stop();
            runs << runAis({name}) << runAis({QStringLiteral("--summary"), name});
        }
        const QList<QByteArray> records = runs.at(0).out.trimmed().split('\n');
        QCOMPARE(records.size(), 3);
        // The four lines were recorded at .123, .373, .623 and .873. The middle record comes from
        // two fragments and takes the time of the second, .623; .373 appears nowhere.
        const QByteArray times[] = {"2025-12-18T21:05:01.123Z", "2025-12-18T21:05:01.623Z", "2025-12-18T21:05:01.873Z"};
        for (int i = 0; i < records.size(); ++i)
            QVERIFY2(records.at(i).startsWith("{\"time\":\"" + times[i] + "\",\"type\":") && records.at(i).contains(",\"port\":5,"),
                     records.at(i).constData());
        QCOMPARE(runs.at(1).out.trimmed().split('\n').size(), 4); // three vessels and the counts by type
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(runs.at(i).status, 0);
            QCOMPARE(runs.at(i + 2).status, 0);
            QCOMPARE(runs.at(i + 2).out, runs.at(i).out);
            QCOMPARE(runs.at(i + 2).err, runs.at(i).err);
        }
        QVERIFY2(runs.at(0).err.startsWith("kl9-ais: 4 lines: 4 decoded"), runs.at(0).err.constData());
    }

    // Through a pipe that stays open: each record comes out once its last
    // line has gone in, before the next line is written.
    void livePipe_data()
    {
        QTest::addColumn<QByteArrayList>("lines");
        QTest::addColumn<QByteArrayList>("records"); // the start of each line's record; empty for none
        const QByteArrayList sampleLines = fileBytes(sample()).split('\n');
        QTest::newRow("plain sentences")
            << QByteArrayList{plainSentence(211000001), plainSentence(211000002), plainSentence(211000003)}
            << QByteArrayList{"{\"type\":1,\"port\":0,\"kind\":1,\"mmsi\":211000001,",
                              "{\"type\":1,\"port\":0,\"kind\":1,\"mmsi\":211000002,",
                              "{\"type\":1,\"port\":0,\"kind\":1,\"mmsi\":211000003,"};
        // The sample's lines 6 and 7: a static report in two fragments; then its line 3.
        QTest::newRow("a message in two fragments, then one in one")
            << QByteArrayList{sampleLines.at(5), sampleLines.at(6), sampleLines.at(2)}
            << QByteArrayList{"", "{\"type\":5,\"port\":0,\"kind\":1,\"mmsi\":211234560,",
                              "{\"time\":\"2026-12-18T21:05:01.123Z\",\"type\":3,\"port\":5,"};
    }

    void livePipe()
    {
        QFETCH(QByteArrayList, lines);
        QFETCH(QByteArrayList, records);
        // runAis ends the input before it looks at the output, which would hide a program that
        // holds its records back until then. So this test drives the process itself. Started
        // without arguments, the program reads standard input.
        QProcess ais;
        ais.start(QStringLiteral(KL9_AIS_PROGRAM), QStringList());
        QVERIFY(ais.waitForStarted());
        for (int i = 0; i < lines.size(); ++i) {
            const QByteArray line = lines.at(i) + "\r\n";
            QCOMPARE(ais.write(line), qint64(line.size()));
            QVERIFY(ais.waitForBytesWritten(10000));
            // Nothing is waited for after a first fragment. A record printed too early would still
            // be noticed: it would be the next line read and fail the comparison there.
            if (records.at(i).isEmpty())
                continue;
            QElapsedTimer waited;
            waited.start();
            // Data may arrive with part of a line, so the loop waits for a whole one. Slices of
            // 100 ms let the 10-second limit be checked; once it has passed, readLine takes what
            // is there and the comparison decides.
            while (!ais.canReadLine() && waited.elapsed() < 10000)
                ais.waitForReadyRead(100);
            const QByteArray record = ais.readLine();
            QVERIFY2(record.startsWith(records.at(i)), record.constData());
        }
        // The input ends here and not before. With no output left over, no record came twice or
        // was kept back for the end.
        ais.closeWriteChannel();
        QVERIFY(ais.waitForFinished(10000));
        QCOMPARE(ais.exitCode(), 0);
        QCOMPARE(ais.readAllStandardOutput(), QByteArray());
    }

    void exitStatus_data()
    {
        // The statuses expected are 0 for success, 2 for arguments that cannot be used and 7 when
        // an input cannot be read. The column out holds the start of the output, not all of it.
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
        // 0 and 28 lie just outside the types 1 to 27; the others have an empty item, a wrong
        // separator, no number or a negative one. One bad item refuses the whole list, even with
        // good ones beside it as in 1,,2.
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
        // The list selects and does not sort: 5 comes first in it, yet the records keep the order
        // of the log, which begins with a 2.
        QTest::newRow("several, spaces around") << " 5 , 2" << QList<QByteArray>{"2", "5", "5", "2", "2", "5"};
        QTest::newRow("position reports") << "1,2,3" << QList<QByteArray>{"1", "3", "2", "1", "1", "2", "1", "2"};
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
            // After the time, when the line had one.
            const int type = line.indexOf("\"type\":");
            if (type >= 0)
                printed << line.mid(type + 7, line.indexOf(',', type) - type - 7);
        }
        QCOMPARE(printed, types);
        QVERIFY(run.err.endsWith("; by type: 1: 4, 2: 3, 3: 1, 4: 1, 5: 3\n"));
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
        // No line may open with 11 alone: a type that shares its keys with another stands in the
        // line of the group.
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
            // 7919 is odd, so 256 neighbouring values of i give all 256 byte values. The line ends
            // among them become NUL, which keeps the junk one single line of 3000 bytes, too long
            // for a sentence.
            const char c = char(i * 7919 % 256);
            junk[i] = c == '\n' || c == '\r' ? '\0' : c;
        }
        QTest::newRow("binary junk, then a sentence") << junk + "\n" + good + "\r\n" << 2 << 1 << QByteArray("tooLong");
        // The line is longer than one chunk, yet it has to count as one line, and the sentence
        // behind it must still be found.
        QTest::newRow("over-long line, then a sentence")
            << QByteArray(AisLogReader::ChunkSize * 3, 'x') + "\n" + good + "\n" << 2 << 1 << QByteArray("tooLong");
        // The first 20 characters stop before the asterisk. With no checksum to compare, the line
        // counts as one with a bad checksum.
        QTest::newRow("truncated final line") << good + "\n" + good.left(20) << 2 << 1 << QByteArray("badChecksum");
        QTest::newRow("final line without its end") << good + "\n" + good << 2 << 2 << QByteArray();
        QTest::newRow("CR-only line ends") << good + "\r" + good + "\r" + good << 3 << 3 << QByteArray();
        QByteArray nul = good;
        // A NUL must not end the line as it would end a C string; it is a byte like the others and
        // makes the sum wrong.
        nul[20] = '\0';
        QTest::newRow("NUL in a sentence") << nul + "\n" << 1 << 0 << QByteArray("badChecksum");
        QTest::newRow("only NUL bytes") << QByteArray(100, '\0') << 1 << 0 << QByteArray("notSentence");
        QTest::newRow("checksum cut off") << good.left(good.indexOf('*') + 1) + "\n" << 1 << 0
                                          << QByteArray("badChecksum");
        // Coastal networks add the receiving station and a time after the checksum.
        QTest::newRow("station suffix after the checksum") << good + ",b003669794,1272412827\n" << 1 << 1
                                                           << QByteArray();
        QTest::newRow("station suffix of an empty field") << good + ",\n" << 1 << 1 << QByteArray();
        QByteArray wrong = good;
        // Changes the last digit of the checksum whatever it is: 0 becomes 1, anything else
        // becomes 0.
        wrong[wrong.size() - 1] = wrong.at(wrong.size() - 1) == '0' ? '1' : '0';
        QTest::newRow("wrong checksum before a station suffix") << wrong + ",b003669794,1272412827\n" << 1 << 0
                                                                << QByteArray("badChecksum");
        QTest::newRow("station suffix without its comma") << good + "b003669794\n" << 1 << 0
                                                          << QByteArray("badChecksum");
        const QByteArray router =
            routerSentences(positionReport(1, 211000002, 0, 0, 100, 1, 1000, 2000, 450, 45), "$KRAIM", 3, 1)
                .first()
                .trimmed()
                .toLatin1();
        QTest::newRow("router sentence as sent") << router + "\n" << 1 << 1 << QByteArray();
        // A station suffix is accepted after a plain sentence; after a router sentence the same
        // kind of text spoils the checksum.
        QTest::newRow("router sentence with a suffix") << router + ",b003669794\n" << 1 << 0
                                                       << QByteArray("badChecksum");
        // The right sum of c:1700000000 is 5F. A block with a wrong one loses the whole line,
        // though the sentence behind it is good; an unreadable time in a block with the right sum,
        // as in lineForms, loses just the time.
        QTest::newRow("tag block, wrong checksum") << "\\c:1700000000*00\\" + good + "\n" << 1 << 0
                                                   << QByteArray("badTagBlock");
        QTest::newRow("tag block, no checksum") << "\\c:1700000000\\" + good + "\n" << 1 << 0
                                                << QByteArray("badTagBlock");
        QTest::newRow("tag block, checksum of letters") << "\\s:input5*XY\\" + good + "\n" << 1 << 0
                                                        << QByteArray("badTagBlock");
        QTest::newRow("tag block, empty") << "\\\\" + good + "\n" << 1 << 0 << QByteArray("badTagBlock");
        QTest::newRow("second tag block wrong") << tagBlock("c:1700000000") + "\\s:input5*00\\" + good + "\n" << 1
                                                << 0 << QByteArray("badTagBlock");
        // Without its closing backslash the block has no end, so no start of a sentence is found
        // behind it.
        QTest::newRow("tag block never closed") << "\\s:input5*3B" + good + "\n" << 1 << 0
                                                << QByteArray("notSentence");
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
            {"badTagBlock", counts.badTagBlock},
        };
        // The skipped lines must all fall under the reason named: binary junk gives 2 - 1 = 1 for
        // tooLong and 0 for the other six. An empty reason equals no name, so all seven must then
        // be 0.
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
            // Each line claims to be one part of 1000001, one more than is ever sent, so the
            // message stays open to the end. A payload of 28 characters is 168 bits; kept whole,
            // the fragments would add up to 168 million bits.
            const QByteArray line = finishSentence(QStringLiteral("!AIVDM,%1,%2,1,A,139Lg0001sPAf28NVD21iiH00000,0")
                                                       .arg(Fragments + 1)
                                                       .arg(number))
                                        .trimmed()
                                        .toLatin1();
            decoder.line(line.constData(), int(line.size()));
            // Checked after every line, as the limit must hold on the way and not just at the end.
            QVERIFY(decoder.assembledBits() <= SixBitStream::MaxBits);
        }
        QCOMPARE(decoder.counts().incomplete, quint64(Fragments));

        AisLogSummary summary;
        // 5000 more vessels than the store takes, each with an MMSI of its own so that none is
        // merged with another.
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

// Runs without a GUI, so no display is needed. The moc output is included below because a class
// with Q_OBJECT is declared in this source file.
QTEST_GUILESS_MAIN(tst_AisTool)
#include "tst_aistool.moc"
