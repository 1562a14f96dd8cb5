#include "widgets/qclicklabel.h"

#include <QMouseEvent>

QClickLabel::QClickLabel(QWidget *parent, Qt::WindowFlags f)
    : QLabel(parent, f)
{
}

void QClickLabel::mousePressEvent(QMouseEvent *event)
{
    // The press is the click; the label itself has nothing to do with it.
    event->accept();
    emit clicked();
}
