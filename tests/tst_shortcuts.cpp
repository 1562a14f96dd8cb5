// How a new user finds the window's functions: each shortcut does what its
// button does, the board's context menu carries undo and redo, F1 lists
// the gestures no button shows, and every control has a tool tip.
#include "widgets/filechooser.h"
#include "gui/mainwindow.h"
#include "modalboxes.h"
#include "protocol/portlist.h"

#include "widgets/dragframe.h"
#include "widgets/clickablelabel.h"
#include "dialogs/trafficstatsdialog.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QtTest>

// Key clicks and emitted menu signals drive a real main window, and the tests read the outcome
// from widgets found by object name or type. QtTest runs init() and cleanup() around each data row
// as well as each test, so no row sees what an earlier one did to its window. State outside the
// window, such as the clipboard, the file chooser's answer and the port link, has to be reset by
// the tests themselves.
class tst_Shortcuts : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fileDialogs_data();
    void fileDialogs();
    void rescanAndConnect();
    void help();
    void boardMenu();
    void monitorMenu();
    void monitorKeys_data();
    void monitorKeys();
    void noKeyServesTwoActions();
    void everyControlHasAToolTip();

private:
    MainWindow *m_window = nullptr;
};

// Qt delivers shortcuts only in the active window, so a key pressed before activation would be
// lost without an error.
void tst_Shortcuts::init()
{
    m_window = new MainWindow(nullptr, 1.0);
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void tst_Shortcuts::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void tst_Shortcuts::fileDialogs_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("title");
    QTest::newRow("Ctrl+O loads") << int(Qt::Key_O) << "Load rules";
    QTest::newRow("Ctrl+S saves") << int(Qt::Key_S) << "Save rules";
}

// The title shows which of the two questions the key led to. It is read straight after keyClick(),
// so the question has to be asked while the key is being handled.
void tst_Shortcuts::fileDialogs()
{
    QFETCH(int, key);
    QFETCH(QString, title);
    QString seen;
    FileChooser::setAnswer([&seen](const FileChooser::Question &question) {
        seen = question.title;
        return QString();
    });
    QTest::keyClick(m_window, Qt::Key(key), Qt::ControlModifier);
    // Taken back before the comparison: a failing QCOMPARE returns at once, and the answer
    // function holds a reference to the local seen.
    FileChooser::setAnswer({});
    QCOMPARE(seen, title);
}

// F5 finds a new port; Ctrl+Return connects to it (here a device that is
// no serial line, so the attempt ends in the open error).
void tst_Shortcuts::rescanAndConnect()
{
    const QString dir = PortList::virtualPortsDir();
    QVERIFY(QDir().mkpath(dir));
    const QString link = dir + "/tst-shortcut-port";
    // QFile::link() does not overwrite, so a link left by a run that failed halfway would stop
    // this one.
    QFile::remove(link);
    QVERIFY(QFile::link("/dev/null", link));
    auto *ports = m_window->findChild<QComboBox *>("comboBox_connect_port");
    // findText() gives -1 for no match. Without this check the port could have been listed before
    // F5 was pressed.
    QCOMPARE(ports->findText("tst-shortcut-port"), -1);
    QTest::keyClick(m_window, Qt::Key_F5);
    QVERIFY(ports->findText("tst-shortcut-port") >= 0);
    ports->setCurrentText("tst-shortcut-port");

    ModalBoxes boxes;
    QTest::keyClick(m_window, Qt::Key_Return, Qt::ControlModifier);
    QTRY_COMPARE(boxes.lastText(), QString("Could not open the port tst-shortcut-port"));
    // Reached only when all checks pass; after a failed one the link stays until the remove at the
    // top of the next run.
    QFile::remove(link);
}

void tst_Shortcuts::help()
{
    // The dialog is looked up after keyClick() returns, so help has to open without blocking in an
    // event loop of its own.
    QTest::keyClick(m_window, Qt::Key_F1);
    auto *help = m_window->findChild<QDialog *>("HelpDlg");
    QVERIFY(help && help->isVisible());
    const QString text = help->findChild<QLabel *>()->text();
    for (const char *gesture :
         {"right-click", "drag", "Control and click the KL-9 logo", "Ctrl+Z", "Ctrl+Y", "right-click the monitor",
          "Ctrl+R"})
        QVERIFY2(text.contains(gesture), gesture);
}

// The list is compared right after the signal is emitted, so this works only if the handler runs
// the menu in a nested event loop. The timer fires inside that loop, reads the entries and closes
// the menu; if the menu stayed open, the emit would not return.
void tst_Shortcuts::boardMenu()
{
    QStringList edit;
    QTimer::singleShot(50, [&edit] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(w);
            if (menu && menu->isVisible() && menu->objectName() == "menu_board") {
                // Only entries of submenus are collected, as "submenu>entry key". shortcut() is
                // the first key of an action, so further keys for the same action do not show
                // here.
                for (QAction *a : menu->actions()) {
                    if (a->menu())
                        for (QAction *inner : a->menu()->actions())
                            edit << a->text() + ">" + inner->text() + " " + inner->shortcut().toString();
                }
                menu->close();
            }
        }
    });
    QWidget *board = m_window->centralWidget();
    emit board->customContextMenuRequested(QPoint(10, 300));
    QCOMPARE(edit, QStringList({"&Edit>&Undo Ctrl+Z", "&Edit>&Redo Ctrl+Shift+Z"}));
}

void tst_Shortcuts::monitorMenu()
{
    QStringList items;
    QTimer::singleShot(50, [&items] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *menu = qobject_cast<QMenu *>(w);
            if (menu && menu->isVisible() && menu->objectName() == "menu_monitor") {
                // An entry is its text, a space, its key and " (off)" when disabled. Without a key
                // the space remains, hence "Copy &with Timestamps " and the two spaces in "S&hare
                // Traffic...  (off)".
                for (QAction *a : menu->actions()) {
                    if (!a->isSeparator())
                        items << a->text() + " " + a->shortcut().toString() + (a->isEnabled() ? "" : " (off)");
                }
                menu->close();
            }
        }
    });
    emit m_window->findChild<QListWidget *>("listWidget")->customContextMenuRequested(QPoint(10, 10));
    // Nothing to record or share while not connected; the key is back once the menu has gone.
    QCOMPARE(items, QStringList({"&Copy Ctrl+C", "Copy &with Timestamps ", "Select &All Ctrl+A", "C&lear Ctrl+L",
                                 "Show &Timestamps Ctrl+T", "&Filter Lines Ctrl+F", "&Bad Checksums Only Ctrl+B",
                                 "&Decoded View Ctrl+D", "&Record to File... Ctrl+R (off)", "&Statistics... Ctrl+I",
                                 "S&hare Traffic...  (off)"}));
    // This loop also passes when no action has Ctrl+R; noKeyServesTwoActions() checks that one
    // does.
    for (QAction *a : m_window->actions()) {
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_R))
            QVERIFY(a->isEnabled());
    }
}

void tst_Shortcuts::monitorKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect");
    QTest::newRow("Ctrl+C copies the lines") << int(Qt::Key_C) << "copied";
    QTest::newRow("Ctrl+A selects them all") << int(Qt::Key_A) << "selected";
    QTest::newRow("Ctrl+L clears the monitor") << int(Qt::Key_L) << "cleared";
    QTest::newRow("Ctrl+T shows the receive times") << int(Qt::Key_T) << "timestamps";
    QTest::newRow("Ctrl+I opens the statistics") << int(Qt::Key_I) << "statistics";
}

// Each row checks all five effects and expects four of them not to happen, so a key that does its
// own work and something else as well fails.
void tst_Shortcuts::monitorKeys()
{
    QFETCH(int, key);
    QFETCH(QString, effect);
    auto *list = m_window->findChild<QListWidget *>("listWidget");
    list->addItems({"$HEHDT,274.1,T*2B", "$SDDBT,10.2,f,3.1,M*3B"});
    // The clipboard outlives the window, so the lines copied in an earlier row would still be
    // there.
    QApplication::clipboard()->clear();
    QTest::keyClick(m_window, Qt::Key(key), Qt::ControlModifier);
    QAction *timestamps = nullptr;
    for (QAction *a : m_window->actions())
        if (a->shortcut() == QKeySequence(Qt::CTRL | Qt::Key_T))
            timestamps = a;
    QVERIFY(timestamps);
    // Nothing is selected here, yet Ctrl+C takes both lines, each ended by a line feed, the last
    // one too.
    QCOMPARE(QApplication::clipboard()->text(),
             effect == "copied" ? QString("$HEHDT,274.1,T*2B\n$SDDBT,10.2,f,3.1,M*3B\n") : QString());
    QCOMPARE(list->selectedItems().size(), effect == "selected" ? 2 : 0);
    QCOMPARE(list->count(), effect == "cleared" ? 0 : 2);
    QCOMPARE(timestamps->isChecked(), effect == "timestamps");
    // The dialog may not exist until it is first asked for; a null pointer counts as not visible.
    auto *statistics = m_window->findChild<TrafficStatsDialog *>();
    QCOMPARE(statistics && statistics->isVisible(), effect == "statistics");
}

// The monitor's keys beside the window's: each key does one thing.
void tst_Shortcuts::noKeyServesTwoActions()
{
    QStringList keys;
    // shortcuts() lists every key of an action, where shortcut() would give the first alone and
    // hide a clash on a second key.
    for (const QAction *a : m_window->actions())
        for (const QKeySequence &key : a->shortcuts())
            keys << key.toString();
    // An empty list has no duplicates either, so one known key has to be in it before the sizes
    // mean anything.
    QVERIFY(keys.contains("Ctrl+R"));
    QStringList unique = keys;
    unique.removeDuplicates();
    QCOMPARE(keys.size(), unique.size());
}

void tst_Shortcuts::everyControlHasAToolTip()
{
    // A control without an object name adds an empty string, which still makes the list differ
    // from an empty one.
    QStringList bare;
    for (QWidget *w : m_window->findChildren<QWidget *>()) {
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w)
            || qobject_cast<QLineEdit *>(w) || qobject_cast<DragFrame *>(w) || qobject_cast<ClickableLabel *>(w)
            || qobject_cast<QListWidget *>(w);
        // A combo box's own line edit and list belong to the combo box.
        if (control && !qobject_cast<QComboBox *>(w->parentWidget()) && w->toolTip().isEmpty())
            bare << w->objectName();
    }
    QCOMPARE(bare, QStringList());
    const QString crs = m_window->findChild<QWidget *>("checkBox_channel_4_crs")->toolTip();
    QVERIFY2(crs.contains("checksum"), qPrintable(crs));
    QVERIFY(m_window->findChild<QWidget *>("pushButton_output_port_2")->toolTip().contains("Right-click to rename"));
}

QTEST_MAIN(tst_Shortcuts)
#include "tst_shortcuts.moc"
