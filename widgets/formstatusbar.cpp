/*
 * Hands the parent to QStatusBar and changes none of its behaviour.
 */
#include "widgets/formstatusbar.h"

FormStatusBar::FormStatusBar(QWidget *parent)
    : QStatusBar(parent)
{
}
