#include "widgets/textentrydlg.h"

#include "widgets/form.h"

#include <QLineEdit>

TextEntryDlg::TextEntryDlg(QWidget *parent)
    : QDialog(parent)
{
}

QLineEdit *TextEntryDlg::entry(const char *name, int x, int y, int w, int h)
{
    return Form::place(new QLineEdit(this), name, x, y, w, h);
}

void TextEntryDlg::slotOk()
{
    if (const std::optional<QString> text = validated()) {
        accepted = *text;
        accept();
    }
}

void TextEntryDlg::slotCancel()
{
    reject();
}
