/*
 * Fills the status area's tree widget with one decoded row for each row of m_table. Lines come in
 * through take(), which only files them; the monitor's tick then calls refresh(), which decodes
 * and draws what has changed. The table's rows, the tree's top-level items and m_shown correspond
 * by index, so clear() has to empty all three together. That happens on a view change, at the end
 * of a connection and whenever the view is shown or hidden.
 */
#include "gui/monitor/decodedview.h"

#include "gui/monitor/monitorpanel.h"
#include "model/sentencedecoder.h"
#include "widgets/palette.h"
#include "widgets/statusarea.h"

#include <QDateTime>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

namespace {

// A rate of zero or less gives an empty cell instead of "0.0/s".
QString rateText(double perSecond)
{
    return perSecond > 0 ? DecodedView::tr("%1/s").arg(perSecond, 0, 'f', 1) : QString();
}

// Below ten seconds the age has one decimal; from there on the integer division drops the
// fraction. So 2300 ms gives "2.3 s" and 12900 ms gives "12 s", or "stale, 12 s" for a stale row.
QString ageText(qint64 ms, bool stale)
{
    const QString age = ms < 10000 ? DecodedView::tr("%1 s").arg(ms / 1000.0, 0, 'f', 1)
                                   : DecodedView::tr("%1 s").arg(ms / 1000);
    return stale ? DecodedView::tr("stale, %1").arg(age) : age;
}

} // namespace

DecodedView::DecodedView(MonitorPanel *monitor, StatusArea *status, QObject *parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_status(status)
    , m_table(&QDateTime::currentMSecsSinceEpoch)
{
    QTreeWidget *table = status->decodedTable();
    // Columns is the last enumerator and so the number of real columns; the labels below must
    // follow the enum's order.
    table->setColumnCount(Columns);
    table->setHeaderLabels({tr("Sentence"), tr("Validity"), tr("Rate"), tr("Age"), tr("Values")});
    table->setToolTip(tr("The newest sentence of each talker and formatter of the view, decoded; a row is stale "
                         "when nothing came for three times its usual interval"));
    // Wide enough for the longest text each column shows, at any scale.
    const QFontMetrics metrics(table->font());
    const int pad = metrics.horizontalAdvance(QLatin1Char('M')) * 2;
    table->setColumnWidth(Sentence, metrics.horizontalAdvance(QStringLiteral("GPRMC")) + pad);
    table->setColumnWidth(Validity,
                          metrics.horizontalAdvance(LatestSentences::validityText(LatestSentences::Validity::BadChecksum))
                              + pad);
    table->setColumnWidth(Rate, metrics.horizontalAdvance(rateText(88.8)) + pad);
    table->setColumnWidth(Age, metrics.horizontalAdvance(ageText(88000, true)) + pad);

    connect(monitor, &MonitorPanel::lineReceived, this, &DecodedView::take);
    // While paused the rows stand still, ages included, but take() goes on filing lines, so the
    // first tick after play draws the newest state.
    connect(monitor, &MonitorPanel::ticked, this, [this] {
        if (isShown() && m_monitor->isPlaying())
            refresh();
    });
    connect(monitor, &MonitorPanel::viewChanged, this, &DecodedView::clear);
    connect(monitor, &MonitorPanel::viewCleared, this, &DecodedView::clear);
}

void DecodedView::setShown(bool on)
{
    // The lines that came while hidden were never taken.
    clear();
    m_status->setDecodedShown(on);
}

bool DecodedView::isShown() const
{
    return m_status->decodedShown();
}

void DecodedView::take(const QString &line)
{
    if (isShown())
        m_table.add(line);
}

// Emptying only some of these would break refresh(), which extends m_shown only when it adds a
// tree item and then indexes both by row.
void DecodedView::clear()
{
    m_table.clear();
    m_shown.clear();
    m_status->decodedTable()->clear();
}

void DecodedView::refresh()
{
    QTreeWidget *table = m_status->decodedTable();
    const QList<LatestSentences::Row> &rows = m_table.rows();
    // A new Shown starts with zero lines, so a row that has counted a line differs from it and is
    // drawn in full below.
    while (table->topLevelItemCount() < rows.size()) {
        table->addTopLevelItem(new QTreeWidgetItem);
        m_shown.append(Shown());
    }
    const QColor text = table->palette().color(QPalette::Text);
    for (int i = 0; i < rows.size(); ++i) {
        const LatestSentences::Row &row = rows.at(i);
        QTreeWidgetItem *item = table->topLevelItem(i);
        Shown &shown = m_shown[i];
        const bool stale = m_table.isStale(row);
        // Decoding is skipped for a row with no new line, unless it has just turned stale or fresh
        // and needs other colours.
        if (shown.lines != row.lines || shown.stale != stale) {
            const DecodedSentence decoded = DecodedSentence::decode(row.line);
            const LatestSentences::Validity validity = LatestSentences::validityOf(decoded);
            const QColor plain = stale ? Palette::DecodedStale : text;
            // Staleness outranks validity: a stale row is in one colour throughout, and only a
            // fresh one shows green or red marks for its validity.
            const QColor mark = stale ? plain
                : validity == LatestSentences::Validity::Valid ? Palette::DecodedValid
                                                               : Palette::AlertRed;
            item->setText(Sentence, row.address);
            item->setText(Validity, LatestSentences::validityText(validity));
            item->setText(Rate, rateText(row.perSecond()));
            item->setText(Values, LatestSentences::valuesText(decoded));
            for (int column = 0; column < Columns; ++column)
                item->setForeground(column, column == Validity ? mark : plain);
            shown = {row.lines, stale};
        }
        item->setText(Age, ageText(m_table.ageMs(row), stale));
    }
}
