// A small red corner flag over a button: the output port has more to send
// than its line carries. It takes no clicks, so the button under it works
// as before, and leaves the button's own style alone.
#pragma once

#include <QWidget>

class LoadMark : public QWidget
{
    Q_OBJECT

public:
    // Hidden at first, in the top right corner of its parent, side units wide.
    LoadMark(QWidget *parent, int side);

protected:
    void paintEvent(QPaintEvent *event) override;
};
