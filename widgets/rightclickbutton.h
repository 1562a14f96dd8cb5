#pragma once

#include <QPushButton>

// A push button that also reports presses of the right mouse button.
class RightClickButton : public QPushButton
{
    Q_OBJECT
public:
    explicit RightClickButton(QWidget *parent = nullptr);

signals:
    void signalPushRightMouse();

protected:
    void mousePressEvent(QMouseEvent *event) override;
};
