#include "widgets/clickablelabel.h"

#include <QMouseEvent>

ClickableLabel::ClickableLabel(QWidget *parent, Qt::WindowFlags f)
    : QLabel(parent, f)
{
}

void ClickableLabel::mousePressEvent(QMouseEvent *event)
{
    // The press is the click; the label itself has nothing to do with it.
    event->accept();
    emit clicked();
}
