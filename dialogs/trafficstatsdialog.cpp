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
    : QDialog(parent), stats(counts), now(std::move(clock))
{
    setObjectName(QStringLiteral("TrafficStatsDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    table = Form::place(new QTableWidget(0, ColumnCount, this), "traffic_stats", 2, 2, 556, 258);
    Form::viewOnly(table);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    table->setHorizontalHeaderLabels(
        {tr("Talker"), tr("Sentence"), tr("Count"), tr("Per second"), tr("Bytes per second"), tr("Bad checksums")});
    total = Form::place(new QLabel(this), "label_total", 6, 266, 380, 20);
    auto *reset = Form::place(new QPushButton(tr("Reset"), this), "pushButton_reset", 398, 264, 75, 25);
    auto *close = Form::place(new QPushButton(tr("Close"), this), "pushButton_close", 480, 264, 75, 25);
    reset->setToolTip(tr("Count anew from now"));
    connect(reset, &QPushButton::clicked, this, [this] {
        stats->reset(now());
        refresh();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    Form::scale(this, 560, 294, factor);

    timer.setInterval(1000);
    connect(&timer, &QTimer::timeout, this, &TrafficStatsDialog::refresh);
    timer.start();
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
    const qint64 at = now();
    const QList<TrafficStats::Kind> kinds = stats->kinds();
    table->setRowCount(kinds.size());
    for (int row = 0; row < kinds.size(); ++row) {
        const TrafficStats::Kind &kind = kinds.at(row);
        const bool named = !kind.formatter.isEmpty();
        setCell(table, row, TalkerColumn, kind.talker);
        setCell(table, row, FormatterColumn, named ? kind.formatter : tr("(other)"));
        setCell(table, row, CountColumn, QString::number(kind.count));
        setCell(table, row, RateColumn, rate(stats->perSecond(kind.count, at)));
        setCell(table, row, BytesColumn, rate(stats->perSecond(kind.bytes, at), 0));
        setCell(table, row, BadColumn, QString::number(kind.badChecksums));
    }
    total->setText(tr("%1 lines, %2 per second, %3 bytes per second, %4 bad checksums")
                       .arg(stats->lines())
                       .arg(rate(stats->perSecond(stats->lines(), at)))
                       .arg(rate(stats->perSecond(stats->bytes(), at), 0))
                       .arg(stats->badChecksums()));
}
