// The small dialogs that ask for one text (a password, a mode, a talker
// header, a sentence formatter): each builds its form at design geometry and
// says what it takes; Ok keeps the text it gives back, or leaves the dialog
// open once the refusal has been explained.
#pragma once

#include <QDialog>
#include <QString>

#include <optional>

class QLineEdit;
class QPushButton;

class TextEntryDialog : public QDialog
{
    Q_OBJECT

public:
    // The accepted text; empty until accepted.
    QString text() const { return m_accepted; }

public slots:
    // Ok: accepts when validated() gives a text. Cancel rejects.
    void slotOk();
    void slotCancel();

protected:
    explicit TextEntryDialog(QWidget *parent);

    // The text to keep, or nothing after telling the user why not.
    virtual std::optional<QString> validated() = 0;

    // A line edit of the form.
    QLineEdit *entry(const char *name, int x, int y, int w, int h);

private:
    QString m_accepted;
};
