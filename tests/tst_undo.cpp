// The board's edit history beside the simulator: every kind of edit undone
// with Ctrl+Z and done again with Ctrl+Shift+Z, each time reaching the
// router's working rules as the edit itself did; and the marker of rules
// the router has not stored, through edit, store and disconnect.
#include "gui/board/board.h"
#include "gui/mainwindow.h"
#include "gui/routersession.h"
#include "modalboxes.h"
#include "protocol/version.h"
#include "sim/simrouter.h"
#include "widgets/dragframe.h"
#include "widgets/portnameedit.h"
#include "windowdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

#include <functional>

namespace {

// Port 0 as the simulator serves it: a channel in use, an empty one and an
// input no channel uses.
struct PortZero {
    int used = -1;
    int empty = -1;
    int freeInput = -1;
};

PortZero survey(const MainWindow &window)
{
    PortZero board;
    const OutputPort &port = window.board()->config().outputs[0];
    for (int c = 0; c < 12; ++c) {
        if (board.used < 0 && !port.rules[c].isEmpty())
            board.used = c;
        if (board.empty < 0 && port.rules[c].isEmpty())
            board.empty = c;
    }
    for (int k = 0; k < 12 && board.freeInput < 0; ++k) {
        bool taken = false;
        for (const ChannelRule &r : port.rules)
            taken = taken || r.mainInput == k || r.reserveInput == k;
        if (!taken)
            board.freeInput = k;
    }
    return board;
}

template<typename W>
W *child(MainWindow &window, const QString &name)
{
    return namedChild<W>(&window, name);
}

QString channelChild(const char *pattern, int channel)
{
    return QString::fromLatin1(pattern).arg(channel);
}

// The rules as the router acts on them: a mask whose filter is off and a
// header whose HDR is off do nothing (">>" leaves both behind on the router).
RouterConfig acting(RouterConfig config)
{
    for (OutputPort &port : config.outputs) {
        for (ChannelRule &rule : port.rules) {
            if (!rule.filterEnabled)
                rule.filterMask = 0;
            if (!rule.headerEnabled)
                rule.header.clear();
        }
    }
    return config;
}

using UserEdit = std::function<void(MainWindow &, const PortZero &)>;

// Connected, the download done, and the window active, as keys need it.
bool connectedAndActive(SimWindow &rig)
{
    if (!rig.isReady() || !rig.connect())
        return false;
    rig.window.activateWindow();
    return QTest::qWaitForWindowActive(&rig.window);
}

} // namespace

Q_DECLARE_METATYPE(UserEdit)

class tst_Undo : public QObject
{
    Q_OBJECT

private slots:
    void undoAndRedo_data();
    void undoAndRedo();
    void redoKeys_data();
    void redoKeys();
    void unstoredMarker();
};

void tst_Undo::undoAndRedo_data()
{
    QTest::addColumn<UserEdit>("edit");
    QTest::addColumn<bool>("sent"); // whether the edit goes to the router at once

    QTest::newRow("drop") << UserEdit([](MainWindow &w, const PortZero &b) {
        auto *target = child<DragFrame>(w, channelChild("frame_channel_%1_main", b.empty));
        auto *source = child<DragFrame>(w, channelChild("frame_input_port_%1", b.freeInput));
        emit source->signalPressEvent(source);
        emit target->signalEnterEvent(target);
        emit target->signalDropEvent(target);
    }) << true;
    QTest::newRow(">> empties the port") << UserEdit([](MainWindow &w, const PortZero &) {
        child<QPushButton>(w, "pushButton_return_input")->click();
    }) << true;
    QTest::newRow("CRS") << UserEdit([](MainWindow &w, const PortZero &b) {
        child<QCheckBox>(w, channelChild("checkBox_channel_%1_crs", b.used))->click();
    }) << true;
    QTest::newRow("filter") << UserEdit([](MainWindow &w, const PortZero &b) {
        child<QCheckBox>(w, channelChild("checkBox_channel_%1_filter", b.used))->click();
    }) << true;
    QTest::newRow("HDR") << UserEdit([](MainWindow &w, const PortZero &b) {
        auto *hdr = child<QCheckBox>(w, channelChild("checkBox_channel_%1_hdr", b.used));
        if (!hdr->isChecked()) {
            onNextDialog<QDialog>([](QDialog *dialog) {
                dialog->findChild<QLineEdit *>()->setText("ZZ");
                dialog->findChild<QPushButton *>("pushButton_ok")->click();
            });
        }
        hdr->click();
    }) << true;
    QTest::newRow("smart function") << UserEdit([](MainWindow &w, const PortZero &b) {
        const int now = w.board()->config().outputs[0].rules[b.used].smartFunction;
        onNextDialog<QDialog>([now](QDialog *dialog) {
            dialog->findChild<QRadioButton *>(now == 2 ? "radioButton_smart_3" : "radioButton_smart_2")->setChecked(true);
            dialog->findChild<QPushButton *>("pushButton_ok")->click();
        });
        child<QPushButton>(w, channelChild("pushButton_channel_%1_smart", b.used))->click();
    }) << true;
    QTest::newRow("speed") << UserEdit([](MainWindow &w, const PortZero &) {
        auto *speed = child<QComboBox>(w, "comboBox_output_port_9");
        speed->setCurrentText(speed->currentText() == "57600" ? "2400" : "57600");
    }) << true;
    QTest::newRow("rename") << UserEdit([](MainWindow &w, const PortZero &) {
        QTest::mousePress(child<QPushButton>(w, "pushButton_output_port_10"), Qt::RightButton);
        auto *editor = w.findChild<PortNameEdit *>();
        editor->setText("UNDONE");
        QTest::keyClick(editor, Qt::Key_Return);
    }) << false;
}

void tst_Undo::undoAndRedo()
{
    QFETCH(UserEdit, edit);
    QFETCH(bool, sent);
    SimWindow rig;
    QVERIFY(connectedAndActive(rig));
    MainWindow &window = rig.window;
    SimRouter &sim = rig.sim;
    const PortZero board = survey(window);
    QVERIFY(board.used >= 0 && board.empty >= 0 && board.freeInput >= 0);

    const RouterConfig before = window.board()->config();
    QCOMPARE(sim.configuration(), before);
    edit(window, board);
    const RouterConfig after = window.board()->config();
    QVERIFY(after != before);
    const RouterConfig routerAfter = acting(sent ? after : before);
    QTRY_COMPARE_WITH_TIMEOUT(acting(sim.configuration()), routerAfter, 3000);
    // Back in the window after the edit's dialog, if it had one.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.board()->config(), before);
    QTRY_COMPARE_WITH_TIMEOUT(acting(sim.configuration()), acting(before), 3000);

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.board()->config(), after);
    QTRY_COMPARE_WITH_TIMEOUT(acting(sim.configuration()), routerAfter, 3000);
}

// Both redo keys work on every desktop, also where Qt binds redo to
// Ctrl+Shift+Z alone (undo-gnome runs this with GNOME's key bindings).
void tst_Undo::redoKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
}

void tst_Undo::redoKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    SimWindow rig;
    QVERIFY(connectedAndActive(rig));
    MainWindow &window = rig.window;
    auto *speed = child<QComboBox>(window, "comboBox_output_port_9");
    speed->setCurrentText(speed->currentText() == "57600" ? "2400" : "57600");
    const RouterConfig after = window.board()->config();
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(window.board()->config() != after);
    QTest::keyClick(&window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(window.board()->config(), after);
}

// The title carries a "*" while the board differs from what the router
// stored, and the disconnect question says how much would be lost; once
// disconnected, the not-saved mark keeps the "*".
void tst_Undo::unstoredMarker()
{
    SimWindow rig;
    QVERIFY(connectedAndActive(rig));
    MainWindow &window = rig.window;
    ModalBoxes &boxes = rig.boxes;
    const QString title = QString("Norvane - KL-9 v") + QLatin1String(Kl9::Version);
    QCOMPARE(window.windowTitle(), title);
    const PortZero board = survey(window);

    auto *note = child<QLabel>(window, "label_not_stored");
    QVERIFY(note->isHidden());
    child<QCheckBox>(window, channelChild("checkBox_channel_%1_crs", board.used))->click();
    QCOMPARE(window.windowTitle(), title + "*");
    QVERIFY(note->isVisible());
    child<QComboBox>(window, "comboBox_output_port_9")->setCurrentText("2400");
    boxes.setAnswer(QMessageBox::Cancel);
    child<QPushButton>(window, "pushButton_connect")->click();
    QCOMPARE(boxes.seen.last().informativeText,
             QString("2 output ports differ from the rules stored in the router; the changes will be lost."));

    // Undone to what the router stored: nothing to lose.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(note->isHidden());

    // Stored: the mark goes once the router has said so.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(window.windowTitle(), title + "*");
    boxes.setAnswer(QMessageBox::Ok);
    child<QPushButton>(window, "pushButton_SaveEEPROM")->click();
    QTRY_COMPARE_WITH_TIMEOUT(boxes.lastText(), QString("The rules are stored in the router."), 6000);
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(note->isHidden());

    // Disconnected: the tool no longer knows what the router holds, and the
    // edit is in no file.
    child<QCheckBox>(window, channelChild("checkBox_channel_%1_crs", board.used))->click();
    QCOMPARE(window.windowTitle(), title + "*");
    child<QPushButton>(window, "pushButton_connect")->click();
    QCOMPARE(boxes.seen.last().informativeText,
             QString("1 output port differs from the rules stored in the router; the changes will be lost."));
    QTRY_VERIFY(!window.session()->isConnected());
    QVERIFY(note->isHidden());
    QVERIFY(child<QLabel>(window, "label_not_saved")->isVisible());
    QCOMPARE(window.windowTitle(), title + "*");
}

QTEST_MAIN(tst_Undo)
#include "tst_undo.moc"
