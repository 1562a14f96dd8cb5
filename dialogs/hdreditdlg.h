// Asks for the talker header that replaces the one of every sentence passing
// an input channel.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

class HdrEditDlg : public QDialog
{
    Q_OBJECT

public:
    // The line edit starts with the channel's current header.
    HdrEditDlg(const QString &header, double factor, QWidget *parent = nullptr);

    // The accepted header, in upper case.
    QString text() const { return accepted; }

public slots:
    // Accepts only two Latin letters other than the router's own talker;
    // anything else is explained and the dialog stays open.
    void slotButOk();

private:
    QLineEdit *lineEdit;
    QString accepted;
};
