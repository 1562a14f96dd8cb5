#include "service/enterpassworddialog.h"

#include "widgets/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

EnterPasswordDialog::EnterPasswordDialog(double factor, QWidget *parent)
    : TextEntryDialog(parent)
    , m_errors(tr("Password error"))
{
    setWindowTitle(tr("KL-9 Unlock"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    auto *label = Form::place(new QLabel(tr("Enter Unlock Password:"), this), "label", 50, 8, 171, 20);
    QFont labelFont = label->font();
    labelFont.setPointSize(10);
    label->setFont(labelFont);
    m_lineEdit = entry("lineEdit_password", 10, 30, 221, 21);
    m_lineEdit->setEchoMode(QLineEdit::Password);
    auto *ok = Form::place(new QPushButton(tr("OK"), this), "pushButton_Ok", 10, 60, 75, 23);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_Cancel", 155, 60, 75, 23);
    connect(ok, &QPushButton::clicked, this, &EnterPasswordDialog::slotOk);
    connect(cancel, &QPushButton::clicked, this, &EnterPasswordDialog::slotCancel);
    Form::scale(this, 243, 90, factor);
}

std::optional<QString> EnterPasswordDialog::validated()
{
    const QString typed = m_lineEdit->text();
    if (!m_errors.passwordPasses(typed))
        return std::nullopt;
    return typed;
}
