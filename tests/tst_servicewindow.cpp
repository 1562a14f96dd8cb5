// The service functions end to end: the window beside the simulated router,
// the service dialog opened with Control held on the logo, the lock
// indicator, the password, mode and firmware flows over the line.
#include "dialogs/aistestdialog.h"
#include "gui/routersession.h"
#include "gui/servicecontroller.h"
#include "service/enterpassworddialog.h"
#include "service/modedialog.h"
#include "service/servicedialog.h"
#include "windowdriver.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <memory>

namespace {

// Types into the next dialog of class D and presses its OK.
template<typename D>
void typeIntoNext(const QString &text)
{
    // Has to be called before the click that opens the dialog, because that click does not return
    // while the dialog is up. The text is captured by value, since the lambda runs after this
    // function has returned.
    onNextDialog<D>([=](D *dialog) {
        dialog->template findChild<QLineEdit *>()->setText(text);
        dialog->template findChild<QPushButton *>(QStringLiteral("pushButton_Ok"))->click();
    });
}

// An 18-byte header followed by a pattern, up to the given size. Bytes 14 to 16 hold 4, 2 and 'N',
// which the install question shows as version 4.2 mode N. From byte 18 on each byte is the low
// eight bits of its index times 7: byte 18 is 126, byte 37 is 3 (259 - 256). Neighbouring bytes
// thus differ, and a lost or swapped packet shows up in the comparison.
QByteArray firmwareImage(int size)
{
    QByteArray image("fwKR40");
    image += QByteArray(8, '\x11');
    image += char(4);
    image += char(2);
    image += 'N';
    image += char(0);
    for (int i = image.size(); i < size; ++i)
        image += char(i * 7);
    return image;
}

// A firmware file of that size in dir; empty when it cannot be written.
QString writeFirmwareFile(const QTemporaryDir &dir, int size)
{
    const QString path = dir.filePath(QStringLiteral("kl9-4.2.efw"));
    QFile file(path);
    // The image is at least 18 bytes long, so a smaller size fails the comparison and gives the
    // empty path. The file is closed, and so flushed, when this function returns.
    if (!file.open(QIODevice::WriteOnly) || file.write(firmwareImage(size)) != size)
        return QString();
    return path;
}

} // namespace

// Each test runs against its own window and simulated router. The usual order is to prepare the
// simulator, connect, set the answers for the message boxes, act through runService, then wait for
// the effects. Faults, passwords and versions are set before connecting, so that the window meets
// them from the start.
class tst_ServiceWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void plainClickDoesNothing();
    void oldFirmwareRefused();
    void dialogPollsAndShowsChip();
    void lockIndicator();
    void unlockInDialogThenMode();
    void firmwareUpdate();
    void firmwareFaults_data();
    void firmwareFaults();
    void firmwareCancel();
    void firmwareWithUnstoredEdits_data();
    void firmwareWithUnstoredEdits();
    void connectionLostWhileOpen();
    void aisTest();

private:
    // Connects and waits for the firmware version the download asks for.
    bool connectRouter()
    {
        // Any text in the label ends the wait. After a second connection it may still be the
        // earlier one, so a test that expects a new version has to wait for it itself.
        return m_rig->connect()
            && QTest::qWaitFor([this] { return !child<QLabel>("label_firmware_version")->text().isEmpty(); }, 3000);
    }
    // Control-clicks the logo; inside runs in the dialog's modal loop, after
    // which the dialog is closed if it is still up.
    bool runService(const std::function<void(ServiceDialog *)> &inside);
    template<typename W>
    W *child(const char *name) const
    {
        // Searches the main window. The widgets of a dialog are looked up through the dialog that
        // runService hands over.
        return namedChild<W>(&m_rig->window, QLatin1String(name));
    }
    QStringList heard(const QString &address) const
    {
        // The lines the router got from the tool that contain the given text. A trailing comma in
        // it, as in "$KRFWP,", leaves out a sentence without fields.
        return m_rig->sim.receivedLines().filter(address);
    }

    std::unique_ptr<SimWindow> m_rig;
};

void tst_ServiceWindow::init()
{
    // Built anew for each test, so passwords, faults and recorded message boxes do not carry over.
    m_rig = std::make_unique<SimWindow>();
    QVERIFY(m_rig->isReady());
}

void tst_ServiceWindow::cleanup()
{
    m_rig.reset();
}

// Returns whether the dialog came up at all, so a refused opening gives false. A failed check in
// inside leaves just that lambda: the failure is recorded, the dialog is closed and the result is
// still true.
bool tst_ServiceWindow::runService(const std::function<void(ServiceDialog *)> &inside)
{
    bool opened = false;
    // Polls for the dialog only while the click runs.
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        // A guarded pointer, because inside may cause the dialog to be deleted, as when the
        // connection is lost. The pointer is then null, and the closing step below is skipped.
        const QPointer<ServiceDialog> dialog = m_rig->window.service()->serviceDialog();
        if (!dialog || !dialog->isVisible())
            return;
        // Stopped before inside runs: inside waits in event loops of its own, and a running timer
        // would start it a second time from there.
        poll.stop();
        opened = true;
        inside(dialog);
        if (dialog && dialog->isVisible())
            dialog->done(0);
    });
    // Started before the click, since mouseClick returns only after the modal dialog has closed.
    // The timer fires inside the dialog's event loop.
    poll.start();
    QPushButton *logo = child<QPushButton>("pushButton_Service");
    QTest::mouseClick(logo, Qt::LeftButton, Qt::ControlModifier, logo->rect().center());
    return opened;
}

void tst_ServiceWindow::plainClickDoesNothing()
{
    QPushButton *logo = child<QPushButton>("pushButton_Service");
    // Not connected, then connected: a click without Control opens nothing.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Should a dialog open after all, the click would block in its modal loop; this closes it
        // after two seconds. The window is the context object, so a timer still pending when the
        // window is destroyed does not fire.
        QTimer::singleShot(2000, &m_rig->window, [this] {
            if (m_rig->window.service()->serviceDialog())
                m_rig->window.service()->serviceDialog()->done(0);
        });
        QTest::mouseClick(logo, Qt::LeftButton, Qt::NoModifier, logo->rect().center());
        QVERIFY(!m_rig->window.service()->serviceDialog());
        if (attempt == 0)
            QVERIFY(connectRouter());
    }
    QCOMPARE(m_rig->boxes.seen.size(), 1); // the download's
}

void tst_ServiceWindow::oldFirmwareRefused()
{
    // Set before connecting, because the version is read during the connection. 2.9 lies just
    // below the 3.0 that the service functions need.
    m_rig->sim.setFirmware({2, 9});
    QVERIFY(connectRouter());
    QCOMPARE(child<QLabel>("label_firmware_version")->text(), QStringLiteral("fw: v.2.9"));
    // With an empty inside, this checks just that no dialog appeared; the reason is read from the
    // message box.
    QVERIFY(!runService([](ServiceDialog *) {}));
    QCOMPARE(m_rig->boxes.lastText(), QStringLiteral("The service functions need router firmware 3.0 or later."));
}

void tst_ServiceWindow::dialogPollsAndShowsChip()
{
    const QByteArray chip = QByteArray::fromHex("0123456789abcdef4b4c2d3930303031");
    QVERIFY(m_rig->sim.setChipId(chip));
    QVERIFY(connectRouter());
    // The traffic of the connection has to end first. Otherwise late lines would land in the
    // cleared list and be counted as the dialog's.
    waitUntilQuiet(m_rig->sim);
    m_rig->sim.clearReceived();
    QVERIFY(runService([&](ServiceDialog *dialog) {
        auto *table = dialog->findChild<QTableWidget *>("tableWidget");
        // Lets the polling go on until row 11 has a value, so that the walk checked below has had
        // time to cover the numbers 0 to 11.
        QTRY_VERIFY(!table->item(11, 4)->text().isEmpty());
        auto *label = dialog->findChild<QLabel *>("label_ChipID");
        // The label shows the 16 bytes from last to first, in groups of four: the final 30 30 30
        // 31 of the identity becomes the leading 31303030.
        QTRY_COMPARE(label->text(), QStringLiteral("31303030 392d4c4b efcdab89 67452301 "));
        // 0x89 and 0x01 have no glyph.
        dialog->findChild<QPushButton *>("pushButton_ChipID")->click();
        // The same reversed bytes as Latin-1 characters: 31 30 30 30 reads "1000", and 39 2d 4c 4b
        // reads "9-LK".
        QCOMPARE(label->text(), QStringLiteral("1000 9-LK \u00ef\u00cd\u00ab\ufffd gE#\ufffd "));
    }));
    // The identity is asked for once, while the status requests keep repeating.
    QCOMPARE(heard("$KRSER").size(), 1);
    QStringList walk;
    // Cuts each request down to its number: "$KRSTA,7*hh" loses the checksum at the "*", then the
    // address before the comma, and leaves "7".
    for (const QString &line : heard("$KRSTA,"))
        walk << line.section('*', 0, 0).section(',', 1);
    // Just the first twelve, as the polling may have begun another round before the dialog closed.
    QCOMPARE(walk.mid(0, 12), (QStringList{"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"}));
    QVERIFY(!m_rig->window.service()->serviceDialog());
}

// Red LOCK asks for the unlock password; blue UNLOCK logs out.
void tst_ServiceWindow::lockIndicator()
{
    QVERIFY(m_rig->sim.setPassword(QStringLiteral("Harbour42")));
    QVERIFY(connectRouter());
    auto *indicator = child<QLabel>("label_lock");
    QTRY_VERIFY(!indicator->isHidden());
    QCOMPARE(indicator->text(), QStringLiteral("LOCK"));

    const auto clickIndicator = [indicator] { QTest::mouseClick(indicator, Qt::LeftButton); };
    // Differs from the real password only in the case of its first letter, so the comparison has
    // to respect case.
    typeIntoNext<EnterPasswordDialog>(QStringLiteral("harbour42"));
    clickIndicator();
    QTRY_COMPARE(m_rig->boxes.lastText(), QStringLiteral("Wrong unlock password"));
    QCOMPARE(indicator->text(), QStringLiteral("LOCK"));

    typeIntoNext<EnterPasswordDialog>(QStringLiteral("Harbour42"));
    clickIndicator();
    QTRY_COMPARE(indicator->text(), QStringLiteral("UNLOCK"));

    // No dialog is prepared for this click: logging out asks for nothing.
    clickIndicator();
    QTRY_COMPARE(indicator->text(), QStringLiteral("LOCK"));
    QCOMPARE(heard("$KRLGO").size(), 1);
}

void tst_ServiceWindow::unlockInDialogThenMode()
{
    QVERIFY(m_rig->sim.setPassword(QStringLiteral("Harbour42")));
    QVERIFY(m_rig->sim.setAccessCode(4));
    QVERIFY(connectRouter());
    QTRY_VERIFY(!child<QLabel>("label_lock")->isHidden());
    QVERIFY(runService([&](ServiceDialog *dialog) {
        auto *lock = dialog->findChild<QPushButton *>("pushButton_Lock");
        // The button names the action, the indicator in the main window the state. "UNLOCK" here
        // means that the router is still locked, whereas "UNLOCK" in label_lock at the end of this
        // test means that it is open.
        QCOMPARE(lock->text(), QStringLiteral("UNLOCK"));
        typeIntoNext<EnterPasswordDialog>(QStringLiteral("Harbour42"));
        lock->click();
        QTRY_COMPARE(m_rig->boxes.lastText(),
                     QStringLiteral("   Welcome TESSMAR MAN !!!\r\nThe KL-9 router was unlocked successfully"));
        // The access code 4 set above comes with the button for changing the mode.
        QVERIFY(!dialog->findChild<QPushButton *>("pushButton_Change_Mode")->isHidden());

        typeIntoNext<ModeDialog>(QStringLiteral("SEA2"));
        dialog->findChild<QPushButton *>("pushButton_Change_Mode")->click();
        // The label belongs to the main window, which has to follow the change while the modal
        // dialog is still open.
        QTRY_COMPARE(child<QLabel>("label_firmware_mode")->text(), QStringLiteral("mode: SEA2"));
    }));
    QCOMPARE(child<QLabel>("label_lock")->text(), QStringLiteral("UNLOCK"));
}

void tst_ServiceWindow::firmwareUpdate()
{
    QVERIFY(connectRouter());
    QTemporaryDir dir;
    const QString path = writeFirmwareFile(dir, 100);
    QVERIFY(!path.isEmpty());

    m_rig->boxes.setAnswer(QMessageBox::Yes);
    // loadFirmwareFile returns before the transfer is done. runService then closes the dialog, and
    // the rest of the load goes on without it, which is why the reboot is awaited outside.
    QVERIFY(runService([&](ServiceDialog *dialog) { dialog->loadFirmwareFile(path); }));
    QCOMPARE(m_rig->boxes.seen.last().text, QStringLiteral("Are you sure you want to install firmware version 4.2 mode N?"));

    QTRY_VERIFY_WITH_TIMEOUT(m_rig->sim.hasRebooted(), 5000);
    // A byte-for-byte comparison, so a lost, doubled or swapped packet fails here.
    QCOMPARE(m_rig->sim.firmwareImage(), firmwareImage(100));
    QTRY_VERIFY(!m_rig->window.session()->isConnected());
    QCOMPARE(m_rig->boxes.lastText(), QStringLiteral("The firmware was loaded, and the router restarts. "
                                                   "Connect to it again once it has started."));
    // The 100 bytes take four packets, and the closing sentences $KRFWF and $KRFWW follow once
    // each. An extra packet would mean a repeat.
    QCOMPARE(heard("$KRFWP,").size(), 4);
    QCOMPARE(heard("$KRFWF").size(), 1);
    QCOMPARE(heard("$KRFWW").size(), 1);
    QVERIFY(!m_rig->window.service()->firmwareProgressDialog());

    // The router comes back with the new firmware.
    m_rig->boxes.setAnswer(QMessageBox::Ok);
    m_rig->boxes.seen.clear();
    QVERIFY(connectRouter());
    // Retries, because connectRouter is content with any text in the label, including the version
    // shown before the update.
    QTRY_COMPARE(child<QLabel>("label_firmware_version")->text(), QStringLiteral("fw: v.4.2"));
}

void tst_ServiceWindow::firmwareFaults_data()
{
    // In the three number columns 0 means that the fault is off; otherwise it is the packet number
    // at which the fault sets in.
    QTest::addColumn<uint>("errorAt");
    QTest::addColumn<uint>("silentFrom");
    QTest::addColumn<uint>("wrongAckAt");
    QTest::addColumn<QString>("message");

    QTest::newRow("router error at packet 2") << 2u << 0u << 0u << "Error firmware update. code: 7";
    // The router answers packet 3 with another number. The code -1 comes from the tool itself,
    // unlike the 7 in the row above, which the router sends.
    QTest::newRow("wrong acknowledgement") << 0u << 0u << 3u << "Error firmware update. code: -1";
    QTest::newRow("silent from packet 2") << 0u << 2u << 0u << "Error: Firmware update timeout";
}

void tst_ServiceWindow::firmwareFaults()
{
    QFETCH(uint, errorAt);
    QFETCH(uint, silentFrom);
    QFETCH(uint, wrongAckAt);
    QFETCH(QString, message);

    Sim::FirmwareFaults faults;
    faults.errorAt = errorAt;
    // Set for all rows, but it matters just where errorAt is not 0.
    faults.errorCode = 7;
    faults.silentFrom = silentFrom;
    faults.wrongAckAt = wrongAckAt;
    m_rig->sim.setFirmwareFaults(faults);
    QVERIFY(connectRouter());
    QTemporaryDir dir;
    // 100 bytes already make four packets, so with 200 the faults at packets 2 and 3 strike well
    // before the end.
    const QString path = writeFirmwareFile(dir, 200);
    QVERIFY(!path.isEmpty());

    m_rig->boxes.setAnswer(QMessageBox::Yes);
    QVERIFY(runService([&](ServiceDialog *dialog) { dialog->loadFirmwareFile(path); }));
    // A longer limit than usual, since in the silent row the tool must first run into its own
    // timeout.
    QTRY_COMPARE_WITH_TIMEOUT(m_rig->boxes.lastText(), message, 8000);
    QCOMPARE(m_rig->boxes.seen.last().icon, QMessageBox::Critical);
    QVERIFY(!m_rig->window.service()->firmwareProgressDialog());
    // 0 stands for no transfer under way. A number left over here would show that the failed load
    // had not been wound up.
    QCOMPARE(m_rig->window.service()->firmwarePacketNumber(), 0);
    // The transfer is over: nothing more goes out, and the link stays up.
    const int packets = heard("$KRFWP,").size();
    QTest::qWait(200);
    QCOMPARE(heard("$KRFWP,").size(), packets);
    // The closing sentence must not follow a failed load, or the router would be told to finish an
    // incomplete image.
    QCOMPARE(heard("$KRFWF").size(), 0);
    QVERIFY(m_rig->window.session()->isConnected());
}

void tst_ServiceWindow::firmwareCancel()
{
    Sim::FirmwareFaults faults;
    // Packets 1 and 2 are answered and packet 3 is not, so the load stands still with three
    // packets sent. The cancel therefore falls at a known point, provided it comes before the tool
    // gives up on the silence.
    faults.silentFrom = 3;
    m_rig->sim.setFirmwareFaults(faults);
    QVERIFY(connectRouter());
    QTemporaryDir dir;
    const QString path = writeFirmwareFile(dir, 6400);
    QVERIFY(!path.isEmpty());

    m_rig->boxes.setAnswer(QMessageBox::Yes);
    QVERIFY(runService([&](ServiceDialog *dialog) { dialog->loadFirmwareFile(path); }));
    QTRY_COMPARE(heard("$KRFWP,").size(), 3);
    QProgressDialog *progress = m_rig->window.service()->firmwareProgressDialog();
    QVERIFY(progress && progress->isVisible());
    QCOMPARE(progress->value(), 1);
    // The button found in the progress dialog is its cancel button. The check that follows does
    // not wait: the progress dialog has to be gone as soon as the click returns.
    progress->findChild<QPushButton *>()->click();
    QVERIFY(!m_rig->window.service()->firmwareProgressDialog());
    // Gives a late packet time to show itself before the count is compared with the three seen
    // before the cancel.
    QTest::qWait(200);
    QCOMPARE(heard("$KRFWP,").size(), 3);
    QCOMPARE(m_rig->window.service()->firmwarePacketNumber(), 0);
}

void tst_ServiceWindow::firmwareWithUnstoredEdits_data()
{
    // The answer travels as an int and is turned back into a button when it is queued.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("installed");
    QTest::newRow("Cancel: no update") << int(QMessageBox::Cancel) << false;
    QTest::newRow("Discard: the update runs") << int(QMessageBox::Discard) << true;
}

// The update restarts the router, which loses the rules it has not stored:
// asked after the firmware question, before a packet goes out.
void tst_ServiceWindow::firmwareWithUnstoredEdits()
{
    QFETCH(int, answer);
    QFETCH(bool, installed);
    QVERIFY(connectRouter());
    auto *speed = child<QComboBox>("comboBox_output_port_9");
    // Picks whichever of the two speeds is not set now, so exactly one output port differs from
    // the stored rules, as the message below counts.
    speed->setCurrentText(speed->currentText() == "57600" ? "2400" : "57600");
    QTemporaryDir dir;
    const QString path = writeFirmwareFile(dir, 100);
    QVERIFY(!path.isEmpty());

    // Used up in order: Yes for the install question, then the row's answer for the question about
    // the edits. Swapped, the update would be answered with the wrong button.
    m_rig->boxes.queueAnswers({QMessageBox::Yes, QMessageBox::StandardButton(answer)});
    QVERIFY(runService([&](ServiceDialog *dialog) { dialog->loadFirmwareFile(path); }));
    QCOMPARE(m_rig->boxes.seen.last().text,
             QStringLiteral("The firmware update restarts the router, and the edits not stored in it are lost. Save "
                            "the board to a rules file first?"));
    QCOMPARE(m_rig->boxes.seen.last().informativeText,
             QStringLiteral("1 output port differs from the rules stored in the router; the changes will be lost."));
    // The update itself is covered by firmwareUpdate, so here the reboot is proof enough that
    // Discard let it go on.
    if (installed) {
        QTRY_VERIFY_WITH_TIMEOUT(m_rig->sim.hasRebooted(), 5000);
        return;
    }
    QTest::qWait(200);
    QCOMPARE(heard("$KRFWP,").size(), 0);
    QVERIFY(m_rig->window.session()->isConnected());
}

// A pulled adapter while the dialog is open: the dialog goes, then the warning.
void tst_ServiceWindow::connectionLostWhileOpen()
{
    QVERIFY(connectRouter());
    QVERIFY(runService([&](ServiceDialog *) {
        // Stops the simulator from inside the modal loop. The dialog has to close by itself within
        // the wait, before runService would close it.
        m_rig->sim.stop();
        QTRY_VERIFY_WITH_TIMEOUT(!m_rig->window.service()->serviceDialog(), 5000);
    }));
    QTRY_COMPARE(m_rig->boxes.lastText(),
                 QStringLiteral("The device on %1 went away (unplugged?)").arg(m_rig->sim.linkName()));
    QVERIFY(!m_rig->window.session()->isConnected());
}

// AIS Test closes the service dialog and runs the test between the
// router's switch commands, with the forwarded traffic in its table.
void tst_ServiceWindow::aisTest()
{
    QVERIFY(connectRouter());
    bool switchedOn = false;
    bool rowsShown = false;
    QTimer poll;
    poll.setInterval(10);
    // A second timer for the AIS dialog, as runService looks just for the service dialog and has
    // stopped its own timer by then. It is started before runService because it has to fire in the
    // AIS dialog's modal loop.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        const QPointer<AisTestDialog> dialog = m_rig->window.service()->aisTestDialog();
        if (!dialog || !dialog->isVisible())
            return;
        poll.stop();
        // Results go into flags that are checked after the dialogs have closed. A failing check in
        // here would return before done() and leave the test stuck in the open dialog.
        switchedOn = QTest::qWaitFor([&] { return m_rig->sim.isAisTestOn(); }, 2000);
        auto *table = dialog->findChild<QTableWidget *>("ais_table");
        // The table is a child of the dialog, so the guarded pointer is tested first; once the
        // dialog is gone, the wait ends without touching the table.
        rowsShown = QTest::qWaitFor([&] { return !dialog || table->rowCount() > 0; }, 8000);
        if (dialog)
            dialog->done(0);
    });
    poll.start();
    QVERIFY(runService([](ServiceDialog *dialog) {
        dialog->findChild<QPushButton *>("pushButton_AisTest")->click();
    }));
    QVERIFY(switchedOn);
    QVERIFY(rowsShown);
    QVERIFY(!m_rig->window.service()->aisTestDialog());
    // Closing the dialog sends the switch-off command, which takes a moment to reach the router.
    // With the switch-on that makes the two $KRATM lines counted below.
    QTRY_VERIFY(!m_rig->sim.isAisTestOn());
    QCOMPARE(heard("$KRATM").size(), 2);
}

QTEST_MAIN(tst_ServiceWindow)
#include "tst_servicewindow.moc"
