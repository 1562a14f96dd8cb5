// The lock password functions and the mode change of the service dialog.
// The router decides every access code; the dialog only shows what it
// reports and sends what the technician types.
#include "service/servicedialog.h"

#include "service/enterpassworddialog.h"
#include "model/gates.h"
#include "service/modedialog.h"
#include "service/passworddialog.h"

#include <QPushButton>

template<typename Dlg>
QString ServiceDialog::ask(QString (Dlg::*answer)() const)
{
    const QPointer<Dlg> dlg = new Dlg(m_factor, this);
    const int result = dlg->exec();
    // Gone with us when the connection ended meanwhile.
    if (!dlg)
        return QString();
    const QString text = result == QDialog::Accepted ? (dlg->*answer)() : QString();
    delete dlg;
    return text;
}

void ServiceDialog::setLockStatus(bool isLocked, uchar accessCode, bool initial)
{
    if (initial)
        m_lockJustSet = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    using namespace Gates;
    m_pushButtonLock->setVisible(!isLocked || accessCode != Unlocked);
    m_pushButtonChangePassword->setVisible(isLocked && accessCode >= ManagesPassword);
    m_pushButtonChangeMode->setVisible(isLocked && accessCode >= ChangesMode);
    m_pushButtonViewPassword->setVisible(isLocked && accessCode == ViewsPassword);
    if (!isLocked) {
        m_pushButtonLock->setText(tr("LOCK"));
        if (!initial && m_locked) {
            icon = QMessageBox::Warning;
            title = tr("Delete lock password");
            text = tr("Lock password deleted successfully");
        }
    } else if (accessCode == NoAccess) {
        m_pushButtonLock->setText(tr("UNLOCK"));
        if (!initial && m_code == NoAccess) {
            icon = QMessageBox::Warning;
            title = tr("Unlock KL-9");
            text = wrongPasswordText();
        }
    } else {
        if (accessCode >= ManagesPassword)
            m_pushButtonLock->setText(tr("Delete\nPassword"));
        if (!initial && m_code == NoAccess && !m_lockJustSet) {
            icon = QMessageBox::Information;
            title = tr("Unlock KL-9");
            if (accessCode == ChangesMode)
                text = QStringLiteral("   Welcome TESSMAR MAN !!!\r\n");
            else if (accessCode == ViewsPassword)
                text = QStringLiteral("    I salute you My CREATOR !!!\r\n");
            text += tr("The KL-9 router was unlocked successfully");
        }
    }
    m_lockJustSet = false;
    m_locked = isLocked;
    m_code = accessCode;
    if (!text.isEmpty())
        showMessage(icon, title, text);
}

void ServiceDialog::slotLockRouter()
{
    if (!m_locked) {
        const QString password = ask(&PasswordDialog::password);
        if (password.isEmpty())
            return;
        m_lockJustSet = true;
        emit signalSendLockPassword(password);
        return;
    }
    const QPointer<ServiceDialog> self(this);
    if (m_code == Gates::NoAccess) {
        const QString password = ask(&EnterPasswordDialog::password);
        if (!self)
            return;
        if (!password.isEmpty()) {
            m_lockJustSet = false;
            emit signalSendUnlockPassword(password);
        }
    }
    if (!self || m_code < Gates::ManagesPassword)
        return;
    const QMessageBox::StandardButton answer =
        showMessage(QMessageBox::Warning, tr("Delete password"), tr("Are you sure you want to delete the password?"),
                    QMessageBox::Ok | QMessageBox::Cancel);
    if (self && answer == QMessageBox::Ok) {
        m_lockJustSet = false;
        emit signalSendRemovePassword();
    }
}

void ServiceDialog::slotChangePassword()
{
    if (m_code < Gates::ManagesPassword)
        return;
    const QString password = ask(&PasswordDialog::password);
    if (password.isEmpty())
        return;
    m_lockJustSet = false;
    emit signalSendLockPassword(password);
}

void ServiceDialog::slotViewPassword()
{
    emit signalSendViewPassword();
}

void ServiceDialog::slotKRLookPassword(QString sPassword)
{
    showMessage(QMessageBox::Information, tr("Lock password"), tr("Current lock password: ") + sPassword);
}

void ServiceDialog::slotKRSetPasswordAnswer(bool result)
{
    if (result)
        showMessage(QMessageBox::Information, tr("Set lock password"), tr("Lock password set successfully"));
    else
        showMessage(QMessageBox::Warning, tr("Set lock password"), tr("The password could not be set"));
}

void ServiceDialog::slotModeClicked()
{
    if (m_code < Gates::ChangesMode)
        return;
    if (!m_versionKnown) {
        showMessage(QMessageBox::Warning, tr("Mode error"),
                    tr("The router's firmware version is unknown.\r\nChanging the mode is not possible."));
        return;
    }
    if (!Gates::reaches(m_firmwareMajor, m_firmwareMinor, Gates::ModeChange)) {
        showMessage(QMessageBox::Warning, tr("Mode error"),
                    tr("Firmware versions below %1.%2 do not support changing the mode.")
                        .arg(Gates::ModeChange.major)
                        .arg(Gates::ModeChange.minor));
        return;
    }
    const QString mode = ask(&ModeDialog::mode);
    if (mode.isEmpty())
        return;
    m_lockJustSet = false;
    emit signalSendMode(mode);
}
