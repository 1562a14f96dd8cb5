#include "service/modedialog.h"

#include "widgets/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ModeDialog::ModeDialog(double factor, QWidget *parent)
    : TextEntryDialog(parent)
    , m_errors(tr("Mode error"))
{
    setWindowTitle(tr("Router Mode"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Form::place(new QLabel(tr("Enter Mode:"), this), "label", 10, 10, 71, 21);
    m_lineEdit = entry("lineEdit_mode", 90, 10, 101, 20);
    auto *ok = Form::place(new QPushButton(tr("Ok"), this), "pushButton_Ok", 20, 40, 75, 23);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_Cancel", 100, 40, 75, 23);
    connect(ok, &QPushButton::clicked, this, &ModeDialog::slotOk);
    connect(cancel, &QPushButton::clicked, this, &ModeDialog::slotCancel);
    Form::scale(this, 202, 75, factor);
}

std::optional<QString> ModeDialog::validated()
{
    const QString typed = m_lineEdit->text();
    if (!m_errors.modePasses(typed))
        return std::nullopt;
    return typed;
}
