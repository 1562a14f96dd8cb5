/*
 * Asks for a two-letter talker header and gives it in upper case. The OK button runs slotButOk(),
 * which leaves the work to slotOk() of TextEntryDialog; validated() supplies the answer, either
 * the header or, after a message with the reason, nullopt. The checks go from length to letters to
 * the reserved name and stop at the first that fails, so one call shows at most one message.
 */
#include "dialogs/headereditdialog.h"

#include "widgets/form.h"
#include "model/routerconfig.h"

#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

HeaderEditDialog::HeaderEditDialog(const QString &header, double factor, QWidget *parent)
    : TextEntryDialog(parent)
{
    setWindowTitle(tr("NMEA Header"));
    setWindowFlag(Qt::WindowContextHelpButtonHint); // a channel dialog's; Qt 6 adds none
    Form::place(new QLabel(tr("Enter new NMEA header:"), this), "label", 8, 12, 155, 18);
    m_lineEdit = entry("lineEdit_header", 166, 10, 35, 22);
    m_lineEdit->setMaxLength(2);
    m_lineEdit->setText(header);
    auto *ok = Form::place(new QPushButton(tr("OK"), this), "pushButton_ok", 20, 42, 75, 23);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_cancel", 112, 42, 75, 23);
    connect(ok, &QPushButton::clicked, this, &HeaderEditDialog::slotButOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    Form::scale(this, 209, 75, factor);
}

void HeaderEditDialog::slotButOk()
{
    slotOk();
}

std::optional<QString> HeaderEditDialog::validated()
{
    const QString typed = m_lineEdit->text();
    // setMaxLength(2) only bounds the input from above, so an empty or one-letter entry still gets
    // here.
    if (typed.size() != 2) {
        QMessageBox::information(this, tr("NMEA Header"), tr("An NMEA header has 2 characters."),
                                 QMessageBox::Ok);
        return std::nullopt;
    }
    // Raised before both checks below, so "gp" comes out as "GP" and "kr" is refused just like
    // "KR".
    const QString upper = typed.toUpper();
    if (!Kl9::isTalkerHeader(upper)) {
        QMessageBox::information(this, tr("NMEA Header"), tr("An NMEA header has only Latin letters (A to Z)."),
                                 QMessageBox::Ok);
        return std::nullopt;
    }
    // "$KR" opens the router's own sentences.
    if (upper == QLatin1String("KR")) {
        QMessageBox::information(this, tr("NMEA Header"), tr("The NMEA header KR is reserved for the KL-9."),
                                 QMessageBox::Ok);
        return std::nullopt;
    }
    return upper;
}
