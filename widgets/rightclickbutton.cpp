#include "widgets/rightclickbutton.h"

#include <QMouseEvent>

RightClickButton::RightClickButton(QWidget *parent)
    : QPushButton(parent)
{
}

void RightClickButton::mousePressEvent(QMouseEvent *event)
{
    if (event->buttons() & Qt::RightButton)
        emit signalPushRightMouse();
    // The base reacts to the left button only, so a right press never clicks.
    QPushButton::mousePressEvent(event);
}
