// Asks for the name of the mode the router is to run in.
#pragma once

#include "service/inputerror.h"
#include "widgets/textentrydialog.h"

class QLineEdit;

class ModeDialog : public TextEntryDialog
{
    Q_OBJECT

public:
    explicit ModeDialog(double factor, QWidget *parent = nullptr);

    // The accepted mode exactly as typed; empty until accepted.
    QString mode() const { return text(); }

private:
    // A refused mode is explained and the dialog stays open.
    std::optional<QString> validated() override;

    QLineEdit *m_lineEdit;
    InputErrorBox m_errors;
};
