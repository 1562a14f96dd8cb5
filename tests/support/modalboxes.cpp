#include "modalboxes.h"

#include "textfit.h"

#include <QAbstractButton>
#include <QApplication>

ModalBoxes::ModalBoxes(QMessageBox::StandardButton button)
    : m_answer(button)
{
    m_timer.setInterval(10);
    connect(&m_timer, &QTimer::timeout, this, &ModalBoxes::poll);
    m_timer.start();
}

QMessageBox *ModalBoxes::openBox()
{
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        auto *box = qobject_cast<QMessageBox *>(w);
        if (box && box->isVisible())
            return box;
    }
    return nullptr;
}

void ModalBoxes::poll()
{
    if (m_holding)
        return;
    QMessageBox *box = openBox();
    if (!box)
        return;
    seen.append({box->icon(), box->windowTitle(), box->text(), box->informativeText()});
    // Every box a test sees shows its texts whole.
    const QStringList clipped = TextFit::clipped(box);
    if (!clipped.isEmpty())
        QTest::qFail(qPrintable(QStringLiteral("a message box cuts off ") + clipped.join(QStringLiteral(", "))),
                     __FILE__, __LINE__);
    const QMessageBox::StandardButton answer = m_queued.isEmpty() ? m_answer : m_queued.takeFirst();
    QAbstractButton *button = box->button(answer);
    if (!button)
        button = box->buttons().value(0);
    if (button)
        button->click();
    else
        box->done(answer);
}
