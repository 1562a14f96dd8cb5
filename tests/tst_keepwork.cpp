// No edit of the board is lost without a question: Connect with edits that
// no file or router keeps, closing the window, loading a rules file and the
// disconnect each ask first, beside the simulator; a load is one step of
// the history.
#include "gui/board/board.h"
#include "gui/board/edithistory.h"
#include "gui/board/rulestransfer.h"
#include "gui/mainwindow.h"
#include "gui/routersession.h"
#include "model/rulesfile.h"
#include "protocol/version.h"
#include "windowdriver.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Drives the main window as a user would, then compares the board, the simulator, the window title
// and the questions asked. Most slots follow one path: make an edit, preset the answer for the
// message box, trigger the action, then check which rules survived. Answers are set before the
// action because the question comes up while it runs. The simulator receives changes with a delay,
// so its state is polled with a timeout, while the board is compared at once.
const QString title = QStringLiteral("Norvane - KL-9 v") + QLatin1String(Kl9::Version);
// The singular wording fits editSpeed, which changes port 9 alone.
const QString oneStoredPortLost =
    QStringLiteral("1 output port differs from the rules stored in the router; the changes will be lost.");

// A speed the router's port 9 does not run, chosen on the board.
uint editSpeed(MainWindow &window, const RouterConfig &router)
{
    // The choice must differ from the current speed or there would be no edit: a port at 57600
    // gets 2400, and one at 4800 gets 57600.
    const uint speed = router.outputs[9].speed == 57600 ? 2400 : 57600;
    namedChild<QComboBox>(&window, QStringLiteral("comboBox_output_port_9"))->setCurrentText(QString::number(speed));
    return speed;
}

bool isShown(MainWindow &window, const char *name)
{
    // isVisible is true only when the window and the parents of the label are shown as well, so a
    // false result says something about the label only while the window is on screen.
    return namedChild<QLabel>(&window, QLatin1String(name))->isVisible();
}

} // namespace

class tst_KeepWork : public QObject
{
    Q_OBJECT

private slots:
    void connectWithEdits_data();
    void connectWithEdits();
    void closeWithEdits_data();
    void closeWithEdits();
    void loadIsOneStep();
    void loadWithEdits_data();
    void loadWithEdits();
    void disconnectQuestion_data();
    void disconnectQuestion();
};

// One row for each way out of the question. The answer is stored as int and cast back to a
// StandardButton in the test.
void tst_KeepWork::connectWithEdits_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Keep Edits: onto the download, one step") << int(QMessageBox::Yes);
    QTest::newRow("Discard Edits: the router's rules") << int(QMessageBox::Discard);
    QTest::newRow("Cancel: no connection") << int(QMessageBox::Cancel);
}

void tst_KeepWork::connectWithEdits()
{
    QFETCH(int, answer);
    SimWindow rig;
    QVERIFY(rig.isReady());
    MainWindow &window = rig.window;
    // Taken before the edit and the connection, as the reference for what the router ran by
    // itself.
    const RouterConfig router = rig.sim.configuration();
    QCOMPARE(window.windowTitle(), title);
    QVERIFY(!isShown(window, "label_not_saved"));
    const uint speed = editSpeed(window, router);
    QCOMPARE(window.windowTitle(), title + "*");
    QVERIFY(isShown(window, "label_not_saved"));
    const RouterConfig edited = window.board()->config();

    rig.boxes.setAnswer(QMessageBox::StandardButton(answer));
    pressConnectTo(&window, rig.sim);
    // Checked without waiting, so the question has to be asked before the press returns.
    QCOMPARE(rig.boxes.seen.size(), 1);
    QCOMPARE(rig.boxes.seen[0].text, QString("The board has edits that no rules file holds. Keep them when connecting?"));
    if (answer == QMessageBox::Cancel) {
        // Gives a connection started by mistake time to show itself before the session is checked.
        QTest::qWait(300);
        QVERIFY(!window.session()->isOpen());
        QCOMPARE(window.board()->config(), edited);
        return;
    }
    // The box at the end of the download needs a different answer from the first question, so it
    // is changed before the event loop runs again.
    rig.boxes.setAnswer(QMessageBox::Ok);
    QTRY_VERIFY_WITH_TIMEOUT(rig.boxes.lastText().endsWith("The rules download is complete."), 8000);
    QVERIFY(window.session()->isConnected());
    if (answer == QMessageBox::Discard) {
        QCOMPARE(window.board()->config(), router);
        // The download itself must not become an undo step, or undo would bring back a board the
        // user chose to discard.
        QVERIFY(!window.history()->canUndo());
        QCOMPARE(window.windowTitle(), title);
        return;
    }

    // Keeping the edits means laying them over the downloaded rules: port 9 has the chosen speed
    // and everything else is as the router sent it.
    RouterConfig kept = router;
    kept.outputs[9].speed = speed;
    QCOMPARE(window.board()->config(), kept);
    QTRY_COMPARE_WITH_TIMEOUT(rig.sim.configuration(), kept, 3000);
    QCOMPARE(window.windowTitle(), title + "*");
    QVERIFY(isShown(window, "label_not_stored"));
    QVERIFY(isShown(window, "label_not_saved"));

    window.history()->undoAction()->trigger();
    QCOMPARE(window.board()->config(), router);
    // A single undo reached the router's rules and nothing is left to undo, so the kept edits
    // formed one step.
    QVERIFY(!window.history()->canUndo());
    QTRY_COMPARE_WITH_TIMEOUT(rig.sim.configuration(), router, 3000);
    QCOMPARE(window.windowTitle(), title);
}

void tst_KeepWork::closeWithEdits_data()
{
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    // Cancel is the answer here on purpose: the row expects the window to close and no box to be
    // seen, so a needless question fails it.
    QTest::newRow("nothing to lose: no question") << false << int(QMessageBox::Cancel) << true;
    QTest::newRow("edits, Cancel: the window stays") << true << int(QMessageBox::Cancel) << false;
    QTest::newRow("edits, Discard: closed") << true << int(QMessageBox::Discard) << true;
}

void tst_KeepWork::closeWithEdits()
{
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(bool, closed);
    MainWindow window(nullptr, 1.0);
    window.show();
    ModalBoxes boxes{QMessageBox::StandardButton(answer)};
    // No router is involved, so the board's own rules serve as the reference that the new speed
    // must differ from.
    if (edit)
        editSpeed(window, window.board()->config());
    QCOMPARE(window.close(), closed);
    QCOMPARE(window.isVisible(), !closed);
    // The flag doubles as the expected number of boxes: 0 without an edit, 1 with one.
    QCOMPARE(boxes.seen.size(), int(edit));
    if (edit) {
        QCOMPARE(boxes.seen[0].text, QString("Save the board to a rules file before closing?"));
        QCOMPARE(boxes.seen[0].informativeText, QString("The board has edits that no rules file holds."));
    }
}

// Undo after a load brings back the board before it, and the router the
// rules it ran.
void tst_KeepWork::loadIsOneStep()
{
    SimWindow rig;
    QVERIFY(rig.isReady() && rig.connect());
    MainWindow &window = rig.window;
    const RouterConfig router = window.board()->config();
    RouterConfig file = router;
    file.outputs[3].speed = router.outputs[3].speed == 38400 ? 9600 : 38400;
    // A second change on another port, so that the single undo below has to bring back both. With
    // one change it could not tell a step per load from a step per port.
    file.outputs[5].rules[0].checksumCheck = !file.outputs[5].rules[0].checksumCheck;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("ship.krr");
    QCOMPARE(saveRulesFile(path, file), RulesSaveResult::Saved);

    window.rulesTransfer()->loadRulesFrom(path);
    QCOMPARE(window.board()->config(), file);
    QTRY_COMPARE_WITH_TIMEOUT(rig.sim.configuration(), file, 3000);
    QVERIFY(isShown(window, "label_not_stored"));
    // The board equals the file just loaded, so nothing is unsaved, although the router has not
    // stored these rules yet.
    QVERIFY(!isShown(window, "label_not_saved"));

    window.history()->undoAction()->trigger();
    QCOMPARE(window.board()->config(), router);
    QVERIFY(!window.history()->canUndo());
    QTRY_COMPARE_WITH_TIMEOUT(rig.sim.configuration(), router, 3000);
    // What the router stored, but not the file last loaded.
    QVERIFY(!isShown(window, "label_not_stored"));
    QVERIFY(isShown(window, "label_not_saved"));
}

void tst_KeepWork::loadWithEdits_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("loaded");
    QTest::newRow("Cancel: the edits stay") << int(QMessageBox::Cancel) << false;
    QTest::newRow("Discard: the file is loaded") << int(QMessageBox::Discard) << true;
}

void tst_KeepWork::loadWithEdits()
{
    QFETCH(int, answer);
    QFETCH(bool, loaded);
    MainWindow window(nullptr, 1.0);
    window.show();
    const RouterConfig start = window.board()->config();
    RouterConfig file = start;
    // The file changes a name and the later edit changes a speed, so the two boards cannot be
    // confused when the result is compared.
    file.outputs[2].name = "PLOTTER";
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("ship.krr");
    QCOMPARE(saveRulesFile(path, file), RulesSaveResult::Saved);
    editSpeed(window, start);
    const RouterConfig edited = window.board()->config();

    ModalBoxes boxes{QMessageBox::StandardButton(answer)};
    window.rulesTransfer()->loadRulesFrom(path);
    // value(0) returns an empty entry when no box was seen, so a missing question fails the
    // comparison instead of reading past the end. The question names the file without its folder.
    QCOMPARE(boxes.seen.value(0).text, QString("Save the board to a rules file before loading ship.krr?"));
    QCOMPARE(window.board()->config(), loaded ? file : edited);
    QCOMPARE(window.windowTitle(), loaded ? title : title + "*");
}

void tst_KeepWork::disconnectQuestion_data()
{
    QTest::addColumn<bool>("edit");
    QTest::newRow("nothing unstored: no question") << false;
    QTest::newRow("unstored: Store and Disconnect") << true;
}

void tst_KeepWork::disconnectQuestion()
{
    QFETCH(bool, edit);
    SimWindow rig;
    QVERIFY(rig.isReady() && rig.connect());
    MainWindow &window = rig.window;
    // The edit reaches a connected router, which then runs rules that differ from its stored ones;
    // that difference is what the question is about.
    if (edit)
        editSpeed(window, rig.sim.configuration());
    const RouterConfig board = window.board()->config();
    // Drops the boxes seen while connecting, so the count below covers the disconnect alone.
    rig.boxes.seen.clear();
    rig.boxes.setAnswer(QMessageBox::Save);

    // The same button connects and disconnects; the session is open here, so the click ends it.
    namedChild<QPushButton>(&window, "pushButton_connect")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!window.session()->isOpen(), 6000);
    QCOMPARE(rig.boxes.seen.size(), int(edit));
    if (edit) {
        QCOMPARE(rig.boxes.seen[0].text,
                 QString("Disconnect from the KL-9 router? The router goes back to the rules stored in its memory."));
        QCOMPARE(rig.boxes.seen[0].informativeText, oneStoredPortLost);
    }
    // Holds in both rows: without an edit the stored rules already match the board, and with one
    // the Save answer has to store them before the session closes.
    QCOMPARE(rig.sim.storedConfiguration(), board);
    QTRY_VERIFY(rig.sim.receivedLines().contains("$KRDCN\r\n"));
    // Stored: nothing left to lose.
    QCOMPARE(window.windowTitle(), title);
}

QTEST_MAIN(tst_KeepWork)
#include "tst_keepwork.moc"
