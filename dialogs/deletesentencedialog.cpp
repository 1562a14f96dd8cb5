/*
 * Asks whether a sentence that is still in use should be deleted, and shows where it is used. It
 * deletes nothing itself: the caller reads the answer from the result of exec().
 */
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
        new QLabel(tr("The NMEA sentence '%1' is used in other filters.\n"
                      "Are you sure you want to delete it from all filters?")
                       .arg(sentence),
                   this),
        "label_question", 10, 8, 350, 40);
    question->setWordWrap(true);

    // Puts one use on each line; an empty list leaves the box empty.
    QString lines;
    for (const QString &line : usage)
        lines += line + QLatin1Char('\n');
    auto *list = Form::place(new QPlainTextEdit(lines, this), "plainTextEdit_usage", 10, 52, 350, 60);
    list->setReadOnly(true);

    auto *ok = Form::place(new QPushButton(tr("OK"), this), "pushButton_ok", 100, 120, 75, 23);
    auto *cancel = Form::place(new QPushButton(tr("Cancel"), this), "pushButton_cancel", 195, 120, 75, 23);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Comes last, when all children have their design geometry. The buttons end at 120 + 23 = 143,
    // within the height of 151.
    Form::scale(this, 370, 151, factor);
}
