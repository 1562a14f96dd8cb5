// Asks for the password that unlocks a locked router.
#pragma once

#include "inputerror.h"

#include <QDialog>
#include <QString>

class QLineEdit;

class EnterPasswordDlg : public QDialog
{
    Q_OBJECT

public:
    explicit EnterPasswordDlg(double factor, QWidget *parent = nullptr);

    // The accepted password exactly as typed; empty until accepted.
    QString password() const { return accepted; }

public slots:
    // A refused password is explained and the dialog stays open.
    void slotOk();
    void slotCancel();

private:
    QLineEdit *lineEdit;
    QString accepted;
    InputErrorBox errors;
};
