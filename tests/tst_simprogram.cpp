// The kl9-sim program itself: its answers and complaints on the right stream
// with the status its help names, it refuses a link name another simulator is
// using, and writes firmware images that the tool's firmware update takes.
//
//   kl9-sim --make-firmware test.efw --firmware 3.5 --mode N
//   kl9-sim: firmware 3.5 mode N, 4096 bytes, in test.efw
#include "model/firmwarefile.h"
#include "model/firmwareimage.h"
#include "inheritedsignal.h"
#include "protocol/version.h"
#include "sim/simrouter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <unistd.h>

namespace {

// What a finished program left behind. An exit code of -1 marks a run that failed to start, hung
// or crashed; a program's real status lies between 0 and 255, so no expected status matches it.
struct Run {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the program to its end and collects both streams. It suits only calls that end by
// themselves, answers and refusals; a simulator that keeps running is stopped after ten seconds
// and reported as -1.
Run runSim(const QStringList &arguments)
{
    QProcess sim;
    sim.start(QStringLiteral(KL9_SIM_PROGRAM), arguments);
    Run run;
    // waitForFinished() returns false on a timeout or a failed start, but true after a crash,
    // which is why the exit status is looked at too.
    if (!sim.waitForFinished(10000) || sim.exitStatus() != QProcess::NormalExit) {
        // The child is waited for after the kill, so that the QProcess is not destroyed with its
        // process still running.
        sim.kill();
        sim.waitForFinished();
        return run;
    }
    run.exitCode = sim.exitCode();
    run.out = QString::fromLocal8Bit(sim.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(sim.readAllStandardError());
    return run;
}

} // namespace

// These tests start the built program at KL9_SIM_PROGRAM. Most go through runSim(), which waits
// for the end; stopsOnSignal() keeps a QProcess of its own, because it has to act while the
// simulator runs.
class tst_SimProgram : public QObject
{
    Q_OBJECT

private slots:
    void streams_data();
    void streams();
    void nameInUse();
    void stopsOnSignal_data();
    void stopsOnSignal();
    void makeFirmware_data();
    void makeFirmware();
    void makeFirmwareRefused_data();
    void makeFirmwareRefused();
};

// The expected stdout is a regular expression, because the help is long and may change, while
// stderr is compared as exact text.
void tst_SimProgram::streams_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // a pattern
    QTest::addColumn<QString>("err");

    // Under the program's name, not the path it was started from.
    QTest::newRow("--help: the options on stdout")
        << QStringList{"--help"} << 0 << "^Usage: kl9-sim \\[options\\]\n.*\n  --size <bytes> .*\n$" << QString();
    // --speed 4800 is a valid router setting, but the help must win. Had a router started, the
    // program would not end and runSim() would give -1 instead of 0.
    QTest::newRow("--help-all: the same, no router started")
        << QStringList{"--help-all", "--speed", "4800"} << 0 << "^Usage: kl9-sim \\[options\\]\n.*\n  --size <bytes> .*\n$"
        << QString();
    // The version is escaped, as its dots would otherwise match any character.
    QTest::newRow("--version: the program's on stdout")
        << QStringList{"--version"} << 0
        << "^kl9-sim " + QRegularExpression::escape(QLatin1String(Kl9::Version)) + "\n$" << QString();
    QTest::newRow("an unknown option: on stderr, status 2")
        << QStringList{"--bogus"} << 2 << "^$" << "kl9-sim: Unknown option 'bogus'.\n";
    QTest::newRow("a value refused: on stderr, status 2")
        << QStringList{"--speed", "0"} << 2 << "^$" << "kl9-sim: --speed wants a baud rate, not \"0\"\n";
    // /etc/passwd is a plain file, so a path below it cannot be created by any user, root
    // included.
    QTest::newRow("a rules file it cannot make: the reason on stderr, status 2")
        << QStringList{"--rules", "/etc/passwd/rules.krr"} << 2 << "^$"
        << "kl9-sim: cannot open /etc/passwd/rules.krr: Not a directory; choose a folder you may write in\n";
}

void tst_SimProgram::streams()
{
    QFETCH(QStringList, options);
    QFETCH(int, status);
    QFETCH(QString, out);
    QFETCH(QString, err);

    const Run run = runSim(options);
    // Compared first, so that a failing row shows the program's complaint before anything else.
    QCOMPARE(run.err, err);
    // The option lets ".*" run across the lines of the help. Without the multiline option, ^ and $
    // stand for the ends of the whole output and not of each line.
    QVERIFY2(QRegularExpression(out, QRegularExpression::DotMatchesEverythingOption).match(run.out).hasMatch(),
             qPrintable(run.out));
    QCOMPARE(run.exitCode, status);
}

// The first simulator lives in the test's process and the second is a separate program, so the
// refusal has to work between processes. The process id in the name keeps test runs side by side
// apart.
void tst_SimProgram::nameInUse()
{
    SimRouter::Options options;
    options.linkName = QStringLiteral("tst-simprogram-%1").arg(getpid());
    SimRouter first(options);
    QVERIFY(first.start());

    const Run run = runSim({QStringLiteral("--name"), options.linkName});
    // 1 is the status for a name in use; bad options and values give 2.
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.err, QStringLiteral("kl9-sim: the port name %1 is in use by another simulator (%2 -> %3); choose "
                                     "another with --name\n")
                          .arg(options.linkName, first.linkPath(), first.devicePath()));
    // The refused program must have left the first one's link as it was.
    QCOMPARE(QFile::symLinkTarget(first.linkPath()), first.devicePath());
}

// Ctrl-C, SIGTERM, or SIGHUP of a closed terminal or ssh session: the
// simulator stops with 0 and leaves no link behind.
void tst_SimProgram::stopsOnSignal_data()
{
    QTest::addColumn<int>("number");
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

// Starts the simulator, takes the link's path from its first line, sends the signal and checks
// that both the process and the link are gone.
void tst_SimProgram::stopsOnSignal()
{
    QFETCH(int, number);
    const QString name = QStringLiteral("tst-simprogram-signal-%1").arg(getpid());
    QProcess sim;
    {
        // A child inherits ignored signals, and exec keeps them ignored, so a test run under nohup
        // would pass on an ignored SIGHUP. The block limits the object to the moment the child is
        // started.
        const InheritedSignal handled(number, SIG_DFL);
        sim.start(QStringLiteral(KL9_SIM_PROGRAM), {QStringLiteral("--name"), name});
    }
    // "kl9-sim: router on LINK -> DEVICE at ...", once the link is in place.
    QVERIFY(QTest::qWaitFor([&sim] { return sim.canReadLine() || sim.state() == QProcess::NotRunning; }, 10000));
    // The wait above also ends when the program exits early. There is then no such line to read,
    // and the match fails instead of the test waiting out its ten seconds.
    const QRegularExpressionMatch started =
        QRegularExpression(QStringLiteral("^kl9-sim: router on (\\S+) -> ")).match(QString::fromLocal8Bit(sim.readLine()));
    QVERIFY(started.hasMatch());
    const QString link = started.captured(1);
    QVERIFY(QFileInfo(link).isSymLink());

    ::kill(pid_t(sim.processId()), number);
    // The process is ended before QFAIL, which returns from the test at once.
    if (!sim.waitForFinished(10000)) {
        sim.kill();
        sim.waitForFinished();
        QFAIL("kl9-sim did not stop");
    }
    // A signal that simply killed the program would show as CrashExit, so NormalExit proves that
    // it was handled.
    QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim.exitCode(), 0);
    // isSymLink() looks at the link itself. QFile::exists() would follow it and report a link to a
    // closed terminal as absent, hiding one left behind.
    QVERIFY(!QFileInfo(link).isSymLink());
}

void tst_SimProgram::makeFirmware_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("question");

    QTest::newRow("defaults: the version after the simulator's 4.1, no mode, 4096 bytes")
        << QStringList() << 4 << 2 << QString() << 4096
        << "Are you sure you want to install firmware version 4.2?";
    QTest::newRow("--firmware 3.5 --mode N") << QStringList{"--firmware", "3.5", "--mode", "N"} << 3 << 5 << "N"
                                             << 4096 << "Are you sure you want to install firmware version 3.5 mode N?";
    QTest::newRow("two mode characters, the header alone")
        << QStringList{"--mode", "NX", "--size", "18"} << 4 << 2 << "NX" << 18
        << "Are you sure you want to install firmware version 4.2 mode NX?";
    QTest::newRow("the largest file the tool sends") << QStringList{"--firmware", "5.0", "--size", "1000000"} << 5
                                                     << 0 << QString() << 1000000
                                                     << "Are you sure you want to install firmware version 5.0?";
}

// Lets the program write an image, loads it with the tool's FirmwareFile and checks the question
// the tool would ask, the size and the bytes.
void tst_SimProgram::makeFirmware()
{
    QFETCH(QStringList, options);
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QString, mode);
    QFETCH(int, size);
    QFETCH(QString, question);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("test.efw"));
    const Run run = runSim(QStringList{QStringLiteral("--make-firmware"), path} + options);
    QCOMPARE(run.err, QString());
    QCOMPARE(run.exitCode, 0);
    // The mode is mentioned only when there is one: "firmware 4.2", but "firmware 3.5 mode N".
    const QString made = QStringLiteral("firmware %1.%2").arg(major).arg(minor)
        + (mode.isEmpty() ? QString() : QStringLiteral(" mode ") + mode);
    QCOMPARE(run.out, QStringLiteral("kl9-sim: %1, %2 bytes, in %3\n").arg(made).arg(size).arg(path));

    QByteArray image;
    QCOMPARE(FirmwareFile::load(path, image), FirmwareFile::Load::Ok);
    QCOMPARE(FirmwareFile::question(image), question);
    QCOMPARE(image.size(), size);
    // The same as the simulator's tests install, byte for byte: no chance in it.
    QVERIFY(image == FirmwareImage::make(quint8(major), quint8(minor), mode.toLatin1(), size));
}

void tst_SimProgram::makeFirmwareRefused_data()
{
    QTest::addColumn<QStringList>("options"); // %1: a file in a fresh folder
    QTest::addColumn<QString>("message");

    const QStringList make{"--make-firmware", "%1"};
    QTest::newRow("smaller than the header") << make + QStringList{"--size", "17"}
                                             << "kl9-sim: --size wants a size in bytes from 18 to 1000000, not \"17\"\n";
    QTest::newRow("larger than the tool sends")
        << make + QStringList{"--size", "1000001"}
        << "kl9-sim: --size wants a size in bytes from 18 to 1000000, not \"1000001\"\n";
    // No unit suffix is understood, and the 4 before the k must not be taken as the size.
    QTest::newRow("a size that is no number") << make + QStringList{"--size", "4k"}
                                              << "kl9-sim: --size wants a size in bytes from 18 to 1000000, not \"4k\"\n";
    QTest::newRow("a minor version past a byte")
        << make + QStringList{"--firmware", "4.256"}
        << "kl9-sim: --firmware wants major.minor of 0 to 255 each for an image, not \"4.256\"\n";
    QTest::newRow("a version without its minor") << make + QStringList{"--firmware", "4"}
                                                 << "kl9-sim: --firmware wants major.minor of 0 to 255 each for an "
                                                    "image, not \"4\"\n";
    QTest::newRow("three mode characters") << make + QStringList{"--mode", "NXY"}
                                           << "kl9-sim: --mode wants 1 to 2 letters and digits for an image, not "
                                              "\"NXY\"\n";
    // Two characters are within the length for an image; it is the dash that is refused.
    QTest::newRow("a mode character the router refuses")
        << make + QStringList{"--mode", "N-"}
        << "kl9-sim: --mode wants 1 to 2 letters and digits for an image, not \"N-\"\n";
    QTest::newRow("--size without --make-firmware") << QStringList{"--size", "100"}
                                                    << "kl9-sim: --size goes with --make-firmware\n";
}

void tst_SimProgram::makeFirmwareRefused()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder exists only while the test runs, so the rows carry %1 and its path is filled in
    // here. The row without %1 is left unchanged.
    options.replaceInStrings(QStringLiteral("%1"), dir.filePath(QStringLiteral("test.efw")));
    const Run run = runSim(options);
    QCOMPARE(run.err, message);
    QCOMPARE(run.out, QString());
    QCOMPARE(run.exitCode, 2);
    // Hidden entries are listed as well, so a partly written file under a dotted name would also
    // be noticed.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
}

// The class with Q_OBJECT is defined in this source file, so the generated moc code has to be
// included after it; without that the program does not link.
QTEST_MAIN(tst_SimProgram)
#include "tst_simprogram.moc"
