/*
 * Shows one AIS record as rows of label and value, and renews the age of its last report once a
 * second. The constructor makes one row per label and starts the timer; the opener sets the record
 * and the own-ship figures first and then calls refill, which writes the second column.
 */
#include "dialogs/aistargetinfodialog.h"

#include "ais/aistexts.h"
#include "widgets/form.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QTime>

namespace {

const int dayMs = 24 * 3600 * 1000;

} // namespace

AisTargetInfoDialog::AisTargetInfoDialog(double factor, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("AisTargetInfoDlg"));
    setWindowTitle(tr("AIS Target Info"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_table = Form::place(new QTableWidget(0, 2, this), "target_info_table", 3, 3, 383, 583);
    Form::viewOnly(m_table);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->horizontalHeader()->hide();
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    Form::scale(this, 387, 587, factor);

    const QStringList labels = AisText::labels();
    m_table->setRowCount(labels.size());
    for (int row = 0; row < labels.size(); ++row) {
        m_table->setItem(row, 0, new QTableWidgetItem(labels.at(row)));
        m_table->setItem(row, 1, new QTableWidgetItem);
    }
    // Half the table, or what its longest label needs.
    m_table->setColumnWidth(0, qMax(m_table->width() / 100 * 50, Form::columnWidth(m_table, 0, labels)));

    connect(&m_updateTimer, &QTimer::timeout, this, &AisTargetInfoDialog::updateLastUpdate);
    m_updateTimer.start(1000);
}

void AisTargetInfoDialog::setTarget(AisTarget *record)
{
    m_shown = record;
}

void AisTargetInfoDialog::setValue(int row, const QString &text)
{
    QTableWidgetItem *cell = m_table->item(row, 1);
    if (cell->text() != text)
        cell->setText(text);
}

void AisTargetInfoDialog::refill()
{
    if (!m_shown || m_shown->mmsi == 0)
        return;
    // The values must follow the order of the labels and be no more than them: each goes to the
    // row of its index, where setValue uses the cell unchecked.
    const QStringList values = AisText::values(*m_shown, m_from);
    for (int row = 0; row < values.size(); ++row)
        setValue(row, values.at(row));
}

void AisTargetInfoDialog::updateLastUpdate()
{
    if (!m_shown)
        return;
    // Wall-clock times: a message heard before midnight is not in the future.
    int age = m_shown->lastUpdate.msecsTo(QTime::currentTime());
    // Heard at 23:59:58 and read at 00:00:03, the difference is -86395000 ms; adding a day of
    // 86400000 ms gives the true 5000 ms.
    if (age < 0)
        age += dayMs;
    setValue(AisText::LastUpdateRow, AisText::age(age));
}
