// Asks for the talker header that replaces the one of every sentence passing
// an input channel.
#pragma once

#include "widgets/textentrydialog.h"

class QLineEdit;

class HeaderEditDialog : public TextEntryDialog
{
    Q_OBJECT

public:
    // The line edit starts with the channel's current header.
    HeaderEditDialog(const QString &header, double factor, QWidget *parent = nullptr);

public slots:
    // Accepts only two Latin letters other than the router's own talker;
    // anything else is explained and the dialog stays open.
    void slotButOk();

private:
    // The accepted header is in upper case.
    std::optional<QString> validated() override;

    QLineEdit *m_lineEdit;
};
