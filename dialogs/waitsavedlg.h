// The window that holds the program while the router stores its rules.
#pragma once

#include <QDialog>

class WaitSaveDlg : public QDialog
{
    Q_OBJECT

public:
    explicit WaitSaveDlg(double factor, QWidget *parent = nullptr);

public slots:
    // The router has answered the store command.
    void slotExitDlg();
};
