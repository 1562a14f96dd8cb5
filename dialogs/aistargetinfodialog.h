// Everything known about one vessel, the own vessel of a port or a target
// of its list, as a table of labelled rows. The opener keeps it and refills
// it when the record changes; the age row follows the clock on its own.
#pragma once

#include "ais/aistarget.h"
#include "ais/aistexts.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

class QTableWidget;

class AisTargetInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AisTargetInfoDialog(double factor, QWidget *parent = nullptr);

    // Which record is shown; the dialog never changes or owns it, and a
    // record the store has released reads as none.
    void setTarget(AisTarget *record);
    AisTarget *target() const { return m_shown; }
    // Range, bearing, CPA and TCPA from the own ship, for a target; the
    // own vessel leaves those rows empty.
    void setFromOwnShip(const AisText::FromOwnShip &from) { m_from = from; }
    void refill();

public slots:
    void updateLastUpdate();

private:
    void setValue(int row, const QString &text);

    QPointer<AisTarget> m_shown;
    AisText::FromOwnShip m_from;
    QTableWidget *m_table;
    QTimer m_updateTimer;
};
