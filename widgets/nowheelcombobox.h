#pragma once

#include <QComboBox>

// A combo box deaf to the mouse wheel: turning the wheel over a speed
// selector scrolls the panel around it instead of changing the speed.
class NoWheelComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit NoWheelComboBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
