/*
 * Ignores wheel events, so Qt passes them on to the parent widget.
 */
#include "widgets/nowheelcombobox.h"

#include <QWheelEvent>

NoWheelComboBox::NoWheelComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void NoWheelComboBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
