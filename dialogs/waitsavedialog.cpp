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
    setWindowTitle(tr("Dialog"));
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Palette::WaitSaveRed);
    colours.setColor(QPalette::Base, Qt::white);
    setPalette(colours);
    setAutoFillBackground(true);
    QFont text = font();
    text.setPointSize(10);
    setFont(text);

    Form::place(new QLabel(tr("Saving rules in the EEPROM"), this), "label", 40, 20, 181, 16);
    Form::place(new QLabel(tr("Please WAIT..."), this), "label_2", 80, 40, 101, 20);
    Form::scale(this, 225, 77, factor);
}

void WaitSaveDialog::slotExitDlg()
{
    accept();
}
