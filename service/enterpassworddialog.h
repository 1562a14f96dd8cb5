// Asks for the password that unlocks a locked router.
#pragma once

#include "service/inputerror.h"
#include "widgets/textentrydialog.h"

class QLineEdit;

class EnterPasswordDialog : public TextEntryDialog
{
    Q_OBJECT

public:
    explicit EnterPasswordDialog(double factor, QWidget *parent = nullptr);

    // The accepted password exactly as typed; empty until accepted.
    QString password() const { return text(); }

private:
    // A refused password is explained and the dialog stays open.
    std::optional<QString> validated() override;

    QLineEdit *m_lineEdit;
    InputErrorBox m_errors;
};
