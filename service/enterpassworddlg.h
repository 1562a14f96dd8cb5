// Asks for the password that unlocks a locked router.
#pragma once

#include "service/inputerror.h"
#include "widgets/textentrydlg.h"

class QLineEdit;

class EnterPasswordDlg : public TextEntryDlg
{
    Q_OBJECT

public:
    explicit EnterPasswordDlg(double factor, QWidget *parent = nullptr);

    // The accepted password exactly as typed; empty until accepted.
    QString password() const { return text(); }

private:
    // A refused password is explained and the dialog stays open.
    std::optional<QString> validated() override;

    QLineEdit *lineEdit;
    InputErrorBox errors;
};
