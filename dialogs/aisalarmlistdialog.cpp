/*
 * Shows a store's alarms in a sorted table whose rows are found by the text of their id cell. A
 * change arrives through updateRow, which looks the alarm up in the store, finds or appends its
 * row and rewrites the cells; refill empties the table and sends each alarm down the same path.
 * Setting a store changes only the pointer and the title, so refill must follow for the rows to
 * match. Since sorting can move rows at any write, the methods hand each other cells, not row
 * numbers.
 */
#include "dialogs/aisalarmlistdialog.h"

#include "ais/aisstore.h"
#include "widgets/form.h"
#include "widgets/scaling.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTableWidget>

namespace {

// The order is that of the headings, and of the shares and samples the constructor indexes by
// column. TextColumn stays last of the real columns, as the width loop stops before it and the
// last section stretches.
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
    setWindowTitle(tr("AIS Alarms"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("ais_alarm_list"));
    Form::viewOnly(m_table);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSortingEnabled(true);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setHorizontalHeaderLabels({tr("Alarm Id"), tr("Time"), tr("Condition"), tr("Acknowledged"), tr("Alarm")});

    // Each column as wide as its heading beside the sort arrow and its
    // widest cell need, and at least its share of the design's width; the
    // text takes the rest. The list no narrower than that.
    const int width = Scaling::scaled(622, factor);
    // A scaled width of 622 gives shares of 62, 62, 124 and 124.
    const int shares[] = {width / 10, width / 10, width / 5, width / 5};
    // The longest id a uchar can give, a full time, and both words of each translated pair, since
    // either may be the longer in another language.
    const QStringList samples[] = {{QStringLiteral("255")},
                                   {QStringLiteral("00:00:00")},
                                   {tr("exceeded"), tr("not exceeded")},
                                   {tr("yes"), tr("no")}};
    QList<int> widths;
    for (int column = 0; column < TextColumn; ++column) {
        widths << qMax(shares[column], Form::columnWidth(m_table, column, samples[column]));
        m_table->setColumnWidth(column, widths.last());
    }
    widths << Form::columnWidth(m_table, TextColumn);
    m_table->setMinimumSize(Form::tableLeast(m_table, widths, 3, 256));

    // The margins the list has always had on the screen.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Scaling::scaled(2, factor), 0, 0, Scaling::scaled(6, factor));
    layout->addWidget(m_table);
    resize(Scaling::scaled(626, factor), Scaling::scaled(222, factor));
}

void AisAlarmListDialog::setStore(AisStore *newStore)
{
    // A null store leaves the old title standing. The pointer turns null by itself when the store
    // is destroyed.
    m_store = newStore;
    if (m_store)
        setWindowTitle(tr("AIS Alarm List - input port %1").arg(m_store->port()));
}

void AisAlarmListDialog::refill()
{
    // Emptied before the store is checked, so that a missing store leaves an empty list, not old
    // rows.
    m_table->setRowCount(0);
    if (!m_store)
        return;
    for (int index = 0; index < m_store->alarmCount(); ++index)
        updateRow(m_store->alarmAt(index)->alarmId);
}

QTableWidgetItem *AisAlarmListDialog::idCell(const QString &key) const
{
    // Searched anew each time, because sorting moves rows. The id cell is used without a null
    // check: appendRow gives each new row all its cells.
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
    // Off while the cells go in: otherwise setting the cell of the sort column could move the row,
    // and the remaining cells would land in another one.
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
    // The key is already set, so sorting by id finds the right place. The row may now be anywhere,
    // which is why the cell is returned and not the row number.
    m_table->sortByColumn(sortColumn, sortOrder);
    m_table->setSortingEnabled(true);
    return cell;
}

void AisAlarmListDialog::updateRow(uchar id)
{
    const AisAlarm *alarm = m_store ? m_store->findAlarm(id) : nullptr;
    // An id the store does not hold changes nothing; rows are removed only by refill.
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
    // 7, 5 and 9 give 07:05:09; the leading zeros make the order of the texts the order of the
    // times.
    setText(cells[TimeColumn], QStringLiteral("%L1:%L2:%L3")
                                   .arg(int(alarm->hour), 2, 10, QLatin1Char('0'))
                                   .arg(int(alarm->minute), 2, 10, QLatin1Char('0'))
                                   .arg(int(alarm->second), 2, 10, QLatin1Char('0')));
    setText(cells[ConditionColumn], alarm->condition ? tr("exceeded") : tr("not exceeded"));
    setText(cells[AcknowledgedColumn], alarm->acknowledged ? tr("yes") : tr("no"));
    setText(cells[TextColumn], alarm->description);
}
