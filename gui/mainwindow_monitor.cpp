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
    connect(&monitorTimer, &QTimer::timeout, this, &MainWindow::slotStringTimer);
    connect(status->playButton(), &QPushButton::clicked, this, &MainWindow::slotPlayNMEA);
    connect(status->viewSmallButton(), &QPushButton::clicked, this, &MainWindow::slotButSmallStatus);
    connect(status->viewBigButton(), &QPushButton::clicked, this, &MainWindow::slotButBigStatus);
    connect(status->viewSpeedButton(), &QPushButton::clicked, this, &MainWindow::slotButViewSpeed);
    windowStartWidth = width();
    for (QWidget *w : std::initializer_list<QWidget *>{scrollAreaInputPorts, inputPortsContainer, label_input_ports, frame})
        speedViewWidths.append({w, w->width()});
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The status bar has laid the widget out by now: that is its start-up size.
    if (!statusStartSize.isValid())
        statusStartSize = status->size();
}

void MainWindow::slotNMEAReceive(QString str)
{
    if (!connected || viewCode.isNothing())
        return;
    const QString line = TrafficLog::withoutLineEnd(str);
    takeTrafficLine(line);
    addMonitorLine(line);
}

void MainWindow::addMonitorLine(const QString &line)
{
    if (!playing)
        return;
    // Only the newest lines survive the next tick, so a burst never piles up.
    if (pendingLines.size() >= monitorLines)
        pendingLines.removeFirst();
    pendingLines.append({line, QDateTime::currentMSecsSinceEpoch()});
}

void MainWindow::slotKRPortView(uchar port)
{
    if (!connected)
        return;
    viewCode = ViewCode::fromByte(port);
    const QString caption = viewCode.caption();
    if (!viewCode.isNothing())
        setPlaying(true);
    status->receivePortLabel()->setText(caption);
    restartViewStatistics();
    addMonitorLine(QStringLiteral("---- %1 ----").arg(caption));
    applyViewStyling(viewCode);
}

void MainWindow::slotStringTimer()
{
    if (!playing || pendingLines.isEmpty())
        return;
    QListWidget *list = status->monitorList();
    // The oldest lines go in one step, so the list lays itself out once per tick.
    const int excess = list->count() + pendingLines.size() - monitorLines;
    if (excess > 0)
        list->model()->removeRows(0, qMin(excess, list->count()));
    const int first = list->count();
    QStringList texts;
    texts.reserve(pendingLines.size());
    for (const MonitorLine &line : qAsConst(pendingLines))
        texts.append(line.text);
    list->addItems(texts);
    for (int i = 0; i < pendingLines.size(); ++i)
        list->item(first + i)->setData(MonitorDelegate::ReceivedRole, pendingLines.at(i).receivedMs);
    pendingLines.clear();
    list->scrollToBottom();
}

void MainWindow::slotPlayNMEA()
{
    if (!playing) {
        setPlaying(true);
        return;
    }
    setPlaying(false);
    pendingLines.clear();
}

void MainWindow::setPlaying(bool on)
{
    playing = on;
    status->playButton()->setIcon(on ? pauseIcon : playIcon);
}

void MainWindow::slotUsedFlashBank(uint uFlash)
{
    if (uFlash == 0)
        label_kr40_flash_page->setText(QStringLiteral("<"));
    else if (uFlash == 1)
        label_kr40_flash_page->setText(QStringLiteral(">"));
}

// The status bar follows the widget; hidden while it changes so the window
// lays out once.
void MainWindow::setStatusHeight(int height)
{
    statusBarWidget->hide();
    statusBarWidget->setFixedHeight(height);
    status->relayout();
    statusBarWidget->show();
}

void MainWindow::slotButSmallStatus()
{
    const int strip = Scaling::scaled(30, scale);
    // Taken first: the new maximum height alone already shrinks a tall window.
    QRect g = geometry();
    heightBeforeSmall = g.height();
    statusSizeBeforeSmall = status->size();
    status->viewSmall();
    status->setFixedHeight(strip);
    setStatusHeight(strip);
    setMaximumHeight(shortPresetHeight);
    setMinimumHeight(strip + Scaling::scaled(47, scale));
    // The monitor gives its room to the board: the whole board in view,
    // also when the window was lower than the tall preset (a small screen),
    // as far as the screen holds it.
    const QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    g.setHeight(qMin(shortPresetHeight, heightOnScreen(screen)));
    collapsedHeight = g.height();
    setGeometry(g);
}

void MainWindow::slotButBigStatus()
{
    const int strip = Scaling::scaled(30, scale);
    // Taken first: the new minimum height alone already stretches a low window.
    QRect g = geometry();
    const QSize size =
        height() < shortPresetHeight || !statusSizeBeforeSmall.isValid() ? statusStartSize : statusSizeBeforeSmall;
    status->setFixedSize(size);
    status->viewBig();
    setStatusHeight(size.height());
    setMaximumHeight(2 * tallPresetHeight);
    setMinimumHeight(statusStartSize.height() + Scaling::scaled(47, scale));
    // The window it had, unless the collapsed one was resized since.
    if (heightBeforeSmall > 0 && g.height() == collapsedHeight)
        g.setHeight(heightBeforeSmall);
    else
        g.setBottom(g.bottom() + (size.height() - strip));
    heightBeforeSmall = 0;
    setGeometry(g);
}

void MainWindow::slotButViewSpeed()
{
    const int delta = Scaling::scaled(50, scale);
    speedView = !speedView;
    setFixedWidth(windowStartWidth + (speedView ? delta : 0));
    for (const StartWidth &w : qAsConst(speedViewWidths)) {
        const int width = w.width + (speedView ? delta : 0);
        w.widget->setMinimumWidth(width);
        w.widget->resize(width, w.widget->height());
        if (w.widget == inputPortsContainer)
            inputPortsContainer->setFixedWidth(width);
    }
    for (InputPortView &view : inputPorts) {
        view.speedLabel->setEnabled(speedView);
        view.speedLabel->setVisible(speedView);
    }
    status->viewSpeedButton()->setIcon(speedView ? narrowIcon : widenIcon);
    status->widen(speedView ? delta : -delta);
}
