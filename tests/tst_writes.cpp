// The programs' writes that the system refuses: a file on a full disk; a
// target that is no regular file. Each is told with its reason and the
// program's status for it, the former file stays and a device or pipe
// keeps its place.
//
//   kl9-sim --make-firmware fifo         -> "kl9-sim: cannot write fifo: not a regular file; choose a
//                                            regular file", status 1
#include "fullfolder.h"
#include "rulesfile.h"
#include "rulesjson.h"
#include "simlinkrig.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

const QString ctl = QStringLiteral(KL9_CTL_PROGRAM);
const QString sim = QStringLiteral(KL9_SIM_PROGRAM);

struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

// With the event loop running, so that the simulator in this process answers.
Run finished(QProcess &process)
{
    Run run;
    if (!QTest::qWaitFor([&process] { return process.state() == QProcess::NotRunning; }, 20000)
        || process.exitStatus() != QProcess::NormalExit) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

Run runProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    return finished(process);
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

mode_t nodeType(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

QString reason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The words that stand for what the test makes.
const QString portWord = QStringLiteral("@PORT");
const QString targetWord = QStringLiteral("@TARGET");
const QString jsonWord = QStringLiteral("@JSON");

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

Q_DECLARE_METATYPE(Target)

class TstWrites : public QObject
{
    Q_OBJECT

private slots:
    void fileTargets_data();
    void fileTargets();
};

void TstWrites::fileTargets_data()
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
void TstWrites::fileTargets()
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
    QVERIFY(writeAll(json, rulesToJson(RouterConfig::startup())));

    std::unique_ptr<FullFolder> full;
    QString path = dir.filePath(QStringLiteral("node"));
    const QByteArray node = QFile::encodeName(path);
    const QByteArray former("the former file");
    QString expected;
    switch (target) {
    case Target::NamedPipe:
        QCOMPARE(::mkfifo(node.constData(), 0600), 0);
        break;
    case Target::CharacterDevice:
        // The numbers of /dev/null.
        if (geteuid() != 0 || ::mknod(node.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
            QSKIP("a device node can be made only by root");
        break;
    case Target::FullFileSystem:
    case Target::FileSizeLimit:
        full = std::make_unique<FullFolder>(target == Target::FullFileSystem ? FullFolder::Kind::FullFileSystem
                                                                             : FullFolder::Kind::FileSizeLimit);
        if (!full->isValid())
            QSKIP(full->skipReason());
        path = full->filePath(QStringLiteral("former"));
        QVERIFY(writeAll(path, former));
        QVERIFY(full->fill());
        expected = reason(target == Target::FullFileSystem ? ENOSPC : EFBIG) + QStringLiteral("; free some space");
        break;
    }
    if (expected.isEmpty())
        expected = QStringLiteral("not a regular file; choose a regular file");
    const mode_t type = nodeType(path);
    arguments = filledIn(arguments, {{portWord, rig.sim.linkName()}, {jsonWord, json}, {targetWord, path}});

    const Run run = runProgram(program, arguments);
    if (full)
        full->release();
    const QString name = QFileInfo(program).fileName();
    QVERIFY2(run.err.contains(QStringLiteral("%1: cannot write %2: %3\n").arg(name, path, expected)), qPrintable(run.err));
    QCOMPARE(run.status, status);
    QVERIFY2(!run.err.contains(QStringLiteral(" written to ")), qPrintable(run.err));
    QCOMPARE(nodeType(path), type);
    if (full)
        QCOMPARE(readAll(path), former);
    const QStringList left = QDir(full ? full->path() : dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
    QCOMPARE(left, full ? QStringList{QStringLiteral("former")} : (QStringList{QStringLiteral("node"), QStringLiteral("ship.json")}));
}

QTEST_GUILESS_MAIN(TstWrites)
#include "tst_writes.moc"
