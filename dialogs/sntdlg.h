// Asks for the name of a new sentence formatter for the sentence table.
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;

class SntDlg : public QDialog
{
    Q_OBJECT

public:
    explicit SntDlg(double factor, QWidget *parent = nullptr);

    // The accepted name, in upper case.
    QString text() const { return accepted; }

public slots:
    // Accepts only three Latin letters; anything else is explained and the
    // dialog stays open.
    void slotButOk();

private:
    QLineEdit *lineEdit;
    QString accepted;
};
