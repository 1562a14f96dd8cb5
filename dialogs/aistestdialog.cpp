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

AisTestDialog::AisTestDialog(double factor, QWidget *parent, const AisStore::Clock &clock)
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
        const AisStore *store = ports->store(p);
        connect(store, &AisStore::signalAddTarget, this, &AisTestDialog::slotAddTarget);
        connect(store, &AisStore::signalDeleteTarget, this, &AisTestDialog::slotDeleteTarget);
        connect(store, &AisStore::signalUpdateTarget, this, &AisTestDialog::slotUpdateTarget);
        connect(store, &AisStore::signalUpdateOwnTarget, this, &AisTestDialog::slotUpdateOwnTarget);
        connect(store, &AisStore::signalLostPosition, this, &AisTestDialog::slotLostPosition);
        connect(store, &AisStore::signalUpdateAlarm, this, &AisTestDialog::slotUpdateAlarm);
    }
    // Every store has taken the position: the open lists show the new ranges.
    connect(ports, &AisPorts::ownPositionOffered, this, [this] {
        for (AisTargetListDialog *list : targetListDlg) {
            if (list)
                list->refreshRanges();
        }
    });
    connect(&dialogTimer, &QTimer::timeout, this, &AisTestDialog::slotDlgTimer);
    dialogTimer.start(1000);
}

QPushButton *AisTestDialog::viewButton(int row, int column, void (AisTestDialog::*onClick)())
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

void AisTestDialog::addRow(uint p)
{
    const int row = table->rowCount();
    table->insertRow(row);
    rowItem[p] = centredCell(QString::number(p));
    table->setItem(row, PortColumn, rowItem[p]);
    ownButton[p] = viewButton(row, OwnColumn, &AisTestDialog::slotOwnClick);
    targetsButton[p] = viewButton(row, ListColumn, &AisTestDialog::slotTargetClick);
    alarmButton[p] = viewButton(row, AlarmsColumn, &AisTestDialog::slotAlarmClick);
    for (const int column : {MessagesColumn, RangeColumn, MaxRangeColumn})
        table->setItem(row, column, centredCell());
    table->setItem(row, TargetsColumn, centredCell(QString::number(ports->store(p)->targetCount())));
}

void AisTestDialog::setCell(uint p, int column, const QString &text)
{
    QTableWidgetItem *cell = table->item(rowItem[p]->row(), column);
    if (cell->text() != text)
        cell->setText(text);
}

void AisTestDialog::updateMaxRange(uint p)
{
    if (!rowItem[p])
        return;
    const double range = ports->store(p)->maxRange();
    const QString text = range < 0.0 ? QString() : AisTargetListDialog::rangeText(range);
    setCell(p, RangeColumn, text);
    if (range > allTimeMaxRange[p]) {
        allTimeMaxRange[p] = range;
        setCell(p, MaxRangeColumn, text);
    }
}

bool AisTestDialog::showRow(uint p, const PerPort<QPushButton *> &buttons)
{
    if (p >= PortCount)
        return false;
    if (!rowItem[p])
        addRow(p);
    enable(buttons[p]);
    return true;
}

void AisTestDialog::slotAddTarget(uint port_number, uint mmsi)
{
    const uint p = port_number;
    if (!showRow(p, targetsButton))
        return;
    setCell(p, TargetsColumn, QString::number(ports->store(p)->targetCount()));
    updateMaxRange(p);
    if (targetListDlg[p]) {
        if (AisTarget *record = ports->store(p)->findTarget(mmsi))
            targetListDlg[p]->slotAddTarget(record);
    }
}

void AisTestDialog::slotDeleteTarget(uint port_number, uint mmsi)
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

void AisTestDialog::slotUpdateTarget(uint port_number, uint mmsi)
{
    const uint p = port_number;
    if (p >= PortCount || !targetListDlg[p])
        return;
    targetListDlg[p]->slotUpdateTarget(mmsi);
    updateMaxRange(p);
}

void AisTestDialog::slotUpdateOwnTarget(uint port_number)
{
    if (showRow(port_number, ownButton) && ownInfoDlg[port_number])
        ownInfoDlg[port_number]->refill();
}

void AisTestDialog::slotUpdateAlarm(uint port_number, uchar id)
{
    if (showRow(port_number, alarmButton) && alarmListDlg[port_number])
        alarmListDlg[port_number]->updateRow(id);
}

void AisTestDialog::slotLostPosition(uint port)
{
    if (port >= PortCount || !targetListDlg[port])
        return;
    targetListDlg[port]->slotLostPosition();
    updateMaxRange(port);
}

void AisTestDialog::slotNewOwnPosition(uint port, GeoPosition *Pos)
{
    if (Pos)
        ports->offerOwnPosition(port, *Pos);
}

// The link hands the position sentence to slotAISPosition and the other
// three to slotAISMessage; neither takes the other's.
void AisTestDialog::slotAISMessage(QString message)
{
    if (!KR::hasFieldStart(message, KR::Sentence::AisPosition))
        ports->feed(message);
}

void AisTestDialog::slotAISPosition(QString message)
{
    if (KR::hasFieldStart(message, KR::Sentence::AisPosition))
        ports->feed(message);
}

void AisTestDialog::slotDlgTimer()
{
    for (uint p = 0; p < PortCount; ++p) {
        if (rowItem[p])
            setCell(p, MessagesColumn, QString::number(ports->store(p)->messageCount()));
    }
}

uint AisTestDialog::clickedPort(const PerPort<QPushButton *> &buttons) const
{
    uint p = 0;
    while (p < PortCount && (!buttons[p] || buttons[p] != sender()))
        ++p;
    return p;
}

template<typename D, typename Setup>
D *AisTestDialog::portDialog(const PerPort<QPushButton *> &buttons, PerPort<D *> &dialogs, Setup setup)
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

void AisTestDialog::slotOwnClick()
{
    // The own-vessel record lives as long as its store.
    auto *dialog = portDialog(ownButton, ownInfoDlg, [this](AisTargetInfoDialog *created, uint p) {
        created->setWindowTitle(tr("AIS Own Info - input port %1").arg(p));
        created->setTarget(ports->store(p)->ownTarget());
    });
    if (dialog) {
        dialog->refill();
        dialog->show();
    }
}

void AisTestDialog::slotTargetClick()
{
    // A list kept while hidden is up to date: it is shown as it is.
    auto *dialog = portDialog(targetsButton, targetListDlg, [this](AisTargetListDialog *created, uint p) {
        created->setStore(ports->store(p));
        created->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    });
    if (dialog)
        dialog->show();
}

void AisTestDialog::slotAlarmClick()
{
    auto *dialog = portDialog(alarmButton, alarmListDlg,
                              [this](AisAlarmListDialog *created, uint p) { created->setStore(ports->store(p)); });
    if (dialog) {
        dialog->refill();
        dialog->show();
    }
}
