/*
 * Asks for a three-letter sentence formatter and gives it in upper case. OK goes through
 * slotButOk() to slotOk() of TextEntryDialog, and validated() supplies either the name or, after a
 * message with the reason, nullopt. Whether the name is already in the sentence table is not
 * looked at here.
 */
#include "dialogs/sentencenamedialog.h"

#include "widgets/form.h"
#include "model/routerconfig.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

SentenceNameDialog::SentenceNameDialog(double factor, QWidget *parent)
    : TextEntryDialog(parent)
{
    setWindowTitle(tr("Sentence"));
    setWindowFlag(Qt::WindowContextHelpButtonHint); // a channel dialog's; Qt 6 adds none
    Form::place(new QLabel(tr("Enter new NMEA sentence:"), this), "label", 8, 12, 165, 18);
    m_lineEdit = entry("lineEdit_sentence", 176, 10, 40, 22);
    m_lineEdit->setMaxLength(3);
    auto *ok = Form::place(new QPushButton(tr("OK"), this), "pushButton_ok", 30, 44, 75, 23);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_cancel", 120, 44, 75, 23);
    connect(ok, &QPushButton::clicked, this, &SentenceNameDialog::slotButOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    Form::scale(this, 224, 77, factor);
}

void SentenceNameDialog::slotButOk()
{
    slotOk();
}

std::optional<QString> SentenceNameDialog::validated()
{
    const QString typed = m_lineEdit->text();
    // The line edit stops at three characters but lets shorter text through, an empty one
    // included.
    if (typed.size() != 3) {
        QMessageBox::information(this, tr("NMEA Sentence"), tr("An NMEA sentence formatter has 3 characters."),
                                 QMessageBox::Ok);
        return std::nullopt;
    }
    // Raised before the letter check, so "gll" comes out as "GLL"; "g1l" has the right length but
    // is refused by the second message.
    const QString upper = typed.toUpper();
    if (!Kl9::isFormatter(upper)) {
        QMessageBox::information(this, tr("NMEA Sentence"),
                                 tr("An NMEA sentence formatter has only Latin letters (A to Z)."), QMessageBox::Ok);
        return std::nullopt;
    }
    return upper;
}
