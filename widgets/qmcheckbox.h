#pragma once

#include <QCheckBox>

// A check box with a class name of its own, for the form to refer to.
class QMCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit QMCheckBox(QWidget *parent = nullptr);
};
