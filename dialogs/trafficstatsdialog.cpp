#include "dialogs/trafficstatsdialog.h"

#include "widgets/form.h"
#include "model/trafficstats.h"

#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

enum Column {
    TalkerColumn,
    FormatterColumn,
    CountColumn,
    RateColumn,
    BytesColumn,
    BadColumn,
    ColumnCount
};

void setCell(QTableWidget *table, int row, int column, const QString &text)
{
    QTableWidgetItem *cell = table->item(row, column);
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(column >= CountColumn ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(row, column, cell);
    }
    if (cell->text() != text)
        cell->setText(text);
}

QString rate(double perSecond, int decimals = 1)
{
    return QString::number(perSecond, 'f', decimals);
}

} // namespace

TrafficStatsDialog::TrafficStatsDialog(TrafficStats *counts, Clock clock, double factor, QWidget *parent)
    : QDialog(parent), m_stats(counts), m_now(std::move(clock))
{
    setObjectName(QStringLiteral("TrafficStatsDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_table = Form::place(new QTableWidget(0, ColumnCount, this), "traffic_stats", 2, 2, 556, 258);
    Form::viewOnly(m_table);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setHorizontalHeaderLabels(
        {tr("Talker"), tr("Sentence"), tr("Count"), tr("Per second"), tr("Bytes per second"), tr("Bad checksums")});
    m_total = Form::place(new QLabel(this), "label_total", 6, 266, 380, 20);
    auto *reset = Form::place(new QPushButton(tr("Reset"), this), "pushButton_reset", 398, 264, 75, 25);
    auto *close = Form::place(new QPushButton(tr("Close"), this), "pushButton_close", 480, 264, 75, 25);
    reset->setToolTip(tr("Count anew from now"));
    connect(reset, &QPushButton::clicked, this, [this] {
        m_stats->reset(m_now());
        refresh();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    Form::scale(this, 560, 294, factor);

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TrafficStatsDialog::refresh);
    m_timer.start();
    setView(ViewCode::nothing());
}

void TrafficStatsDialog::setView(ViewCode view)
{
    const QString caption = view.caption();
    setWindowTitle(caption.isEmpty() ? tr("Traffic Statistics") : tr("Traffic Statistics - %1").arg(caption));
    refresh();
}

void TrafficStatsDialog::refresh()
{
    const qint64 at = m_now();
    const QList<TrafficStats::Kind> kinds = m_stats->kinds();
    m_table->setRowCount(kinds.size());
    for (int row = 0; row < kinds.size(); ++row) {
        const TrafficStats::Kind &kind = kinds.at(row);
        const bool named = !kind.formatter.isEmpty();
        setCell(m_table, row, TalkerColumn, kind.talker);
        setCell(m_table, row, FormatterColumn, named ? kind.formatter : tr("(other)"));
        setCell(m_table, row, CountColumn, QString::number(kind.count));
        setCell(m_table, row, RateColumn, rate(m_stats->perSecond(kind.count, at)));
        setCell(m_table, row, BytesColumn, rate(m_stats->perSecond(kind.bytes, at), 0));
        setCell(m_table, row, BadColumn, QString::number(kind.badChecksums));
    }
    m_total->setText(tr("%1 lines, %2 per second, %3 bytes per second, %4 bad checksums")
                       .arg(m_stats->lines())
                       .arg(rate(m_stats->perSecond(m_stats->lines(), at)))
                       .arg(rate(m_stats->perSecond(m_stats->bytes(), at), 0))
                       .arg(m_stats->badChecksums()));
}
