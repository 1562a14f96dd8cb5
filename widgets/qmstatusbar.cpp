#include "widgets/qmstatusbar.h"

QMStatusBar::QMStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
}
