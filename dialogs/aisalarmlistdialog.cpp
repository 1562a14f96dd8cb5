#include "dialogs/aisalarmlistdialog.h"

#include "widgets/form.h"
#include "ais/aisstore.h"

#include <QHeaderView>
#include <QResizeEvent>
#include <QTableWidget>

namespace {

enum Column { IdColumn, TimeColumn, ConditionColumn, AcknowledgedColumn, TextColumn, ColumnCount };

void setText(QTableWidgetItem *cell, const QString &text)
{
    if (cell->text() != text)
        cell->setText(text);
}

} // namespace

AisAlarmListDialog::AisAlarmListDialog(double factor, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AisAlarmListDlg"));
    setWindowTitle(tr("Ais Alarms Info"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_table = Form::place(new QTableWidget(0, ColumnCount, this), "ais_alarm_list", 2, 0, 622, 220);
    Form::viewOnly(m_table);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setHorizontalHeaderLabels({tr("Alarm Id"), tr("Time"), tr("Condition"), tr("Acknowledged"), tr("Alarm")});

    const QSize maximum = maximumSize();
    Form::scale(this, 626, 222, factor);
    // Shares of the scaled width, so they hold at any resolution; the id
    // column at least as wide as its heading beside the sort arrow.
    const int width = m_table->width();
    m_table->setColumnWidth(IdColumn, qMax(width / 10, m_table->horizontalHeader()->sectionSizeHint(IdColumn)));
    m_table->setColumnWidth(TimeColumn, width / 10);
    m_table->setColumnWidth(ConditionColumn, width / 5);
    m_table->setColumnWidth(AcknowledgedColumn, width / 5);
    // Scaling fixed the dialog and set the table's minimum size; both must
    // be free to follow the user's resizing.
    m_table->setMinimumSize(0, 0);
    setMinimumSize(0, 0);
    setMaximumSize(maximum);
}

void AisAlarmListDialog::setStore(AisStore *newStore)
{
    m_store = newStore;
    if (m_store)
        setWindowTitle(tr("Ais Alarm list - input port %1").arg(m_store->port()));
}

void AisAlarmListDialog::refill()
{
    m_table->setRowCount(0);
    if (!m_store)
        return;
    for (int index = 0; index < m_store->alarmCount(); ++index)
        updateRow(m_store->alarmAt(index)->alarmId);
}

QTableWidgetItem *AisAlarmListDialog::idCell(const QString &key) const
{
    for (int row = 0; row < m_table->rowCount(); ++row) {
        if (m_table->item(row, IdColumn)->text() == key)
            return m_table->item(row, IdColumn);
    }
    return nullptr;
}

QTableWidgetItem *AisAlarmListDialog::appendRow(const QString &key)
{
    const int sortColumn = m_table->horizontalHeader()->sortIndicatorSection();
    const Qt::SortOrder sortOrder = m_table->horizontalHeader()->sortIndicatorOrder();
    m_table->setSortingEnabled(false);
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    for (int column = 0; column < ColumnCount; ++column) {
        auto *cell = new QTableWidgetItem;
        cell->setTextAlignment(column == TextColumn ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        m_table->setItem(row, column, cell);
    }
    QTableWidgetItem *cell = m_table->item(row, IdColumn);
    cell->setText(key);
    m_table->sortByColumn(sortColumn, sortOrder);
    m_table->setSortingEnabled(true);
    return cell;
}

void AisAlarmListDialog::updateRow(uchar id)
{
    const AisAlarm *alarm = m_store ? m_store->findAlarm(id) : nullptr;
    if (!alarm)
        return;
    const QString key = QString::number(id);
    QTableWidgetItem *found = idCell(key);
    const int row = (found ? found : appendRow(key))->row();
    // Held as cells, not as a row number: with sorting on, rewriting a cell
    // of the sort column moves its row.
    QTableWidgetItem *cells[ColumnCount];
    for (int column = 0; column < ColumnCount; ++column)
        cells[column] = m_table->item(row, column);
    setText(cells[TimeColumn], QStringLiteral("%L1:%L2:%L3")
                                   .arg(int(alarm->hour), 2, 10, QLatin1Char('0'))
                                   .arg(int(alarm->minute), 2, 10, QLatin1Char('0'))
                                   .arg(int(alarm->second), 2, 10, QLatin1Char('0')));
    setText(cells[ConditionColumn], alarm->condition ? tr("exceeded") : tr("not exceeded"));
    setText(cells[AcknowledgedColumn], alarm->acknowledged ? tr("yes") : tr("no"));
    setText(cells[TextColumn], alarm->description);
}

void AisAlarmListDialog::resizeEvent(QResizeEvent *event)
{
    const QSize size = event->size();
    if (size.height() < 10)
        return;
    m_table->resize(qMax(1, size.width() - 2), qMax(1, size.height() - 6));
    QDialog::resizeEvent(event);
}
