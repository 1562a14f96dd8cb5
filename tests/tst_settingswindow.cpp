// The window applies the kept settings and gives them back; a port that is
// gone or a position off every screen leaves the window as without them.
// The file dialogs start in the kept folders, asked through the chooser's
// seam: no test opens a modal file dialog.
#include "filechooser.h"
#include "mainwindow.h"
#include "portlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class tst_SettingsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void appliedAndGathered();
    void goneAndOffScreen();
    void dialogsStartInKeptFolders();

private:
    QTemporaryDir dir;
    const QString link = QStringLiteral("tst-settings-port");
};

void tst_SettingsWindow::initTestCase()
{
    QVERIFY(dir.isValid());
    const QString ports = PortList::virtualPortsDir();
    QVERIFY(QDir().mkpath(ports));
    QFile::remove(ports + QLatin1Char('/') + link);
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), ports + QLatin1Char('/') + link));
    for (const char *name : {"rules", "firmware", "elsewhere"})
        QVERIFY(QDir(dir.path()).mkpath(QLatin1String(name)));
}

void tst_SettingsWindow::cleanup()
{
    FileChooser::setAnswer({});
}

void tst_SettingsWindow::appliedAndGathered()
{
    ToolSettings kept;
    kept.port = link;
    kept.shortPreset = true;
    kept.position = QPoint(30, 40);
    kept.rulesFolder = dir.filePath(QStringLiteral("rules"));
    kept.firmwareFolder = dir.filePath(QStringLiteral("firmware"));
    MainWindow window(nullptr, 1.0);
    window.applySettings(kept);
    QCOMPARE(window.selectedPort(), link);
    QCOMPARE(window.maximumHeight(), window.shortPreset()); // collapsed
    QCOMPARE(window.settings(), kept);
}

void tst_SettingsWindow::goneAndOffScreen()
{
    MainWindow window(nullptr, 1.0);
    const QPoint placed = window.pos();
    const QString first = window.selectedPort();
    const int height = window.height();
    ToolSettings kept;
    kept.port = QStringLiteral("a port unplugged since");
    kept.position = QPoint(-40000, -40000);
    window.applySettings(kept);
    QCOMPARE(window.selectedPort(), first);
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
    FileChooser::setAnswer([&](const FileChooser::Question &question) {
        asked << question;
        return answer;
    });
    ToolSettings kept;
    kept.rulesFolder = dir.filePath(QStringLiteral("rules"));
    kept.firmwareFolder = dir.filePath(QStringLiteral("firmware"));
    {
        MainWindow window(nullptr, 1.0);
        window.applySettings(kept);
        window.slotLoadFromFile(); // cancelled
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked[0].title, QStringLiteral("Load rules"));
        QCOMPARE(asked[0].start, kept.rulesFolder);
        QVERIFY(!asked[0].save);
        answer = dir.filePath(QStringLiteral("elsewhere/ship.krr"));
        window.slotSaveToFile();
        QCOMPARE(asked.size(), 2);
        QVERIFY(asked[1].save);
        QCOMPARE(asked[1].start, kept.rulesFolder);
        QVERIFY(QFile::exists(answer));
        kept = window.settings();
    }
    QCOMPARE(kept.rulesFolder, dir.filePath(QStringLiteral("elsewhere")));
    QCOMPARE(kept.firmwareFolder, dir.filePath(QStringLiteral("firmware")));

    MainWindow restarted(nullptr, 1.0);
    restarted.applySettings(kept);
    answer.clear();
    restarted.slotLoadFromFile();
    QCOMPARE(asked.last().start, dir.filePath(QStringLiteral("elsewhere")));
    FileChooser::ask(nullptr, {FileChooser::Kind::Firmware, false, QString(), QString(), QString()});
    QCOMPARE(asked.last().start, dir.filePath(QStringLiteral("firmware")));
}

QTEST_MAIN(tst_SettingsWindow)
#include "tst_settingswindow.moc"
