/*
 * Keeps a table of AIS targets in step with a store while sorting it as little as possible. The
 * slots look up a record, appendCells works out the texts of its row, and rewriteCells writes
 * those that differ, then repaints, moves one row or sorts the whole table. Adding and removing
 * rows goes through rewriteRows, which holds sorting off meanwhile. The cell texts are also the
 * sort keys and the way back from a row to its MMSI, and m_keys leads from an MMSI to its cell, so
 * whatever moves texts must renew m_keys. The information dialog and the plot are made on first
 * use and fed from the same updates.
 */
#include "dialogs/aistargetlistdialog.h"

#include "ais/aisplotgeometry.h"
#include "ais/aisstore.h"
#include "dialogs/aisplotdialog.h"
#include "dialogs/aisplotwidget.h"
#include "dialogs/aistargetinfodialog.h"
#include "widgets/form.h"
#include "widgets/palette.h"
#include "widgets/scaling.h"

#include <QAction>
#include <QBoxLayout>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>

#include <algorithm>
#include <cmath>

namespace {

// A missing record, or one without a valid range, gives an empty text here, not the dash of the
// numeric columns.
QString rangeOf(const AisTarget *record)
{
    return record && record->rangeValid ? AisTargetListDialog::rangeText(record->range) : QString();
}

// A cell that sorts by the number its text begins with, whichever text the
// rows' moves give it; a text without one sorts after every number in
// either order. Its mark colours it, so the colour moves with the text.
class NumberItem : public QTableWidgetItem
{
public:
    // The type set here is what operator< checks before it casts the other cell to NumberItem.
    NumberItem()
        : QTableWidgetItem(UserType)
    {
        setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    void setData(int role, const QVariant &value) override
    {
        QTableWidgetItem::setData(role, value);
        // setText arrives here as the display role; other roles, such as the alignment, leave the
        // sort key alone. The base call above announces the change before the key is renewed, so a
        // table that sorted on that signal would compare the old key. Cells are therefore written
        // with sorting off or the model's signals blocked.
        if (role != Qt::DisplayRole)
            return;
        const QString text = value.toString();
        // The number is what stands before the first space: "0.42 !" gives 0.42 and is marked,
        // while "-" does not convert and leaves m_known false.
        m_key = text.section(QLatin1Char(' '), 0, 0).toDouble(&m_known);
        m_marked = text.endsWith(AisTargetListDialog::CloseMark);
    }

    QVariant data(int role) const override
    {
        // The colours are worked out on request and not stored in the cell, so moving a text to
        // another row leaves none behind.
        if (m_marked && role == Qt::BackgroundRole)
            return QBrush(Palette::ListClose);
        if (m_marked && role == Qt::ForegroundRole)
            return QBrush(Qt::black);
        return QTableWidgetItem::data(role);
    }

    bool operator<(const QTableWidgetItem &other) const override
    {
        const auto *number = other.type() == UserType ? static_cast<const NumberItem *>(&other) : nullptr;
        if (!number)
            return QTableWidgetItem::operator<(other);
        // With "5.0" and "-" in ascending order, 5.0 < "-" is true and the number comes first. In
        // descending order "-" < 5.0 is true instead, and as that order puts the greater first,
        // the number leads again.
        if (m_known != number->m_known) {
            // The header sorts descending as "the other is less".
            const QTableWidget *table = tableWidget();
            const bool ascending = !table || table->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder;
            return ascending == m_known;
        }
        // Two cells without a number are equal, so a stable sort keeps the order they had.
        return m_known && m_key < number->m_key;
    }

private:
    double m_key = 0.0;
    bool m_known = false;
    bool m_marked = false;
};

// Speeds of 102.3 knots and courses of 360 degrees are "not available".
bool speedKnown(double knots)
{
    return ClosestApproach::speedAvailable(knots);
}

bool courseKnown(double degrees)
{
    return degrees >= 0.0 && degrees < 360.0;
}

// A record without a valid position gives a default vessel, and its course and speed are left out
// as well.
ClosestApproach::Vessel vesselOf(const AisTarget &record)
{
    ClosestApproach::Vessel vessel;
    if (record.positionValid)
        vessel = {record.position, record.courseOverGround, record.speedOverGround};
    return vessel;
}

} // namespace

const QString AisTargetListDialog::NotAvailable = QStringLiteral("-");
// The leading space is needed: NumberItem reads the number up to the first space, so "0.42!" would
// not convert and would sort with the unknown ones.
const QString AisTargetListDialog::CloseMark = QStringLiteral(" !");

AisTargetListDialog::AisTargetListDialog(double factor, QWidget *parent)
    : QDialog(parent)
    , m_factor(factor)
{
    setObjectName(QStringLiteral("AisTargetListDlg"));
    setModal(false);
    setWindowTitle(tr("AIS Target List"));
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("ais_list"));
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    Form::viewOnly(m_table);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setTextElideMode(Qt::ElideNone);
    m_table->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_table->setGridStyle(Qt::SolidLine);
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setMinimumSectionSize(30);
    m_table->setHorizontalHeaderLabels({tr("MMSI"), tr("Ship Name"), tr("Range"), tr("BRG"), tr("SOG"), tr("COG"),
                                        tr("CPA"), tr("TCPA"), tr("Kind")});
    m_table->horizontalHeaderItem(RangeColumn)->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // One tip per column in the order of the Column enum, as the loop below reads them by column
    // number.
    const QStringList tips{QString(),
                           QString(),
                           tr("Nautical miles from the own ship"),
                           tr("Bearing from the own ship, degrees true"),
                           tr("Speed over ground, knots"),
                           tr("Course over ground, degrees true"),
                           tr("Closest point of approach, nautical miles; %1 marks one within the limits")
                               .arg(CloseMark.trimmed()),
                           tr("Minutes to the closest point of approach, negative when it is past"),
                           tr("A: class A vessel")};
    for (int column = 0; column < ColumnCount; ++column)
        m_table->horizontalHeaderItem(column)->setToolTip(tips.at(column));

    // MMSI and range have the widths of their nine digits and of a range
    // past 100 NM, measured rather than sized to the list: with ten thousand
    // rows, fitting columns to their cells would cost every update. The
    // name takes the room the user gives the list.
    const int mmsi = Form::columnWidth(m_table, MmsiColumn, {QStringLiteral("000000000")});
    const int range = Form::columnWidth(m_table, RangeColumn, {rangeText(888.8)});
    m_table->setColumnWidth(MmsiColumn, mmsi);
    m_table->setColumnWidth(RangeColumn, range);
    QList<int> widths{mmsi, Form::columnWidth(m_table, NameColumn), range};
    // A long CPA and a long negative TCPA, both with the mark, so that a marked cell fits its
    // column.
    const ClosestApproach::Approach widest{true, 888.88, -8888.8};
    const QList<QStringList> samples{{bearingText(358)},      {speedText(88.8)},
                                     {courseText(358.8)},     {cpaText(widest, true)},
                                     {tcpaText(widest, true)}, {QStringLiteral("AtoN")}};
    // The samples begin at the bearing column: CPA, column 6, takes the sample at 6 - 3 = 3. A new
    // column between bearing and kind needs its sample at the same place in the list.
    for (int column = BearingColumn; column < ColumnCount; ++column) {
        widths << Form::columnWidth(m_table, column, samples.at(column - BearingColumn));
        m_table->setColumnWidth(column, widths.back());
    }
    m_table->horizontalHeader()->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
    // The widths gathered above must be in column order, one for each column, with the name at its
    // own least width.
    m_table->setMinimumSize(Form::tableLeast(m_table, widths, 3, AisStore::MaxTargets));

    // The limits the marks go by, above the list.
    m_cpaLimit = new QDoubleSpinBox(this);
    m_cpaLimit->setObjectName(QStringLiteral("cpa_limit"));
    m_cpaLimit->setRange(0.1, 10.0);
    m_cpaLimit->setSingleStep(0.1);
    m_cpaLimit->setDecimals(1);
    m_cpaLimit->setSuffix(tr(" NM"));
    m_cpaLimit->setValue(m_limits.cpa);
    m_tcpaLimit = new QDoubleSpinBox(this);
    m_tcpaLimit->setObjectName(QStringLiteral("tcpa_limit"));
    m_tcpaLimit->setRange(1.0, 60.0);
    m_tcpaLimit->setSingleStep(1.0);
    m_tcpaLimit->setDecimals(0);
    m_tcpaLimit->setSuffix(tr(" min"));
    m_tcpaLimit->setValue(m_limits.tcpa);
    auto *limits = new QHBoxLayout;
    auto *cpaLabel = new QLabel(tr("Mark %1 CPA under").arg(CloseMark.trimmed()), this);
    cpaLabel->setBuddy(m_cpaLimit);
    auto *tcpaLabel = new QLabel(tr("within"), this);
    tcpaLabel->setBuddy(m_tcpaLimit);
    limits->addWidget(cpaLabel);
    limits->addWidget(m_cpaLimit);
    limits->addWidget(tcpaLabel);
    limits->addWidget(m_tcpaLimit);
    limits->addStretch();
    // Reads both boxes, so it is connected only after both exist and hold their first values;
    // filling them above therefore does not refresh anything.
    const auto changed = [this] { setLimits({m_cpaLimit->value(), m_tcpaLimit->value()}); };
    connect(m_cpaLimit, qOverload<double>(&QDoubleSpinBox::valueChanged), this, changed);
    connect(m_tcpaLimit, qOverload<double>(&QDoubleSpinBox::valueChanged), this, changed);

    // The margins the list has always had on the screen.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Scaling::scaled(2, factor), Scaling::scaled(2, factor), Scaling::scaled(1, factor),
                               Scaling::scaled(4, factor));
    layout->addLayout(limits);
    layout->addWidget(m_table);
    // Wide enough for every column and some of the name.
    resize(std::max(Scaling::scaled(355, factor), m_table->minimumWidth() + Scaling::scaled(120, factor)),
           Scaling::scaled(434, factor));

    // The row number says nothing lasting about a target, since sorting moves the texts; the MMSI
    // is read from the row at the moment of the click. A row without a usable number gives 0,
    // which showInfo ignores.
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QTableWidgetItem *key = m_table->item(row, MmsiColumn);
        showInfo(key ? key->text().toUInt() : 0);
    });
    // The table fills the dialog: the plot opens from its context menu.
    auto *plot = new QAction(tr("Plot"), this);
    plot->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(plot, &QAction::triggered, this, &AisTargetListDialog::showPlot);
    // The action belongs to the dialog and to the table: the dialog gives the shortcut its window,
    // the table lists the action in its context menu.
    addAction(plot);
    m_table->addAction(plot);
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Selecting a row, by the user or by selectTarget, also selects the target on the plot;
    // without a plot there is nothing to tell, and showPlot passes the selection on when it makes
    // one.
    connect(m_table, &QTableWidget::itemSelectionChanged, this, [this] {
        if (m_plotDlg)
            m_plotDlg->plot()->setSelected(selectedMmsi());
    });
    m_table->sortByColumn(RangeColumn, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
}

QString AisTargetListDialog::rangeText(double range)
{
    // The range cells are plain items that sort as text, so the leading zero counts: 9.5 becomes
    // "09.5" and comes before "12.0", where "9.5" would come after it.
    return QStringLiteral("%1").arg(range, 4, 'f', 1, QLatin1Char('0'));
}

QString AisTargetListDialog::bearingText(double degrees)
{
    // Written as a negated range so that NaN, which fails every comparison, also gives the dash.
    if (!(degrees >= 0.0 && degrees <= 360.0))
        return NotAvailable;
    // 359.6 rounds to north, not to 360.
    return QStringLiteral("%1").arg(int(std::lround(degrees)) % 360, 3, 10, QLatin1Char('0'));
}

QString AisTargetListDialog::speedText(double knots)
{
    // The dash keeps an unavailable speed from being read as a vessel lying still, and NumberItem
    // sorts it after the numbers.
    return speedKnown(knots) ? QString::number(knots, 'f', 1) : NotAvailable;
}

QString AisTargetListDialog::courseText(double degrees)
{
    return courseKnown(degrees) ? QString::number(degrees, 'f', 1) : NotAvailable;
}

QString AisTargetListDialog::cpaText(const ClosestApproach::Approach &approach, bool close)
{
    return approach.valid ? QString::number(approach.cpa, 'f', 2) + (close ? CloseMark : QString()) : NotAvailable;
}

QString AisTargetListDialog::tcpaText(const ClosestApproach::Approach &approach, bool close)
{
    // Rounding that leaves -0.0 shows 0.0: the closest point is now.
    const double tenths = std::round(approach.tcpa * 10) / 10;
    // A TCPA of -0.04 minutes rounds to -0.0, which equals 0.0 and is replaced by it, so the text
    // is "0.0" and not "-0.0"; -0.06 still shows "-0.1".
    return approach.valid ? QString::number(tenths == 0.0 ? 0.0 : tenths, 'f', 1) + (close ? CloseMark : QString())
                          : NotAvailable;
}

QString AisTargetListDialog::kindText(const AisTarget &target)
{
    switch (target.kind) {
    case AisStationKind::ClassA:
        return tr("A");
    case AisStationKind::ClassB:
        return tr("B");
    case AisStationKind::BaseStation:
        return tr("base");
    case AisStationKind::AidToNavigation:
        return tr("AtoN");
    case AisStationKind::SarAircraft:
        return tr("SAR");
    }
    // Reached by a kind that has no case above; its cell stays empty.
    return QString();
}

ClosestApproach::Vessel AisTargetListDialog::ownShip() const
{
    return m_store ? AisPlot::ownShip(*m_store) : ClosestApproach::Vessel();
}

void AisTargetListDialog::setLimits(const ClosestApproach::Limits &limits)
{
    // Keeps the limits as given. The boxes may show them rounded or held to their ranges, and with
    // their signals blocked those values do not come back here.
    m_limits = limits;
    {
        // Without the blockers, setting the CPA box would call this method again with the new CPA
        // and the old TCPA, overwriting m_limits and refreshing the list with a pair nobody chose.
        const QSignalBlocker quietCpa(m_cpaLimit);
        const QSignalBlocker quietTcpa(m_tcpaLimit);
        m_cpaLimit->setValue(limits.cpa);
        m_tcpaLimit->setValue(limits.tcpa);
    }
    if (m_plotDlg)
        m_plotDlg->plot()->setLimits(limits);
    refreshAll();
}

void AisTargetListDialog::appendCells(std::vector<std::pair<QTableWidgetItem *, QString>> &cells, int row,
                                      const AisTarget *record, const ClosestApproach::Vessel &own) const
{
    // Bearing and approach need both ends: a valid range of the target and a valid own position.
    // Speed and course below need only the target's own position report.
    const bool ranged = record && record->rangeValid && m_store && m_store->ownPositionValid();
    // Only collects cells and texts and writes nothing, so a caller can drop some, or join many
    // rows, before one rewriteCells. The row must already have an item in each of these columns. A
    // null record gives an empty range and dashes, which slotLostPosition relies on.
    cells.emplace_back(m_table->item(row, RangeColumn), rangeOf(record));
    cells.emplace_back(m_table->item(row, BearingColumn),
                       ranged ? bearingText(own.position.bearingTo(record->position)) : NotAvailable);
    const bool moving = record && record->positionValid;
    cells.emplace_back(m_table->item(row, SpeedColumn), moving ? speedText(record->speedOverGround) : NotAvailable);
    cells.emplace_back(m_table->item(row, CourseColumn), moving ? courseText(record->courseOverGround) : NotAvailable);
    const ClosestApproach::Approach approach =
        ranged ? ClosestApproach::between(own, vesselOf(*record)) : ClosestApproach::Approach{};
    // Both texts get the same mark, as a target is close by CPA and TCPA together.
    const bool close = ClosestApproach::isClose(approach, m_limits);
    cells.emplace_back(m_table->item(row, CpaColumn), cpaText(approach, close));
    cells.emplace_back(m_table->item(row, TcpaColumn), tcpaText(approach, close));
}

void AisTargetListDialog::refreshAll()
{
    const ClosestApproach::Vessel own = ownShip();
    std::vector<std::pair<QTableWidgetItem *, QString>> cells;
    // Six cells per row: range, bearing, speed, course, CPA and TCPA.
    cells.reserve(size_t(m_table->rowCount()) * 6);
    for (int row = 0; row < m_table->rowCount(); ++row) {
        const uint mmsi = m_table->item(row, MmsiColumn)->text().toUInt();
        // A row whose record is not found is filled as for a null record, not skipped.
        appendCells(cells, row, mmsi && m_store ? m_store->findTarget(mmsi) : nullptr, own);
    }
    // All rows go in one call, so the table is sorted once at most, however many texts differ.
    rewriteCells(cells);
    // A hidden information dialog is passed over, since showInfo fills it before showing it again.
    if (m_infoDlg && m_infoDlg->isVisible())
        refillInfo(m_infoDlg->target(), own);
}

template<typename Change>
void AisTargetListDialog::rewriteRows(Change change)
{
    m_sortColumn = m_table->horizontalHeader()->sortIndicatorSection();
    m_sortOrder = m_table->horizontalHeader()->sortIndicatorOrder();
    // With sorting on, setting an item in the sort column could move the row at once, and the next
    // setItem for row 0 would hit another target. Row numbers used inside change hold only because
    // of this.
    m_table->setSortingEnabled(false);
    change();
    // Turning sorting on sorts by the header's column and order, which are
    // the remembered ones: sorting before that too would sort twice.
    m_table->setSortingEnabled(true);
    plotChanged();
}

void AisTargetListDialog::rewriteCells(const std::vector<std::pair<QTableWidgetItem *, QString>> &cells)
{
    std::vector<QTableWidgetItem *> changed;
    // Positions may have moved on the plot without a text to show it.
    plotChanged();
    {
        // Told nothing, the table does not sort again yet.
        const QSignalBlocker quiet(m_table->model());
        for (const auto &cell : cells) {
            if (cell.first->text() != cell.second) {
                // NumberItem renews its sort key inside setText even while the model is silent, so
                // the comparisons below already see the new numbers.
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
    // Rows that changed together may each be out of place, and sortedPlace can place only one
    // among rows in order. Here a full sort is needed, and there is nothing left to change before
    // it.
    if (!oneRow && !inOrder(changed)) {
        rewriteRows([] {});
        return;
    }
    // When several rows changed but all are still in order, the place is the row itself and only
    // the repainting below remains.
    const int place = oneRow ? sortedPlace(row) : row;
    if (place != row) {
        moveRow(row, place);
        return;
    }
    // A stable sort of rows in order leaves them as they are: only the cells change.
    for (const QTableWidgetItem *cell : changed)
        m_table->viewport()->update(m_table->visualItemRect(cell));
}

bool AisTargetListDialog::sortsBefore(int first, int second) const
{
    const int column = m_table->horizontalHeader()->sortIndicatorSection();
    const QTableWidgetItem *one = m_table->item(first, column);
    const QTableWidgetItem *other = m_table->item(second, column);
    // The row before the first and the one after the last have no item and count as not sorting
    // before, so callers can ask about neighbours without checking the ends.
    if (!one || !other)
        return false;
    return m_table->horizontalHeader()->sortIndicatorOrder() == Qt::AscendingOrder ? *one < *other : *other < *one;
}

bool AisTargetListDialog::inOrder(const std::vector<QTableWidgetItem *> &changed) const
{
    const int column = m_table->horizontalHeader()->sortIndicatorSection();
    for (const QTableWidgetItem *cell : changed) {
        const int row = cell->row();
        // Comparing neighbours is enough, because the table was in order before the change: a pair
        // can only have gone wrong if one of its cells changed. Changes outside the sort column
        // cannot move a row.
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
    // With rows 3.5, 2, 3, 4 ascending and row 0 changed, the search covers rows 1 to 3: 3 sorts
    // before 3.5, so low becomes 3; 4 does not, so high becomes 3. The result is 3 - 1 = 2, one
    // less because the row leaves its old place above. A row already in order gets its own number
    // back.
    int low = up ? 0 : row + 1;
    int high = up ? row : m_table->rowCount();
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
    // Read before the texts move: the selection belongs to the row position, which will soon hold
    // another target.
    const uint selected = selectedMmsi();
    const int step = from < to ? 1 : -1;
    {
        const QSignalBlocker quiet(m_table->model());
        QStringList moving;
        for (int column = 0; column < ColumnCount; ++column)
            moving << m_table->item(from, column)->text();
        // Moving row 0 to 2 copies row 1 into 0 and row 2 into 1, then writes the saved texts into
        // 2. The saved copy is needed because the first step overwrites the row that moves.
        for (int row = from; row != to; row += step) {
            for (int column = 0; column < ColumnCount; ++column)
                m_table->item(row, column)->setText(m_table->item(row + step, column)->text());
        }
        for (int column = 0; column < ColumnCount; ++column)
            m_table->item(to, column)->setText(moving.at(column));
    }
    // The items stayed where they were and took over other rows' texts, so each MMSI in the span
    // now has a different cell. This must come before rowOf is used below, which would otherwise
    // find the old row.
    for (int row = qMin(from, to); row <= qMax(from, to); ++row)
        m_keys.insert(m_table->item(row, MmsiColumn)->text().toUInt(), m_table->item(row, MmsiColumn));
    // The silent model told the view nothing, so the band from the upper to the lower row of the
    // move is repainted here.
    const int top = m_table->rowViewportPosition(qMin(from, to));
    const int bottom = m_table->rowViewportPosition(qMax(from, to)) + m_table->rowHeight(qMax(from, to));
    m_table->viewport()->update(0, top, m_table->viewport()->width(), bottom - top);
    // The selection stays with its target, and the view where the user left it.
    if (selected && selectedMmsi() != selected) {
        const bool scrolls = m_table->hasAutoScroll();
        // With automatic scrolling on, selecting the row could scroll the view to it.
        m_table->setAutoScroll(false);
        m_table->selectRow(rowOf(selected));
        m_table->setAutoScroll(scrolls);
    }
}

void AisTargetListDialog::plotChanged()
{
    if (m_plotDlg)
        m_plotDlg->plot()->storeChanged();
}

void AisTargetListDialog::setStore(AisStore *newStore)
{
    m_store = newStore;
    // Without a store the rows stay as they are. Setting one adds its targets and clears nothing,
    // so it expects an empty list.
    if (!m_store)
        return;
    // Each at the top, then one sort: the order adding them one by one gives,
    // where a thousand vessels would sort the table a thousand times.
    rewriteRows([this] {
        for (int index = 0; index < m_store->targetCount(); ++index)
            insertTarget(m_store->targetAt(index));
    });
    setWindowTitle(tr("AIS Target List - input port %1").arg(m_store->port()));
}

int AisTargetListDialog::rowOf(uint mmsi) const
{
    const QTableWidgetItem *key = m_keys.value(mmsi);
    // The cell knows its current row, so m_keys needs no renewal when a sort moves whole items; -1
    // means the target is not listed.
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
    // Row 0 is used for every item below, which holds only with sorting off; call this inside
    // rewriteRows.
    m_table->insertRow(0);
    auto *mmsi = new QTableWidgetItem(QString::number(record->mmsi));
    mmsi->setTextAlignment(Qt::AlignCenter);
    // The name stays empty until static data has come in; slotUpdateTarget fills it later.
    auto *name = new QTableWidgetItem(record->staticValid ? record->shipName : QString());
    name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto *range = new QTableWidgetItem(rangeOf(record));
    range->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->setItem(0, MmsiColumn, mmsi);
    m_keys.insert(record->mmsi, mmsi);
    m_table->setItem(0, NameColumn, name);
    m_table->setItem(0, RangeColumn, range);
    // Bearing to TCPA get cells that sort by number. They must exist before appendCells, which
    // collects pointers to them.
    for (int column = BearingColumn; column < KindColumn; ++column)
        m_table->setItem(0, column, new NumberItem);
    auto *kind = new QTableWidgetItem(kindText(*record));
    kind->setTextAlignment(Qt::AlignCenter);
    m_table->setItem(0, KindColumn, kind);
    std::vector<std::pair<QTableWidgetItem *, QString>> cells;
    appendCells(cells, 0, record, ownShip());
    for (const auto &cell : cells)
        cell.first->setText(cell.second);
}

void AisTargetListDialog::slotDeleteTarget(uint mmsi)
{
    const int row = rowOf(mmsi);
    if (row >= 0) {
        // Forgotten before the row goes, since removeRow deletes the cell that m_keys points to.
        m_keys.remove(mmsi);
        rewriteRows([this, row] { m_table->removeRow(row); });
    }
    // The record has to be in the store still when this is called, or the dialog that shows it is
    // not found and stays open. This runs even when the target has no row.
    const AisTarget *leaving = m_store ? m_store->findTarget(mmsi) : nullptr;
    if (m_infoDlg && leaving && m_infoDlg->target() == leaving)
        m_infoDlg->hide();
}

void AisTargetListDialog::slotUpdateTarget(uint mmsi)
{
    AisTarget *record = m_store ? m_store->findTarget(mmsi) : nullptr;
    if (!record)
        return;
    const ClosestApproach::Vessel own = ownShip();
    // Comes before the row is looked up, so that a record without a row in the list still reaches
    // the information dialog.
    refillInfo(record, own);
    const int row = rowOf(mmsi);
    if (row < 0)
        return;
    std::vector<std::pair<QTableWidgetItem *, QString>> cells;
    appendCells(cells, row, record, own);
    // Without valid static data the name already in the list is kept, not blanked.
    if (record->staticValid)
        cells.emplace_back(m_table->item(row, NameColumn), record->shipName);
    cells.emplace_back(m_table->item(row, KindColumn), kindText(*record));
    // The row may move in here, so the row number above must not be used after this call.
    rewriteCells(cells);
}

void AisTargetListDialog::slotLostPosition()
{
    std::vector<std::pair<QTableWidgetItem *, QString>> cells;
    const ClosestApproach::Vessel none;
    // A null record for each row turns range, bearing, CPA and TCPA to their empty texts, whatever
    // the record itself still holds.
    for (int row = 0; row < m_table->rowCount(); ++row)
        appendCells(cells, row, nullptr, none);
    // Speed and course are the target's own: they stay.
    cells.erase(std::remove_if(cells.begin(), cells.end(),
                               [](const std::pair<QTableWidgetItem *, QString> &cell) {
                                   return cell.first->column() == SpeedColumn || cell.first->column() == CourseColumn;
                               }),
                cells.end());
    rewriteCells(cells);
}

void AisTargetListDialog::refreshRanges()
{
    // Without an own position the texts cleared by slotLostPosition are left as they are.
    if (!m_store || !m_store->ownPositionValid())
        return;
    refreshAll();
}

uint AisTargetListDialog::selectedMmsi() const
{
    const QList<QTableWidgetItem *> chosen = m_table->selectedItems();
    // 0 stands for no selection. One whole row is selected at a time, so the first selected cell
    // is enough to find it.
    return chosen.isEmpty() ? 0 : m_table->item(chosen.first()->row(), MmsiColumn)->text().toUInt();
}

void AisTargetListDialog::selectTarget(uint mmsi)
{
    // A target clicked on the plot that has no row leaves the selection as it was.
    const int row = rowOf(mmsi);
    if (row >= 0) {
        m_table->selectRow(row);
        m_table->scrollToItem(m_table->item(row, MmsiColumn));
    }
}

void AisTargetListDialog::showPlot()
{
    if (!m_plotDlg) {
        m_plotDlg = new AisPlotDialog(m_factor, this);
        // The plot gets the store, the limits and the selection here because earlier changes had
        // no plot to go to; later limits and selections are passed on as they change.
        m_plotDlg->setStore(m_store);
        m_plotDlg->plot()->setLimits(m_limits);
        m_plotDlg->plot()->setSelected(selectedMmsi());
        connect(m_plotDlg->plot(), &AisPlotWidget::targetClicked, this, &AisTargetListDialog::selectTarget);
        connect(m_plotDlg->plot(), &AisPlotWidget::targetActivated, this, &AisTargetListDialog::showInfo);
    }
    m_plotDlg->show();
    m_plotDlg->raise();
}

void AisTargetListDialog::showInfo(uint mmsi)
{
    AisTarget *record = mmsi && m_store ? m_store->findTarget(mmsi) : nullptr;
    if (!record)
        return;
    if (!m_infoDlg) {
        m_infoDlg = new AisTargetInfoDialog(m_factor, this);
        m_infoDlg->setWindowTitle(tr("AIS Target Info - input port %1").arg(m_store->port()));
        m_infoDlg->setModal(false);
    }
    // Set before refillInfo, which does nothing unless the dialog already shows this very record.
    m_infoDlg->setTarget(record);
    refillInfo(record, ownShip());
    m_infoDlg->show();
}

void AisTargetListDialog::refillInfo(const AisTarget *record, const ClosestApproach::Vessel &own)
{
    if (!m_infoDlg || !record || m_infoDlg->target() != record)
        return;
    // Starts from a fresh value each time, so a range or approach from an earlier fill is not
    // carried over once the own position or the target's range is lost.
    AisText::FromOwnShip from;
    from.known = true;
    from.ranged = record->rangeValid && m_store && m_store->ownPositionValid();
    if (from.ranged) {
        from.range = record->range;
        from.bearing = own.position.bearingTo(record->position);
        from.approach = ClosestApproach::between(own, vesselOf(*record));
    }
    m_infoDlg->setFromOwnShip(from);
    m_infoDlg->refill();
}
