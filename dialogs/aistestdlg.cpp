#include "dialogs/aistestdlg.h"

#include "dialogs/aisalarmlistdlg.h"
#include "dialogs/aistargetinfodlg.h"
#include "dialogs/aistargetlistdlg.h"
#include "widgets/form.h"
#include "protocol/krsentences.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>

namespace {

enum Column {
    PortColumn, OwnColumn, MessagesColumn, TargetsColumn, ListColumn, RangeColumn, MaxRangeColumn, AlarmsColumn,
    ColumnCount
};

QTableWidgetItem *centredCell(const QString &text = QString())
{
    auto *cell = new QTableWidgetItem(text);
    cell->setTextAlignment(Qt::AlignCenter);
    return cell;
}

void enable(QPushButton *button)
{
    if (button && !button->isEnabled())
        button->setEnabled(true);
}

} // namespace

aistestdlg::aistestdlg(double factor, QWidget *parent, const QAis::Clock &clock)
    : QDialog(parent)
    , factor(factor)
{
    allTimeMaxRange.fill(-1.0);
    ports = new AisPorts(this, clock);
    setObjectName(QStringLiteral("aistestdlg"));
    setWindowTitle(tr("AIS info"));
    table = Form::place(new QTableWidget(0, ColumnCount, this), "ais_table", 2, 2, 602, 193);
    table->setFrameShape(QFrame::Box);
    table->setFrameShadow(QFrame::Raised);
    table->setMidLineWidth(1);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Form::viewOnly(table);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setTextElideMode(Qt::ElideNone);
    table->setSortingEnabled(false);
    table->setWordWrap(false);
    table->setCornerButtonEnabled(false);
    table->verticalHeader()->hide();
    table->setHorizontalHeaderLabels({tr("Input\nPort"), tr("Own\nData"), tr("Message\nCount"), tr("Targets\nCount"),
                                      tr("AIS\nTargets"), tr("Current\nMax Range"), tr("All Time\nMax Range"),
                                      tr("Alarms")});
    // The headers keep their two lines; the unit is in their tool tips.
    table->horizontalHeaderItem(5)->setToolTip(tr("The farthest vessel now, in nautical miles"));
    table->horizontalHeaderItem(6)->setToolTip(tr("The farthest vessel since the test began, in nautical miles"));
    Form::scale(this, 606, 197, factor);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    for (uint p = 0; p < PortCount; ++p) {
        const QAis *store = ports->store(p);
        connect(store, &QAis::signalAddTarget, this, &aistestdlg::slotAddTarget);
        connect(store, &QAis::signalDeleteTarget, this, &aistestdlg::slotDeleteTarget);
        connect(store, &QAis::signalUpdateTarget, this, &aistestdlg::slotUpdateTarget);
        connect(store, &QAis::signalUpdateOwnTarget, this, &aistestdlg::slotUpdateOwnTarget);
        connect(store, &QAis::signalLostPosition, this, &aistestdlg::slotLostPosition);
        connect(store, &QAis::signalUpdateAlarm, this, &aistestdlg::slotUpdateAlarm);
    }
    // Every store has taken the position: the open lists show the new ranges.
    connect(ports, &AisPorts::ownPositionOffered, this, [this] {
        for (AisTargetListDlg *list : targetListDlg) {
            if (list)
                list->refreshRanges();
        }
    });
    connect(&dialogTimer, &QTimer::timeout, this, &aistestdlg::slotDlgTimer);
    dialogTimer.start(1000);
}

QPushButton *aistestdlg::viewButton(int row, int column, void (aistestdlg::*onClick)())
{
    auto *holder = new QWidget;
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(2, 2, 2, 2);
    auto *button = new QPushButton(tr("View"), holder);
    button->setEnabled(false);
    layout->addWidget(button, 0, Qt::AlignCenter);
    connect(button, &QPushButton::clicked, this, onClick);
    table->setCellWidget(row, column, holder);
    return button;
}

void aistestdlg::addRow(uint p)
{
    const int row = table->rowCount();
    table->insertRow(row);
    rowItem[p] = centredCell(QString::number(p));
    table->setItem(row, PortColumn, rowItem[p]);
    ownButton[p] = viewButton(row, OwnColumn, &aistestdlg::slotOwnClick);
    targetsButton[p] = viewButton(row, ListColumn, &aistestdlg::slotTargetClick);
    alarmButton[p] = viewButton(row, AlarmsColumn, &aistestdlg::slotAlarmClick);
    for (const int column : {MessagesColumn, RangeColumn, MaxRangeColumn})
        table->setItem(row, column, centredCell());
    table->setItem(row, TargetsColumn, centredCell(QString::number(ports->store(p)->targetCount())));
}

void aistestdlg::setCell(uint p, int column, const QString &text)
{
    QTableWidgetItem *cell = table->item(rowItem[p]->row(), column);
    if (cell->text() != text)
        cell->setText(text);
}

void aistestdlg::updateMaxRange(uint p)
{
    if (!rowItem[p])
        return;
    const double range = ports->store(p)->maxRange();
    const QString text = range < 0.0 ? QString() : AisTargetListDlg::rangeText(range);
    setCell(p, RangeColumn, text);
    if (range > allTimeMaxRange[p]) {
        allTimeMaxRange[p] = range;
        setCell(p, MaxRangeColumn, text);
    }
}

bool aistestdlg::showRow(uint p, const PerPort<QPushButton *> &buttons)
{
    if (p >= PortCount)
        return false;
    if (!rowItem[p])
        addRow(p);
    enable(buttons[p]);
    return true;
}

void aistestdlg::slotAddTarget(uint port_number, uint mmsi)
{
    const uint p = port_number;
    if (!showRow(p, targetsButton))
        return;
    setCell(p, TargetsColumn, QString::number(ports->store(p)->targetCount()));
    updateMaxRange(p);
    if (targetListDlg[p]) {
        if (QAisTarget *record = ports->store(p)->findTarget(mmsi))
            targetListDlg[p]->slotAddTarget(record);
    }
}

void aistestdlg::slotDeleteTarget(uint port_number, uint mmsi)
{
    const uint p = port_number;
    if (p >= PortCount)
        return;
    // The leaving record is still counted while the signal is delivered.
    const int remaining = ports->store(p)->targetCount() - 1;
    if (rowItem[p]) {
        setCell(p, TargetsColumn, QString::number(remaining));
        updateMaxRange(p);
    }
    if (remaining <= 0 && targetsButton[p])
        targetsButton[p]->setEnabled(false);
    if (targetListDlg[p])
        targetListDlg[p]->slotDeleteTarget(mmsi);
}

void aistestdlg::slotUpdateTarget(uint port_number, uint mmsi)
{
    const uint p = port_number;
    if (p >= PortCount || !targetListDlg[p])
        return;
    targetListDlg[p]->slotUpdateTarget(mmsi);
    updateMaxRange(p);
}

void aistestdlg::slotUpdateOwnTarget(uint port_number)
{
    if (showRow(port_number, ownButton) && ownInfoDlg[port_number])
        ownInfoDlg[port_number]->refill();
}

void aistestdlg::slotUpdateAlarm(uint port_number, uchar id)
{
    if (showRow(port_number, alarmButton) && alarmListDlg[port_number])
        alarmListDlg[port_number]->updateRow(id);
}

void aistestdlg::slotLostPosition(uint port)
{
    if (port >= PortCount || !targetListDlg[port])
        return;
    targetListDlg[port]->slotLostPosition();
    updateMaxRange(port);
}

void aistestdlg::slotNewOwnPosition(uint port, QGpsKrd *Pos)
{
    if (Pos)
        ports->offerOwnPosition(port, *Pos);
}

// The link hands the position sentence to slotAISPosition and the other
// three to slotAISMessage; neither takes the other's.
void aistestdlg::slotAISMessage(QString message)
{
    if (!KR::hasFieldStart(message, KR::Sentence::AisPosition))
        ports->feed(message);
}

void aistestdlg::slotAISPosition(QString message)
{
    if (KR::hasFieldStart(message, KR::Sentence::AisPosition))
        ports->feed(message);
}

void aistestdlg::slotDlgTimer()
{
    for (uint p = 0; p < PortCount; ++p) {
        if (rowItem[p])
            setCell(p, MessagesColumn, QString::number(ports->store(p)->messageCount()));
    }
}

uint aistestdlg::clickedPort(const PerPort<QPushButton *> &buttons) const
{
    uint p = 0;
    while (p < PortCount && (!buttons[p] || buttons[p] != sender()))
        ++p;
    return p;
}

template<typename D, typename Setup>
D *aistestdlg::portDialog(const PerPort<QPushButton *> &buttons, PerPort<D *> &dialogs, Setup setup)
{
    const uint p = clickedPort(buttons);
    if (p >= PortCount)
        return nullptr;
    if (!dialogs[p]) {
        dialogs[p] = new D(factor, this);
        setup(dialogs[p], p);
    }
    return dialogs[p];
}

void aistestdlg::slotOwnClick()
{
    // The own-vessel record lives as long as its store.
    auto *dialog = portDialog(ownButton, ownInfoDlg, [this](AisTargetInfoDlg *created, uint p) {
        created->setWindowTitle(tr("AIS Own Info - input port %1").arg(p));
        created->setTarget(ports->store(p)->ownTarget());
    });
    if (dialog) {
        dialog->refill();
        dialog->show();
    }
}

void aistestdlg::slotTargetClick()
{
    // A list kept while hidden is up to date: it is shown as it is.
    auto *dialog = portDialog(targetsButton, targetListDlg, [this](AisTargetListDlg *created, uint p) {
        created->setStore(ports->store(p));
        created->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    });
    if (dialog)
        dialog->show();
}

void aistestdlg::slotAlarmClick()
{
    auto *dialog = portDialog(alarmButton, alarmListDlg,
                              [this](AisAlarmListDlg *created, uint p) { created->setStore(ports->store(p)); });
    if (dialog) {
        dialog->refill();
        dialog->show();
    }
}
