/*
 * Builds a small coloured notice with two centred lines of text. It has no button or timer;
 * whoever shows it ends it through slotExitDlg.
 */
#include "dialogs/waitsavedialog.h"

#include "widgets/form.h"
#include "widgets/palette.h"

#include <QLabel>
#include <QPalette>

// A tool-tip window has neither frame nor title bar, so nothing offers to
// close it before the router answers.
WaitSaveDialog::WaitSaveDialog(double factor, QWidget *parent)
    : QDialog(parent, Qt::ToolTip)
{
    setObjectName(QStringLiteral("WaitSaveDlg"));
    setWindowTitle(tr("Saving Rules"));
    // Changed on a copy, so the other colour roles stay as inherited.
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Palette::WaitSaveRed);
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    QFont text = font();
    text.setPointSize(10);
    setFont(text);

    auto *saving = Form::place(new QLabel(tr("Saving the rules in the EEPROM"), this), "label", 8, 16, 234, 20);
    auto *wait = Form::place(new QLabel(tr("Please wait..."), this), "label_2", 8, 40, 234, 20);
    saving->setAlignment(Qt::AlignCenter);
    wait->setAlignment(Qt::AlignCenter);
    Form::scale(this, 250, 77, factor);
}

// Ends the dialog with the result Accepted, so a caller waiting in exec() goes on from there.
void WaitSaveDialog::slotExitDlg()
{
    accept();
}
