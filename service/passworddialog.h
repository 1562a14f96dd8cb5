// Asks twice for a new lock password, for locking the router or changing
// its password.
#pragma once

#include "service/inputerror.h"
#include "widgets/textentrydialog.h"

class QLineEdit;

class PasswordDialog : public TextEntryDialog
{
    Q_OBJECT

public:
    explicit PasswordDialog(double factor, QWidget *parent = nullptr);

    // The accepted password exactly as typed; empty until accepted.
    QString password() const { return text(); }

private:
    // A mismatch or a refused password is explained and the dialog stays open.
    std::optional<QString> validated() override;

    QLineEdit *m_lockEdit;
    QLineEdit *m_confirmEdit;
    InputErrorBox m_errors;
};
