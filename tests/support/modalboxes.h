// Answers the message boxes a test makes the window open. Each box runs its
// own nested event loop; a timer in that loop finds the box, records it and
// presses the chosen button.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QTimer>

struct SeenBox {
    QMessageBox::Icon icon;
    QString title;
    QString text;
    QString informativeText;
};

class ModalBoxes : public QObject
{
    Q_OBJECT

public:
    explicit ModalBoxes(QMessageBox::StandardButton answer = QMessageBox::Ok);

    // The button pressed in every box from now on.
    void setAnswer(QMessageBox::StandardButton button) { answer = button; }
    // Leave boxes open (to look at the window while one is up).
    void setHolding(bool on) { holding = on; }

    QList<SeenBox> seen;
    QString lastText() const { return seen.isEmpty() ? QString() : seen.last().text; }
    static QMessageBox *openBox();

private:
    void poll();

    QMessageBox::StandardButton answer;
    bool holding = false;
    QTimer timer;
};
