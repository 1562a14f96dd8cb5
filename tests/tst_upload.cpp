// The whole configuration to the router: the save in the router's memory
// with its question, wait window and answers, and a rules file loaded while
// connected; against the simulator over a pseudo-terminal.
#include "faultrelay.h"
#include "gui/board/board.h"
#include "gui/board/rulestransfer.h"
#include "gui/mainwindow.h"
#include "gui/routersession.h"
#include "modalboxes.h"
#include "model/builders.h"
#include "model/configreceiver.h"
#include "model/rulesfile.h"
#include "protocol/nmeaserialport.h"
#include "sim/simrouter.h"
#include "windowdriver.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

class tst_Upload : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void saveInRouter_data();
    void saveInRouter();
    void busyAnswerEndsTheSave();
    void lockedRouterRefusesSave();
    void loadedFileGoesToTheRouter();
    void failedLoadChangesNothing();
    void cutOffUpload_data();
    void cutOffUpload();

private:
    void connectWindow();
    QStringList heard() const;

    SimWindow *m_rig = nullptr;
    SimRouter *m_sim = nullptr;
    MainWindow *m_window = nullptr;
    ModalBoxes *m_boxes = nullptr;
};

void tst_Upload::init()
{
    m_rig = new SimWindow;
    QVERIFY(m_rig->isReady());
    m_sim = &m_rig->sim;
    m_window = &m_rig->window;
    m_boxes = &m_rig->boxes;
}

void tst_Upload::cleanup()
{
    delete m_rig;
}

void tst_Upload::connectWindow()
{
    QVERIFY(m_rig->connect());
    waitUntilQuiet(*m_sim);
    m_sim->clearReceived();
}

// What the router heard, without the keep-alive checks the link adds on its own.
QStringList tst_Upload::heard() const
{
    QStringList lines = m_sim->receivedLines();
    lines.removeAll("$KRCNC\r\n");
    return lines;
}

void tst_Upload::saveInRouter_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("routerFails");
    QTest::addColumn<QString>("result");
    QTest::newRow("stored") << int(QMessageBox::Ok) << false << "The rules are stored in the router.";
    QTest::newRow("router cannot store") << int(QMessageBox::Ok) << true << "The router could not store the rules.";
    QTest::newRow("cancelled") << int(QMessageBox::Cancel) << false << "";
}

void tst_Upload::saveInRouter()
{
    QFETCH(int, answer);
    QFETCH(bool, routerFails);
    QFETCH(QString, result);
    connectWindow();
    m_sim->setSaveFails(routerFails);
    applyPortName(m_window->board()->config(), true, 2, "Changed");
    m_window->board()->refresh();
    m_boxes->setAnswer(QMessageBox::StandardButton(answer));
    m_window->findChild<QPushButton *>("pushButton_SaveEEPROM")->click();
    QCOMPARE(m_boxes->seen.size(), 2);
    QCOMPARE(m_boxes->seen[1].title, QString("Save Rules"));
    QCOMPARE(m_boxes->seen[1].text, QString("Are you sure you want to save the rules in the router?"));

    if (answer != QMessageBox::Ok) {
        QTest::qWait(300);
        QVERIFY(heard().isEmpty());
        QVERIFY(!m_window->findChild<QDialog *>("WaitSaveDlg"));
        return;
    }
    QDialog *wait = m_window->findChild<QDialog *>("WaitSaveDlg");
    QVERIFY(wait && wait->isVisible() && wait->isModal());

    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->seen.size(), 3, 6000);
    QCOMPARE(m_boxes->seen[2].text, result);
    QCOMPARE(m_boxes->seen[2].icon, routerFails ? QMessageBox::Critical : QMessageBox::Information);
    QTRY_VERIFY(!m_window->findChild<QDialog *>("WaitSaveDlg"));

    const QStringList upload = buildUploadSentences(m_window->board()->config());
    QCOMPARE(upload.size(), 80);
    QCOMPARE(upload.count("$KRWBL\r\n"), 12);
    QCOMPARE(heard(), upload + QStringList{"$KRSVR\r\n"});
    QCOMPARE(m_sim->configuration(), m_window->board()->config());
    QCOMPARE(m_sim->storedConfiguration() == m_window->board()->config(), !routerFails);
}

// A router that answers the store with busy ends the connection; the wait
// window, which blocks every other window, goes with it.
void tst_Upload::busyAnswerEndsTheSave()
{
    connectWindow();
    m_sim->setBusyOnStore(true);
    m_boxes->setAnswer(QMessageBox::Ok);
    m_window->findChild<QPushButton *>("pushButton_SaveEEPROM")->click();
    QVERIFY(m_window->findChild<QDialog *>("WaitSaveDlg"));

    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->lastText(), QString("The KL-9 router is busy: another program is connected to it."), 6000);
    QVERIFY(!m_window->findChild<QDialog *>("WaitSaveDlg"));
    QPushButton *connectButton = m_window->findChild<QPushButton *>("pushButton_connect");
    QTRY_COMPARE(connectButton->text(), QString("Connect"));
    QVERIFY(connectButton->isEnabled());
    QVERIFY(!m_window->findChild<QPushButton *>("pushButton_SaveEEPROM")->isEnabled());
}

void tst_Upload::lockedRouterRefusesSave()
{
    connectWindow();
    emit m_window->session()->link()->signalKRLockStatus(true, 0);
    m_window->findChild<QPushButton *>("pushButton_SaveEEPROM")->click();
    QCOMPARE(m_boxes->seen.size(), 2);
    QCOMPARE(m_boxes->seen[1].icon, QMessageBox::Critical);
    QCOMPARE(m_boxes->seen[1].text,
             QString("The KL-9 router is locked.\nSaving the rules in the router is not possible until you "
                     "unlock it (service functions: Control-click the KL-9 logo)."));
    QTest::qWait(200);
    QVERIFY(heard().isEmpty());

    // Unlocked for this connection: the save goes ahead.
    emit m_window->session()->link()->signalKRLockStatus(true, 2);
    m_boxes->setAnswer(QMessageBox::Cancel);
    m_window->findChild<QPushButton *>("pushButton_SaveEEPROM")->click();
    QCOMPARE(m_boxes->lastText(), QString("Are you sure you want to save the rules in the router?"));
}

void tst_Upload::loadedFileGoesToTheRouter()
{
    connectWindow();
    RouterConfig file = m_window->board()->config();
    for (OutputPort &port : file.outputs)
        port.speed = 9600;
    file.outputs[3].rules[0].mainInput = 9;
    file.inputs[9].name = "FROMFILE";
    QTemporaryDir dir;
    const QString path = dir.filePath("ship.krr");
    QCOMPARE(saveRulesFile(path, file), RulesSaveResult::Saved);

    m_window->rulesTransfer()->loadRulesFrom(path);
    QCOMPARE(m_boxes->lastText(), QString("The rules file is loaded."));
    QCOMPARE(m_boxes->seen.last().informativeText,
             QString("The rules are active in the router but not yet stored: Save Rules in Router keeps them."));
    QVERIFY(m_window->windowTitle().endsWith("*"));
    QCOMPARE(m_window->board()->config(), file);

    // One speed command for every selector that changed, then the whole
    // upload, and no store command.
    int changed = 0;
    for (int p = 0; p < 12; ++p)
        changed += m_sim->configuration().outputs[p].speed != 9600;
    QTRY_COMPARE_WITH_TIMEOUT(heard().size(), changed + 80, 6000);
    QTest::qWait(100);
    const QStringList lines = heard();
    for (int i = 0; i < changed; ++i)
        QVERIFY2(lines[i].startsWith("$KRSPD,") && lines[i].contains(",9600*"), qPrintable(lines[i]));
    QCOMPARE(lines.mid(changed), buildUploadSentences(file));
    QVERIFY(!lines.contains("$KRSVR\r\n"));
    QCOMPARE(m_sim->configuration(), file);
}

void tst_Upload::failedLoadChangesNothing()
{
    connectWindow();
    QTemporaryDir dir;
    const QString path = dir.filePath("cut.krr");
    RouterConfig other = m_window->board()->config();
    for (OutputPort &port : other.outputs)
        port.speed = 57600;
    QCOMPARE(saveRulesFile(path, other), RulesSaveResult::Saved);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.resize(500));
    file.close();

    const RouterConfig before = m_window->board()->config();
    m_window->rulesTransfer()->loadRulesFrom(path);
    QCOMPARE(m_boxes->lastText(), QString("Could not load the rules from %1").arg(path));
    QVERIFY(m_boxes->seen.last().informativeText.startsWith("The file is cut short: it ends after 500 bytes, inside"));
    QCOMPARE(m_window->board()->config(), before);
    QCOMPARE(m_window->findChild<QComboBox *>("comboBox_output_port_0")->currentText(),
             QString::number(before.outputs[0].speed));
    QTest::qWait(300);
    QVERIFY(heard().isEmpty());
}

void tst_Upload::cutOffUpload_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("the stored rules restored") << int(QMessageBox::Yes);
    QTest::newRow("the partial rules kept") << int(QMessageBox::No);
}

// A cable pulled in the middle of "Save Rules in Router": the router runs the
// first part of the new rules, and the window says so then and at the next
// connection to that port, where it offers the stored rules back.
void tst_Upload::cutOffUpload()
{
    QFETCH(int, answer);
    FaultRelay relay(m_sim->devicePath());
    QString error;
    QVERIFY2(relay.start(&error), qPrintable(error));
    pressConnectTo(m_window, relay.linkName());
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->seen.size(), 1, 8000);
    const RouterConfig stored = m_sim->storedConfiguration();
    QCOMPARE(m_window->board()->config(), stored);

    // Output port 0 goes out before the cut, port 8 after it.
    applyRule(m_window->board()->config(), 0, 0, 0xF3, 0x00);
    applyRule(m_window->board()->config(), 8, 0, 0xF4, 0x00);
    m_window->board()->refresh();
    relay.inject(FaultRelay::Way::ToRouter, "^\\$KRHDC,5,", FaultRelay::Fault::Cut);
    m_window->findChild<QPushButton *>("pushButton_SaveEEPROM")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->seen.size(), 3, 8000);
    QCOMPARE(m_boxes->seen[2].text, QString("Connection timeout"));
    QVERIFY2(m_boxes->seen[2].informativeText.endsWith(
                 "The link was lost during an upload: the router may run part of the new rules until it is "
                 "disconnected or restarted. Connect again to restore its stored rules."),
             qPrintable(m_boxes->seen[2].informativeText));
    QVERIFY(!m_window->session()->isConnected());
    const RouterConfig partial = m_sim->configuration();
    QCOMPARE(partial.outputs[0].rules[0].mainInput, uchar(3));
    QCOMPARE(partial.outputs[8].rules[0], stored.outputs[8].rules[0]);
    QCOMPARE(m_sim->storedConfiguration(), stored);

    relay.mend();
    // The board's edits are in no file: Connect asks, and Discard shows the
    // router's rules.
    m_boxes->queueAnswers({QMessageBox::Discard});
    m_boxes->setAnswer(QMessageBox::StandardButton(answer));
    pressConnectTo(m_window, relay.linkName());
    QTRY_COMPARE_WITH_TIMEOUT(m_boxes->seen.size(), 6, 8000);
    QCOMPARE(m_boxes->seen[3].text, QString("The board has edits that no rules file holds. Keep them when connecting?"));
    QCOMPARE(m_boxes->seen[4].text, QString("Connected to the KL-9 router.\nThe rules download is complete."));
    QCOMPARE(m_boxes->seen[5].text,
             QString("The last connection on %1 was lost during an upload: the router may run part of those rules.")
                 .arg(relay.linkName()));
    if (answer == QMessageBox::Yes) {
        // Disconnected and connected again: the router is back on its stored rules.
        QTRY_COMPARE_WITH_TIMEOUT(m_boxes->seen.size(), 7, 8000);
        QCOMPARE(m_boxes->lastText(), QString("Connected to the KL-9 router.\nThe rules download is complete."));
        QVERIFY(m_window->session()->isConnected());
        QCOMPARE(m_sim->configuration(), stored);
        QCOMPARE(m_window->board()->config(), stored);
        QVERIFY(!m_window->windowTitle().endsWith('*'));
    } else {
        QVERIFY(m_window->session()->isConnected());
        QCOMPARE(m_window->board()->config(), partial);
        QVERIFY(m_window->windowTitle().endsWith('*'));
    }
}

QTEST_MAIN(tst_Upload)
#include "tst_upload.moc"
