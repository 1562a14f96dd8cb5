#include "service/passworddialog.h"

#include "widgets/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

PasswordDialog::PasswordDialog(double factor, QWidget *parent)
    : TextEntryDialog(parent)
    , m_errors(tr("Password error"))
{
    setWindowTitle(tr("Lock Password"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Form::place(new QLabel(tr("Enter Lock Password:"), this), "label_lock_password", 10, 10, 151, 31);
    m_lockEdit = entry("lineEdit_lock_password", 150, 10, 191, 27);
    m_lockEdit->setEchoMode(QLineEdit::Password);
    // The longer text starts in the margin so that it ends where its entry
    // begins, with a pixel to spare at other scales.
    Form::place(new QLabel(tr("Confirm Lock Password:"), this), "label_lock_password_2", 7, 45, 143, 31);
    m_confirmEdit = entry("lineEdit_confirm_password", 150, 45, 191, 27);
    m_confirmEdit->setEchoMode(QLineEdit::Password);
    auto *ok = Form::place(new QPushButton(tr("OK"), this), "pushButton_Ok", 350, 10, 71, 23);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_Cancel", 350, 45, 71, 23);
    connect(ok, &QPushButton::clicked, this, &PasswordDialog::slotOk);
    connect(cancel, &QPushButton::clicked, this, &PasswordDialog::slotCancel);
    Form::scale(this, 443, 88, factor);
}

std::optional<QString> PasswordDialog::validated()
{
    const QString typed = m_lockEdit->text();
    if (typed.isEmpty())
        return std::nullopt;
    if (m_confirmEdit->text() != typed) {
        m_errors.show(tr("The confirmation does not match the lock password"));
        return std::nullopt;
    }
    if (!m_errors.passwordPasses(typed))
        return std::nullopt;
    return typed;
}
