/*
 * Base for one-text dialogs: subclasses place fields through entry() and implement validated(),
 * whose result decides whether slotOk() stores the text and closes.
 */
#include "widgets/textentrydialog.h"

#include "widgets/form.h"

#include <QLineEdit>

TextEntryDialog::TextEntryDialog(QWidget *parent)
    : QDialog(parent)
{
}

QLineEdit *TextEntryDialog::entry(const char *name, int x, int y, int w, int h)
{
    return Form::place(new QLineEdit(this), name, x, y, w, h);
}

void TextEntryDialog::slotOk()
{
    if (const std::optional<QString> text = validated()) {
        // An empty string still counts as a text; only nullopt keeps the dialog open.
        m_accepted = *text;
        accept();
    }
}

void TextEntryDialog::slotCancel()
{
    reject();
}
