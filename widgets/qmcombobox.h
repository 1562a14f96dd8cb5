#pragma once

#include <QComboBox>

// A combo box deaf to the mouse wheel: turning the wheel over a speed
// selector scrolls the panel around it instead of changing the speed.
class QMComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit QMComboBox(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};
