#include "widgets/qmpushbutton.h"

#include <QMouseEvent>

QMPushButton::QMPushButton(QWidget *parent)
    : QPushButton(parent)
{
}

void QMPushButton::mousePressEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::RightButton)
        emit signalPushRightMouse();
    // The base reacts to the left button only, so a right press never clicks.
    QPushButton::mousePressEvent(event);
}
