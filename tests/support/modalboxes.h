// Answers the message boxes a test makes the window open. Each box runs its
// own nested event loop; a timer in that loop finds the box, records it,
// fails the test where the box cuts a text off, and presses the chosen
// button.
#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtTest>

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
    void setAnswer(QMessageBox::StandardButton button) { m_answer = button; }
    // The buttons pressed in the next boxes, one each, before the answer above.
    void queueAnswers(const QList<QMessageBox::StandardButton> &buttons) { m_queued += buttons; }
    // Leave boxes open (to look at the window while one is up).
    void setHolding(bool on) { m_holding = on; }

    QList<SeenBox> seen;
    QString lastText() const { return seen.isEmpty() ? QString() : seen.last().text; }
    static QMessageBox *openBox();

private:
    void poll();

    QMessageBox::StandardButton m_answer;
    QList<QMessageBox::StandardButton> m_queued;
    bool m_holding = false;
    QTimer m_timer;
};

// Runs action on the next visible dialog of class D once it is open, from
// inside its nested event loop; the action answers it (clicks Ok, ...).
// When none has come within 20 s and a modal window stands in the way, it
// is closed and the test fails, rather than hang in its event loop.
template<typename D>
void onNextDialog(std::function<void(D *)> action)
{
    auto *timer = new QTimer;
    timer->setInterval(10);
    const QDeadlineTimer deadline(20000);
    QObject::connect(timer, &QTimer::timeout, [timer, action, deadline] {
        if (deadline.hasExpired()) {
            timer->stop();
            timer->deleteLater();
            if (QWidget *modal = QApplication::activeModalWidget()) {
                QTest::qFail("the awaited dialog never opened", __FILE__, __LINE__);
                modal->close();
            }
            return;
        }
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
