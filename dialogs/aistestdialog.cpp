/*
 * Shows one table row for each input port that has produced AIS data and opens further dialogs
 * from it. Sentences enter through slotAISMessage and slotAISPosition and go to m_ports; the
 * signals of its stores come back to the slots here, which write cells, enable buttons and pass
 * the change on to the port's dialogs. A row is made by the first signal that goes through
 * showRow, a dialog by the first click on its button. Until then their pointers in the per-port
 * arrays are null, so code that uses them has to test them first. Message counts are the exception
 * to this path: a timer fetches them.
 */
#include "dialogs/aistestdialog.h"

#include "dialogs/aisalarmlistdialog.h"
#include "dialogs/aistargetinfodialog.h"
#include "dialogs/aistargetlistdialog.h"
#include "widgets/form.h"
#include "protocol/krsentences.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The order is that of the header labels in the constructor, so a column added here needs a label
// at the same place. RangeColumn is 5 and MaxRangeColumn 6, the plain numbers the tool tips there
// use.
enum Column {
    PortColumn, OwnColumn, MessagesColumn, TargetsColumn, ListColumn, RangeColumn, MaxRangeColumn, AlarmsColumn,
    ColumnCount
};

// The cell has no owner until the caller hands it to the table with setItem.
QTableWidgetItem *centredCell(const QString &text = QString())
{
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(Qt::AlignCenter);
    return cell;
}

// Passes over a null button and leaves an enabled one alone, so it can run on each signal.
void enable(QPushButton *button)
{
    if (button && !button->isEnabled())
        button->setEnabled(true);
}

} // namespace

AisTestDialog::AisTestDialog(double factor, QWidget *parent, const AisStore::Clock &clock)
    : QDialog(parent)
    , m_factor(factor)
{
    // Lies below any real range, so the first one known, even 0.0, already counts as a new
    // maximum.
    m_allTimeMaxRange.fill(-1.0);
    m_ports = new AisPorts(this, clock);
    setObjectName(QStringLiteral("aistestdlg"));
    setWindowTitle(tr("AIS Info"));
    m_table = Form::place(new QTableWidget(0, ColumnCount, this), "ais_table", 2, 2, 602, 193);
    m_table->setFrameShape(QFrame::Box);
    m_table->setFrameShadow(QFrame::Raised);
    m_table->setMidLineWidth(1);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Form::viewOnly(m_table);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setTextElideMode(Qt::ElideNone);
    // Sorting moves items but not cell widgets, so the buttons would end up beside another port's
    // figures.
    m_table->setSortingEnabled(false);
    m_table->setWordWrap(false);
    m_table->setCornerButtonEnabled(false);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalHeaderLabels({tr("Input\nPort"), tr("Own\nData"), tr("Message\nCount"), tr("Targets\nCount"),
                                      tr("AIS\nTargets"), tr("Current\nMax Range"), tr("All Time\nMax Range"),
                                      tr("Alarms")});
    // The headers keep their two lines; the unit is in their tool tips.
    m_table->horizontalHeaderItem(5)->setToolTip(tr("The farthest vessel now, in nautical miles"));
    m_table->horizontalHeaderItem(6)->setToolTip(tr("The farthest vessel since the test began, in nautical miles"));
    Form::scale(this, 606, 197, factor);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    // The signals carry the port number, so one set of slots serves all ports. Dialogs opened
    // later need no connection of their own here: the slots reach them through the arrays.
    for (uint p = 0; p < PortCount; ++p) {
        const AisStore *store = m_ports->store(p);
        connect(store, &AisStore::signalAddTarget, this, &AisTestDialog::slotAddTarget);
        connect(store, &AisStore::signalDeleteTarget, this, &AisTestDialog::slotDeleteTarget);
        connect(store, &AisStore::signalUpdateTarget, this, &AisTestDialog::slotUpdateTarget);
        connect(store, &AisStore::signalUpdateOwnTarget, this, &AisTestDialog::slotUpdateOwnTarget);
        connect(store, &AisStore::signalLostPosition, this, &AisTestDialog::slotLostPosition);
        connect(store, &AisStore::signalUpdateAlarm, this, &AisTestDialog::slotUpdateAlarm);
    }
    // Every store has taken the position: the open lists show the new ranges.
    connect(m_ports, &AisPorts::ownPositionOffered, this, [this] {
        // A null entry is a port whose list has not been opened yet.
        for (AisTargetListDialog *list : m_targetListDlg) {
            if (list)
                list->refreshRanges();
        }
    });
    connect(&m_dialogTimer, &QTimer::timeout, this, &AisTestDialog::slotDlgTimer);
    // However fast sentences arrive, the counts are written once a second and may lag by that
    // much.
    m_dialogTimer.start(1000);
}

// The layout in the holder centres the button; set directly as cell widget it would fill the cell.
// The button starts disabled and is enabled by showRow when its kind of data arrives. onClick gets
// no port and has to find it from the sender.
QPushButton *AisTestDialog::viewButton(int row, int column, void (AisTestDialog::*onClick)())
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *button = new QPushButton(tr("View"), holder);
    button->setEnabled(false);
    layout->addWidget(button, 0, Qt::AlignCenter);
    connect(button, &QPushButton::clicked, this, onClick);
    // The table takes over the holder and, as its child, the button.
    m_table->setCellWidget(row, column, holder);
    return button;
}

// Appends p's row, so rows stand in the order in which ports were first heard: port 3 before port
// 0 puts port 3 on top. The caller makes sure that p is in range and has no row yet, as a second
// call would overwrite the pointers to the first row.
void AisTestDialog::addRow(uint p)
{
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    // This item marks the port's row: setCell asks it for its row number instead of storing one.
    m_rowItem[p] = centredCell(QString::number(p));
    m_table->setItem(row, PortColumn, m_rowItem[p]);
    m_ownButton[p] = viewButton(row, OwnColumn, &AisTestDialog::slotOwnClick);
    m_targetsButton[p] = viewButton(row, ListColumn, &AisTestDialog::slotTargetClick);
    m_alarmButton[p] = viewButton(row, AlarmsColumn, &AisTestDialog::slotAlarmClick);
    // setCell reads the old text before it writes, so these cells must exist even while they are
    // empty.
    for (const int column : {MessagesColumn, RangeColumn, MaxRangeColumn})
        m_table->setItem(row, column, centredCell());
    m_table->setItem(row, TargetsColumn, centredCell(QString::number(m_ports->store(p)->targetCount())));
}

// Needs p's row to exist, which callers ensure with showRow or a test of m_rowItem. Equal text is
// not written again, which saves a needless item change.
void AisTestDialog::setCell(uint p, int column, const QString &text)
{
    QTableWidgetItem *cell = m_table->item(m_rowItem[p]->row(), column);
    if (cell->text() != text)
        cell->setText(text);
}

// A negative range means that none is known and empties the current cell, while the all-time cell
// only grows. After ranges of 3.2, 7.5 and 5.0 the current cell shows 5.0 and the all-time cell
// still 7.5.
void AisTestDialog::updateMaxRange(uint p)
{
    if (!m_rowItem[p])
        return;
    const double range = m_ports->store(p)->maxRange();
    const QString text = range < 0.0 ? QString() : AisTargetListDialog::rangeText(range);
    setCell(p, RangeColumn, text);
    if (range > m_allTimeMaxRange[p]) {
        m_allTimeMaxRange[p] = range;
        setCell(p, MaxRangeColumn, text);
    }
}

// Takes the whole array and not the button, because addRow may fill the array first; a button read
// before the call would still be null.
bool AisTestDialog::showRow(uint p, const PerPort<QPushButton *> &buttons)
{
    if (p >= PortCount)
        return false;
    if (!m_rowItem[p])
        addRow(p);
    enable(buttons[p]);
    return true;
}

void AisTestDialog::slotAddTarget(uint port_number, uint mmsi)
{
    const uint p = port_number;
    if (!showRow(p, m_targetsButton))
        return;
    setCell(p, TargetsColumn, QString::number(m_ports->store(p)->targetCount()));
    updateMaxRange(p);
    if (m_targetListDlg[p]) {
        // The list wants the record while the signal brings only its number, hence the lookup; if
        // the store finds none, the list is left as it is.
        if (AisTarget *record = m_ports->store(p)->findTarget(mmsi))
            m_targetListDlg[p]->slotAddTarget(record);
    }
}

void AisTestDialog::slotDeleteTarget(uint port_number, uint mmsi)
{
    const uint p = port_number;
    if (p >= PortCount)
        return;
    // The leaving record is still counted while the signal is delivered.
    const int remaining = m_ports->store(p)->targetCount() - 1;
    // Unlike an added target, a deleted one creates no row.
    if (m_rowItem[p]) {
        setCell(p, TargetsColumn, QString::number(remaining));
        updateMaxRange(p);
    }
    // One target counted gives 0 remaining and disables the button; slotAddTarget enables it again
    // through showRow.
    if (remaining <= 0 && m_targetsButton[p])
        m_targetsButton[p]->setEnabled(false);
    if (m_targetListDlg[p])
        m_targetListDlg[p]->slotDeleteTarget(mmsi);
}

void AisTestDialog::slotUpdateTarget(uint port_number, uint mmsi)
{
    const uint p = port_number;
    if (p >= PortCount || !m_targetListDlg[p])
        return;
    m_targetListDlg[p]->slotUpdateTarget(mmsi);
    updateMaxRange(p);
}

void AisTestDialog::slotUpdateOwnTarget(uint port_number)
{
    // showRow is false for a port out of range, so it must stand before the && that guards the
    // array access.
    if (showRow(port_number, m_ownButton) && m_ownInfoDlg[port_number])
        m_ownInfoDlg[port_number]->refill();
    // The own ship's course and speed move every CPA.
    if (port_number < PortCount && m_targetListDlg[port_number])
        m_targetListDlg[port_number]->refreshRanges();
}

void AisTestDialog::slotUpdateAlarm(uint port_number, uchar id)
{
    // Once enabled, the alarm button stays so: only the targets button is disabled again in this
    // class.
    if (showRow(port_number, m_alarmButton) && m_alarmListDlg[port_number])
        m_alarmListDlg[port_number]->updateRow(id);
}

void AisTestDialog::slotLostPosition(uint port)
{
    if (port >= PortCount || !m_targetListDlg[port])
        return;
    m_targetListDlg[port]->slotLostPosition();
    updateMaxRange(port);
}

void AisTestDialog::slotNewOwnPosition(uint port, GeoPosition *Pos)
{
    // The lists are not refreshed here but when m_ports emits ownPositionOffered.
    if (Pos)
        m_ports->offerOwnPosition(port, *Pos);
}

// The link hands the position sentence to slotAISPosition and the other
// three to slotAISMessage; neither takes the other's.
void AisTestDialog::slotAISMessage(QString message)
{
    if (!KR::hasFieldStart(message, KR::Sentence::AisPosition))
        m_ports->feed(message);
}

void AisTestDialog::slotAISPosition(QString message)
{
    if (KR::hasFieldStart(message, KR::Sentence::AisPosition))
        m_ports->feed(message);
}

void AisTestDialog::slotDlgTimer()
{
    for (uint p = 0; p < PortCount; ++p) {
        // Without a row there is no cell to write, and setCell would fail on the null item.
        if (!m_rowItem[p])
            continue;
        const AisStore &store = *m_ports->store(p);
        setCell(p, MessagesColumn, QString::number(store.messageCount()));
        QTableWidgetItem *cell = m_table->item(m_rowItem[p]->row(), MessagesColumn);
        const QString counts = typeCountsText(store);
        if (cell->toolTip() != counts)
            cell->setToolTip(counts);
    }
}

// Walks the AIS message types 1 to 27 in order and leaves out those not heard. Four messages of
// type 18 and one of type 5 give "Type 5: 1", then "Type 18: 4"; with none heard the text is
// empty.
QString AisTestDialog::typeCountsText(const AisStore &store)
{
    QStringList lines;
    for (uint type = 1; type <= 27; ++type) {
        if (const uint count = store.typeCount(type))
            lines << tr("Type %1: %2").arg(type).arg(count);
    }
    return lines.join(QLatin1Char('\n'));
}

// Works only inside a slot that a button's signal has called, since sender() is null otherwise.
// The null test keeps such a null sender from matching a port that has no row yet.
uint AisTestDialog::clickedPort(const PerPort<QPushButton *> &buttons) const
{
    uint p = 0;
    while (p < PortCount && (!buttons[p] || buttons[p] != sender()))
        ++p;
    return p;
}

// setup runs once, when the dialog is created. The pointer then stays in dialogs, so later clicks
// show the same dialog and the store slots can update it while it is hidden.
template<typename D, typename Setup>
D *AisTestDialog::portDialog(const PerPort<QPushButton *> &buttons, PerPort<D *> &dialogs, Setup setup)
{
    const uint p = clickedPort(buttons);
    if (p >= PortCount)
        return nullptr;
    if (!dialogs[p]) {
        dialogs[p] = new D(m_factor, this);
        setup(dialogs[p], p);
    }
    return dialogs[p];
}

void AisTestDialog::slotOwnClick()
{
    // The own-vessel record lives as long as its store.
    auto *dialog = portDialog(m_ownButton, m_ownInfoDlg, [this](AisTargetInfoDialog *created, uint p) {
        created->setWindowTitle(tr("AIS Own Info - input port %1").arg(p));
        created->setTarget(m_ports->store(p)->ownTarget());
    });
    if (dialog) {
        // The target was set once at creation; what is shown of it is filled anew at each click.
        dialog->refill();
        dialog->show();
    }
}

void AisTestDialog::slotTargetClick()
{
    // A list kept while hidden is up to date: it is shown as it is.
    auto *dialog = portDialog(m_targetsButton, m_targetListDlg, [this](AisTargetListDialog *created, uint p) {
        created->setStore(m_ports->store(p));
        created->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    });
    if (dialog)
        dialog->show();
}

// Refills the list at each click, also when it is newly created, before showing it.
void AisTestDialog::slotAlarmClick()
{
    auto *dialog = portDialog(m_alarmButton, m_alarmListDlg,
                              [this](AisAlarmListDialog *created, uint p) { created->setStore(m_ports->store(p)); });
    if (dialog) {
        dialog->refill();
        dialog->show();
    }
}
