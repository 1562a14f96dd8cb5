#include "widgets/qmcombobox.h"

#include <QWheelEvent>

QMComboBox::QMComboBox(QWidget *parent)
    : QComboBox(parent)
{
}

void QMComboBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}
