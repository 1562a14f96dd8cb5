// Asks for the name of the mode the router is to run in.
#pragma once

#include "inputerror.h"

#include <QDialog>
#include <QString>

class QLineEdit;

class modeDlg : public QDialog
{
    Q_OBJECT

public:
    explicit modeDlg(double factor, QWidget *parent = nullptr);

    // The accepted mode exactly as typed; empty until accepted.
    QString mode() const { return accepted; }

public slots:
    // A refused mode is explained and the dialog stays open.
    void slotOk();
    void slotCancel();

private:
    QLineEdit *lineEdit;
    QString accepted;
    InputErrorBox errors;
};
