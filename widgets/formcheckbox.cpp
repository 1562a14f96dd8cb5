/*
 * Hands the parent to QCheckBox and changes none of its behaviour.
 */
#include "widgets/formcheckbox.h"

FormCheckBox::FormCheckBox(QWidget *parent)
    : QCheckBox(parent)
{
}
