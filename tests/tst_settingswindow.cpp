// The window applies the kept settings and gives them back; a port that is
// gone or a position off every screen leaves the window as without them.
// The program itself answers --help and --version also without a display.
// The file dialogs start in the kept folders, asked through the chooser's
// seam: no test opens a modal file dialog.
#include "gui/board/rulestransfer.h"
#include "gui/connectionbar.h"
#include "gui/mainwindow.h"
#include "model/toolsettings.h"
#include "programrun.h"
#include "protocol/portlist.h"
#include "protocol/version.h"
#include "widgets/filechooser.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// The tests fall into two kinds: some drive a MainWindow in this process, others start the built
// program and read its output and status. The folders and the port link made in initTestCase are
// shared by all of them.
class tst_SettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void appliedAndGathered_data();
    void appliedAndGathered();
    void goneAndOffScreen();
    void dialogsStartInKeptFolders();
    void settingsFileNotRegular_data();
    void settingsFileNotRegular();
    void answersWithoutDisplay_data();
    void answersWithoutDisplay();

private:
    QTemporaryDir m_dir;
    const QString m_link = QStringLiteral("tst-settings-port");
};

void tst_SettingsWindow::initTestCase()
{
    QVERIFY(m_dir.isValid());
    const QString ports = PortList::virtualPortsDir();
    QVERIFY(QDir().mkpath(ports));
    // A link left by an earlier run has to go first, because QFile::link fails when the name is
    // taken.
    QFile::remove(ports + QLatin1Char('/') + m_link);
    // A link in the directory of virtual ports is enough for the port to be offered for selection;
    // the tests select it and do not connect.
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), ports + QLatin1Char('/') + m_link));
    for (const char *name : {"rules", "firmware", "elsewhere"})
        QVERIFY(QDir(m_dir.path()).mkpath(QLatin1String(name)));
}

void tst_SettingsWindow::cleanup()
{
    // Drops the answer function after each test, also after a failed one. The one set below refers
    // to local variables of its test and must not outlive them.
    FileChooser::setAnswer({});
}

void tst_SettingsWindow::appliedAndGathered_data()
{
    QTest::addColumn<bool>("shortPreset");
    QTest::newRow("collapsed") << true;
    QTest::newRow("expanded") << false;
}

void tst_SettingsWindow::appliedAndGathered()
{
    QFETCH(bool, shortPreset);
    // Each setting gets a value of its own, so the comparison at the end shows any that
    // applySettings or settings() loses.
    ToolSettings kept;
    kept.port = m_link;
    kept.shortPreset = shortPreset;
    kept.position = QPoint(30, 40);
    kept.height = 520; // the expanded window's, within the offscreen screen's 600
    kept.rulesFolder = m_dir.filePath(QStringLiteral("rules"));
    kept.firmwareFolder = m_dir.filePath(QStringLiteral("firmware"));
    MainWindow window(nullptr, 1.0);
    window.applySettings(kept);
    QCOMPARE(window.connectionBar()->selectedPort(), m_link);
    // When collapsed, the window is held at the short height by its maximum, so the kept 520
    // cannot be seen in it.
    if (shortPreset)
        QCOMPARE(window.maximumHeight(), window.shortPreset()); // collapsed
    else
        QCOMPARE(window.height(), *kept.height);
    // Holds in both rows: a collapsed window still gives back 520 as the height for when it is
    // expanded.
    QCOMPARE(window.settings(), kept);
}

void tst_SettingsWindow::goneAndOffScreen()
{
    MainWindow window(nullptr, 1.0);
    // The state before any settings are applied, which is what the window has to keep when the
    // port and the position cannot be used.
    const QPoint placed = window.pos();
    const QString first = window.connectionBar()->selectedPort();
    const int height = window.height();
    ToolSettings kept;
    kept.port = QStringLiteral("a port unplugged since");
    // No height is set here, so the window's own height has to stay as well.
    kept.position = QPoint(-40000, -40000);
    window.applySettings(kept);
    QCOMPARE(window.connectionBar()->selectedPort(), first);
    QCOMPARE(window.pos(), placed);
    QCOMPARE(window.height(), height);
    QVERIFY(!window.settings().shortPreset);
}

// Where the last rules or firmware file was chosen the next dialog of its
// kind starts, after a restart too.
void tst_SettingsWindow::dialogsStartInKeptFolders()
{
    QList<FileChooser::Question> asked;
    QString answer;
    // Records each question and returns the current answer. Both variables are captured by
    // reference, so changing answer between two calls decides the next dialog; while it is empty,
    // the dialog counts as cancelled.
    FileChooser::setAnswer([&](const FileChooser::Question &question) {
        asked << question;
        return answer;
    });
    ToolSettings kept;
    kept.rulesFolder = m_dir.filePath(QStringLiteral("rules"));
    kept.firmwareFolder = m_dir.filePath(QStringLiteral("firmware"));
    {
        // Lives just inside this block, so the settings it gives back are what carries over to the
        // second window, as from one run of the program to the next.
        MainWindow window(nullptr, 1.0);
        window.applySettings(kept);
        window.rulesTransfer()->chooseFileToLoad(); // cancelled
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, QStringLiteral("Load rules"));
        QCOMPARE(asked[0].start, kept.rulesFolder);
        QVERIFY(!asked[0].save);
        // The save dialog must still start in the old folder. The new one counts from the next
        // dialog on.
        answer = m_dir.filePath(QStringLiteral("elsewhere/ship.krr"));
        window.rulesTransfer()->chooseFileToSave();
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked[1].save);
        QCOMPARE(asked[1].start, kept.rulesFolder);
        // The rules were really written, so the folder changes after a save that worked.
        QVERIFY(QFile::exists(answer));
        kept = window.settings();
    }
    // The folder of the chosen file becomes the rules folder, while the firmware folder stays:
    // each kind of dialog keeps its own.
    QCOMPARE(kept.rulesFolder, m_dir.filePath(QStringLiteral("elsewhere")));
    QCOMPARE(kept.firmwareFolder, m_dir.filePath(QStringLiteral("firmware")));

    MainWindow restarted(nullptr, 1.0);
    restarted.applySettings(kept);
    // Empty again, so this dialog is cancelled; just its starting folder matters.
    answer.clear();
    restarted.rulesTransfer()->chooseFileToLoad();
    QCOMPARE(asked.last().start, m_dir.filePath(QStringLiteral("elsewhere")));
    // Asks the chooser directly, with all texts left empty. The start recorded for the question
    // must then come from the kept firmware folder.
    FileChooser::ask(nullptr, {FileChooser::Kind::Firmware, false, QString(), QString(), QString()});
    QCOMPARE(asked.last().start, m_dir.filePath(QStringLiteral("firmware")));
}

void tst_SettingsWindow::settingsFileNotRegular_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("a start") << QStringList();
    QTest::newRow("--reset-settings") << QStringList{QStringLiteral("--reset-settings")};
}

// A named pipe as the settings file held kl9-config before its window for
// ever: now it says so and starts with the defaults, and the pipe stays.
void tst_SettingsWindow::settingsFileNotRegular()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    const QString path = home.filePath(QStringLiteral("kl9-config/kl9-config.conf"));
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // The directory has to exist before the pipe can be made in it. Nothing writes to this pipe,
    // so a plain open for reading would block without end.
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);

    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Points the program at the temporary directory, so the settings of whoever runs the tests are
    // neither read nor changed.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(KL9_CONFIG_PROGRAM), arguments);
    QString err;
    const QString told = QStringLiteral("kl9-config: %1: not a regular file; starting with the default settings, "
                                        "which are not kept (remove it, or put a regular file there)\n")
                             .arg(path);
    // The error output arrives in pieces and is collected until the whole message is there. The
    // wait also ends when the program exits, so an early exit does not cost the full 20 seconds.
    const bool said = QTest::qWaitFor(
        [&] {
            err += QString::fromLocal8Bit(tool.readAllStandardError());
            return err.contains(told) || tool.state() == QProcess::NotRunning;
        },
        20000);
    // Noted before the kill. The program has to go on running after its message, not give up.
    const bool running = tool.state() == QProcess::Running;
    // Killed and waited for ahead of the checks, since a failing check returns at once and would
    // leave the process behind.
    tool.kill();
    tool.waitForFinished();
    // The message is looked for again because the wait also succeeds when the program has merely
    // exited.
    QVERIFY2(said && err.contains(told), qPrintable(err));
    QVERIFY(running);
    // The pipe must be neither removed nor replaced by a regular file, also with --reset-settings.
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
}

void tst_SettingsWindow::answersWithoutDisplay_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // a part of it
    const QString version = QStringLiteral("kl9-config ") + QLatin1String(Kl9::Version);
    QTest::newRow("--help") << QStringList{"--help"} << 0 << "Forget the kept settings and start with the defaults.";
    QTest::newRow("-h") << QStringList{"-h"} << 0 << "Displays help on commandline options.";
    QTest::newRow("--version") << QStringList{"--version"} << 0 << version;
    // The version is printed with status 0 even when the option to reset comes first.
    QTest::newRow("--version after --reset-settings") << QStringList{"--reset-settings", "-v"} << 0 << version;
}

// Without a display, kl9-config aborted (status 134) before it could print
// its usage or version.
void tst_SettingsWindow::answersWithoutDisplay()
{
    QFETCH(QStringList, arguments);
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // QT_QPA_PLATFORM has to go too: where the tests themselves run offscreen, the program would
    // inherit that platform and not be without a display.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(KL9_CONFIG_PROGRAM), arguments);
    const Run run = finished(tool);
    // Checked before the status is compared, so that a negative status fails with the program's
    // error output in the report.
    QVERIFY2(run.status >= 0, qPrintable(run.err));
    QTEST(run.status, "status");
    QFETCH(QString, out);
    QVERIFY2(QString::fromLocal8Bit(run.out).contains(out), run.out.constData());
}

QTEST_MAIN(tst_SettingsWindow)
#include "tst_settingswindow.moc"
