/*
 * Moves the viewed port's lines from the serial link to the status area's list in batches.
 * receive() passes each line on to listeners and queues those that match the filter in m_pending;
 * the timer then has showPending() move the queue to the list or, while paused, update the count
 * of waiting lines. The session sets the order: opening wires the link and starts the timer,
 * connecting resets the view and the error count, and ending stops the timer and empties the list.
 * Lines are dropped until viewServed() has set a view.
 */
#include "gui/monitor/monitorpanel.h"

#include "gui/routersession.h"
#include "model/trafficlog.h"
#include "protocol/checksum.h"
#include "protocol/nmeaserialport.h"
#include "widgets/monitordelegate.h"
#include "widgets/statusarea.h"

#include <QDateTime>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextDocument>

#include <limits>
#include <optional>

#include <algorithm>

namespace {

// Caps the queue and the list separately, so one full queue can replace the whole list in a tick.
constexpr int monitorLines = 100;

QString captionLine(const QString &view)
{
    return QStringLiteral("---- %1 ----").arg(view);
}

// Must accept exactly the dashes and spaces captionLine() writes; otherwise refilter() would hide
// the captions, which it knows only by their text.
bool isCaption(const QString &line)
{
    return line.startsWith(QLatin1String("---- ")) && line.endsWith(QLatin1String(" ----"));
}

} // namespace

MonitorPanel::MonitorPanel(RouterSession *session, StatusArea *status, QObject *parent)
    : QObject(parent)
    , m_session(session)
    , m_status(status)
{
    m_timer.setInterval(200);
    // Qt runs slots in the order they were connected, so the list has its new lines before
    // listeners of ticked() run.
    connect(&m_timer, &QTimer::timeout, this, &MonitorPanel::showPending);
    connect(&m_timer, &QTimer::timeout, this, &MonitorPanel::ticked);
    connect(status->filterEdit(), &QLineEdit::textChanged, this, &MonitorPanel::setFilterText);
    status->filterEdit()->setToolTip(tr("Show only the lines of a talker or formatter (GP, RMC, GPRMC) "
                                        "or the lines containing the text"));
    connect(status->playButton(), &QPushButton::clicked, this, &MonitorPanel::togglePlaying);
    status->monitorList()->setToolTip(
        tr("The newest lines of the watched port or channel; right-click to copy, record or count them"));
    status->playButton()->setToolTip(tr("Pause or resume the monitor"));
    status->receivePortLabel()->setToolTip(tr("The port or channel whose traffic the monitor shows"));
    const QString crs = tr("Sentences heard with a wrong checksum since connecting");
    status->crsLabel()->setToolTip(crs);
    status->crsErrorsCountLabel()->setToolTip(crs);

    connect(session, &RouterSession::opened, this, [this](NmeaSerialPort *link) {
        connect(link, &NmeaSerialPort::signalNMEA_receive, this, &MonitorPanel::receive);
        connect(link, &NmeaSerialPort::signalKRPortView, this, &MonitorPanel::viewServed);
        connect(link, &NmeaSerialPort::signalCommandCRSError, this, &MonitorPanel::countChecksumError);
        m_timer.start();
    });
    // With the view set to nothing, receive() drops lines until the router reports which view it
    // serves.
    connect(session, &RouterSession::connected, this, [this] {
        m_viewCode = ViewCode::nothing();
        m_checksumErrors = 0;
        showChecksumErrors();
    });
    connect(session, &RouterSession::ending, this, &MonitorPanel::ending);
    // Once not connected: the count shows nothing.
    connect(session, &RouterSession::ended, this, [this] {
        m_checksumErrors = 0;
        showChecksumErrors();
    });
}

void MonitorPanel::receive(const QString &text)
{
    if (!m_session->isConnected() || m_viewCode.isNothing())
        return;
    const QString line = TrafficLog::withoutLineEnd(text);
    // Sent before the filter and regardless of pause, so listeners also get the lines the list
    // leaves out.
    emit lineReceived(line);
    if (m_filter.matches(line))
        add(line);
}

// Counts every line added, even those pushed out of the queue: after 250 lines while paused,
// m_pending holds the newest 100 and m_arrived is 250. The count stops at the largest int instead
// of overflowing.
void MonitorPanel::add(const QString &line)
{
    // Only the newest lines survive the next tick or play, so a burst never
    // piles up.
    if (m_pending.size() >= monitorLines)
        m_pending.removeFirst();
    m_pending.append({line, QDateTime::currentMSecsSinceEpoch()});
    if (m_arrived < std::numeric_limits<int>::max())
        ++m_arrived;
}

void MonitorPanel::viewServed(uchar code)
{
    if (!m_session->isConnected())
        return;
    m_viewCode = ViewCode::fromByte(code);
    const QString caption = m_viewCode.caption();
    // A newly served view ends a pause, while a report of no view leaves the pause as it is.
    if (!m_viewCode.isNothing())
        setPlaying(true);
    m_status->receivePortLabel()->setText(caption);
    emit viewChanged(m_viewCode);
    // Goes straight to add(), past the filter. Lines of the former view that still wait stay ahead
    // of the caption, which therefore marks where the new view begins.
    add(captionLine(caption));
}

void MonitorPanel::showPending()
{
    if (!m_playing) {
        showPaused();
        return;
    }
    // Reset before the check for an empty queue, because refilter() can empty the queue without
    // lowering the count.
    m_arrived = 0;
    if (m_pending.isEmpty())
        return;
    QListWidget *list = m_status->monitorList();
    // The oldest lines go in one step, so the list lays itself out once per tick.
    const int excess = list->count() + m_pending.size() - monitorLines;
    // With 90 lines listed and 30 waiting, the excess is 20, so the 20 oldest go and the list ends
    // at 100. Rows hidden by the filter count as well.
    if (excess > 0)
        list->model()->removeRows(0, qMin(excess, list->count()));
    // Taken after the removal, so that row first + i belongs to m_pending[i] in the loop below.
    const int first = list->count();
    QStringList texts;
    texts.reserve(m_pending.size());
    for (const Line &line : qAsConst(m_pending))
        texts.append(line.text);
    list->addItems(texts);
    for (int i = 0; i < m_pending.size(); ++i) {
        QListWidgetItem *item = list->item(first + i);
        item->setData(MonitorDelegate::ReceivedRole, m_pending.at(i).receivedMs);
        const QString &text = m_pending.at(i).text;
        if (const std::optional<uchar> right = rightCrsOfWrong(text)) {
            item->setData(MonitorDelegate::WrongChecksumRole, true);
            // Both values go into one arg() call, so a percent sign in the received text cannot be
            // taken for a place marker.
            const QString tip = tr("Checksum %1 is wrong; the line's characters give *%2")
                                    .arg(text.mid(text.indexOf(QLatin1Char('*'))), crsText(*right));
            // Router traffic is never markup.
            item->setToolTip(Qt::mightBeRichText(tip) ? Qt::convertFromPlainText(tip) : tip);
        }
    }
    m_pending.clear();
    list->scrollToBottom();
}

void MonitorPanel::setFilterText(const QString &text)
{
    m_filter.setText(text);
    refilter();
}

void MonitorPanel::setBadChecksumsOnly(bool on)
{
    m_filter.setBadChecksumsOnly(on);
    refilter();
}

// Listed rows are only hidden and return when the filter is loosened. Waiting lines that fail are
// removed for good, and m_arrived still includes them.
void MonitorPanel::refilter()
{
    const auto passes = [this](const QString &line) { return isCaption(line) || m_filter.matches(line); };
    m_pending.erase(std::remove_if(m_pending.begin(), m_pending.end(),
                                   [&passes](const Line &line) { return !passes(line.text); }),
                    m_pending.end());
    QListWidget *list = m_status->monitorList();
    for (int row = 0; row < list->count(); ++row)
        list->setRowHidden(row, !passes(list->item(row)->text()));
    list->scrollToBottom();
}

void MonitorPanel::togglePlaying()
{
    setPlaying(!m_playing);
    // Shows the waiting lines at once instead of at the next tick.
    if (m_playing)
        showPending();
}

void MonitorPanel::setPlaying(bool on)
{
    m_playing = on;
    // The icon shows what a click will do, not the current state.
    m_status->playButton()->setIcon(on ? m_pauseIcon : m_playIcon);
    showPaused();
}

void MonitorPanel::showPaused()
{
    if (m_playing) {
        m_status->setPausedText(QString());
        return;
    }
    const QString text = m_arrived == 1 ? tr("Paused: 1 line waiting") : tr("Paused: %1 lines waiting").arg(m_arrived);
    // Runs on every tick while paused, so the label is left alone unless the count has changed.
    if (m_status->pausedLabel()->text() != text)
        m_status->setPausedText(text);
}

void MonitorPanel::clear()
{
    m_status->monitorList()->clear();
    m_pending.clear();
    m_arrived = 0;
    showPaused();
}

void MonitorPanel::countChecksumError()
{
    // The count can still go from 99999 to 100000 and then stays there.
    if (m_checksumErrors > 99999)
        return;
    ++m_checksumErrors;
    showChecksumErrors();
}

void MonitorPanel::showChecksumErrors()
{
    QLabel *count = m_status->crsErrorsCountLabel();
    count->setText(m_session->isConnected() ? QString::number(m_checksumErrors) : QString());
    const bool any = m_checksumErrors != 0;
    // A flood of bad checksums must not restyle the label for every line.
    const QString style = any ? QStringLiteral("QLabel{color: red}") : QStringLiteral("QLabel{color: default}");
    if (count->styleSheet() != style)
        count->setStyleSheet(style);
    count->setVisible(any);
    m_status->crsLabel()->setVisible(any);
}

// The timer stops first, so no tick draws after the list is emptied. Setting the view to nothing
// makes receive() ignore lines that still arrive. The error count is left for the session's ended
// signal.
void MonitorPanel::ending()
{
    m_timer.stop();
    clear();
    m_viewCode = ViewCode::nothing();
    emit viewCleared();
    m_status->receivePortLabel()->clear();
}
