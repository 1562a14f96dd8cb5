// The targets of one port's store as a sortable list of MMSI, name and
// range. The AIS test dialog keeps it while the test runs and forwards the
// store's changes to it, shown or hidden.
#pragma once

#include <QDialog>
#include <QPointer>

class AisTargetInfoDlg;
class QAis;
class QAisTarget;
class QTableWidget;

class AisTargetListDlg : public QDialog
{
    Q_OBJECT

public:
    explicit AisTargetListDlg(double factor, QWidget *parent = nullptr);

    // Nautical miles with one decimal, at least four characters wide.
    static QString rangeText(double range);

    void setStore(QAis *store);
    // The range column anew from the records, while the own position holds.
    void refreshRanges();

public slots:
    void slotAddTarget(QAisTarget *pTarget);
    void slotDeleteTarget(uint mmsi);
    void slotUpdateTarget(uint mmsi);
    void slotLostPosition();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Runs change with sorting off, then sorts again as the user had it.
    template<typename Change>
    void rewriteRows(Change change);
    int rowOf(uint mmsi) const;
    void showInfo(int row);

    double factor;
    QPointer<QAis> store;
    AisTargetInfoDlg *infoDlg = nullptr;
    int sortColumn = 0;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;
    QTableWidget *table;
};
