// The targets of one port's store as a sortable list of MMSI, name and
// range. The AIS test dialog keeps it while the test runs and forwards the
// store's changes to it, shown or hidden.
#pragma once

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <utility>
#include <vector>

class AisPlotDialog;
class AisTargetInfoDialog;
class AisStore;
class AisTarget;
class QTableWidget;
class QTableWidgetItem;

class AisTargetListDialog : public QDialog
{
    Q_OBJECT

public:
    explicit AisTargetListDialog(double factor, QWidget *parent = nullptr);

    // Nautical miles with one decimal, at least four characters wide.
    static QString rangeText(double range);

    void setStore(AisStore *store);
    // The plot of the same targets beside the list (Ctrl+P, or the table's
    // context menu), made on first use and kept like the list.
    void showPlot();
    AisPlotDialog *plotDialog() const { return m_plotDlg; }
    // The range column anew from the records, while the own position holds.
    void refreshRanges();

public slots:
    void slotAddTarget(AisTarget *pTarget);
    void slotDeleteTarget(uint mmsi);
    void slotUpdateTarget(uint mmsi);
    void slotLostPosition();

private:
    // Runs change with sorting off, then sorts again as the user had it.
    template<typename Change>
    void rewriteRows(Change change);
    // The cells to their new texts, as rewriteRows does; nothing at all
    // when none differs, so that the table is not sorted again for nothing.
    void rewriteCells(const std::vector<std::pair<QTableWidgetItem *, QString>> &cells);
    // Whether the first row sorts before the second, as the header sorts.
    bool sortsBefore(int first, int second) const;
    // Whether the changed cells leave every row where sorting would put it.
    bool inOrder(const std::vector<QTableWidgetItem *> &changed) const;
    // The place of the one row out of order.
    int sortedPlace(int row) const;
    // Moves a row by shifting the texts of the rows between. The table's own
    // move lays out and repaints the whole view, and puts a row that comes
    // from below before the rows of its text, where sorting keeps it after.
    void moveRow(int from, int to);
    // A row for the record at the top, with sorting off.
    void insertTarget(const AisTarget *record);
    int rowOf(uint mmsi) const;
    void showInfo(uint mmsi);
    uint selectedMmsi() const;
    void selectTarget(uint mmsi);
    // The plot follows the store's changes the list is told of.
    void plotChanged();

    double m_factor;
    QPointer<AisStore> m_store;
    AisTargetInfoDialog *m_infoDlg = nullptr;
    AisPlotDialog *m_plotDlg = nullptr;
    int m_sortColumn = 0;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
    QTableWidget *m_table;
    QHash<uint, QTableWidgetItem *> m_keys; // the MMSI cell of each row
};
