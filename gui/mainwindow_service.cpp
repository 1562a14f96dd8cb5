// The hidden service dialog: opened with Control held on the logo, wired to
// the window and the link only while it runs; and the lock indicator, the
// password and mode commands it leads to.
#include "gui/mainwindow.h"

#include "dialogs/aistestdialog.h"
#include "service/enterpassworddialog.h"
#include "model/gates.h"
#include "widgets/keystate.h"
#include "protocol/krsentences.h"
#include "protocol/nmeaserialport.h"
#include "gui/openwindows.h"
#include "widgets/clickablelabel.h"
#include "service/servicedialog.h"
#include "protocol/servicesentences.h"
#include "widgets/statusarea.h"

#include <QMessageBox>

ServiceDialog *MainWindow::serviceDialog() const
{
    return serviceDlg;
}

void MainWindow::slotServiceClicked()
{
    if (!KeyState::leftControlDown() || !connected)
        return;
    if (!versionKnown) {
        runMessageBox(QMessageBox::Warning, tr("Service"), tr("Unknown Router firmware version."), QMessageBox::Ok);
        return;
    }
    if (!Gates::reaches(firmwareMajor, firmwareMinor, Gates::ServiceFunctions)) {
        runMessageBox(QMessageBox::Warning, tr("Service"),
                      tr("Service functions support Router firmware version 3.0 or higher."), QMessageBox::Ok);
        return;
    }
    if (!link)
        return;
    if (!serviceDlg) {
        serviceDlg = new ServiceDialog(scale, this);
        serviceDlg->setWindowFlags(serviceDlg->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    }
    serviceDlg->setFirmwareImage(&firmwareImage);
    serviceDlg->setVersion(firmwareMajor, firmwareMinor);
    serviceDlg->setLockStatus(routerLocked, lockCode, true);
    wireServiceDialog();
    link->sendCommand(KR::line(KR::Sentence::ChipIdentity));
    serviceDlg->startStatusPolling();

    const QPointer<ServiceDialog> dialog = serviceDlg;
    const int result = dialog->exec();
    // A lost connection has closed it already.
    if (!dialog || dialog != serviceDlg)
        return;
    closeServiceDialog();
    if (result == ServiceDialog::AisTestResult)
        runAisTest();
}

// The router forwards its AIS traffic only between the two switch commands;
// every store, vessel and count goes with the dialog when it closes.
void MainWindow::runAisTest()
{
    if (!connected || !link)
        return;
    link->sendCommand(KR::compose(KR::Sentence::AisTest, KR::Direction::ToRouter, QStringLiteral("ON")));
    const QPointer<AisTestDialog> dialog = new AisTestDialog(scale, this);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    aisTestDlg = dialog;
    aisConnections = {
        connect(link, &NmeaSerialPort::signalKRAISMessage, dialog, &AisTestDialog::slotAISMessage),
        connect(link, &NmeaSerialPort::signalKRAISPosition, dialog, &AisTestDialog::slotAISPosition),
    };
    dialog->exec();
    // A lost connection has closed it already.
    if (!dialog || dialog != aisTestDlg)
        return;
    closeAisTest();
    if (link)
        link->sendCommand(KR::compose(KR::Sentence::AisTest, KR::Direction::ToRouter, QStringLiteral("OFF")));
}

AisTestDialog *MainWindow::aisTestDialog() const
{
    return aisTestDlg;
}

void MainWindow::closeAisTest()
{
    OpenWindow::unwire(aisConnections);
    OpenWindow::close(aisTestDlg);
}

void MainWindow::wireServiceDialog()
{
    ServiceDialog *d = serviceDlg;
    serviceConnections = {
        connect(d, &ServiceDialog::startFirmwareUpdate, this, &MainWindow::slotStartFirmwareUpdate),
        connect(d, &ServiceDialog::signalRequestStatusErrors, this, &MainWindow::slotRequestStatusErrors),
        connect(d, &ServiceDialog::signalClearStatusErrors, this, &MainWindow::slotClearStatusErrors),
        connect(link, &NmeaSerialPort::signalKRStatusErrors, d, &ServiceDialog::slotStatusErrors),
        connect(link, &NmeaSerialPort::signalKRSerial, d, &ServiceDialog::slotKRSerial),
        connect(d, &ServiceDialog::signalSendLockPassword, this, &MainWindow::slotSendLockPassword),
        connect(d, &ServiceDialog::signalSendUnlockPassword, this, &MainWindow::slotSendUnlockPassword),
        // Queued: these answers open a message box, a nested loop the link
        // must not be inside of.
        connect(link, &NmeaSerialPort::signalKRSetPasswordAnswer, d, &ServiceDialog::slotKRSetPasswordAnswer,
                Qt::QueuedConnection),
        connect(d, &ServiceDialog::signalSendRemovePassword, this, &MainWindow::slotSendRemovePassword),
        connect(d, &ServiceDialog::signalSendViewPassword, this, &MainWindow::slotKRViewPassword),
        connect(link, &NmeaSerialPort::signalKRSendPassword, d, &ServiceDialog::slotKRLookPassword,
                Qt::QueuedConnection),
        connect(d, &ServiceDialog::signalSendMode, this, &MainWindow::slotSendMode),
    };
}

void MainWindow::closeServiceDialog()
{
    OpenWindow::unwire(serviceConnections);
    OpenWindow::close(serviceDlg);
}

void MainWindow::slotRequestStatusErrors(uint port)
{
    if (connected && link)
        link->sendCommand(KRService::statusRequest(port));
}

void MainWindow::slotClearStatusErrors()
{
    if (connected && link)
        link->sendCommand(KR::line(KR::Sentence::StatusClear));
}

void MainWindow::sendTextCommand(KR::Sentence sentence, const QString &text)
{
    if (connected && link)
        link->sendCommand(KR::compose(sentence, KR::Direction::ToRouter, text));
}

void MainWindow::slotSendLockPassword(QString password)
{
    sendTextCommand(KR::Sentence::PasswordSet, password);
}

void MainWindow::slotSendUnlockPassword(QString password)
{
    sendTextCommand(KR::Sentence::Unlock, password);
}

void MainWindow::slotSendRemovePassword()
{
    if (connected && link)
        link->sendCommand(KR::line(KR::Sentence::PasswordDelete));
}

void MainWindow::slotKRViewPassword()
{
    if (connected && link)
        link->sendCommand(KR::line(KR::Sentence::PasswordView));
}

void MainWindow::slotSendMode(QString mode)
{
    sendTextCommand(KR::Sentence::Mode, mode);
}

void MainWindow::slotLockClicked()
{
    if (!connected || !routerLocked || !link)
        return;
    if (lockCode != 0) {
        // The indicator follows when the router reports its new status.
        link->sendCommand(KR::line(KR::Sentence::LogOut));
        return;
    }
    const QPointer<EnterPasswordDialog> dialog = new EnterPasswordDialog(scale, this);
    unlockDialog = dialog;
    const int result = dialog->exec();
    // A lost connection deletes it.
    if (!dialog)
        return;
    const QString password = dialog->password();
    delete dialog;
    if (result == QDialog::Accepted)
        slotSendUnlockPassword(password);
}
