#include "service/modedlg.h"

#include "widgets/form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

modeDlg::modeDlg(double factor, QWidget *parent)
    : TextEntryDlg(parent)
    , errors(tr("Mode error"))
{
    setWindowTitle(tr("Router Mode"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    Form::place(new QLabel(tr("Enter Mode:"), this), "label", 10, 10, 71, 21);
    lineEdit = entry("lineEdit_mode", 90, 10, 101, 20);
    auto *ok = Form::place(new QPushButton(tr("Ok"), this), "pushButton_Ok", 20, 40, 75, 23);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_Cancel", 100, 40, 75, 23);
    connect(ok, &QPushButton::clicked, this, &modeDlg::slotOk);
    connect(cancel, &QPushButton::clicked, this, &modeDlg::slotCancel);
    Form::scale(this, 202, 75, factor);
}

std::optional<QString> modeDlg::validated()
{
    const QString typed = lineEdit->text();
    if (!errors.modePasses(typed))
        return std::nullopt;
    return typed;
}
