#pragma once

#include <QCheckBox>

// A check box with a class name of its own, for the form to refer to.
class FormCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit FormCheckBox(QWidget *parent = nullptr);
};
