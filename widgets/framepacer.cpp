#include "framepacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

// How long after the user's last input the window repaints freely.
const int interactiveMs = 1000;

bool isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        return true;
    default:
        return false;
    }
}

} // namespace

FramePacer::FramePacer(QWidget *window, int intervalMs)
    : QObject(window)
    , window(window)
    , interval(intervalMs)
{
    nextFrame.setSingleShot(true);
    connect(&nextFrame, &QTimer::timeout, this, [this] {
        frameDue = true;
        QCoreApplication::postEvent(this->window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
    });
    window->installEventFilter(this);
}

bool FramePacer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != window) {
        if (isInput(event->type()))
            lastInput.start();
        return false;
    }
    // Input reaches the window's platform window before any of its widgets.
    if (event->type() == QEvent::Show && !handle) {
        handle = window->windowHandle();
        if (handle)
            handle->installEventFilter(this);
    }
    return event->type() == QEvent::UpdateRequest && holdFrame();
}

bool FramePacer::holdFrame()
{
    const bool interactive = lastInput.isValid() && lastInput.elapsed() < interactiveMs;
    if (!frameDue && !interactive && lastFrame.isValid() && lastFrame.elapsed() < interval) {
        // Qt asks no more until this one is served: the changes gather meanwhile.
        if (!nextFrame.isActive())
            nextFrame.start(int(interval - lastFrame.elapsed()));
        return true;
    }
    frameDue = false;
    nextFrame.stop();
    lastFrame.start();
    return false;
}
