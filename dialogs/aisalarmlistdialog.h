// The alarms of one port's AIS device as a table, one row per alarm id. The
// AIS test dialog opens it, refills it on every opening and forwards each
// alarm change of the port to updateRow while it exists.
#pragma once

#include <QDialog>
#include <QPointer>

class AisStore;
class QTableWidget;
class QTableWidgetItem;

class AisAlarmListDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AisAlarmListDialog(double factor, QWidget *parent = nullptr);

    void setStore(AisStore *store);
    // All rows anew, in the store's order, then in the table's sort order.
    void refill();
    // Adds the id's row if it is missing; rewrites only cells that differ.
    void updateRow(uchar id);

private:
    // The id column's cell of the row with that key, or null.
    QTableWidgetItem *idCell(const QString &key) const;
    // A row of empty cells but the key, placed in the current sort order.
    QTableWidgetItem *appendRow(const QString &key);

    QPointer<AisStore> m_store;
    QTableWidget *m_table;
};
