// Asks for the name of a new sentence formatter for the sentence table.
#pragma once

#include "widgets/textentrydialog.h"

class QLineEdit;

class SentenceNameDialog : public TextEntryDialog
{
    Q_OBJECT

public:
    explicit SentenceNameDialog(double factor, QWidget *parent = nullptr);

public slots:
    // Accepts only three Latin letters; anything else is explained and the
    // dialog stays open.
    void slotButOk();

private:
    // The accepted name is in upper case.
    std::optional<QString> validated() override;

    QLineEdit *m_lineEdit;
};
