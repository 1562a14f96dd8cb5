// The window that holds the program while the router stores its rules.
#pragma once

#include <QDialog>

class WaitSaveDialog : public QDialog
{
    Q_OBJECT

public:
    explicit WaitSaveDialog(double factor, QWidget *parent = nullptr);

public slots:
    // The router has answered the store command.
    void slotExitDlg();
};
