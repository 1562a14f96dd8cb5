/*
 * Shows running traffic counts as a table with a line of totals. The counts belong to the caller
 * and are only read here, except that Reset clears them; the dialog keeps no numbers of its own.
 * The one-second timer, Reset and setView all lead to refresh, which takes the time from the
 * clock, rewrites the rows in place and then the totals. The counts and the clock must therefore
 * outlast the dialog, and both must use the same time base.
 */
#include "dialogs/trafficstatsdialog.h"

#include "model/trafficstats.h"
#include "widgets/form.h"
#include "widgets/scaling.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

// The values are the table's column indexes, so their order has to match the heading labels set in
// the constructor. Columns from CountColumn on hold numbers and are aligned right; a new text
// column belongs before it.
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
    // A row added by setRowCount has no items yet. One is made at the first write and used again
    // at each later refresh, so the alignment is set once.
    if (!cell) {
        cell = new QTableWidgetItem;
        cell->setTextAlignment(column >= CountColumn ? Qt::AlignRight | Qt::AlignVCenter
                                                     : Qt::AlignLeft | Qt::AlignVCenter);
        table->setItem(row, column, cell);
    }
    // An unchanged cell is left alone, which spares the view needless updates every second.
    if (cell->text() != text)
        cell->setText(text);
}

// Fixed notation: 12.34 gives "12.3", and "12" with no decimals, as the byte rates use it.
QString rate(double perSecond, int decimals = 1)
{
    return QString::number(perSecond, 'f', decimals);
}

} // namespace

// The clock is called by refresh before the constructor ends, so it must hold a function: an empty
// std::function throws when called.
TrafficStatsDialog::TrafficStatsDialog(TrafficStats *counts, Clock clock, double factor, QWidget *parent)
    : QDialog(parent), m_stats(counts), m_now(std::move(clock))
{
    setObjectName(QStringLiteral("TrafficStatsDlg"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    m_table = new QTableWidget(0, ColumnCount, this);
    m_table->setObjectName(QStringLiteral("traffic_stats"));
    Form::viewOnly(m_table);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->verticalHeader()->hide();
    m_table->setHorizontalHeaderLabels(
        {tr("Talker"), tr("Sentence"), tr("Count"), tr("Per second"), tr("Bytes per second"), tr("Bad checksums")});
    // A few hundred rows at most, rewritten once a second: the columns can
    // follow their headings and numbers.
    QHeaderView *header = m_table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setStretchLastSection(true);
    // Measured while the table has no rows, so that it has a sensible least size before the first
    // traffic comes.
    QList<int> least;
    for (int column = 0; column < ColumnCount; ++column)
        least << Form::columnWidth(m_table, column);
    m_table->setMinimumSize(Form::tableLeast(m_table, least, 3));

    m_total = new QLabel(this);
    m_total->setObjectName(QStringLiteral("label_total"));
    auto *reset = new QPushButton(tr("Reset"), this);
    reset->setObjectName(QStringLiteral("pushButton_reset"));
    auto *close = new QPushButton(tr("Close"), this);
    close->setObjectName(QStringLiteral("pushButton_close"));
    // The design's size where the style's own is smaller.
    for (QPushButton *button : {reset, close})
        button->setMinimumSize(
            button->minimumSizeHint().expandedTo(QSize(Scaling::scaled(75, factor), Scaling::scaled(25, factor))));
    reset->setToolTip(tr("Count anew from now"));
    connect(reset, &QPushButton::clicked, this, [this] {
        // The reset takes the present time as its start. The refresh after it shows the cleared
        // counts at once, not at the next tick.
        m_stats->reset(m_now());
        refresh();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::close);

    // The totals on a line of their own: beside the buttons, the counts of
    // an hour's traffic would not fit the design's width. The table 2
    // pixels in, the totals and buttons 4 and 3 further.
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(Scaling::scaled(7, factor));
    buttons->addStretch();
    buttons->addWidget(reset);
    buttons->addWidget(close);
    auto *below = new QVBoxLayout;
    below->setContentsMargins(Scaling::scaled(4, factor), 0, Scaling::scaled(3, factor), 0);
    below->setSpacing(Scaling::scaled(4, factor));
    below->addWidget(m_total);
    below->addLayout(buttons);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(Scaling::scaled(2, factor), Scaling::scaled(2, factor), Scaling::scaled(2, factor),
                               Scaling::scaled(5, factor));
    layout->setSpacing(Scaling::scaled(4, factor));
    layout->addWidget(m_table, 1);
    layout->addLayout(below);
    resize(Scaling::scaled(560, factor), Scaling::scaled(294, factor));

    m_timer.setInterval(1000);
    connect(&m_timer, &QTimer::timeout, this, &TrafficStatsDialog::refresh);
    m_timer.start();
    // Last, because it calls refresh, which needs the table and the totals label; the first rows
    // appear without waiting for the timer.
    setView(ViewCode::nothing());
}

// Only the title changes with the view. The counts are read again but not cleared, so whoever
// changes the view has to reset them.
void TrafficStatsDialog::setView(ViewCode view)
{
    const QString caption = view.caption();
    setWindowTitle(caption.isEmpty() ? tr("Traffic Statistics") : tr("Traffic Statistics - %1").arg(caption));
    refresh();
}

void TrafficStatsDialog::refresh()
{
    // Read once for the whole pass, so that the rates of all rows and of the totals are taken over
    // the same span.
    const qint64 at = m_now();
    const QList<TrafficStats::Kind> kinds = m_stats->kinds();
    // Drops surplus rows with their items and adds empty ones, which setCell fills.
    m_table->setRowCount(kinds.size());
    for (int row = 0; row < kinds.size(); ++row) {
        const TrafficStats::Kind &kind = kinds.at(row);
        // Lines counted without a formatter share this label in place of an empty cell.
        const bool named = !kind.formatter.isEmpty();
        setCell(m_table, row, TalkerColumn, kind.talker);
        setCell(m_table, row, FormatterColumn, named ? kind.formatter : tr("(other)"));
        setCell(m_table, row, CountColumn, QString::number(kind.count));
        setCell(m_table, row, RateColumn, rate(m_stats->perSecond(kind.count, at)));
        setCell(m_table, row, BytesColumn, rate(m_stats->perSecond(kind.bytes, at), 0));
        setCell(m_table, row, BadColumn, QString::number(kind.badChecksums));
    }
    // The totals come from the counts' own sums, not from adding up the rows.
    m_total->setText(tr("%1 lines, %2 per second, %3 bytes per second, %4 bad checksums")
                       .arg(m_stats->lines())
                       .arg(rate(m_stats->perSecond(m_stats->lines(), at)))
                       .arg(rate(m_stats->perSecond(m_stats->bytes(), at), 0))
                       .arg(m_stats->badChecksums()));
}
