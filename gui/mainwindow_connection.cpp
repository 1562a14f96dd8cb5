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

void MainWindow::slotRescanPorts()
{
    selectPort(selectedPort());
}

QString MainWindow::selectedPort() const
{
    return comboBox_connect_port->currentData().toString();
}

void MainWindow::selectPort(const QString &name)
{
    comboBox_connect_port->clear();
    const QList<PortList::Port> ports = PortList::availablePorts();
    // The list is wider than the box: a device's facts follow its name.
    for (const PortList::Port &port : ports)
        comboBox_connect_port->addItem(port.label(), port.name);
    comboBox_connect_port->view()->setMinimumWidth(qMax(0, comboBox_connect_port->view()->sizeHintForColumn(0)));
    pushButton_connect->setEnabled(!ports.isEmpty());
    const int index = comboBox_connect_port->findData(name);
    comboBox_connect_port->setCurrentIndex(index < 0 ? 0 : index);
}

void MainWindow::slotConnectPort()
{
    if (connected) {
        const int answer = runMessageBox(QMessageBox::Question, tr("KL-9 Router"),
                                         tr("Are you sure want disconnected from the KL-9 Router? If you will "
                                            "disconnect, router load all rules from the internal memory."),
                                         QMessageBox::Ok | QMessageBox::Cancel, unstoredChangesText());
        // The link may have ended while the question was open.
        if (answer == QMessageBox::Ok && link)
            link->sendCommand(KR::line(KR::Sentence::Disconnect));
        return;
    }
    if (link)
        return;

    link = new NmeaSerialPort;
    pushButton_connect->setEnabled(false);
    connectPortSignals();

    connectProgress = new QProgressDialog(tr("Connecting KL-9...") + QString(7, QLatin1Char(' ')), QString(),
                                          0, 100, this, Qt::Popup);
    connectProgress->setCancelButton(nullptr);
    QPalette palette = connectProgress->palette();
    palette.setColor(QPalette::Window, Palette::ConnectCyan);
    palette.setColor(QPalette::Button, Qt::white);
    connectProgress->setPalette(palette);
    connectProgress->setAutoFillBackground(true);
    connectProgress->setValue(0);
    connectProgress->setMinimumDuration(0);
    QFont progressFont = connectProgress->font();
    progressFont.setPointSize(8);
    connectProgress->setFont(progressFont);
    connect(link, &NmeaSerialPort::signalKRConnectionProgress, this, &MainWindow::slotProgress);
    connectProgress->setWindowModality(Qt::WindowModal);
    connectProgress->show();

    link->openPort(selectedPort());
}

void MainWindow::slotProgress(int value)
{
    if (connectProgress)
        connectProgress->setValue(value);
}

void MainWindow::connectPortSignals()
{
    connect(link, &NmeaSerialPort::signalErrorOpenPort, this, &MainWindow::slotErrorOpenPort, Qt::QueuedConnection);
    connect(link, &NmeaSerialPort::signalKRTimeOutConnect, this, &MainWindow::slotTimeOutConnectPort,
            Qt::QueuedConnection);
    connect(link, &NmeaSerialPort::signalKRBusy, this, &MainWindow::slotConnectBusy, Qt::QueuedConnection);
    connect(link, &NmeaSerialPort::signalKRConnect, this, &MainWindow::slotConnectEstablish, Qt::QueuedConnection);
    connect(link, &NmeaSerialPort::signalKRNewRule, this, &MainWindow::slotKRNewRule);
    connect(link, &NmeaSerialPort::signalKRNewFilterMask, this, &MainWindow::slotKRNewFilterMask);
    connect(link, &NmeaSerialPort::signalKRNewHdr, this, &MainWindow::slotKRNewHdr);
    connect(link, &NmeaSerialPort::signalKRNewFilterStr, this, &MainWindow::slotKRNewFilterStr);
    connect(link, &NmeaSerialPort::signalKRNewPortName, this, &MainWindow::slotKRNewPortName);
    connect(link, &NmeaSerialPort::signalKRNewPortSpeed, this, &MainWindow::slotKRNewPortSpeed);
    connect(link, &NmeaSerialPort::signalKRUpdateKRData, this, &MainWindow::slotKRUpdateKRData, Qt::QueuedConnection);
    connect(link, &NmeaSerialPort::signalKRSaveEepromOk, this, &MainWindow::slotKRSaveToEepromOk,
            Qt::QueuedConnection);
    connect(link, &NmeaSerialPort::signalKRSaveEepromError, this, &MainWindow::slotKRSaveToEepromError,
            Qt::QueuedConnection);
    connect(link, &NmeaSerialPort::signalKRSendDisconnect, this, &MainWindow::slotKRSendDisconnect);
    connect(link, &NmeaSerialPort::signalKRVersion, this, &MainWindow::slotKRVersion);
    connect(link, &NmeaSerialPort::signalKRErrorsCode, this, &MainWindow::slotKRErrorsCode);
    connect(link, &NmeaSerialPort::signalKRMode, this, &MainWindow::slotKRMode);
    connect(link, &NmeaSerialPort::signalKRPortView, this, &MainWindow::slotKRPortView);
    connect(link, &NmeaSerialPort::signalNMEA_receive, this, &MainWindow::slotNMEAReceive);
    connect(link, &NmeaSerialPort::signalKRLockStatus, this, &MainWindow::slotKRLockStatus, Qt::QueuedConnection);
    connect(link, &NmeaSerialPort::signalCommandCRSError, this, &MainWindow::slotCRSError);
    connect(link, &NmeaSerialPort::signalKRUsedFlashBank, this, &MainWindow::slotUsedFlashBank);
    connect(link, &NmeaSerialPort::signalKRNMEA_receive, this, [this] { routerHeardAtMs = linkClock.elapsed(); });
    uploadOutAtMs = -1;

    monitorTimer.start();
    routerLocked = false;
    lockCode = 0;
    status->setLockView(false, false);
}

bool MainWindow::fromCurrentLink() const
{
    // Queued signals of an engine that has already been torn down are stale.
    return link && (!sender() || sender() == link);
}

void MainWindow::closeProgress()
{
    if (link)
        disconnect(link, &NmeaSerialPort::signalKRConnectionProgress, this, &MainWindow::slotProgress);
    if (connectProgress) {
        connectProgress->hide();
        connectProgress->close();
        connectProgress->deleteLater();
        connectProgress = nullptr;
    }
}

void MainWindow::slotConnectEstablish(uchar port)
{
    if (!fromCurrentLink())
        return;
    closeProgress();
    pushButton_connect->setText(tr("Disconnect"));
    pushButton_connect->setEnabled(true);
    viewCode = ViewCode::nothing();
    connected = true;
    comboBox_connect_port->setEnabled(false);
    pushButton_rescan_ports->setEnabled(false);
    surveyAction->setEnabled(true);

    label_3->setText(tr("KL-9 Router:"));
    label_kr40_status->setText(tr("Connected"));
    label_kr40_port->setText(tr("Port:%1").arg(port));
    if (versionKnown)
        label_firmware_version->setText(tr("fw: v.%1.%2").arg(firmwareMajor).arg(firmwareMinor));
    if (modeKnown)
        label_firmware_mode->setText(tr("mode: %1").arg(modeText));

    startDownload();
    crsErrorCount = 0;
    showCrsErrors();
}

void MainWindow::slotKRVersion(uint msb, uint lsb)
{
    versionKnown = true;
    firmwareMajor = msb;
    firmwareMinor = lsb;
    if (connected)
        label_firmware_version->setText(tr("fw: v.%1.%2").arg(firmwareMajor).arg(firmwareMinor));
}

void MainWindow::slotKRMode(QString mode)
{
    modeKnown = true;
    modeText = mode;
    label_firmware_mode->setText(tr("mode: %1").arg(modeText));
}

void MainWindow::slotKRErrorsCode(uint kr_error_code, uint)
{
    label_kr40_errors->setText(tr("s:%1").arg(kr_error_code, 4, 16, QLatin1Char('0')));
}

void MainWindow::slotKRLockStatus(bool locked, uchar code)
{
    if (!fromCurrentLink())
        return;
    const bool wasRefused = routerLocked && lockCode == 0;
    routerLocked = locked;
    lockCode = code;
    status->setLockView(locked, code == 0);
    if (serviceDlg) {
        serviceDlg->setLockStatus(locked, code, false);
        return;
    }
    // Still locked after an unlock attempt.
    if (wasRefused && locked && code == 0)
        runMessageBox(QMessageBox::Warning, tr("Unlock KL-9"), tr("Wrong Unlock Password"), QMessageBox::Ok);
}

void MainWindow::slotCRSError()
{
    if (crsErrorCount > 99999)
        return;
    ++crsErrorCount;
    showCrsErrors();
}

void MainWindow::showCrsErrors()
{
    QLabel *count = status->crsErrorsCountLabel();
    count->setText(connected ? QString::number(crsErrorCount) : QString());
    const bool any = crsErrorCount != 0;
    // A flood of bad checksums must not restyle the label for every line.
    const QString style = any ? QStringLiteral("QLabel{color: red}") : QStringLiteral("QLabel{color: default}");
    if (count->styleSheet() != style)
        count->setStyleSheet(style);
    count->setVisible(any);
    status->crsLabel()->setVisible(any);
}

void MainWindow::resetConnection()
{
    if (link)
        link->disconnect(this);
    pushButton_connect->setText(tr("Connect"));

    monitorTimer.stop();
    downloadTimer.stop();
    downloadAttempt = 0;
    pendingLines.clear();
    status->monitorList()->clear();
    stopRecording();

    viewCode = ViewCode::nothing();
    applyViewStyling(viewCode);

    status->receivePortLabel()->clear();
    for (QLabel *label : {label_3, label_kr40_status, label_kr40_port, label_firmware_version, label_firmware_mode,
                          label_kr40_errors, label_kr40_flash_page})
        label->clear();

    versionKnown = false;
    routerLocked = false;
    lockCode = 0;
    status->setLockView(false, false);
    setStoredRules(std::nullopt);
}

// Every ending of a connection goes through here, so none can leave a window
// behind that belongs to it (the wait window of a save blocks all others):
// they close, the board resets, the user reads why when there is a reason,
// and the window goes idle.
void MainWindow::endConnection(const QString &reason, const QString &informative)
{
    QString told = informative;
    if (!reason.isEmpty() && connected && routerMayRunPartialRules()) {
        partialRulesPort = selectedPort();
        told += tr("\n\nThe link was lost during an upload: the router may run part of the new rules until it is "
                   "disconnected or restarted. Connect again to restore its stored rules.");
    }
    closeProgress();
    delete waitSaveDialog;
    closeServiceDialog();
    closeAisTest();
    closeSurvey();
    stopFirmwareUpdate();
    delete messageBox;
    delete unlockDialog;
    resetConnection();
    if (link)
        link->closePort();
    pushButton_connect->setEnabled(true);
    if (!reason.isEmpty())
        showComPortWarning(reason, told.trimmed());
    returnToIdle();
}

// What every ending of a connection leaves behind: an idle window, ready to
// connect again, and the engine on its way out.
void MainWindow::returnToIdle()
{
    pushButton_connect->setEnabled(true);
    connected = false;
    modeKnown = false;
    if (link) {
        link->deleteLater();
        link = nullptr;
    }
    comboBox_connect_port->setEnabled(true);
    pushButton_rescan_ports->setEnabled(true);
    pushButton_SaveEEPROM->setEnabled(false);
    surveyAction->setEnabled(false);
    crsErrorCount = 0;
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
    link->closePort();

    QString reason = link->openErrorString();
    if (link->openErrorIsPermission())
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
    endConnection(tr("Connection timeout"), NmeaSerialPort::timeoutReasonText(link->timeoutReason()));
}

void MainWindow::slotKRSendDisconnect()
{
    if (!fromCurrentLink())
        return;
    const QString failure = std::exchange(downloadFailure, QString());
    endConnection();
    if (std::exchange(reconnectAfterDisconnect, false)) {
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
