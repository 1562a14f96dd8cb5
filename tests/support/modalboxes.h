// Answers the message boxes a test makes the window open. Each box runs its
// own nested event loop; a timer in that loop finds the box, records it and
// presses the chosen button.
#pragma once

#include <QApplication>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>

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

// Runs action on the next visible dialog of class D once it is open, from
// inside its nested event loop; the action answers it (clicks Ok, ...).
template<typename D>
void onNextDialog(std::function<void(D *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *w : windows) {
            auto *dialog = qobject_cast<D *>(w);
            if (dialog && dialog->isVisible()) {
                timer->stop();
                timer->deleteLater();
                action(dialog);
                return;
            }
        }
    });
    timer->start();
}
