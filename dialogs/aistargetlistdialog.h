// The targets of one port's store as a sortable list of MMSI, name, range,
// bearing, speed and course over ground, CPA and TCPA from the own ship, and
// kind. A target passing closer than the CPA limit within the TCPA limit
// is marked. The AIS test dialog keeps it while the test runs and forwards
// the store's changes to it, shown or hidden.
#pragma once

#include "ais/closestapproach.h"

#include <QDialog>
#include <QHash>
#include <QPointer>

#include <utility>
#include <vector>

class AisPlotDialog;
class AisTargetInfoDialog;
class AisStore;
class AisTarget;
class QDoubleSpinBox;
class QTableWidget;
class QTableWidgetItem;

class AisTargetListDialog : public QDialog
{
    Q_OBJECT

public:
    enum Column {
        MmsiColumn, NameColumn, RangeColumn, BearingColumn, SpeedColumn, CourseColumn, CpaColumn, TcpaColumn,
        KindColumn, ColumnCount
    };

    explicit AisTargetListDialog(double factor, QWidget *parent = nullptr);

    // Nautical miles with one decimal, at least four characters wide.
    static QString rangeText(double range);
    // The texts of the numeric columns: "-" for what is not available, so
    // that it is never read as 0, and those sort after every number. CPA
    // and TCPA end in CloseMark when the target passes within the limits.
    static QString bearingText(double degrees);
    static QString speedText(double knots);
    static QString courseText(double degrees);
    static QString cpaText(const ClosestApproach::Approach &approach, bool close);
    static QString tcpaText(const ClosestApproach::Approach &approach, bool close);
    // "A" or "B" for a vessel of that class, "base", "AtoN" or "SAR" for a
    // base station, an aid to navigation or a SAR aircraft.
    static QString kindText(const AisTarget &target);
    static const QString NotAvailable;
    static const QString CloseMark;

    // The own ship as the store has it: its position, with the course and
    // speed of the port's own-vessel reports.
    ClosestApproach::Vessel ownShip() const;
    ClosestApproach::Limits limits() const { return m_limits; }
    // As the spin boxes above the list set them; the marks follow.
    void setLimits(const ClosestApproach::Limits &limits);

    void setStore(AisStore *store);
    // The plot of the same targets beside the list (Ctrl+P, or the table's
    // context menu), made on first use and kept like the list.
    void showPlot();
    AisPlotDialog *plotDialog() const { return m_plotDlg; }
    // The columns that depend on the own ship anew from the records, while
    // the own position holds.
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
    // The cells of the row of record that its messages and the own ship
    // change, with their texts.
    void appendCells(std::vector<std::pair<QTableWidgetItem *, QString>> &cells, int row, const AisTarget *record,
                     const ClosestApproach::Vessel &own) const;
    // Every row's cells of the own ship anew.
    void refreshAll();
    // A row for the record at the top, with sorting off.
    void insertTarget(const AisTarget *record);
    int rowOf(uint mmsi) const;
    void showInfo(uint mmsi);
    // The information dialog anew, when it shows record.
    void refillInfo(const AisTarget *record, const ClosestApproach::Vessel &own);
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
    ClosestApproach::Limits m_limits;
    QDoubleSpinBox *m_cpaLimit;
    QDoubleSpinBox *m_tcpaLimit;
    QTableWidget *m_table;
    QHash<uint, QTableWidgetItem *> m_keys; // the MMSI cell of each row
};
