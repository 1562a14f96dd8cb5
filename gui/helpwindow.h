// The help window: the gestures of the board that no button shows, and the keys.
#pragma once

#include <QDialog>

class HelpWindow : public QDialog
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);
};
