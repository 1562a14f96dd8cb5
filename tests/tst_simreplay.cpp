// Recorded traffic played by the simulator on its inputs (kl9-sim --replay),
// as the tool's link engine hears it over the pseudo-terminal: a recording
// the tool's recorder made of three inputs, in both its forms, and a plain
// log, arrive on the same inputs, in the same order, at the recorded
// spacing; through a channel's header and beside the other inputs'
// instruments; in the AIS test. The program refuses files it cannot play
// and tells the lines it skipped.
#include "model/trafficlog.h"
#include "model/trafficrecorder.h"
#include "model/viewcode.h"
#include "protocol/checksum.h"
#include "protocol/nmeaserialport.h"
#include "sim/shipconfig.h"
#include "simlinkrig.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace {

// The recording: a minute of three inputs, the echo sounder on 3, the AIS
// transponder on 4 and the log on 8, at uneven gaps.
struct Recorded {
    int input;
    qint64 atMs;
    QString sentence; // with its CR LF
};

// The inputs take turns, so each of the three gets 20 of the 60 lines; played() checks the length
// of its expected list against that number.
const int recordedLines = 60;
const QDateTime recordingStart = QDateTime(QDate(2026, 12, 18), QTime(21, 5, 1, 123), Qt::UTC);

std::vector<Recorded> recording()
{
    std::vector<Recorded> lines;
    for (int i = 0; i < recordedLines; ++i) {
        const int input = i % 3 == 0 ? 8 : i % 3 == 1 ? 3 : 4;
        // The i in the text makes the lines of inputs 3 and 8 differ, so a lost, doubled or
        // swapped line shows in the comparison. The AIS line takes one digit of it, i % 10, and
        // its texts come round again after ten lines of input 4.
        const QString body = input == 3 ? QStringLiteral("$SDDBT,%1.0,f,4.2,M,2.3,F").arg(i)
            : input == 8                ? QStringLiteral("$VWVHW,,T,,M,%1.1,N,,K").arg(i)
                                        : QStringLiteral("!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL28%1,0").arg(i % 10);
        // The added part stays below 500 ms, so the times still rise while the gaps vary: i = 0 is
        // at 0 ms, 1 at 1379, 2 at 2258 and 3 at 3137, which makes gaps of 1379, 879 and 879 ms.
        lines.push_back({input, i * 1000 + (i * 379) % 500, finishSentence(body)});
    }
    return lines;
}

enum class Form { TimeStamped, TagBlock, Plain };
enum class Seen { AsRecorded, UnderHeaderII, InAisTest };

// The recorded lines as the recorder writes them; false when it failed.
bool writeRecording(const QString &path, Form form)
{
    // A bare log cannot say which input a line came from, so it holds input 3's sentences alone,
    // with their CR LF; played() counts on that when it works out what should be heard.
    if (form == Form::Plain) {
        QFile file(path);
        QByteArray bytes;
        for (const Recorded &line : recording()) {
            if (line.input == 3)
                bytes += line.sentence.toLatin1();
        }
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
    }
    TrafficRecorder recorder;
    RecordingOptions options;
    options.form = form == Form::TagBlock ? TrafficLog::Form::TagBlock : TrafficLog::Form::TimeStamped;
    if (!recorder.start(path, options))
        return false;
    for (const Recorded &line : recording()) {
        if (!recorder.record(recordingStart.addMSecs(line.atMs), ViewCode::inputPort(line.input),
                             TrafficLog::withoutLineEnd(line.sentence)))
            return false;
    }
    recorder.stop();
    return recorder.error().isEmpty();
}

// The ship installation with its spare output port 9 fed: the echo sounder
// under header II on channel 0, the first GPS on channel 1.
RouterConfig replayShip()
{
    RouterConfig config = shipInstallation();
    ChannelRule &echo = config.outputs[9].rules[0];
    echo.mainInput = 3;
    echo.header = QStringLiteral("II");
    echo.headerEnabled = true;
    config.outputs[9].rules[1].mainInput = 0;
    return config;
}

struct Heard {
    QString line;
    qint64 atMs;
};

struct Rig : SimLinkRig {
    // The options() called here is the static one below, which hides the base's; being static, it
    // can run before the base object exists.
    Rig()
        : SimLinkRig(options())
    {
        const auto hear = [this](const QString &line) { heard.push_back({line, clock.elapsed()}); };
        QObject::connect(&link, &NmeaSerialPort::signalKRNMEA_receive, hear);
        QObject::connect(&link, &NmeaSerialPort::signalNMEA_receive, hear);
        clock.start();
    }

    static SimRouter::Options options()
    {
        SimRouter::Options options = SimLinkRig::options();
        options.configuration = replayShip();
        return options;
    }

    bool connectTool()
    {
        // Waiting for the router's $KRERR report besides isEstablished() has its connection
        // reports in the list before the test asks for anything.
        const auto reported = [this] {
            for (const Heard &h : heard) {
                if (h.line.startsWith(QLatin1String("$KRERR,")))
                    return true;
            }
            return false;
        };
        return open() && QTest::qWaitFor([&] { return link.isEstablished() && reported(); }, 4500);
    }

    // Sends a sentence that the router answers by repeating it and waits up to 2 s for the
    // repetition. The whole line is compared, so the sentence must carry its CR LF. A command
    // answered otherwise, or not at all, such as $KRATM, would end in a timeout and false.
    bool command(const QString &sentence)
    {
        // Taken before sending, so that the same sentence heard earlier is not mistaken for the
        // answer.
        const int from = int(heard.size());
        link.sendCommand(sentence);
        return QTest::qWaitFor(
            [&] {
                for (size_t i = size_t(from); i < heard.size(); ++i) {
                    if (heard[i].line == sentence)
                        return true;
                }
                return false;
            },
            2000);
    }

    QElapsedTimer clock;
    std::vector<Heard> heard;
};

// How the test expects a recorded line of the input on the tool's side;
// empty when it does not come there.
QString expectedOf(Seen seen, int input, int viewed, const QString &sentence)
{
    switch (seen) {
    case Seen::AsRecorded:
        return input == viewed ? sentence : QString();
    case Seen::UnderHeaderII:
        // mid(3, ...) drops the dollar sign and the two talker letters and stops before the star:
        // "$SDDBT,1.0,f,4.2,M,2.3,F" becomes "$IIDBT,1.0,f,4.2,M,2.3,F". finishSentence() then
        // works out a new checksum, because the header changes it.
        return input == 3 ? finishSentence(QStringLiteral("$II") + sentence.mid(3, sentence.indexOf('*') - 3))
                          : QString();
    case Seen::InAisTest: {
        if (input != 4)
            return QString();
        // Splitting "!AIVDM,1,1,,A,payload,0" at its commas makes seven fields, the empty one
        // counted. Field 4 is the channel letter, which the test's sentence replaces with the
        // input number: "$KRAIM,1,1,,4,payload,0". The old checksum is cut off first, since the
        // new text needs its own.
        QStringList fields = sentence.left(sentence.indexOf('*')).split(QLatin1Char(','));
        fields[0] = QStringLiteral("$KRAIM");
        fields[4] = QStringLiteral("4");
        return finishSentence(fields.join(QLatin1Char(',')));
    }
    }
    return QString();
}

// Whether a line heard is one the test looks at: what the view forwards of
// the played input, or the AIS test's sentences of input 4.
bool watched(Seen seen, const QString &line)
{
    switch (seen) {
    case Seen::AsRecorded:
        return !line.startsWith(QLatin1String("$KR"));
    case Seen::UnderHeaderII:
        return line.startsWith(QLatin1String("$II"));
    case Seen::InAisTest:
        // $KRAIO is watched although expectedOf() gives $KRAIM, so a recorded line reported under
        // the other name fails the comparison instead of going unseen. Field 4 is counted from 0,
        // as in expectedOf().
        return (line.startsWith(QLatin1String("$KRAIM,")) || line.startsWith(QLatin1String("$KRAIO,")))
            && line.section(QLatin1Char(','), 4, 4) == QLatin1String("4");
    }
    return false;
}

struct ProgramRun {
    int status = -1;
    QString err;
};

// The program ended by itself within 10 s, or -1.
ProgramRun runSim(const QStringList &arguments)
{
    QProcess sim;
    sim.start(QStringLiteral(KL9_SIM_PROGRAM), arguments);
    ProgramRun run;
    if (!sim.waitForFinished(10000) || sim.exitStatus() != QProcess::NormalExit) {
        // Also reached when the program could not be started. After the kill, the second wait lets
        // the process end before the QProcess object goes away.
        sim.kill();
        sim.waitForFinished();
        return run;
    }
    run.status = sim.exitCode();
    run.err = QString::fromLocal8Bit(sim.readAllStandardError());
    return run;
}

} // namespace

Q_DECLARE_METATYPE(Form)
Q_DECLARE_METATYPE(Seen)

class tst_SimReplay : public QObject
{
    Q_OBJECT

private slots:
    void played_data();
    void played();
    void refused_data();
    void refused();
    void skippedLines();
};

void tst_SimReplay::played_data()
{
    QTest::addColumn<Form>("form");
    QTest::addColumn<int>("viewCode"); // -1: the AIS test, nothing viewed
    QTest::addColumn<int>("replayInput");
    QTest::addColumn<double>("speed");
    QTest::addColumn<bool>("loop");
    QTest::addColumn<Seen>("seen");

    const int input3 = ViewCode::inputPort(3).byte();
    QTest::newRow("time-stamped, input 3 of three") << Form::TimeStamped << input3 << -1 << 20.0 << false
                                                    << Seen::AsRecorded;
    QTest::newRow("tag blocks, input 8 of three")
        << Form::TagBlock << int(ViewCode::inputPort(8).byte()) << -1 << 20.0 << false << Seen::AsRecorded;
    QTest::newRow("time-stamped, output 9: input 3 under its header beside the GPS")
        << Form::TimeStamped << int(ViewCode::outputPort(9).byte()) << -1 << 20.0 << false << Seen::UnderHeaderII;
    QTest::newRow("tag blocks, AIS test: input 4 as $KRAIM")
        << Form::TagBlock << -1 << -1 << 20.0 << false << Seen::InAisTest;
    // The lines have no times of their own, so the serial line sets their pace: 30 characters of
    // 10 bits at 4800 baud take 62.5 ms, and the 40 lines of two passes about 2.4 s.
    QTest::newRow("plain log on input 7, at 4800 baud, twice with --loop")
        << Form::Plain << int(ViewCode::inputPort(7).byte()) << 7 << 1.0 << true << Seen::AsRecorded;
}

void tst_SimReplay::played()
{
    QFETCH(Form, form);
    QFETCH(int, viewCode);
    QFETCH(int, replayInput);
    QFETCH(double, speed);
    QFETCH(bool, loop);
    QFETCH(Seen, seen);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("bridge.log"));
    QVERIFY(writeRecording(path, form));

    // What the tool should hear, at what time after the first, in ms.
    QStringList expected;
    std::vector<double> expectedAt;
    const int passes = loop ? 2 : 1;
    double plainAt = 0;
    // Each pass adds the same lines again. Recorded times are not moved on between passes here, so
    // a looping row needs Form::Plain, whose plainAt keeps counting.
    for (int pass = 0; pass < passes; ++pass) {
        for (const Recorded &line : recording()) {
            // The plain log holds input 3's lines alone, and they come in on replayInput; -1 marks
            // a recorded line that is not in the file.
            const int playedOn = form == Form::Plain ? (line.input == 3 ? replayInput : -1) : line.input;
            const QString out = expectedOf(seen, playedOn, ViewCode::fromByte(uchar(viewCode)).inputPortNumber(),
                                           line.sentence);
            if (out.isEmpty())
                continue;
            // The first line counts as time 0, and each later one arrives its own sending time
            // after the one before. A character is a start bit, eight data bits and a stop bit, so
            // 29 characters take 60.4 ms.
            if (form == Form::Plain && !expected.isEmpty())
                plainAt += line.sentence.size() * 10 * 1000.0 / 4800 / speed;
            expected << out;
            expectedAt.push_back(form == Form::Plain ? plainAt : line.atMs / speed);
        }
    }
    // An empty list would compare equal to silence, and expectedAt.back() below needs an element.
    QVERIFY(expected.size() >= 20);

    Rig rig;
    QVERIFY(rig.start());
    QVERIFY(rig.connectTool());
    // A view is confirmed by the same sentence, but $KRATM gets no answer, so for the AIS test the
    // simulator itself is asked below whether it is on. Either must be in force before the replay
    // starts, or its first lines could be missed.
    if (viewCode >= 0)
        QVERIFY(rig.command(QStringLiteral("$KRVVW,%1\r\n").arg(viewCode)));
    else
        rig.link.sendCommand(QStringLiteral("$KRATM,ON\r\n"));
    QVERIFY(QTest::qWaitFor([&] { return viewCode >= 0 || rig.sim.isAisTestOn(); }, 2000));
    const size_t from = rig.heard.size();
    Sim::ReplayOptions options;
    options.files = QStringList{path};
    options.input = replayInput;
    options.speed = speed;
    options.loop = loop;
    QString error;
    QVERIFY2(rig.sim.setReplay(options, &error), qPrintable(error));

    std::vector<Heard> got;
    const auto collect = [&] {
        got.clear();
        for (size_t i = from; i < rig.heard.size(); ++i) {
            if (watched(seen, rig.heard[i].line))
                got.push_back(rig.heard[i]);
        }
        return got.size() >= size_t(expected.size());
    };
    QVERIFY2(QTest::qWaitFor(collect, int(expectedAt.back()) + 3000), qPrintable(QString::number(got.size())));
    // A little longer: nothing more of them comes, but the next pass of a loop.
    QTest::qWait(300);
    // Without a loop, a surplus line now makes the comparison fail. With one, the third pass may
    // have begun, so the list is cut to the two passes expected; after the wait above it is at
    // least that long.
    collect();
    if (loop)
        got.resize(size_t(expected.size()));
    QStringList lines;
    for (const Heard &h : got)
        lines << h.line;
    QCOMPARE(lines, expected);

    // Within 5 % of the whole playing time, every line where its recorded time puts it.
    const double span = expectedAt.back() - expectedAt.front();
    for (int i = 0; i < expected.size(); ++i) {
        // Both sides count from their own first line, so the delay between setReplay() and the
        // first sentence drops out. For the time-stamped row of input 3 the span is 2855 ms, which
        // allows a line to be about 143 ms off.
        const double at = double(got[size_t(i)].atMs - got[0].atMs);
        const double want = expectedAt[size_t(i)] - expectedAt[0];
        QVERIFY2(qAbs(at - want) <= span * 0.05,
                 qPrintable(QStringLiteral("line %1 at %2 ms, recorded for %3 ms").arg(i).arg(at).arg(want)));
    }
    // watched() lets only $II lines through here, so the GPS is looked for in the unfiltered list.
    // Without this check the row would not show that a live instrument keeps sending during a
    // replay.
    if (seen == Seen::UnderHeaderII) {
        const bool gps = std::any_of(rig.heard.begin() + long(from), rig.heard.end(),
                                     [](const Heard &h) { return h.line.startsWith(QLatin1String("$GP")); });
        QVERIFY2(gps, "the GPS's own sentences beside the recorded ones");
    }
}

void tst_SimReplay::refused_data()
{
    QTest::addColumn<QString>("file"); // in the temporary folder; "" for the folder itself
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("more"); // options besides --replay
    QTest::addColumn<QString>("err");      // the message, %1 the file

    const QByteArray output = TrafficLog::line(recordingStart, ViewCode::outputPort(3), QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*3A"))
                                  .toLatin1()
        + '\n';
    const QByteArray channel =
        TrafficLog::line(recordingStart, ViewCode::channel(1, 2), QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*3A"),
                         TrafficLog::Form::TagBlock)
            .toLatin1()
        + '\n';
    QTest::newRow("missing") << "missing.log" << QByteArray() << QStringList()
                             << "kl9-sim: cannot open %1: No such file or directory\n";
    QTest::newRow("a folder") << "" << QByteArray() << QStringList() << "kl9-sim: %1 is a folder, not a traffic log\n";
    QTest::newRow("no NMEA line") << "garbage.log" << QByteArray("garbage\n\n\x01\x02\nno sentence\n") << QStringList()
                                  << "kl9-sim: %1 holds no NMEA line to play\n";
    QTest::newRow("an output port's recording")
        << "output.log" << output << QStringList()
        << "kl9-sim: %1: line 1 is a recording of \"output3\", not of an input port; choose the input to play it "
           "on with --replay-input\n";
    QTest::newRow("a channel's, with tag blocks")
        << "channel.log" << QByteArray("no line\n") + channel << QStringList()
        << "kl9-sim: %1: line 2 is a recording of \"output1-channel2\", not of an input port; choose the input to "
           "play it on with --replay-input\n";
    QTest::newRow("plain lines") << "plain.log" << QByteArray("$SDDBT,1.0,f,0.3,M,0.2,F*3A\r\n") << QStringList()
                                 << "kl9-sim: %1: line 1 names no input port; choose the input to play it on with "
                                    "--replay-input\n";
    QTest::newRow("--replay-input 12") << "plain.log" << QByteArray("$SDDBT,1.0,f,0.3,M,0.2,F*3A\r\n")
                                       << QStringList{"--replay-input", "12"}
                                       << "kl9-sim: --replay-input wants an input port 0 to 11, not \"12\"\n";
    QTest::newRow("--loop alone") << QString() << QByteArray() << QStringList{"--loop"}
                                  << "kl9-sim: --loop goes with --replay\n";
    // "first.log" is a good one.
    QTest::newRow("a missing second file after the options")
        << "missing.log" << QByteArray() << QStringList{"--replay", "first.log"}
        << "kl9-sim: cannot open %1: No such file or directory\n";
    QTest::newRow("a file without --replay") << "plain.log" << QByteArray("$SDDBT,1.0,f,0.3,M,0.2,F*3A\r\n")
                                             << QStringList{"--replay-speed", "2"}
                                             << "kl9-sim: \"%1\": files to play go with --replay\n";
}

void tst_SimReplay::refused()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(QStringList, more);
    QFETCH(QString, err);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = file.isEmpty() ? dir.path() : dir.filePath(file);
    if (!content.isEmpty()) {
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(content) == content.size() && out.flush());
    }
    const QString first = dir.filePath(QStringLiteral("first.log"));
    QFile good(first);
    const QByteArray line =
        TrafficLog::line(recordingStart, ViewCode::inputPort(3), QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*3A")).toLatin1();
    QVERIFY(good.open(QIODevice::WriteOnly) && good.write(line) == line.size() && good.flush());
    // replaceInStrings() changes more itself, so more.contains(first) below finds the full path
    // put in for "first.log".
    QStringList arguments = more.replaceInStrings(QStringLiteral("first.log"), first);
    // Three shapes of command line come out: a row with its own --replay, or with --replay-speed,
    // gets the path as a trailing file, the --loop row gets no file, and the others get --replay
    // with the path.
    if (more.contains(first) || more.contains(QLatin1String("--replay-speed")))
        arguments << path;
    else if (!more.contains(QLatin1String("--loop")))
        arguments << QStringLiteral("--replay") << path;
    const ProgramRun run = runSim(arguments + QStringList{"--name", QStringLiteral("replay-refused-%1").arg(getpid())});
    // arg() on a text without %1 would print a warning, so such a message is compared as it
    // stands.
    QCOMPARE(run.err, err.contains(QLatin1String("%1")) ? err.arg(path) : err);
    QCOMPARE(run.status, 2);
}

void tst_SimReplay::skippedLines()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("site.log"));
    const QString good = QStringLiteral("$SDDBT,1.0,f,0.3,M,0.2,F*3A");
    QByteArray content = TrafficLog::line(recordingStart, ViewCode::inputPort(3), good).toLatin1() + "\n";
    content += "2026-13-45T99:05:01.123Z input3 " + good.toLatin1() + "\n"; // no such time
    content += QByteArray(5000, 'x') + "\n";                             // longer than any log line
    content += TrafficLog::line(recordingStart.addMSecs(100), ViewCode::inputPort(3), good, TrafficLog::Form::TagBlock)
                   .toLatin1()
               .replace("*", "*0") // its tag block's checksum spoilt
        + "\n";
    // Well formed, but of an output port: a file with nothing else is refused, as refused()
    // checks, while beside lines of inputs it is skipped.
    content += TrafficLog::line(recordingStart.addMSecs(200), ViewCode::outputPort(2), good).toLatin1() + "\n";
    content += TrafficLog::line(recordingStart.addMSecs(300), ViewCode::inputPort(5), good).toLatin1();
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly) && out.write(content) == content.size() && out.flush());
    out.close();

    // runSim() does not fit here, as it waits for the program to end, and with a file it can play
    // the program goes on running until told to stop.
    QProcess sim;
    sim.start(QStringLiteral(KL9_SIM_PROGRAM),
              {"--replay", path, "--name", QStringLiteral("replay-skipped-%1").arg(getpid())});
    QVERIFY(sim.waitForStarted());
    QString err;
    QVERIFY(QTest::qWaitFor(
        [&] {
            err += QString::fromLocal8Bit(sim.readAllStandardError());
            return err.contains(QLatin1Char('\n'));
        },
        5000));
    sim.terminate();
    QVERIFY(sim.waitForFinished(5000));
    err += QString::fromLocal8Bit(sim.readAllStandardError());
    QCOMPARE(err, QStringLiteral("kl9-sim: %1: 2 lines played, 4 skipped that are no traffic-log line of an input "
                                 "port (the first at line 2)\n")
                      .arg(path));
    // terminate() sends SIGTERM, which by default would count as a crash; a normal exit with 0
    // shows that the program ends itself on it.
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
}

QTEST_MAIN(tst_SimReplay)
#include "tst_simreplay.moc"
