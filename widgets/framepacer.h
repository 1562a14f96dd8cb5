// Caps how often a window repaints the changes that come to it by
// themselves: a window that live data rewrites many times a second shows
// them a few times a second, which is as much as anyone reads. What the
// user does (keys, mouse, wheel) repaints at once, and so does the window
// for a moment after, so scrolling and selecting stay smooth.
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWidget;
class QWindow;

class FramePacer : public QObject
{
public:
    // At most one repaint per intervalMs while the user leaves window alone.
    FramePacer(QWidget *window, int intervalMs);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // Whether a repaint asked for now waits for the next frame.
    bool holdFrame();

    QWidget *window;
    QPointer<QWindow> handle;
    int interval;
    QElapsedTimer lastFrame;
    QElapsedTimer lastInput;
    QTimer nextFrame;
    bool frameDue = false;
};
