// The bash completions of packaging/completion, driven by bash itself as a
// shell drives them at a Tab: the script sourced, the function that
// "complete -p" names called with COMP_WORDS and COMP_CWORD, COMPREPLY read.
// kl9ctl's commands and options are those of its command table, its port
// names those of "kl9ctl ports": here a simulator's.
#include "ctl/command.h"
#include "simlinkrig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Sources the completion, checks that it is registered for the program and
// prints what its function offers for words, the last one the word at the
// cursor.
const char driver[] = R"(source "$1"; shift
registered=$(complete -p "$1") || exit 3
function=$(sed -n 's/.*-F \([^ ]*\) .*/\1/p' <<<"$registered")
COMP_WORDS=("$@"); COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
"$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}")";

// What one run of the driver gave. The words are a set, as neither their order nor repeats matter
// to the tests.
struct Offered {
    // Stays -1 when bash had to be killed, so the callers' test for 0 fails. The driver exits with
    // 3 if no completion is registered for the program.
    int status = -1;
    QSet<QString> words;
    QString err;
};

// Runs the driver in a fresh bash and collects its offers. The first of words must be the
// program's name, since the driver looks up the registration by it; the last is the word being
// completed, and may be empty.
Offered complete(const QString &script, const QStringList &words, const QString &folder = QString())
{
    QProcess bash;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The folders of the built programs go in front of the inherited path, so a completion that
    // calls kl9ctl reaches the one under test and not an installed one.
    environment.insert(QStringLiteral("PATH"), QFileInfo(QStringLiteral(KL9_CTL_PROGRAM)).absolutePath()
                                                   + QLatin1Char(':') + QFileInfo(QStringLiteral(KL9_AIS_PROGRAM)).absolutePath()
                                                   + QLatin1Char(':') + environment.value(QStringLiteral("PATH")));
    bash.setProcessEnvironment(environment);
    // File names are completed relative to the working directory, so the rows about files need a
    // folder with known contents.
    if (!folder.isEmpty())
        bash.setWorkingDirectory(folder);
    // After -c and the script text, bash takes the next argument as $0. The extra "bash" fills
    // that place, so that the completion's path arrives as $1 and the words follow it once the
    // driver has shifted.
    bash.start(QStringLiteral("bash"),
               QStringList{QStringLiteral("--norc"), QStringLiteral("-c"), QLatin1String(driver), QStringLiteral("bash"),
                           QStringLiteral(KL9_SOURCE_DIR "/packaging/completion/") + script}
                   + words);
    Offered offered;
    // The event loop runs meanwhile: the simulator in this process answers kl9ctl ports.
    if (!QTest::qWaitFor([&bash] { return bash.state() == QProcess::NotRunning; }, 20000)) {
        // Reaps the killed process before the QProcess goes out of scope, which would otherwise be
        // destroyed while still running.
        bash.kill();
        bash.waitForFinished();
        return offered;
    }
    offered.status = bash.exitCode();
    offered.err = QString::fromUtf8(bash.readAllStandardError());
    // With nothing to offer, printf still prints one blank line. Skipping empty parts turns that
    // into an empty set instead of a set holding an empty word.
    for (const QString &word : QString::fromUtf8(bash.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        offered.words.insert(word);
    return offered;
}

// QCommandLineOption gives its names without dashes. One letter takes a single dash and a longer
// name two: h becomes -h, help becomes --help.
QSet<QString> dashed(const QStringList &names)
{
    QSet<QString> options;
    for (const QString &name : names)
        options.insert((name.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + name);
    return options;
}

} // namespace

// The first two tests take their expectations from the command table, so a command or option added
// there without its completion fails here. The rows of the third spell out what is offered for
// values, files and ports.
class tst_Completion : public QObject
{
    Q_OBJECT

private slots:
    void commands();
    void options();
    void words_data();
    void words();
};

// The commands of the table, every one and no other.
void tst_Completion::commands()
{
    QSet<QString> names;
    for (const Ctl::Command &command : Ctl::commands())
        names.insert(command.name);
    // The empty last word is a cursor after a space, where nothing has been typed to narrow the
    // commands down.
    const Offered offered = complete(QStringLiteral("kl9ctl"), {QStringLiteral("kl9ctl"), QString()});
    QVERIFY2(offered.status == 0, qPrintable(offered.err));
    QCOMPARE(offered.words, names);
}

// Each command's options, as its parser takes them, after -p PORT too.
void tst_Completion::options()
{
    // One bash run per command, so a failure can be tied to a single command.
    for (const Ctl::Command &command : Ctl::commands()) {
        QStringList names{QStringLiteral("h"), QStringLiteral("help")};
        // Port and link options are expected only for commands that use a port, so offering them
        // elsewhere fails as well.
        if (command.usesPort) {
            names << QStringLiteral("p") << QStringLiteral("port");
            for (const QCommandLineOption &option : Ctl::linkOptions())
                names << option.names();
        }
        for (const QCommandLineOption &option : command.options)
            names << option.names();
        // The x is the value of -p and stands where a command could. The completion has to step
        // over it to find the real command, or it would offer the wrong options. The single dash
        // asks for short and long options alike.
        const Offered offered = complete(QStringLiteral("kl9ctl"), {QStringLiteral("kl9ctl"), QStringLiteral("-p"),
                                                                    QStringLiteral("x"), command.name, QStringLiteral("-")});
        QVERIFY2(offered.status == 0, qPrintable(offered.err));
        // A comparison of whole sets: a missing option fails, and so does one too many. The
        // message names the command.
        QVERIFY2(offered.words == dashed(names), qPrintable(command.name));
    }
}

void tst_Completion::words_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("words"); // "SIM" stands for the simulator's link name
    QTest::addColumn<QStringList>("offered");
    const QString ctl = QStringLiteral("kl9ctl");
    const QString ais = QStringLiteral("kl9-ais");
    // Rows without SIM are compared exactly, so this one also states that no other command begins
    // with lo.
    QTest::newRow("a command begun") << ctl << QStringList{ctl, QStringLiteral("lo")} << QStringList{QStringLiteral("lock")};
    QTest::newRow("the port of -p") << ctl << QStringList{ctl, QStringLiteral("-p"), QString()} << QStringList{QStringLiteral("SIM")};
    QTest::newRow("the port of --port") << ctl << QStringList{ctl, QStringLiteral("info"), QStringLiteral("--port"), QString()}
                                        << QStringList{QStringLiteral("SIM")};
    // The offer repeats the router: prefix, since the driver hands over the text as one word and
    // the offer stands for all of it.
    QTest::newRow("router:PORT") << ctl << QStringList{ctl, QStringLiteral("diff"), QStringLiteral("router:")}
                                 << QStringList{QStringLiteral("router:SIM")};
    QTest::newRow("a file") << ctl << QStringList{ctl, QStringLiteral("upload"), QStringLiteral("sh")}
                            << QStringList{QStringLiteral("ship.krr")};
    // An empty word matches both files in the folder, whatever their endings.
    QTest::newRow("the password file") << ctl << QStringList{ctl, QStringLiteral("lock"), QStringLiteral("--password-file"), QString()}
                                       << QStringList{QStringLiteral("lock.txt"), QStringLiteral("ship.krr")};
    QTest::newRow("monitor's view") << ctl << QStringList{ctl, QStringLiteral("monitor"), QString()}
                                    << QStringList{QStringLiteral("input"), QStringLiteral("output")};
    QTest::newRow("monitor's channel") << ctl << QStringList{ctl, QStringLiteral("monitor"), QStringLiteral("output"),
                                                             QStringLiteral("3"), QString()}
                                       << QStringList{QStringLiteral("channel")};
    QTest::newRow("kl9-ais options") << ais << QStringList{ais, QStringLiteral("--")}
                                     << QStringList{QStringLiteral("--help"), QStringLiteral("--port"), QStringLiteral("--summary"),
                                                    QStringLiteral("--types"), QStringLiteral("--version")};
    // Matching is by prefix, so 1 offers 1, 10 and 11; a 12 would fail the exact comparison.
    QTest::newRow("kl9-ais --port") << ais << QStringList{ais, QStringLiteral("--port"), QStringLiteral("1")}
                                    << QStringList{QStringLiteral("1"), QStringLiteral("10"), QStringLiteral("11")};
    // Only the last number of the list is completed, but the offers carry the part before it, as
    // they replace the whole word. From 2 come 2 itself and 20 to 27.
    QTest::newRow("kl9-ais --types, the next type") << ais << QStringList{ais, QStringLiteral("--types"), QStringLiteral("1,2,2")}
                                                    << QStringList{QStringLiteral("1,2,2"), QStringLiteral("1,2,20"), QStringLiteral("1,2,21"),
                                                                   QStringLiteral("1,2,22"), QStringLiteral("1,2,23"), QStringLiteral("1,2,24"),
                                                                   QStringLiteral("1,2,25"), QStringLiteral("1,2,26"), QStringLiteral("1,2,27")};
    QTest::newRow("kl9-ais a log") << ais << QStringList{ais, QStringLiteral("--summary"), QStringLiteral("l")}
                                   << QStringList{QStringLiteral("lock.txt")};
}

void tst_Completion::words()
{
    QFETCH(QString, script);
    QFETCH(QStringList, words);
    QFETCH(QStringList, offered);
    // Started for every row, also those that name no port. It lives in this process, so it can
    // answer only while complete() keeps the event loop running.
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    QTemporaryDir folder;
    // These two files are all the folder holds, which makes the exact comparisons of the file rows
    // possible. The folder is removed when the row ends.
    for (const char *name : {"ship.krr", "lock.txt"}) {
        QFile file(folder.filePath(QLatin1String(name)));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write("x\n") == 2 && file.flush());
    }
    const QString link = rig.sim.linkName();
    // The machine's own serial ports are listed beside the simulator.
    const bool ports = offered.join(QLatin1Char(' ')).contains(QStringLiteral("SIM"));
    // Must come after ports is worked out, since the placeholder it looks for is gone from the
    // list afterwards. Replacing within the word also covers router:SIM.
    for (QStringList *list : {&words, &offered}) {
        for (QString &word : *list)
            word.replace(QStringLiteral("SIM"), link);
    }

    const Offered got = complete(script, words, folder.path());
    QVERIFY2(got.status == 0, qPrintable(got.err));
    const QSet<QString> expected(offered.cbegin(), offered.cend());
    // With ports, the expected words need only be among those offered; otherwise the sets must be
    // equal.
    if (ports)
        QVERIFY2(got.words.contains(expected), qPrintable(QStringList(got.words.values()).join(QLatin1Char(' '))));
    else
        QCOMPARE(got.words, expected);
}

// Supplies the QCoreApplication that the event loop, and with it the simulator, needs.
QTEST_GUILESS_MAIN(tst_Completion)
#include "tst_completion.moc"
