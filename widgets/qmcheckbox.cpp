#include "widgets/qmcheckbox.h"

QMCheckBox::QMCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}
