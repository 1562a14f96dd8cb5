// Asks twice for a new lock password, for locking the router or changing
// its password.
#pragma once

#include "inputerror.h"

#include <QDialog>
#include <QString>

class QLineEdit;

class passwordDlg : public QDialog
{
    Q_OBJECT

public:
    explicit passwordDlg(double factor, QWidget *parent = nullptr);

    // The accepted password exactly as typed; empty until accepted.
    QString password() const { return accepted; }

public slots:
    // A mismatch or a refused password is explained and the dialog stays open.
    void slotOk();
    void slotCancel();

private:
    QLineEdit *lockEdit;
    QLineEdit *confirmEdit;
    QString accepted;
    InputErrorBox errors;
};
