// Chooses the smart function of an input channel: OFF 0, GPS 1, HEADING 2,
// DEPTH 3, ARPA 4, AIS 5.
#pragma once

#include <QDialog>

class QButtonGroup;

class SmartFunctionDialog : public QDialog
{
    Q_OBJECT

public:
    // A code above 5 shows OFF. The caller decides whether the router can
    // run the AIS function.
    SmartFunctionDialog(uchar code, bool aisAllowed, double factor, QWidget *parent = nullptr);

    // The code chosen on Ok.
    uchar code() const { return m_chosen; }

public slots:
    void slotButOk();

private:
    QButtonGroup *m_functions;
    uchar m_chosen = 0;
};
