/*
 * Handles the router's lock and its service functions: the service dialog, the AIS test and the
 * firmware update. Its dialogs and message boxes mostly run nested event loops, during which the
 * connection may end, so the code after them checks what is left before going on. Each open window
 * is held in a member so that ending() can take it down from inside such a loop. The lock state is
 * changed by the router's reports and reset with the connection, not by the commands sent from
 * here. A firmware update begins in the service dialog and ends in one place,
 * stopFirmwareUpdate(), whether accepted, failed, cancelled or cut off.
 */
#include "gui/servicecontroller.h"

#include "dialogs/aistestdialog.h"
#include "gui/board/rulestransfer.h"
#include "gui/openwindows.h"
#include "gui/routersession.h"
#include "model/gates.h"
#include "protocol/krsentences.h"
#include "protocol/nmeaserialport.h"
#include "protocol/servicesentences.h"
#include "service/enterpassworddialog.h"
#include "service/servicedialog.h"
#include "widgets/clickablelabel.h"
#include "widgets/form.h"
#include "widgets/keystate.h"
#include "widgets/palette.h"
#include "widgets/rightclickbutton.h"
#include "widgets/statusarea.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFrame>
#include <QProgressDialog>

namespace {

// Longer than any queue the transfer leaves behind takes to go out.
const int drainLimitMs = 2000;

} // namespace

ServiceController::ServiceController(RouterSession *session, RulesTransfer *rules, StatusArea *status,
                                     QFrame *toolBar, QWidget *window, double scale)
    : QObject(window)
    , m_session(session)
    , m_rules(rules)
    , m_status(status)
    , m_window(window)
    , m_scale(scale)
{
    auto *logo = Form::place<RightClickButton>(toolBar, QStringLiteral("pushButton_Service"), 740, 6, 90, 35);
    // Clicking the logo leaves the keyboard focus where it was.
    logo->setFocusPolicy(Qt::NoFocus);
    logo->setIcon(QIcon(QStringLiteral(":/icons/logo-180x60-transparent.png")));
    logo->setToolTip(tr("Control-click while connected: the service functions"));
    connect(logo, &QPushButton::clicked, this, &ServiceController::logoClicked);
    connect(status->lockLabel(), &ClickableLabel::clicked, this, &ServiceController::lockClicked);
    status->lockLabel()->setToolTip(tr("Click: red LOCK, enter the password to unlock the router; blue UNLOCK, lock "
                                       "it again"));

    // The session emits opened() before it opens the port, so the lock status is connected before
    // the link can report one. The reset keeps the last connection's state from being compared
    // with the first new report.
    connect(session, &RouterSession::opened, this, [this](NmeaSerialPort *link) {
        m_locked = false;
        m_accessCode = 0;
        m_status->setLockView(false, false);
        // Queued because lockStatus() may open a message box, whose nested loop must not run
        // inside the link's handler. The connection needs no undoing: it goes with the link.
        connect(link, &NmeaSerialPort::signalKRLockStatus, this, &ServiceController::lockStatus, Qt::QueuedConnection);
    });
    connect(session, &RouterSession::ending, this, &ServiceController::ending);
}

ServiceDialog *ServiceController::serviceDialog() const
{
    return m_serviceDialog;
}

AisTestDialog *ServiceController::aisTestDialog() const
{
    return m_aisTestDialog;
}

QProgressDialog *ServiceController::firmwareProgressDialog() const
{
    return m_firmwareProgress;
}

// Returns once the box is answered, or once ending() has deleted it through m_box. Callers that go
// on afterwards cannot assume that the connection still exists.
int ServiceController::runBox(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    return OpenWindow::runBox(m_box, m_window, icon, title, text, QMessageBox::Ok);
}

void ServiceController::logoClicked()
{
    // A click without Control, or without a connection, is ignored silently; only the two firmware
    // conditions below are explained to the user.
    if (!KeyState::leftControlDown() || !m_session->isConnected())
        return;
    const RouterIdentity &router = m_session->identity();
    if (!router.versionKnown) {
        runBox(QMessageBox::Warning, tr("Service"), tr("The router's firmware version is unknown."));
        return;
    }
    if (!router.reaches(Gates::ServiceFunctions)) {
        runBox(QMessageBox::Warning, tr("Service"), tr("The service functions need router firmware 3.0 or later."));
        return;
    }
    if (m_session->link())
        openServiceDialog();
}

void ServiceController::openServiceDialog()
{
    const RouterIdentity &router = m_session->identity();
    if (!m_serviceDialog) {
        m_serviceDialog = new ServiceDialog(m_scale, m_window);
        m_serviceDialog->setWindowFlags(m_serviceDialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    }
    // The dialog gets a pointer to the controller's own image, and startFirmwareUpdate() later
    // takes the image from that same member.
    m_serviceDialog->setFirmwareImage(&m_firmwareImage);
    m_serviceDialog->setVersion(router.firmware.major, router.firmware.minor);
    // The last argument is true only for this first state; lockStatus() passes false for reports
    // that come while the dialog is open.
    m_serviceDialog->setLockStatus(m_locked, m_accessCode, true);
    // Wired before the request and the polling, because the dialog's status requests reach the
    // session, and the answers the dialog, only through these connections.
    wireServiceDialog();
    m_session->send(KR::line(KR::Sentence::ChipIdentity));
    m_serviceDialog->startStatusPolling();

    // This copy tells how exec() ended. When the connection is lost, OpenWindow::close() clears
    // the member at once but deletes the dialog later, so the copy may still be set; comparing the
    // two catches that case as well as a dialog already deleted.
    const QPointer<ServiceDialog> dialog = m_serviceDialog;
    const int result = dialog->exec();
    // A lost connection has closed it already.
    if (!dialog || dialog != m_serviceDialog)
        return;
    // Closed before the AIS test starts, so that its wiring and status requests do not go on
    // behind the test's window.
    closeServiceDialog();
    if (result == ServiceDialog::AisTestResult)
        runAisTest();
}

void ServiceController::wireServiceDialog()
{
    ServiceDialog *d = m_serviceDialog;
    NmeaSerialPort *link = m_session->link();
    // Assigning replaces the stored handles without disconnecting them, so the previous set must
    // have gone through closeServiceDialog() first.
    m_serviceConnections = {
        connect(d, &ServiceDialog::startFirmwareUpdate, this, &ServiceController::startFirmwareUpdate),
        connect(d, &ServiceDialog::signalRequestStatusErrors, this,
                [this](uint port) { m_session->send(KRService::statusRequest(port)); }),
        connect(d, &ServiceDialog::signalClearStatusErrors, this,
                [this] { m_session->send(KR::line(KR::Sentence::StatusClear)); }),
        connect(link, &NmeaSerialPort::signalKRStatusErrors, d, &ServiceDialog::slotStatusErrors),
        connect(link, &NmeaSerialPort::signalKRSerial, d, &ServiceDialog::slotKRSerial),
        connect(d, &ServiceDialog::signalSendLockPassword, this,
                [this](const QString &password) { sendText(KR::Sentence::PasswordSet, password); }),
        connect(d, &ServiceDialog::signalSendUnlockPassword, this,
                [this](const QString &password) { sendText(KR::Sentence::Unlock, password); }),
        // Queued: these answers open a message box, a nested loop the link
        // must not be inside of.
        connect(link, &NmeaSerialPort::signalKRSetPasswordAnswer, d, &ServiceDialog::slotKRSetPasswordAnswer,
                Qt::QueuedConnection),
        connect(d, &ServiceDialog::signalSendRemovePassword, this,
                [this] { m_session->send(KR::line(KR::Sentence::PasswordDelete)); }),
        connect(d, &ServiceDialog::signalSendViewPassword, this,
                [this] { m_session->send(KR::line(KR::Sentence::PasswordView)); }),
        connect(link, &NmeaSerialPort::signalKRSendPassword, d, &ServiceDialog::slotKRLookPassword,
                Qt::QueuedConnection),
        connect(d, &ServiceDialog::signalSendMode, this,
                [this](const QString &mode) { sendText(KR::Sentence::Mode, mode); }),
    };
}

// Disconnecting comes first: the dialog lives on until its deferred deletion and would otherwise
// still exchange signals with the link. Does nothing when no dialog is open, which ending() relies
// on.
void ServiceController::closeServiceDialog()
{
    OpenWindow::unwire(m_serviceConnections);
    OpenWindow::close(m_serviceDialog);
}

void ServiceController::sendText(KR::Sentence sentence, const QString &text)
{
    m_session->send(KR::compose(sentence, KR::Direction::ToRouter, text));
}

// The router forwards its AIS traffic only between the two switch commands;
// every store, vessel and count goes with the dialog when it closes.
void ServiceController::runAisTest()
{
    NmeaSerialPort *link = m_session->link();
    if (!m_session->isConnected() || !link)
        return;
    m_session->send(KRService::aisTestSwitch(true));
    const QPointer<AisTestDialog> dialog = new AisTestDialog(m_scale, m_window);
    dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowContextHelpButtonHint);
    m_aisTestDialog = dialog;
    m_aisConnections = {
        connect(link, &NmeaSerialPort::signalKRAISMessage, dialog, &AisTestDialog::slotAISMessage),
        connect(link, &NmeaSerialPort::signalKRAISPosition, dialog, &AisTestDialog::slotAISPosition),
    };
    dialog->exec();
    // A lost connection has closed it already.
    if (!dialog || dialog != m_aisTestDialog)
        return;
    closeAisTest();
    // Reached only when the user closed the dialog on a connection that still stands; after a lost
    // one the function has already returned.
    m_session->send(KRService::aisTestSwitch(false));
}

void ServiceController::closeAisTest()
{
    OpenWindow::unwire(m_aisConnections);
    OpenWindow::close(m_aisTestDialog);
}

// Needs a connection and a loaded image, and starts only if the offer to save the edits returns
// true; otherwise nothing has changed and the image stays loaded.
void ServiceController::startFirmwareUpdate()
{
    if (!m_session->isConnected() || m_firmwareImage.isEmpty())
        return;
    if (!m_rules->offerToSaveEdits(tr("The firmware update restarts the router, and the edits not stored in it are "
                                      "lost. Save the board to a rules file first?")))
        return;
    // The link may have ended while the question was open.
    NmeaSerialPort *link = m_session->link();
    // The image is tested again too, because ending() empties it through stopFirmwareUpdate()
    // while the question is open.
    if (!m_session->isConnected() || !link || m_firmwareImage.isEmpty())
        return;
    m_firmwareTransfer.start(link, m_firmwareImage);
    if (!m_firmwareProgress) {
        m_firmwareProgress = new QProgressDialog(tr("Firmware update...     "), tr("Cancel"), 0, 100, m_window,
                                                 Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint
                                                     | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        QPalette palette = m_firmwareProgress->palette();
        palette.setColor(QPalette::Window, Palette::SmartAmber);
        palette.setColor(QPalette::Button, Palette::ProgressButtonGrey);
        m_firmwareProgress->setPalette(palette);
        m_firmwareProgress->setAutoFillBackground(true);
        m_firmwareProgress->setWindowModality(Qt::WindowModal);
        // By default a QProgressDialog waits some seconds before it appears; zero lets it come up
        // without that delay.
        m_firmwareProgress->setMinimumDuration(0);
        // It stays up at 100 % until the router has accepted the image.
        m_firmwareProgress->setAutoReset(false);
        m_firmwareProgress->setAutoClose(false);
        QFont font = m_firmwareProgress->font();
        font.setPointSize(9);
        m_firmwareProgress->setFont(font);
        // Fixed only after the font is set, since the size hint depends on it.
        m_firmwareProgress->setFixedSize(m_firmwareProgress->sizeHint());
        // The first value starts the dialog's own display timing, so it appears without waiting
        // for the transfer's first progress.
        m_firmwareProgress->setValue(0);
    }
    m_firmwareConnections = {
        connect(m_firmwareProgress, &QProgressDialog::canceled, this, &ServiceController::stopFirmwareUpdate),
        connect(&m_firmwareTransfer, &FirmwareTransfer::progressed, m_firmwareProgress, &QProgressDialog::setValue),
        connect(&m_firmwareTransfer, &FirmwareTransfer::failed, this, &ServiceController::firmwareFailed),
        connect(&m_firmwareTransfer, &FirmwareTransfer::accepted, this, &ServiceController::firmwareAccepted),
    };
}

void ServiceController::firmwareAccepted()
{
    // The link's check stays suspended while the technician reads this.
    stopFirmwareUpdate();
    runBox(QMessageBox::Information, tr("Firmware update"),
           tr("The firmware was loaded, and the router restarts. Connect to it again once it has started."));
    // A quick Ok must not close the port before the take-the-firmware
    // command has gone out: the router would never start the new image.
    QElapsedTimer waited;
    waited.start();
    // Ends when the queue is empty, the link is gone or 2000 ms have passed. Processing events is
    // what lets the link send at all here, and as they may also end the connection, link() is
    // asked anew in each turn.
    while (m_session->link() && m_session->link()->queuedCommands() > 0 && waited.elapsed() < drainLimitMs)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, NmeaSerialPort::SendPeriodMs);
    // Ends the session without sending a disconnect. If the connection went while the box was open
    // or the queue drained, there is no link left and this does nothing.
    m_session->release();
}

void ServiceController::firmwareFailed(const QString &message)
{
    // The modal progress dialog goes first, so it does not stand in the way of the message.
    stopFirmwareUpdate();
    runBox(QMessageBox::Critical, tr("Firmware update"), message);
}

// Serves as the Cancel handler, as the first step after success or failure, and as part of
// ending(), so it also runs with no update under way.
void ServiceController::stopFirmwareUpdate()
{
    if (m_firmwareProgress) {
        // Must come before the close: closing a QProgressDialog emits canceled(), which would call
        // this function again from within itself.
        OpenWindow::unwire(m_firmwareConnections);
        OpenWindow::close(m_firmwareProgress);
    }
    m_firmwareTransfer.stop();
    // Emptied after the transfer has stopped. Until an image is loaded again,
    // startFirmwareUpdate() returns at once.
    m_firmwareImage.clear();
}

void ServiceController::lockStatus(bool locked, uchar code)
{
    // A queued report can still arrive after the session has let go of the link; it must not bring
    // back the state that ending() cleared.
    if (!m_session->isOpen())
        return;
    // Read before the members are overwritten. Locked with code 0 followed by locked with code 0
    // counts as a wrong password; locked with code 0 followed by a code of 3 means access was
    // given. The first report after opening never counts, since m_locked starts false.
    const bool wasRefused = m_locked && m_accessCode == 0;
    m_locked = locked;
    m_accessCode = code;
    m_status->setLockView(locked, code == 0);
    // With the service dialog open the report goes there, and the message below is left out.
    if (m_serviceDialog) {
        m_serviceDialog->setLockStatus(locked, code, false);
        return;
    }
    // Still locked after an unlock attempt.
    if (wasRefused && locked && code == 0)
        runBox(QMessageBox::Warning, tr("Unlock KL-9"), ServiceDialog::wrongPasswordText());
}

// Acts only on a locked router: a nonzero access code means this connection has access, so the
// click gives it up; code 0 asks for the password. The outcome comes back through lockStatus().
void ServiceController::lockClicked()
{
    if (!m_session->isConnected() || !m_locked)
        return;
    if (m_accessCode != 0) {
        // The indicator follows when the router reports its new status.
        m_session->send(KR::line(KR::Sentence::LogOut));
        return;
    }
    const QPointer<EnterPasswordDialog> dialog = new EnterPasswordDialog(m_scale, m_window);
    // Lets ending() delete the dialog during exec(). That deletion is immediate, not deferred, so
    // testing the one pointer afterwards is enough here.
    m_unlockDialog = dialog;
    const int result = dialog->exec();
    // A lost connection deletes it.
    if (!dialog)
        return;
    // Copied out before the dialog that holds it is deleted.
    const QString password = dialog->password();
    delete dialog;
    if (result == QDialog::Accepted)
        sendText(KR::Sentence::Unlock, password);
}

// Runs while the session still has its link, and may be called from inside the nested loop of a
// window it closes. The code that opened that window then finds its pointer cleared or changed and
// returns.
void ServiceController::ending()
{
    closeServiceDialog();
    closeAisTest();
    stopFirmwareUpdate();
    // Either pointer may be null, which delete accepts. Deleting the box ends its exec(), and
    // OpenWindow::runBox() then returns NoButton without touching it again.
    delete m_box;
    delete m_unlockDialog;
    m_locked = false;
    m_accessCode = 0;
    m_status->setLockView(false, false);
}
