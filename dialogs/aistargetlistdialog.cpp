#include "dialogs/aistargetlistdialog.h"

#include "dialogs/aisplotdialog.h"
#include "dialogs/aistargetinfodialog.h"
#include "widgets/form.h"
#include "ais/aisstore.h"
#include "dialogs/aisplotwidget.h"

#include <QAction>
#include <QHeaderView>
#include <QResizeEvent>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>

namespace {

enum Column { MmsiColumn, NameColumn, RangeColumn, ColumnCount };

QString rangeOf(const AisTarget *record)
{
    return record && record->rangeValid ? AisTargetListDialog::rangeText(record->range) : QString();
}

} // namespace

AisTargetListDialog::AisTargetListDialog(double factor, QWidget *parent)
    : QDialog(parent)
    , factor(factor)
{
    setObjectName(QStringLiteral("AisTargetListDlg"));
    setModal(false);
    setWindowTitle(tr("Ais Target List"));
    table = Form::place(new QTableWidget(0, ColumnCount, this), "ais_list", 2, 2, 352, 432);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Form::viewOnly(table);
    table->setSelectionMode(QAbstractItemView::SingleSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTextElideMode(Qt::ElideNone);
    table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    table->setGridStyle(Qt::SolidLine);
    table->setSortingEnabled(true);
    table->horizontalHeader()->setMinimumSectionSize(30);
    table->horizontalHeader()->setStretchLastSection(true);
    table->setHorizontalHeaderLabels({tr("MMSI"), tr("Ship Name"), tr("Range")});
    table->horizontalHeaderItem(RangeColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    const int maximumHeight = this->maximumHeight();
    Form::scale(this, 355, 434, factor);
    // Only the height follows the user; scaling fixed both.
    setMinimumHeight(0);
    setMaximumHeight(maximumHeight);
    table->setMinimumHeight(0);

    const int unit = (table->width() - table->verticalHeader()->defaultSectionSize()) / 100;
    table->setColumnWidth(MmsiColumn, 25 * unit);
    table->setColumnWidth(NameColumn, 60 * unit);
    connect(table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QTableWidgetItem *key = table->item(row, MmsiColumn);
        showInfo(key ? key->text().toUInt() : 0);
    });
    // The table fills the dialog: the plot opens from its context menu.
    auto *plot = new QAction(tr("Plot"), this);
    plot->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(plot, &QAction::triggered, this, &AisTargetListDialog::showPlot);
    addAction(plot);
    table->addAction(plot);
    table->setContextMenuPolicy(Qt::ActionsContextMenu);
    connect(table, &QTableWidget::itemSelectionChanged, this, [this] {
        if (plotDlg)
            plotDlg->plot()->setSelected(selectedMmsi());
    });
    table->sortByColumn(RangeColumn, Qt::AscendingOrder);
    table->setSortingEnabled(true);
}

QString AisTargetListDialog::rangeText(double range)
{
    return QStringLiteral("%1").arg(range, 4, 'f', 1, QLatin1Char('0'));
}

template<typename Change>
void AisTargetListDialog::rewriteRows(Change change)
{
    sortColumn = table->horizontalHeader()->sortIndicatorSection();
    sortOrder = table->horizontalHeader()->sortIndicatorOrder();
    table->setSortingEnabled(false);
    change();
    // Turning sorting on sorts by the header's column and order, which are
    // the remembered ones: sorting before that too would sort twice.
    table->setSortingEnabled(true);
    plotChanged();
}

void AisTargetListDialog::rewriteCells(const std::vector<std::pair<QTableWidgetItem *, QString>> &cells)
{
    std::vector<QTableWidgetItem *> changed;
    // Positions may have moved on the plot without a text to show it.
    plotChanged();
    {
        // Told nothing, the table does not sort again yet.
        const QSignalBlocker quiet(table->model());
        for (const auto &cell : cells) {
            if (cell.first->text() != cell.second) {
                cell.first->setText(cell.second);
                changed.push_back(cell.first);
            }
        }
    }
    if (changed.empty())
        return;
    const int row = changed.front()->row();
    const bool oneRow = std::all_of(changed.begin(), changed.end(),
                                    [row](const QTableWidgetItem *cell) { return cell->row() == row; });
    if (!oneRow && !inOrder(changed)) {
        rewriteRows([] {});
        return;
    }
    const int place = oneRow ? sortedPlace(row) : row;
    if (place != row) {
        moveRow(row, place);
        return;
    }
    // A stable sort of rows in order leaves them as they are: only the cells change.
    for (const QTableWidgetItem *cell : changed)
        table->viewport()->update(table->visualItemRect(cell));
}

bool AisTargetListDialog::sortsBefore(int first, int second) const
{
    const int column = table->horizontalHeader()->sortIndicatorSection();
    const QTableWidgetItem *one = table->item(first, column);
    const QTableWidgetItem *other = table->item(second, column);
    if (!one || !other)
        return false;
    return table->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder ? *one < *other : *other < *one;
}

bool AisTargetListDialog::inOrder(const std::vector<QTableWidgetItem *> &changed) const
{
    const int column = table->horizontalHeader()->sortIndicatorSection();
    for (const QTableWidgetItem *cell : changed) {
        const int row = cell->row();
        if (cell->column() == column && (sortsBefore(row, row - 1) || sortsBefore(row + 1, row)))
            return false;
    }
    return true;
}

int AisTargetListDialog::sortedPlace(int row) const
{
    // Where a stable sort puts a row out of order among rows in order: above
    // after the last that does not sort after it, below before the first
    // that does not sort before it.
    const bool up = row > 0 && sortsBefore(row, row - 1);
    int low = up ? 0 : row + 1;
    int high = up ? row : table->rowCount();
    while (low < high) {
        const int middle = (low + high) / 2;
        if (up ? !sortsBefore(row, middle) : sortsBefore(middle, row))
            low = middle + 1;
        else
            high = middle;
    }
    return up ? low : low - 1;
}

void AisTargetListDialog::moveRow(int from, int to)
{
    const uint selected = selectedMmsi();
    const int step = from < to ? 1 : -1;
    {
        const QSignalBlocker quiet(table->model());
        QStringList moving;
        for (int column = 0; column < ColumnCount; ++column)
            moving << table->item(from, column)->text();
        for (int row = from; row != to; row += step) {
            for (int column = 0; column < ColumnCount; ++column)
                table->item(row, column)->setText(table->item(row + step, column)->text());
        }
        for (int column = 0; column < ColumnCount; ++column)
            table->item(to, column)->setText(moving.at(column));
    }
    for (int row = qMin(from, to); row <= qMax(from, to); ++row)
        keys.insert(table->item(row, MmsiColumn)->text().toUInt(), table->item(row, MmsiColumn));
    const int top = table->rowViewportPosition(qMin(from, to));
    const int bottom = table->rowViewportPosition(qMax(from, to)) + table->rowHeight(qMax(from, to));
    table->viewport()->update(0, top, table->viewport()->width(), bottom - top);
    // The selection stays with its target, and the view where the user left it.
    if (selected && selectedMmsi() != selected) {
        const bool scrolls = table->hasAutoScroll();
        table->setAutoScroll(false);
        table->selectRow(rowOf(selected));
        table->setAutoScroll(scrolls);
    }
}

void AisTargetListDialog::plotChanged()
{
    if (plotDlg)
        plotDlg->plot()->storeChanged();
}

void AisTargetListDialog::setStore(AisStore *newStore)
{
    store = newStore;
    if (!store)
        return;
    // Each at the top, then one sort: the order adding them one by one gives,
    // where a thousand vessels would sort the table a thousand times.
    rewriteRows([this] {
        for (int index = 0; index < store->targetCount(); ++index)
            insertTarget(store->targetAt(index));
    });
    setWindowTitle(tr("Ais Target list - input port %1").arg(store->port()));
}

int AisTargetListDialog::rowOf(uint mmsi) const
{
    const QTableWidgetItem *key = keys.value(mmsi);
    return key ? key->row() : -1;
}

void AisTargetListDialog::slotAddTarget(AisTarget *pTarget)
{
    if (pTarget)
        rewriteRows([this, pTarget] { insertTarget(pTarget); });
}

void AisTargetListDialog::insertTarget(const AisTarget *record)
{
    if (!record)
        return;
    table->insertRow(0);
    auto *mmsi = new QTableWidgetItem(QString::number(record->mmsi));
    mmsi->setTextAlignment(Qt::AlignCenter);
    auto *name = new QTableWidgetItem(record->staticValid ? record->shipName : QString());
    name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *range = new QTableWidgetItem(rangeOf(record));
    range->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table->setItem(0, MmsiColumn, mmsi);
    keys.insert(record->mmsi, mmsi);
    table->setItem(0, NameColumn, name);
    table->setItem(0, RangeColumn, range);
}

void AisTargetListDialog::slotDeleteTarget(uint mmsi)
{
    const int row = rowOf(mmsi);
    if (row >= 0) {
        keys.remove(mmsi);
        rewriteRows([this, row] { table->removeRow(row); });
    }
    const AisTarget *leaving = store ? store->findTarget(mmsi) : nullptr;
    if (infoDlg && leaving && infoDlg->target() == leaving)
        infoDlg->hide();
}

void AisTargetListDialog::slotUpdateTarget(uint mmsi)
{
    AisTarget *record = store ? store->findTarget(mmsi) : nullptr;
    if (!record)
        return;
    if (infoDlg && infoDlg->target() == record)
        infoDlg->refill();
    const int row = rowOf(mmsi);
    if (row < 0)
        return;
    std::vector<std::pair<QTableWidgetItem *, QString>> cells{{table->item(row, RangeColumn), rangeOf(record)}};
    if (record->staticValid)
        cells.emplace_back(table->item(row, NameColumn), record->shipName);
    rewriteCells(cells);
}

void AisTargetListDialog::slotLostPosition()
{
    std::vector<std::pair<QTableWidgetItem *, QString>> cells;
    for (int row = 0; row < table->rowCount(); ++row)
        cells.emplace_back(table->item(row, RangeColumn), QString());
    rewriteCells(cells);
}

void AisTargetListDialog::refreshRanges()
{
    if (!store || !store->ownPositionValid())
        return;
    std::vector<std::pair<QTableWidgetItem *, QString>> cells;
    for (int row = 0; row < table->rowCount(); ++row) {
        const uint mmsi = table->item(row, MmsiColumn)->text().toUInt();
        cells.emplace_back(table->item(row, RangeColumn), mmsi ? rangeOf(store->findTarget(mmsi)) : QString());
    }
    rewriteCells(cells);
}

uint AisTargetListDialog::selectedMmsi() const
{
    const QList<QTableWidgetItem *> chosen = table->selectedItems();
    return chosen.isEmpty() ? 0 : table->item(chosen.first()->row(), MmsiColumn)->text().toUInt();
}

void AisTargetListDialog::selectTarget(uint mmsi)
{
    const int row = rowOf(mmsi);
    if (row >= 0) {
        table->selectRow(row);
        table->scrollToItem(table->item(row, MmsiColumn));
    }
}

void AisTargetListDialog::showPlot()
{
    if (!plotDlg) {
        plotDlg = new AisPlotDialog(factor, this);
        plotDlg->setStore(store);
        plotDlg->plot()->setSelected(selectedMmsi());
        connect(plotDlg->plot(), &AisPlotWidget::targetClicked, this, &AisTargetListDialog::selectTarget);
        connect(plotDlg->plot(), &AisPlotWidget::targetActivated, this, &AisTargetListDialog::showInfo);
    }
    plotDlg->show();
    plotDlg->raise();
}

void AisTargetListDialog::showInfo(uint mmsi)
{
    AisTarget *record = mmsi && store ? store->findTarget(mmsi) : nullptr;
    if (!record)
        return;
    if (!infoDlg) {
        infoDlg = new AisTargetInfoDialog(factor, this);
        infoDlg->setWindowTitle(tr("AIS Target Info - input port %1").arg(store->port()));
        infoDlg->setModal(false);
    }
    infoDlg->setTarget(record);
    infoDlg->refill();
    infoDlg->show();
}

void AisTargetListDialog::resizeEvent(QResizeEvent *event)
{
    if (event->size().height() >= 10)
        table->resize(table->width(), event->size().height() - 6);
    QDialog::resizeEvent(event);
}
