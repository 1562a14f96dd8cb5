#include "dialogs/deletesentencedialog.h"

#include "widgets/form.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

DeleteSentenceDialog::DeleteSentenceDialog(const QString &sentence, const QStringList &usage, double factor, QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(tr("NMEA Sentence"));
    setWindowFlag(Qt::WindowContextHelpButtonHint); // a channel dialog's; Qt 6 adds none
    auto *question = Form::place(
        new QLabel(tr("NMEA sentence '%1' is used in other filters. \nAre you sure want delete from all filters?")
                       .arg(sentence),
                   this),
        "label_question", 10, 8, 266, 36);
    question->setWordWrap(true);

    QString lines;
    for (const QString &line : usage)
        lines += line + QLatin1Char('\n');
    auto *list = Form::place(new QPlainTextEdit(lines, this), "plainTextEdit_usage", 10, 48, 266, 60);
    list->setReadOnly(true);

    auto *ok = Form::place(new QPushButton(tr("Ok"), this), "pushButton_ok", 60, 116, 75, 23);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_cancel", 150, 116, 75, 23);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    Form::scale(this, 286, 147, factor);
}
