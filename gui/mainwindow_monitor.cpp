// The live traffic of the viewed port or channel, batched five times a
// second into the status widget's list, and the status area's own sizes.
#include "gui/mainwindow.h"

#include "widgets/monitordelegate.h"
#include "widgets/formstatusbar.h"
#include "widgets/scaling.h"
#include "widgets/statusarea.h"
#include "model/trafficlog.h"

#include <QDateTime>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QWindow>
#include <QScrollArea>

namespace {

constexpr int monitorLines = 100;

} // namespace

void MainWindow::connectMonitor()
{
    connect(&m_monitorTimer, &QTimer::timeout, this, &MainWindow::slotStringTimer);
    connect(m_status->playButton(), &QPushButton::clicked, this, &MainWindow::slotPlayNMEA);
    connect(m_status->viewSmallButton(), &QPushButton::clicked, this, &MainWindow::slotButSmallStatus);
    connect(m_status->viewBigButton(), &QPushButton::clicked, this, &MainWindow::slotButBigStatus);
    connect(m_status->viewSpeedButton(), &QPushButton::clicked, this, &MainWindow::slotButViewSpeed);
    m_windowStartWidth = width();
    for (QWidget *w : std::initializer_list<QWidget *>{m_scrollAreaInputPorts, m_inputPortsContainer, m_labelInputPorts, m_frame})
        m_speedViewWidths.append({w, w->width()});
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The status bar has laid the widget out by now: that is its start-up size.
    if (!m_statusStartSize.isValid())
        m_statusStartSize = m_status->size();
}

void MainWindow::slotNMEAReceive(QString str)
{
    if (!m_connected || m_viewCode.isNothing())
        return;
    const QString line = TrafficLog::withoutLineEnd(str);
    takeTrafficLine(line);
    addMonitorLine(line);
}

void MainWindow::addMonitorLine(const QString &line)
{
    if (!m_playing)
        return;
    // Only the newest lines survive the next tick, so a burst never piles up.
    if (m_pendingLines.size() >= monitorLines)
        m_pendingLines.removeFirst();
    m_pendingLines.append({line, QDateTime::currentMSecsSinceEpoch()});
}

void MainWindow::slotKRPortView(uchar port)
{
    if (!m_connected)
        return;
    m_viewCode = ViewCode::fromByte(port);
    const QString caption = m_viewCode.caption();
    if (!m_viewCode.isNothing())
        setPlaying(true);
    m_status->receivePortLabel()->setText(caption);
    restartViewStatistics();
    addMonitorLine(QStringLiteral("---- %1 ----").arg(caption));
    applyViewStyling(m_viewCode);
}

void MainWindow::slotStringTimer()
{
    if (!m_playing || m_pendingLines.isEmpty())
        return;
    QListWidget *list = m_status->monitorList();
    // The oldest lines go in one step, so the list lays itself out once per tick.
    const int excess = list->count() + m_pendingLines.size() - monitorLines;
    if (excess > 0)
        list->model()->removeRows(0, qMin(excess, list->count()));
    const int first = list->count();
    QStringList texts;
    texts.reserve(m_pendingLines.size());
    for (const MonitorLine &line : qAsConst(m_pendingLines))
        texts.append(line.text);
    list->addItems(texts);
    for (int i = 0; i < m_pendingLines.size(); ++i)
        list->item(first + i)->setData(MonitorDelegate::ReceivedRole, m_pendingLines.at(i).receivedMs);
    m_pendingLines.clear();
    list->scrollToBottom();
}

void MainWindow::slotPlayNMEA()
{
    if (!m_playing) {
        setPlaying(true);
        return;
    }
    setPlaying(false);
    m_pendingLines.clear();
}

void MainWindow::setPlaying(bool on)
{
    m_playing = on;
    m_status->playButton()->setIcon(on ? m_pauseIcon : m_playIcon);
}

void MainWindow::slotUsedFlashBank(uint uFlash)
{
    if (uFlash == 0)
        m_labelKr40FlashPage->setText(QStringLiteral("<"));
    else if (uFlash == 1)
        m_labelKr40FlashPage->setText(QStringLiteral(">"));
}

// The status bar follows the widget; hidden while it changes so the window
// lays out once.
void MainWindow::setStatusHeight(int height)
{
    m_statusBarWidget->hide();
    m_statusBarWidget->setFixedHeight(height);
    m_status->relayout();
    m_statusBarWidget->show();
}

void MainWindow::slotButSmallStatus()
{
    const int strip = Scaling::scaled(30, m_scale);
    // Taken first: the new maximum height alone already shrinks a tall window.
    QRect g = geometry();
    m_heightBeforeSmall = g.height();
    m_statusSizeBeforeSmall = m_status->size();
    m_status->viewSmall();
    m_status->setFixedHeight(strip);
    setStatusHeight(strip);
    setMaximumHeight(m_shortPresetHeight);
    setMinimumHeight(strip + Scaling::scaled(47, m_scale));
    // The monitor gives its room to the board: the whole board in view,
    // also when the window was lower than the tall preset (a small screen),
    // as far as the screen holds it.
    const QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    g.setHeight(qMin(m_shortPresetHeight, heightOnScreen(screen)));
    m_collapsedHeight = g.height();
    setGeometry(g);
}

void MainWindow::slotButBigStatus()
{
    const int strip = Scaling::scaled(30, m_scale);
    // Taken first: the new minimum height alone already stretches a low window.
    QRect g = geometry();
    const QSize size =
        height() < m_shortPresetHeight || !m_statusSizeBeforeSmall.isValid() ? m_statusStartSize : m_statusSizeBeforeSmall;
    m_status->setFixedSize(size);
    m_status->viewBig();
    setStatusHeight(size.height());
    setMaximumHeight(2 * m_tallPresetHeight);
    setMinimumHeight(m_statusStartSize.height() + Scaling::scaled(47, m_scale));
    // The window it had, unless the collapsed one was resized since.
    if (m_heightBeforeSmall > 0 && g.height() == m_collapsedHeight)
        g.setHeight(m_heightBeforeSmall);
    else
        g.setBottom(g.bottom() + (size.height() - strip));
    m_heightBeforeSmall = 0;
    setGeometry(g);
}

void MainWindow::slotButViewSpeed()
{
    const int delta = Scaling::scaled(50, m_scale);
    m_speedView = !m_speedView;
    setFixedWidth(m_windowStartWidth + (m_speedView ? delta : 0));
    for (const StartWidth &w : qAsConst(m_speedViewWidths)) {
        const int width = w.width + (m_speedView ? delta : 0);
        w.widget->setMinimumWidth(width);
        w.widget->resize(width, w.widget->height());
        if (w.widget == m_inputPortsContainer)
            m_inputPortsContainer->setFixedWidth(width);
    }
    for (InputPortView &view : m_inputPorts) {
        view.speedLabel->setEnabled(m_speedView);
        view.speedLabel->setVisible(m_speedView);
    }
    m_status->viewSpeedButton()->setIcon(m_speedView ? m_narrowIcon : m_widenIcon);
    m_status->widen(m_speedView ? delta : -delta);
}
