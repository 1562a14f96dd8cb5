#pragma once

#include <QLineEdit>

// In-place editor for a port name. It holds the mouse from construction on,
// so a press anywhere else ends the edit; Escape ends it without Return, so
// the caller keeps the old name. Characters that frame or split an NMEA
// sentence never enter the text.
class PortNameEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit PortNameEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};
