// Connecting to the router, the outcomes of an attempt, the identity labels
// and the teardown that every ending of a connection goes through.
#include "gui/mainwindow.h"

#include "service/enterpassworddialog.h"
#include "protocol/krsentences.h"
#include "protocol/nmeaserialport.h"
#include "widgets/palette.h"
#include "protocol/portlist.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/rightclickbutton.h"
#include "service/servicedialog.h"
#include "widgets/statusarea.h"
#include "dialogs/waitsavedialog.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>

#include <utility>

// Lists the ports anew and keeps the choice. selectedPort() returns a copy, so the name outlives
// the clearing of the box.
void MainWindow::slotRescanPorts()
{
    selectPort(selectedPort());
}

// The item's data holds the bare port name, while its text is the longer label. With an empty list
// the result is an empty string.
QString MainWindow::selectedPort() const
{
    return m_comboBoxConnectPort->currentData().toString();
}

// Rebuilds the list from the ports present now and selects the named one. If that port is gone,
// findData() gives -1 and the first entry is taken: with ports A and B listed, asking for C
// selects A.
void MainWindow::selectPort(const QString &name)
{
    m_comboBoxConnectPort->clear();
    const QList<PortList::Port> ports = PortList::availablePorts();
    // The list is wider than the box: a device's facts follow its name.
    for (const PortList::Port &port : ports)
        m_comboBoxConnectPort->addItem(port.label(), port.name);
    // Widens only the drop-down, not the box. qMax keeps a negative hint, as a view without
    // content may give, from reaching setMinimumWidth().
    m_comboBoxConnectPort->view()->setMinimumWidth(qMax(0, m_comboBoxConnectPort->view()->sizeHintForColumn(0)));
    m_pushButtonConnect->setEnabled(!ports.isEmpty());
    const int index = m_comboBoxConnectPort->findData(name);
    m_comboBoxConnectPort->setCurrentIndex(index < 0 ? 0 : index);
}

// One slot for both directions. Connected, it asks and then only sends the disconnect command; the
// teardown waits for the link's signalKRSendDisconnect. Otherwise it starts an attempt, whose
// outcome arrives later through the signals wired in connectPortSignals().
void MainWindow::slotConnectPort()
{
    if (m_connected) {
        const int answer = runMessageBox(QMessageBox::Question, tr("KL-9 Router"),
                                         tr("Are you sure want disconnected from the KL-9 Router? If you will "
                                            "disconnect, router load all rules from the internal memory."),
                                         QMessageBox::Ok | QMessageBox::Cancel, unstoredChangesText());
        // The link may have ended while the question was open.
        if (answer == QMessageBox::Ok && m_link)
            m_link->sendCommand(KR::line(KR::Sentence::Disconnect));
        return;
    }
    // A link without m_connected is an attempt still under way. Going on would overwrite the
    // pointer and leave the first engine running with no one to close it.
    if (m_link)
        return;

    m_link = new NmeaSerialPort;
    m_pushButtonConnect->setEnabled(false);
    // Wired before openPort(), so that nothing the link emits while opening is missed.
    connectPortSignals();

    m_connectProgress = new QProgressDialog(tr("Connecting KL-9...") + QString(7, QLatin1Char(' ')), QString(),
                                          0, 100, this, Qt::Popup);
    // No button cancels the attempt: it ends by being established, refused as busy, timed out or
    // failing to open, and closeProgress() takes the dialog away in each case.
    m_connectProgress->setCancelButton(nullptr);
    QPalette palette = m_connectProgress->palette();
    palette.setColor(QPalette::Window, Palette::ConnectCyan);
    palette.setColor(QPalette::Button, Qt::white);
    m_connectProgress->setPalette(palette);
    m_connectProgress->setAutoFillBackground(true);
    m_connectProgress->setValue(0);
    // Shows the dialog at once; by default QProgressDialog waits some seconds before it appears.
    m_connectProgress->setMinimumDuration(0);
    QFont progressFont = m_connectProgress->font();
    progressFont.setPointSize(8);
    m_connectProgress->setFont(progressFont);
    connect(m_link, &NmeaSerialPort::signalKRConnectionProgress, this, &MainWindow::slotProgress);
    m_connectProgress->setWindowModality(Qt::WindowModal);
    m_connectProgress->show();

    m_link->openPort(selectedPort());
}

void MainWindow::slotProgress(int value)
{
    // Null once closeProgress() has run. On a modal dialog setValue() also processes pending
    // events, so a queued outcome can run, and close this dialog, inside this very call.
    if (m_connectProgress)
        m_connectProgress->setValue(value);
}

// Wires a new link to the window and resets what belongs to one connection. The attempt's
// outcomes, the save results and the lock status are queued, so their slots, which may open
// message boxes or end the connection, run after the emitting code has returned. The rule, name
// and speed signals are direct and are handled as they are emitted.
void MainWindow::connectPortSignals()
{
    connect(m_link, &NmeaSerialPort::signalErrorOpenPort, this, &MainWindow::slotErrorOpenPort, Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRTimeOutConnect, this, &MainWindow::slotTimeOutConnectPort,
            Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRBusy, this, &MainWindow::slotConnectBusy, Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRConnect, this, &MainWindow::slotConnectEstablish, Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRNewRule, this, &MainWindow::slotKRNewRule);
    connect(m_link, &NmeaSerialPort::signalKRNewFilterMask, this, &MainWindow::slotKRNewFilterMask);
    connect(m_link, &NmeaSerialPort::signalKRNewHdr, this, &MainWindow::slotKRNewHdr);
    connect(m_link, &NmeaSerialPort::signalKRNewFilterStr, this, &MainWindow::slotKRNewFilterStr);
    connect(m_link, &NmeaSerialPort::signalKRNewPortName, this, &MainWindow::slotKRNewPortName);
    connect(m_link, &NmeaSerialPort::signalKRNewPortSpeed, this, &MainWindow::slotKRNewPortSpeed);
    connect(m_link, &NmeaSerialPort::signalKRUpdateKRData, this, &MainWindow::slotKRUpdateKRData, Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRSaveEepromOk, this, &MainWindow::slotKRSaveToEepromOk,
            Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRSaveEepromError, this, &MainWindow::slotKRSaveToEepromError,
            Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalKRSendDisconnect, this, &MainWindow::slotKRSendDisconnect);
    connect(m_link, &NmeaSerialPort::signalKRVersion, this, &MainWindow::slotKRVersion);
    connect(m_link, &NmeaSerialPort::signalKRErrorsCode, this, &MainWindow::slotKRErrorsCode);
    connect(m_link, &NmeaSerialPort::signalKRMode, this, &MainWindow::slotKRMode);
    connect(m_link, &NmeaSerialPort::signalKRPortView, this, &MainWindow::slotKRPortView);
    connect(m_link, &NmeaSerialPort::signalNMEA_receive, this, &MainWindow::slotNMEAReceive);
    connect(m_link, &NmeaSerialPort::signalKRLockStatus, this, &MainWindow::slotKRLockStatus, Qt::QueuedConnection);
    connect(m_link, &NmeaSerialPort::signalCommandCRSError, this, &MainWindow::slotCRSError);
    connect(m_link, &NmeaSerialPort::signalKRUsedFlashBank, this, &MainWindow::slotUsedFlashBank);
    // With the window as context object, the link's disconnect(this) in resetConnection() cuts
    // this lambda off too.
    connect(m_link, &NmeaSerialPort::signalKRNMEA_receive, this, [this] { m_routerHeardAtMs = m_linkClock.elapsed(); });
    m_uploadOutAtMs = -1;

    m_monitorTimer.start();
    // Cleared so that the first lock report of the new link is not taken for a refused unlock by
    // slotKRLockStatus().
    m_routerLocked = false;
    m_lockCode = 0;
    m_status->setLockView(false, false);
}

bool MainWindow::fromCurrentLink() const
{
    // Queued signals of an engine that has already been torn down are stale.
    return m_link && (!sender() || sender() == m_link);
}

// Used on success as well as on every ending, so it must work with the dialog or the link already
// gone.
void MainWindow::closeProgress()
{
    if (m_link)
        disconnect(m_link, &NmeaSerialPort::signalKRConnectionProgress, this, &MainWindow::slotProgress);
    if (m_connectProgress) {
        m_connectProgress->hide();
        m_connectProgress->close();
        // Deleted later, not here: this may run from within the dialog's own setValue(), which
        // still needs the object when it returns.
        m_connectProgress->deleteLater();
        m_connectProgress = nullptr;
    }
}

// Turns a finished attempt into a live connection: the controls switch to their connected state,
// the identity labels are filled and the rules download starts.
void MainWindow::slotConnectEstablish(uchar port)
{
    if (!fromCurrentLink())
        return;
    closeProgress();
    m_pushButtonConnect->setText(tr("Disconnect"));
    m_pushButtonConnect->setEnabled(true);
    m_viewCode = ViewCode::nothing();
    m_connected = true;
    m_comboBoxConnectPort->setEnabled(false);
    m_pushButtonRescanPorts->setEnabled(false);
    m_surveyAction->setEnabled(true);

    m_label3->setText(tr("KL-9 Router:"));
    m_labelKr40Status->setText(tr("Connected"));
    m_labelKr40Port->setText(tr("Port:%1").arg(port));
    // The version and mode signals are direct while this slot is queued, so both may have come in
    // earlier. What was stored then is shown now.
    if (m_versionKnown)
        m_labelFirmwareVersion->setText(tr("fw: v.%1.%2").arg(m_firmwareMajor).arg(m_firmwareMinor));
    if (m_modeKnown)
        m_labelFirmwareMode->setText(tr("mode: %1").arg(m_modeText));

    startDownload();
    // Drops the checksum errors counted before this point. m_connected is already true here, which
    // showCrsErrors() needs to write a number.
    m_crsErrorCount = 0;
    showCrsErrors();
}

// Stores the version at any time but shows it only once connected; slotConnectEstablish() shows
// one that came earlier.
void MainWindow::slotKRVersion(uint msb, uint lsb)
{
    m_versionKnown = true;
    m_firmwareMajor = msb;
    m_firmwareMinor = lsb;
    if (m_connected)
        m_labelFirmwareVersion->setText(tr("fw: v.%1.%2").arg(m_firmwareMajor).arg(m_firmwareMinor));
}

void MainWindow::slotKRMode(QString mode)
{
    m_modeKnown = true;
    m_modeText = mode;
    m_labelFirmwareMode->setText(tr("mode: %1").arg(m_modeText));
}

void MainWindow::slotKRErrorsCode(uint kr_error_code, uint)
{
    // At least four hex digits, padded with zeros: 26 shows as s:001a.
    m_labelKr40Errors->setText(tr("s:%1").arg(kr_error_code, 4, 16, QLatin1Char('0')));
}

void MainWindow::slotKRLockStatus(bool locked, uchar code)
{
    if (!fromCurrentLink())
        return;
    // Read before the fields are overwritten. Two reports in a row of locked with code 0 bring the
    // warning below; a single one does not. With the service dialog open, the report goes there
    // instead and no box appears.
    const bool wasRefused = m_routerLocked && m_lockCode == 0;
    m_routerLocked = locked;
    m_lockCode = code;
    m_status->setLockView(locked, code == 0);
    if (m_serviceDlg) {
        m_serviceDlg->setLockStatus(locked, code, false);
        return;
    }
    // Still locked after an unlock attempt.
    if (wasRefused && locked && code == 0)
        runMessageBox(QMessageBox::Warning, tr("Unlock KL-9"), tr("Wrong Unlock Password"), QMessageBox::Ok);
}

void MainWindow::slotCRSError()
{
    // The count stops at 100000: 99999 still passes the test and is raised once more, after which
    // errors change nothing.
    if (m_crsErrorCount > 99999)
        return;
    ++m_crsErrorCount;
    showCrsErrors();
}

// Brings the counter's labels in line with m_crsErrorCount and m_connected, so call it after
// changing either. At zero both labels are hidden.
void MainWindow::showCrsErrors()
{
    QLabel *count = m_status->crsErrorsCountLabel();
    count->setText(m_connected ? QString::number(m_crsErrorCount) : QString());
    const bool any = m_crsErrorCount != 0;
    // A flood of bad checksums must not restyle the label for every line.
    const QString style = any ? QStringLiteral("QLabel{color: red}") : QStringLiteral("QLabel{color: default}");
    if (count->styleSheet() != style)
        count->setStyleSheet(style);
    count->setVisible(any);
    m_status->crsLabel()->setVisible(any);
}

// Clears what the window shows and remembers of a connection, but leaves the link open and
// m_connected as it is; endConnection() and returnToIdle() see to those.
void MainWindow::resetConnection()
{
    // First, so that nothing the link emits from here on, closing included, can refill what is
    // cleared below.
    if (m_link)
        m_link->disconnect(this);
    m_pushButtonConnect->setText(tr("Connect"));

    m_monitorTimer.stop();
    m_downloadTimer.stop();
    m_downloadAttempt = 0;
    m_pendingLines.clear();
    m_status->monitorList()->clear();
    stopRecording();

    m_viewCode = ViewCode::nothing();
    applyViewStyling(m_viewCode);

    m_status->receivePortLabel()->clear();
    for (QLabel *label : {m_label3, m_labelKr40Status, m_labelKr40Port, m_labelFirmwareVersion, m_labelFirmwareMode,
                          m_labelKr40Errors, m_labelKr40FlashPage})
        label->clear();

    m_versionKnown = false;
    m_routerLocked = false;
    m_lockCode = 0;
    m_status->setLockView(false, false);
    // Without a link there are no stored rules to compare the board with.
    setStoredRules(std::nullopt);
}

// Every ending of a connection goes through here, so none can leave a window
// behind that belongs to it (the wait window of a save blocks all others):
// they close, the board resets, the user reads why when there is a reason,
// and the window goes idle.
void MainWindow::endConnection(const QString &reason, const QString &informative)
{
    QString told = informative;
    // Asked before resetConnection() and returnToIdle() clear the state it depends on. An empty
    // reason is a disconnect that went as planned and gets no such notice.
    if (!reason.isEmpty() && m_connected && routerMayRunPartialRules()) {
        m_partialRulesPort = selectedPort();
        told += tr("\n\nThe link was lost during an upload: the router may run part of the new rules until it is "
                   "disconnected or restarted. Connect again to restore its stored rules.");
    }
    closeProgress();
    delete m_waitSaveDialog;
    closeServiceDialog();
    closeAisTest();
    closeSurvey();
    stopFirmwareUpdate();
    delete m_messageBox;
    delete m_unlockDialog;
    resetConnection();
    if (m_link)
        m_link->closePort();
    m_pushButtonConnect->setEnabled(true);
    // The upload notice starts with two line breaks to part it from the text before it; trimmed()
    // removes them when there was none.
    if (!reason.isEmpty())
        showComPortWarning(reason, told.trimmed());
    returnToIdle();
}

// What every ending of a connection leaves behind: an idle window, ready to
// connect again, and the engine on its way out.
void MainWindow::returnToIdle()
{
    m_pushButtonConnect->setEnabled(true);
    m_connected = false;
    m_modeKnown = false;
    if (m_link) {
        // Not a plain delete: slotKRSendDisconnect() is connected directly, so this can run inside
        // a signal of the link, which must survive until that emission returns.
        m_link->deleteLater();
        m_link = nullptr;
    }
    m_comboBoxConnectPort->setEnabled(true);
    m_pushButtonRescanPorts->setEnabled(true);
    m_pushButtonSaveEeprom->setEnabled(false);
    m_surveyAction->setEnabled(false);
    m_crsErrorCount = 0;
    // After m_connected is false, so the count's text is emptied as well as hidden.
    showCrsErrors();
}

void MainWindow::showComPortWarning(const QString &text, const QString &informative)
{
    QMessageBox box(QMessageBox::Warning, tr("COM Port"), text, QMessageBox::Ok, this);
    box.setInformativeText(informative);
    box.exec();
}

void MainWindow::slotErrorOpenPort()
{
    if (!fromCurrentLink())
        return;
    m_link->closePort();

    // The error is read before endConnection(), since returnToIdle() lets go of the link and nulls
    // the pointer.
    QString reason = m_link->openErrorString();
    if (m_link->openErrorIsPermission())
        reason += QLatin1Char('\n') + PortList::permissionHint(selectedPort());
    endConnection(tr("Error open COM port"), reason);
}

void MainWindow::slotConnectBusy()
{
    if (!fromCurrentLink())
        return;
    endConnection(tr("KL-9 Router Busy another Control programm"));
}

void MainWindow::slotTimeOutConnectPort()
{
    if (!fromCurrentLink())
        return;
    endConnection(tr("Connection timeout"), NmeaSerialPort::timeoutReasonText(m_link->timeoutReason()));
}

// The link reports the disconnect as sent. The connection ends without a reason, so without a
// warning, and then either a new attempt starts or the failure of a download is told.
void MainWindow::slotKRSendDisconnect()
{
    if (!fromCurrentLink())
        return;
    // Taken and emptied in one step, so a later disconnect does not tell the same failure again.
    const QString failure = std::exchange(m_downloadFailure, QString());
    endConnection();
    // The flag is used up here, so one request gives one reconnect. It goes before the failure
    // text, which is then dropped unseen.
    if (std::exchange(m_reconnectAfterDisconnect, false)) {
        // A send tick on: a port opened again at once sets the scan's first
        // speed under the disconnect, which may still be on its way.
        QTimer::singleShot(NmeaSerialPort::SendPeriodMs, this, &MainWindow::slotConnectPort);
        return;
    }
    if (failure.isEmpty())
        return;
    QMessageBox box(QMessageBox::Warning, tr("KL-9 Router"), tr("The rules download from the router is incomplete"),
                    QMessageBox::Ok, this);
    box.setInformativeText(failure);
    box.exec();
}
