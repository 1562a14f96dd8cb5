#pragma once

#include <QStatusBar>

// A status bar with a class name of its own, for the form to refer to.
class FormStatusBar : public QStatusBar
{
    Q_OBJECT
public:
    explicit FormStatusBar(QWidget *parent = nullptr);
};
