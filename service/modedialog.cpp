#include "service/modedialog.h"

#include "model/textrules.h"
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
    Form::place(new QLabel(tr("Enter Mode:"), this), "label", 10, 10, 78, 21);
    m_lineEdit = entry("lineEdit_mode", 90, 10, 101, 20);
    // What the router takes, before anything is refused.
    const QString form = tr("Up to %1 Latin letters and digits").arg(TextRules::maxModeLength);
    auto *hint = Form::place(new QLabel(form, this), "label_mode_form", 10, 34, 182, 32);
    hint->setWordWrap(true);
    m_lineEdit->setToolTip(tr("The mode the router is to run in, sent as typed"));
    auto *ok = Form::place(new QPushButton(tr("OK"), this), "pushButton_Ok", 20, 72, 75, 23);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_Cancel", 100, 72, 75, 23);
    connect(ok, &QPushButton::clicked, this, &ModeDialog::slotOk);
    connect(cancel, &QPushButton::clicked, this, &ModeDialog::slotCancel);
    Form::scale(this, 202, 107, factor);
}

std::optional<QString> ModeDialog::validated()
{
    const QString typed = m_lineEdit->text();
    if (!m_errors.modePasses(typed))
        return std::nullopt;
    return typed;
}
