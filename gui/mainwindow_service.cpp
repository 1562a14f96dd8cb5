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

// Runs the service dialog, the AIS test and the password prompt, and turns what the user does
// there into router commands. slotServiceClicked() checks the connection and firmware, wires the
// dialog, runs it and takes it down again; a result of AisTestResult then leads on to
// runAisTest(). Each exec() is a nested event loop in which the connection can end and the dialog
// with it, so a guarded pointer is checked before anything is done afterwards. The command slots
// check the connection themselves and drop the command without one.
ServiceDialog *MainWindow::serviceDialog() const
{
    return m_serviceDlg;
}

void MainWindow::slotServiceClicked()
{
    if (!KeyState::leftControlDown() || !m_connected)
        return;
    // The version numbers mean something only once this flag is set, so it is checked before they
    // are compared.
    if (!m_versionKnown) {
        runMessageBox(QMessageBox::Warning, tr("Service"), tr("Unknown Router firmware version."), QMessageBox::Ok);
        return;
    }
    if (!Gates::reaches(m_firmwareMajor, m_firmwareMinor, Gates::ServiceFunctions)) {
        runMessageBox(QMessageBox::Warning, tr("Service"),
                      tr("Service functions support Router firmware version 3.0 or higher."), QMessageBox::Ok);
        return;
    }
    if (!m_link)
        return;
    if (!m_serviceDlg) {
        m_serviceDlg = new ServiceDialog(m_scale, this);
        m_serviceDlg->setWindowFlags(m_serviceDlg->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    }
    // The dialog gets the address of the window's image, which therefore has to stay in place
    // while the dialog runs.
    m_serviceDlg->setFirmwareImage(&m_firmwareImage);
    m_serviceDlg->setVersion(m_firmwareMajor, m_firmwareMinor);
    m_serviceDlg->setLockStatus(m_routerLocked, m_lockCode, true);
    // Wired before the first request goes out, so that the answers find the dialog's slots already
    // connected.
    wireServiceDialog();
    m_link->sendCommand(KR::line(KR::Sentence::ChipIdentity));
    m_serviceDlg->startStatusPolling();

    // A second, guarded pointer to this very dialog. Comparing it with m_serviceDlg after exec()
    // shows both a deleted dialog and one the window has already let go.
    const QPointer<ServiceDialog> dialog = m_serviceDlg;
    const int result = dialog->exec();
    // A lost connection has closed it already.
    if (!dialog || dialog != m_serviceDlg)
        return;
    // The service dialog is unwired and closed before the AIS test starts, so the two never run on
    // the link together.
    closeServiceDialog();
    if (result == ServiceDialog::AisTestResult)
        runAisTest();
}

// The router forwards its AIS traffic only between the two switch commands;
// every store, vessel and count goes with the dialog when it closes.
void MainWindow::runAisTest()
{
    if (!m_connected || !m_link)
        return;
    m_link->sendCommand(KR::compose(KR::Sentence::AisTest, KR::Direction::ToRouter, QStringLiteral("ON")));
    const QPointer<AisTestDialog> dialog = new AisTestDialog(m_scale, this);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_aisTestDlg = dialog;
    // The connections are kept so that closeAisTest() can cut exactly these two and leave the
    // link's others alone.
    m_aisConnections = {
        connect(m_link, &NmeaSerialPort::signalKRAISMessage, dialog, &AisTestDialog::slotAISMessage),
        connect(m_link, &NmeaSerialPort::signalKRAISPosition, dialog, &AisTestDialog::slotAISPosition),
    };
    dialog->exec();
    // A lost connection has closed it already.
    if (!dialog || dialog != m_aisTestDlg)
        return;
    closeAisTest();
    // Checked again, because the link may have changed while exec() ran.
    if (m_link)
        m_link->sendCommand(KR::compose(KR::Sentence::AisTest, KR::Direction::ToRouter, QStringLiteral("OFF")));
}

AisTestDialog *MainWindow::aisTestDialog() const
{
    return m_aisTestDlg;
}

// Unwired first, so that no AIS message is delivered to a dialog that is being closed.
void MainWindow::closeAisTest()
{
    OpenWindow::unwire(m_aisConnections);
    OpenWindow::close(m_aisTestDlg);
}

// Needs both m_serviceDlg and m_link. The new list replaces the old one, so closeServiceDialog()
// must have run before the dialog is wired again; otherwise the old connections could no longer be
// cut and signals would arrive twice.
void MainWindow::wireServiceDialog()
{
    ServiceDialog *d = m_serviceDlg;
    m_serviceConnections = {
        connect(d, &ServiceDialog::startFirmwareUpdate, this, &MainWindow::slotStartFirmwareUpdate),
        connect(d, &ServiceDialog::signalRequestStatusErrors, this, &MainWindow::slotRequestStatusErrors),
        connect(d, &ServiceDialog::signalClearStatusErrors, this, &MainWindow::slotClearStatusErrors),
        connect(m_link, &NmeaSerialPort::signalKRStatusErrors, d, &ServiceDialog::slotStatusErrors),
        connect(m_link, &NmeaSerialPort::signalKRSerial, d, &ServiceDialog::slotKRSerial),
        connect(d, &ServiceDialog::signalSendLockPassword, this, &MainWindow::slotSendLockPassword),
        connect(d, &ServiceDialog::signalSendUnlockPassword, this, &MainWindow::slotSendUnlockPassword),
        // Queued: these answers open a message box, a nested loop the link
        // must not be inside of.
        connect(m_link, &NmeaSerialPort::signalKRSetPasswordAnswer, d, &ServiceDialog::slotKRSetPasswordAnswer,
                Qt::QueuedConnection),
        connect(d, &ServiceDialog::signalSendRemovePassword, this, &MainWindow::slotSendRemovePassword),
        connect(d, &ServiceDialog::signalSendViewPassword, this, &MainWindow::slotKRViewPassword),
        connect(m_link, &NmeaSerialPort::signalKRSendPassword, d, &ServiceDialog::slotKRLookPassword,
                Qt::QueuedConnection),
        connect(d, &ServiceDialog::signalSendMode, this, &MainWindow::slotSendMode),
    };
}

void MainWindow::closeServiceDialog()
{
    OpenWindow::unwire(m_serviceConnections);
    OpenWindow::close(m_serviceDlg);
}

void MainWindow::slotRequestStatusErrors(uint port)
{
    if (m_connected && m_link)
        m_link->sendCommand(KRService::statusRequest(port));
}

void MainWindow::slotClearStatusErrors()
{
    if (m_connected && m_link)
        m_link->sendCommand(KR::line(KR::Sentence::StatusClear));
}

// The common way out for commands with a text: setting a password, unlocking and changing the
// mode. The text is passed on as given.
void MainWindow::sendTextCommand(KR::Sentence sentence, const QString &text)
{
    if (m_connected && m_link)
        m_link->sendCommand(KR::compose(sentence, KR::Direction::ToRouter, text));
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
    if (m_connected && m_link)
        m_link->sendCommand(KR::line(KR::Sentence::PasswordDelete));
}

void MainWindow::slotKRViewPassword()
{
    if (m_connected && m_link)
        m_link->sendCommand(KR::line(KR::Sentence::PasswordView));
}

void MainWindow::slotSendMode(QString mode)
{
    sendTextCommand(KR::Sentence::Mode, mode);
}

// Does something only while connected to a locked router. A lock code other than 0 logs out; with
// 0 the user is asked for the password.
void MainWindow::slotLockClicked()
{
    if (!m_connected || !m_routerLocked || !m_link)
        return;
    if (m_lockCode != 0) {
        // The indicator follows when the router reports its new status.
        m_link->sendCommand(KR::line(KR::Sentence::LogOut));
        return;
    }
    const QPointer<EnterPasswordDialog> dialog = new EnterPasswordDialog(m_scale, this);
    // Gives the window a handle on the prompt while it is open, as the local pointer cannot be
    // reached from outside this method.
    m_unlockDialog = dialog;
    const int result = dialog->exec();
    // A lost connection deletes it.
    if (!dialog)
        return;
    // Copied out before the dialog is deleted, as the text is still needed afterwards.
    const QString password = dialog->password();
    delete dialog;
    // The connection may have changed while the prompt was open; sendTextCommand() checks it once
    // more before sending.
    if (result == QDialog::Accepted)
        slotSendUnlockPassword(password);
}
