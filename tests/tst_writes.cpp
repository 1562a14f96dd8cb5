// The programs' writes that the system refuses: stdout on /dev/full, closed,
// or on a full disk; a file on a full disk; a target that is no regular
// file. Each is told with its reason and the program's status for it, the
// former file stays and a device or pipe keeps its place.
//
//   kl9ctl export ship.krr > /dev/full   -> "kl9ctl: cannot write standard output: No space left on device;
//                                            free some space", status 7
//   kl9-sim --make-firmware fifo         -> "kl9-sim: cannot write fifo: not a regular file; choose a
//                                            regular file", status 1
#include "fullfolder.h"
#include "programrun.h"
#include "model/rulesfile.h"
#include "model/rulesjson.h"
#include "simlinkrig.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>

namespace {

const QString ctl = QStringLiteral(KL9_CTL_PROGRAM);
const QString sim = QStringLiteral(KL9_SIM_PROGRAM);
const QString ais = QStringLiteral(KL9_AIS_PROGRAM);
const QString config = QStringLiteral(KL9_CONFIG_PROGRAM);

// Where the program's stdout goes.
enum class Sink { DevFull, Closed, FullFileSystem, FileSizeLimit };

// Starts the program and hands back what finished() makes of it. An empty outFile leaves stdout on
// the process's own pipe, where the caller can read it from the result; otherwise the output goes
// to that file or device. The closed case goes through a shell, since QProcess itself has no
// setting for a child without stdout.
Run runProgram(const QString &program, const QStringList &arguments, const QString &outFile = QString(),
               bool closed = false)
{
    QProcess process;
    if (!outFile.isEmpty())
        process.setStandardOutputFile(outFile);
    // The shell gets the program as $0 and its arguments as $@, so paths with spaces need no
    // quoting. The exec puts the program in the shell's place, so the status seen is the program's
    // own.
    if (closed)
        process.start(QStringLiteral("/bin/sh"),
                      QStringList{QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$@\" >&-"), program} + arguments);
    else
        process.start(program, arguments);
    return finished(process);
}

// Takes the text from the C library for an errno value, so the expectations hold the system's
// wording instead of a copy of it.
QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The words that stand for what the test makes.
const QString portWord = QStringLiteral("@PORT");
const QString rulesWord = QStringLiteral("@RULES");
const QString otherRulesWord = QStringLiteral("@OTHER");
const QString targetWord = QStringLiteral("@TARGET");
const QString logWord = QStringLiteral("@LOG");
const QString jsonWord = QStringLiteral("@JSON");

// The rows are built before a test's simulator and folder exist, so they carry words that are
// swapped for real names here. The list is taken by value, which leaves the caller's copy alone. A
// word is replaced wherever it stands inside an argument, and words an argument lacks do no harm,
// so a test can pass its whole map for each row.
QStringList filledIn(QStringList arguments, const QMap<QString, QString> &words)
{
    for (QString &argument : arguments) {
        for (auto word = words.cbegin(); word != words.cend(); ++word)
            argument.replace(word.key(), word.value());
    }
    return arguments;
}

} // namespace

// What stands where a program is to write its file.
enum class Target { NamedPipe, CharacterDevice, FullFileSystem, FileSizeLimit };

// QTest columns and QFETCH carry the values in a QVariant, which needs these declarations. They
// must stand at global scope, hence after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Sink)
Q_DECLARE_METATYPE(Target)

class tst_Writes : public QObject
{
    Q_OBJECT

private slots:
    void standardOutput_data();
    void standardOutput();
    void readerGone();
    void fileTargets_data();
    void fileTargets();
    void monitorBytes();
};

// Crosses the commands with the sinks and leaves out the pairs that are slow or cannot fail. Of
// the 22 commands 7 talk to the router: /dev/full gets all 22, the closed and full file system
// sinks 15 each, and the size limit 22 less the 7 that passesLimit names, again 15. That makes 67
// rows.
void tst_Writes::standardOutput_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Sink>("sink");
    QTest::addColumn<int>("status");

    const struct {
        const char *name;
        QString program;
        QStringList arguments;
        // The kl9ctl and kl9-ais rows expect 7, the kl9-sim and kl9-config rows 1.
        int status; // for a failed write
    } commands[] = {
        {"kl9ctl export", ctl, {"export", rulesWord}, 7},
        {"kl9ctl show", ctl, {"show", rulesWord}, 7},
        {"kl9ctl diff, the two differ", ctl, {"diff", rulesWord, otherRulesWord}, 7},
        {"kl9ctl ports", ctl, {"ports"}, 7},
        {"kl9ctl --help", ctl, {"--help"}, 7},
        {"kl9ctl --version", ctl, {"--version"}, 7},
        {"kl9ctl show --help", ctl, {"show", "--help"}, 7},
        {"kl9ctl info", ctl, {"-p", portWord, "info"}, 7},
        {"kl9ctl info --json", ctl, {"-p", portWord, "info", "--json"}, 7},
        {"kl9ctl counters", ctl, {"-p", portWord, "counters"}, 7},
        {"kl9ctl counters --json", ctl, {"-p", portWord, "counters", "--json"}, 7},
        {"kl9ctl monitor", ctl, {"-p", portWord, "monitor", "input", "0", "--seconds", "5"}, 7},
        {"kl9ctl monitor --decode", ctl, {"-p", portWord, "monitor", "input", "0", "--decode", "--seconds", "5"}, 7},
        {"kl9ctl counters --watch", ctl, {"-p", portWord, "counters", "--watch", "5"}, 7},
        {"kl9-ais", ais, {logWord}, 7},
        {"kl9-ais --help", ais, {"--help"}, 7},
        {"kl9-ais --version", ais, {"--version"}, 7},
        {"kl9-sim --help", sim, {"--help"}, 1},
        {"kl9-sim --version", sim, {"--version"}, 1},
        {"kl9-sim --make-firmware", sim, {"--make-firmware", targetWord}, 1},
        {"kl9-config --help", config, {"--help"}, 1},
        {"kl9-config --version", config, {"--version"}, 1},
    };
    // What fits under the file size limit goes out; and the limit holds
    // for the image too.
    const auto passesLimit = [](const QStringList &arguments) {
        // Compares whole arguments, not parts of them, so "show --help" is not caught here and
        // stays in the size limit rows.
        return arguments.contains(targetWord) || arguments.contains(QStringLiteral("--version"))
            || arguments.contains(QStringLiteral("ports")) || arguments.contains(QStringLiteral("diff"));
    };
    const struct {
        const char *name;
        Sink sink;
        bool routerCommands; // also for the commands that talk to the router (each takes a scan)
    } sinks[] = {
        {"/dev/full", Sink::DevFull, true},
        {"closed", Sink::Closed, false},
        {"full file system", Sink::FullFileSystem, false},
        {"file size limit", Sink::FileSizeLimit, true},
    };
    for (const auto &sink : sinks) {
        for (const auto &command : commands) {
            if ((command.arguments.contains(portWord) && !sink.routerCommands)
                || (sink.sink == Sink::FileSizeLimit && passesLimit(command.arguments)))
                continue;
            // The row name joins command and sink, which keeps it unique as long as the names
            // within each table are.
            QTest::addRow("%s, stdout %s", command.name, sink.name)
                << command.program << command.arguments << sink.sink << command.status;
        }
    }
}

// Told on stderr with the reason and what to do, and the status of a
// failure; a router command disconnects first.
void tst_Writes::standardOutput()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(Sink, sink);
    QFETCH(int, status);
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    RouterConfig other = RouterConfig::startup();
    // One changed speed makes the two rules files differ, so that diff has something to print and
    // runs into the refused write.
    other.outputs[4].speed = 38400;
    const QString rules = dir.filePath(QStringLiteral("ship.krr"));
    const QString otherRules = dir.filePath(QStringLiteral("other.krr"));
    QVERIFY(saveRulesFile(rules, RouterConfig::startup()) == RulesSaveResult::Saved);
    QVERIFY(saveRulesFile(otherRules, other) == RulesSaveResult::Saved);
    // From here on arguments holds real names, so the later test for a router command looks for
    // the link name and no longer for the word.
    arguments = filledIn(arguments, {{portWord, rig.sim.linkName()},
                                     {rulesWord, rules},
                                     {otherRulesWord, otherRules},
                                     {targetWord, dir.filePath(QStringLiteral("test.efw"))},
                                     {logWord, QStringLiteral(KL9_TEST_DATA "/ais-tool.nmea")}});

    // Stays null for /dev/full and the closed stdout, which need no prepared folder; the code
    // after the run checks for that.
    std::unique_ptr<FullFolder> full;
    QString outFile;
    QString expected;
    switch (sink) {
    case Sink::DevFull:
        outFile = QStringLiteral("/dev/full");
        expected = reason(ENOSPC) + QStringLiteral("; free some space");
        break;
    // outFile stays empty here, as the shell in runProgram() does the closing. Writing to a closed
    // descriptor gives EBADF, where freeing space would not help, so the advice differs.
    case Sink::Closed:
        expected = reason(EBADF) + QStringLiteral("; send it where it can be written");
        break;
    case Sink::FullFileSystem:
    case Sink::FileSizeLimit:
        full = std::make_unique<FullFolder>(sink == Sink::FullFileSystem ? FullFolder::Kind::FullFileSystem
                                                                         : FullFolder::Kind::FileSizeLimit);
        // A machine that cannot provide such a folder skips the row with the reason instead of
        // failing it.
        if (!full->isValid())
            QSKIP(full->skipReason());
        outFile = full->filePath(QStringLiteral("out"));
        QVERIFY(full->fill());
        // A full disk and the size limit differ in the error, ENOSPC against EFBIG, but share the
        // advice.
        expected = reason(sink == Sink::FullFileSystem ? ENOSPC : EFBIG) + QStringLiteral("; free some space");
        break;
    }
    const QString name = QFileInfo(program).fileName();
    const Run run = runProgram(program, arguments, outFile, sink == Sink::Closed);
    // Comes before the checks, because a failing QVERIFY or QCOMPARE returns from the test at
    // once.
    if (full)
        full->release();
    QVERIFY2(run.err.contains(QStringLiteral("%1: cannot write standard output: %2\n").arg(name, expected)),
             qPrintable(run.err));
    QCOMPARE(run.status, status);
    // Those are the words for a reader that went away, which readerGone() expects with status 0. A
    // refused write must not be taken for that.
    QVERIFY2(!run.err.contains(QStringLiteral("standard output closed")), qPrintable(run.err));
    // Only rows with the link name among their arguments have a connection to end. The wait allows
    // up to 2000 ms, as the simulator may take in the line after the program has already ended.
    if (arguments.contains(rig.sim.linkName()))
        QVERIFY(QTest::qWaitFor([&rig] { return rig.sim.receivedLines().contains(QStringLiteral("$KRDCN\r\n")); }, 2000));
}

// A reader that goes away ends the monitor as before: told, and done.
void tst_Writes::readerGone()
{
    SimLinkRig rig(SimLinkRig::options());
    // The monitor needs more lines after the first: head takes one and leaves, and it is a write
    // to the pipe without a reader that fails.
    rig.sim.setTrafficRate(50);
    QVERIFY(rig.start());
    // The shell tells kl9ctl's status after head has read one line and gone.
    const Run run = runProgram(QStringLiteral("/bin/sh"),
                               {QStringLiteral("-c"), QStringLiteral("(\"$0\" \"$@\"; echo \"status $?\" >&2) | head -n 1"),
                                ctl, QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("monitor"),
                                QStringLiteral("input"), QStringLiteral("0")});
    QCOMPARE(run.out.count('\n'), 1);
    QVERIFY2(run.err.contains(QStringLiteral("kl9ctl: standard output closed\n")), qPrintable(run.err));
    // The echo runs once kl9ctl has ended and writes to stderr, past head, so its line comes last.
    // Status 0 sets this case apart from the 7 of a refused write.
    QVERIFY2(run.err.endsWith(QStringLiteral("status 0\n")), qPrintable(run.err));
    QVERIFY(!run.err.contains(QStringLiteral("cannot write")));
}

// Each of the 4 commands meets each of the 4 targets, 16 rows with none left out. The target word
// marks the file to be written, while the JSON word is an input that import must be able to read.
void tst_Writes::fileTargets_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Target>("target");
    QTest::addColumn<int>("status");

    const struct {
        const char *name;
        QString program;
        QStringList arguments;
        int status;
    } commands[] = {
        {"kl9ctl download", ctl, {"-p", portWord, "download", targetWord}, 7},
        {"kl9ctl import", ctl, {"import", jsonWord, targetWord}, 7},
        {"kl9ctl report", ctl, {"-p", portWord, "report", targetWord, "--sample-seconds", "0.1"}, 7},
        {"kl9-sim --make-firmware", sim, {"--make-firmware", targetWord}, 1},
    };
    const struct {
        const char *name;
        Target target;
    } targets[] = {
        {"a named pipe", Target::NamedPipe},
        {"a character device", Target::CharacterDevice},
        {"a full file system", Target::FullFileSystem},
        {"the file size limit", Target::FileSizeLimit},
    };
    for (const auto &target : targets) {
        for (const auto &command : commands)
            QTest::addRow("%s onto %s", command.name, target.name)
                << command.program << command.arguments << target.target << command.status;
    }
}

// Refused with the reason and what to do: a pipe or device keeps its place
// (a rename would have put a regular file there), a former file its bytes.
void tst_Writes::fileTargets()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(Target, target);
    QFETCH(int, status);
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString json = dir.filePath(QStringLiteral("ship.json"));
    QVERIFY(TestFiles::write(json, rulesToJson(RouterConfig::startup())));

    std::unique_ptr<FullFolder> full;
    QString path = dir.filePath(QStringLiteral("node"));
    const QByteArray former("the former file");
    // Left empty by the two node cases, which share one message that is filled in after the
    // switch.
    QString expected;
    QByteArray notMade;
    switch (target) {
    case Target::NamedPipe:
        // makeNode() gives back an empty text on success and otherwise what went wrong. A pipe
        // that cannot be made fails the test.
        notMade = TestFiles::makeNode(path, S_IFIFO);
        QVERIFY2(notMade.isEmpty(), notMade.constData());
        break;
    case Target::CharacterDevice:
        notMade = TestFiles::makeNode(path, S_IFCHR);
        // Making a device node usually takes privileges that a test run lacks, so here a failure
        // only skips the row.
        if (!notMade.isEmpty())
            QSKIP(notMade.constData());
        break;
    case Target::FullFileSystem:
    case Target::FileSizeLimit:
        full = std::make_unique<FullFolder>(target == Target::FullFileSystem ? FullFolder::Kind::FullFileSystem
                                                                             : FullFolder::Kind::FileSizeLimit);
        if (!full->isValid())
            QSKIP(full->skipReason());
        // The target moves from the temporary folder into the limited one. The former file has to
        // be written before fill(), while there is still room for it.
        path = full->filePath(QStringLiteral("former"));
        QVERIFY(TestFiles::write(path, former));
        QVERIFY(full->fill());
        expected = reason(target == Target::FullFileSystem ? ENOSPC : EFBIG) + QStringLiteral("; free some space");
        break;
    }
    if (expected.isEmpty())
        expected = QStringLiteral("not a regular file; choose a regular file");
    // Noted before the run and compared after it, so a pipe or device replaced by a regular file
    // shows up.
    const mode_t type = TestFiles::type(path);
    arguments = filledIn(arguments, {{portWord, rig.sim.linkName()}, {jsonWord, json}, {targetWord, path}});

    // Nobody reads the named pipe, so a program that simply opened it for writing would wait for a
    // reader instead of refusing.
    const Run run = runProgram(program, arguments);
    if (full)
        full->release();
    const QString name = QFileInfo(program).fileName();
    QVERIFY2(run.err.contains(QStringLiteral("%1: cannot write %2: %3\n").arg(name, path, expected)), qPrintable(run.err));
    QCOMPARE(run.status, status);
    // A refused write must not also be reported as done.
    QVERIFY2(!run.err.contains(QStringLiteral(" written to ")), qPrintable(run.err));
    QCOMPARE(TestFiles::type(path), type);
    // A place that is no regular file is told before the router is asked.
    if (!full)
        QVERIFY(!rig.sim.receivedLines().contains(QStringLiteral("$KRRLD\r\n")));
    if (full)
        QCOMPARE(TestFiles::read(path), former);
    // Hidden and System bring dot files, pipes and devices into the list, so a temporary file left
    // behind fails the comparison. The entries come sorted by name, "node" before "ship.json".
    const QStringList left = QDir(full ? full->path() : dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
    QCOMPARE(left, full ? QStringList{QStringLiteral("former")} : (QStringList{QStringLiteral("node"), QStringLiteral("ship.json")}));
}

// The monitor writes a line's bytes as they came, as the window's
// recording does: UTF-8 stays UTF-8.
void tst_Writes::monitorBytes()
{
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    // The last letter of the word is two bytes in UTF-8 and the currency sign three, so a detour
    // through another encoding would change them. Take care when editing: a hex digit right after
    // an \x escape would become part of it.
    const QByteArray text("$IITXT,01,01,01,Caf\xc3\xa9 \xe2\x82\xac*00");
    bool sent = false;
    // The line is sent only after the program's own $KRVVW,240 request has arrived, and 200 ms
    // later, which still falls within the one second the monitor runs.
    connect(&rig.sim, &SimRouter::lineReceived, &rig.sim, [&rig, &text, &sent](const QString &line) {
        if (line.startsWith(QStringLiteral("$KRVVW,240")))
            QTimer::singleShot(200, &rig.sim, [&rig, &text, &sent] { sent = rig.sim.sendRaw(text + "\r\n"); });
    });
    const Run run = runProgram(ctl, {QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("monitor"),
                                     QStringLiteral("input"), QStringLiteral("0"), QStringLiteral("--seconds"),
                                     QStringLiteral("1")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    // Checked apart from the output, so that a line that never went out is not mistaken for one
    // the monitor spoiled.
    QVERIFY(sent);
    // Looks for the whole line, either first in the output or after another one. It was sent with
    // \r\n but must be written with \n alone.
    QVERIFY2(run.out.contains("\n" + text + "\n") || run.out.startsWith(text + "\n"), run.out.constData());
}

// Runs without a GUI application, so no display is needed, yet with the event loop that processes
// and timers rely on.
QTEST_GUILESS_MAIN(tst_Writes)
#include "tst_writes.moc"
