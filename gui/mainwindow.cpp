#include "gui/mainwindow.h"

#include "gui/board/board.h"
#include "gui/board/boardeditor.h"
#include "gui/board/channeloptions.h"
#include "gui/board/edithistory.h"
#include "gui/board/rulestransfer.h"
#include "gui/connectionbar.h"
#include "gui/helpwindow.h"
#include "gui/monitor/monitorpanel.h"
#include "gui/monitor/monitortools.h"
#include "gui/routersession.h"
#include "gui/servicecontroller.h"
#include "gui/surveycontroller.h"
#include "model/toolsettings.h"
#include "protocol/version.h"
#include "widgets/filechooser.h"
#include "widgets/form.h"
#include "widgets/formstatusbar.h"
#include "widgets/kl9resources.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/rightclickbutton.h"
#include "widgets/scaling.h"
#include "widgets/statusarea.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include <limits>

using Form::place;
using Form::pointFont;
using Scaling::scaled;

namespace {

const int toolBarDesignHeight = 47;
// The window's design height above the status bar.
const int formDesignHeight = toolBarDesignHeight + Board::DesignHeight;
// The collapsed monitor's strip.
const int stripDesignHeight = 30;
// The monitor gives up lines down to these, and never shows more than it holds.
const int fewestMonitorLines = 4;
const int mostMonitorLines = 100;
const QString programVersion = QLatin1String(Kl9::Version);

} // namespace

MainWindow::MainWindow(QWidget *parent, double scaleFactor)
    : QMainWindow(parent)
    , m_scale(scaleFactor > 0 ? scaleFactor : Scaling::screenFactor())
{
    kl9InitResources();
    setObjectName(QStringLiteral("MainWindow"));
    m_baseTitle = tr("Norvane - KL-9 v") + programVersion;
    setWindowTitle(m_baseTitle);
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setFont(pointFont(font(), 8));
    buildForm();
    buildParts();
    wireParts();
    scaleToScreen();
}

MainWindow::~MainWindow()
{
    // The session belongs to no widget. It goes first and ends the link
    // without a word to the router; the parts after it touch it no more.
    delete m_session;
}

void MainWindow::buildForm()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_toolBarRow = new QWidget(central);
    m_toolBar = place<QFrame>(m_toolBarRow, QStringLiteral("frame"), 4, 0, 845, 47);
    m_toolBar->setFrameShape(QFrame::Panel);
    m_toolBar->setFrameShadow(QFrame::Raised);
    layout->addWidget(m_toolBarRow);

    // One area for the whole board: it scrolls only on a screen lower than
    // the board itself.
    m_boardArea = new QScrollArea(central);
    m_boardArea->setObjectName(QStringLiteral("scrollAreaBoard"));
    m_boardArea->setFrameShape(QFrame::NoFrame);
    m_boardArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_boardArea->setFocusPolicy(Qt::NoFocus);
    m_boardWidget = new QWidget;
    m_boardWidget->setObjectName(QStringLiteral("board"));
    m_boardArea->setWidget(m_boardWidget);
    layout->addWidget(m_boardArea);

    m_statusBar = new FormStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(m_statusBar);
    m_status = new StatusArea(m_scale, m_statusBar);
    m_status->setObjectName(QStringLiteral("statusWidget"));
    m_statusBar->addWidget(m_status, 1);
}

void MainWindow::buildParts()
{
    m_session = new RouterSession;
    m_board = new Board(m_boardWidget);
    m_history = new EditHistory(m_board, m_session, this);
    m_editor = new BoardEditor(m_board, m_history, m_session, this);
    m_options = new ChannelOptions(m_board, m_history, m_session, this, m_scale);
    m_connectionBar = new ConnectionBar(m_session, m_history, m_toolBar, m_board->statusFrame(), this);
    m_rulesTransfer = new RulesTransfer(m_board, m_editor, m_history, m_session, m_toolBar, this, m_scale);
    m_monitor = new MonitorPanel(m_session, m_status, this);
    m_monitorTools = new MonitorTools(m_monitor, m_session, m_status, this, m_scale);
    m_survey = new SurveyController(m_board, m_editor, m_monitor, m_session, this, m_scale);
    m_service = new ServiceController(m_session, m_rulesTransfer, m_status, m_toolBar, this, m_scale);
}

void MainWindow::wireParts()
{
    connect(m_monitor, &MonitorPanel::viewChanged, m_board, &Board::applyViewStyling);
    connect(m_monitor, &MonitorPanel::viewCleared, m_board, [this] { m_board->applyViewStyling(ViewCode()); });
    connect(m_history, &EditHistory::edited, m_survey, &SurveyController::updateLoadMarks);
    connect(m_options, &ChannelOptions::filterDialogOpening, m_survey, &SurveyController::offerSeenSentences);
    connect(m_history, &EditHistory::marksChanged, this, [this](bool unstored, bool unsaved) {
        setWindowTitle(unstored || unsaved ? m_baseTitle + QLatin1Char('*') : m_baseTitle);
        m_status->notStoredLabel()->setVisible(unstored);
        m_status->notSavedLabel()->setVisible(unsaved);
    });
    connect(m_connectionBar, &ConnectionBar::storeAndDisconnectChosen, m_rulesTransfer,
            &RulesTransfer::storeAndDisconnect);

    connect(m_status->viewSmallButton(), &QPushButton::clicked, this, &MainWindow::collapseMonitor);
    connect(m_status->viewBigButton(), &QPushButton::clicked, this, &MainWindow::expandMonitor);
    connect(m_status->viewSpeedButton(), &QPushButton::clicked, this, &MainWindow::toggleSpeedColumn);
    m_status->viewSmallButton()->setToolTip(tr("Collapse the monitor to a strip"));
    m_status->viewBigButton()->setToolTip(tr("Expand the monitor"));
    m_status->viewSpeedButton()->setToolTip(tr("Show or hide the line speeds beside the input ports"));
    m_status->notStoredLabel()->setToolTip(tr("The board differs from the rules the router has stored: Save Rules "
                                              "in Router keeps them, a disconnect loses them"));
    m_status->notSavedLabel()->setToolTip(tr("The board differs from the rules last loaded or saved, downloaded "
                                             "or stored: Save Rules to File keeps them"));

    auto *help = new QAction(tr("Help"), this);
    help->setShortcut(QKeySequence::HelpContents);
    connect(help, &QAction::triggered, this, &MainWindow::showHelp);
    addAction(help);
    m_boardMenu = new QMenu(this);
    m_boardMenu->setObjectName(QStringLiteral("menu_board"));
    QMenu *edit = m_boardMenu->addMenu(tr("&Edit"));
    edit->addAction(m_history->undoAction());
    edit->addAction(m_history->redoAction());
    m_boardMenu->addSeparator();
    m_boardMenu->addAction(m_rulesTransfer->loadAction());
    m_boardMenu->addAction(m_rulesTransfer->saveAction());
    m_boardMenu->addAction(m_connectionBar->rescanAction());
    m_boardMenu->addAction(m_survey->surveyAction());
    m_boardMenu->addSeparator();
    m_boardMenu->addAction(help);
    centralWidget()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(centralWidget(), &QWidget::customContextMenuRequested, this, [this](const QPoint &at) {
        m_boardMenu->exec(centralWidget()->mapToGlobal(at));
    });
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    if (m_rulesTransfer->offerToSaveEdits(tr("Save the board to a rules file before closing?")))
        event->accept();
    else
        event->ignore();
}

void MainWindow::showHelp()
{
    if (!m_helpWindow)
        m_helpWindow = new HelpWindow(this);
    m_helpWindow->show();
    m_helpWindow->raise();
    m_helpWindow->activateWindow();
}

void MainWindow::scaleToScreen()
{
    const double f = m_scale;
    for (QWidget *form : {m_toolBarRow, m_boardWidget, static_cast<QWidget *>(m_status)})
        Scaling::scaleChildren(form, f);
    m_toolBar->findChild<QPushButton *>(QStringLiteral("pushButton_Service"))
        ->setIconSize(m_toolBar->findChild<QPushButton *>(QStringLiteral("pushButton_Service"))->minimumSize());
    m_board->addLoadMarks(f);

    const int width = scaled(Board::DesignWidth, f);
    setFixedWidth(width);
    m_startWidth = width;
    m_toolBarRow->setFixedSize(width, scaled(toolBarDesignHeight, f));
    const int boardHeight = scaled(Board::DesignHeight, f);
    m_boardWidget->setFixedSize(width, boardHeight);
    m_boardArea->setMaximumHeight(boardHeight);
    m_boardArea->setMinimumHeight(0);
    // The width is fixed and the window frame changes the height: a size grip
    // would only take room from the status area and cover the speed arrow.
    m_statusBar->setSizeGripEnabled(false);
    m_status->adjustSize();
    const int statusHeight = m_status->height();
    // Fixed, as collapse and expand leave it, so that it is as tall as the
    // bar: else the bar's margins squeeze it.
    m_status->setFixedHeight(statusHeight);
    m_statusBar->setFixedHeight(statusHeight);
    m_fewestLinesHeight = qMin(statusHeight, m_status->heightForLines(fewestMonitorLines));
    m_mostLinesHeight = qMax(statusHeight, m_status->heightForLines(mostMonitorLines));
    setMinimumHeight(scaled(toolBarDesignHeight, f) + m_fewestLinesHeight);
    m_tallPreset = scaled(formDesignHeight, f) + statusHeight;
    m_shortPreset = scaled(formDesignHeight, f) + scaled(stripDesignHeight, f);
    setMaximumHeight(2 * m_tallPreset);
    m_wantedHeight = m_tallPreset;

    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(width, m_tallPreset);
        return;
    }
    const int height = qMin(m_tallPreset, heightOnScreen());
    const QRect available = screen->availableGeometry();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int placedWidth = qMin(width, available.width());
    setGeometry(available.x() + (available.width() - placedWidth) / 2,
                available.y() + (available.height() + titleBar - height) / 2, placedWidth, height);
    m_placedHeight = height;
}

int MainWindow::heightOnScreen() const
{
    const QScreen *screen = windowHandle() ? windowHandle()->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return std::numeric_limits<int>::max();
    // Before the window is shown its frame is unknown: the style's title bar
    // and a margin stand for it.
    const int frame = isVisible() ? frameGeometry().height() - geometry().height()
                                  : style()->pixelMetric(QStyle::PM_TitleBarHeight) + 10;
    return screen->availableGeometry().height() - frame;
}

// Once shown, the frame is known: the window takes the height it wants as
// far as the screen holds it, and its frame stays on the screen. A height
// set since it was placed is the caller's, and only kept on the screen.
void MainWindow::fitToScreen()
{
    const QScreen *screen = windowHandle() ? windowHandle()->screen() : nullptr;
    if (!screen || !m_status->bigView())
        return;
    const int wanted = height() == m_placedHeight ? m_wantedHeight : height();
    const int fitted = qMin(wanted, heightOnScreen());
    if (fitted != height())
        resize(width(), fitted);
    const QRect available = screen->availableGeometry();
    const QRect frame = frameGeometry();
    if (frame.top() < available.top() || frame.bottom() > available.bottom())
        move(x(), qMax(available.top(), available.bottom() - frame.height() + 1));
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // The status bar has laid the widget out by now: that is its start-up size.
    if (!m_statusStartSize.isValid())
        m_statusStartSize = m_status->size();
    if (!m_fitted) {
        m_fitted = true;
        QTimer::singleShot(0, this, &MainWindow::fitToScreen);
    }
}

// The status bar follows the widget; hidden while it changes so the window
// lays out once.
void MainWindow::setStatusHeight(int height)
{
    m_statusBar->hide();
    m_statusBar->setFixedHeight(height);
    m_status->relayout();
    m_statusBar->show();
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (!m_status->bigView())
        return;
    // The monitor takes what the tool bar row and the board leave; below its
    // fewest lines the board scrolls instead.
    const int left = height() - m_toolBarRow->height() - m_boardWidget->height();
    const int wanted = qBound(m_fewestLinesHeight, left, m_mostLinesHeight);
    if (wanted != m_statusBar->height()) {
        m_status->setFixedHeight(wanted);
        setStatusHeight(wanted);
    }
}

void MainWindow::collapseMonitor()
{
    const int strip = scaled(stripDesignHeight, m_scale);
    // Taken first: the new maximum height alone already shrinks a tall window.
    QRect g = geometry();
    m_heightBeforeSmall = g.height();
    m_statusSizeBeforeSmall = m_status->size();
    m_status->viewSmall();
    m_status->setFixedHeight(strip);
    setStatusHeight(strip);
    setMaximumHeight(m_shortPreset);
    setMinimumHeight(strip + scaled(toolBarDesignHeight, m_scale));
    // The monitor gives its room to the board: the whole board in view,
    // also when the window was lower than the tall preset (a small screen),
    // as far as the screen holds it.
    g.setHeight(qMin(m_shortPreset, heightOnScreen()));
    m_collapsedHeight = g.height();
    setGeometry(g);
}

void MainWindow::expandMonitor()
{
    const int strip = scaled(stripDesignHeight, m_scale);
    // Taken first: the new minimum height alone already stretches a low window.
    QRect g = geometry();
    const QSize size = height() < m_shortPreset || !m_statusSizeBeforeSmall.isValid() ? m_statusStartSize
                                                                                      : m_statusSizeBeforeSmall;
    m_status->setFixedSize(size);
    m_status->viewBig();
    setStatusHeight(size.height());
    setMaximumHeight(2 * m_tallPreset);
    setMinimumHeight(scaled(toolBarDesignHeight, m_scale) + m_fewestLinesHeight);
    // The window it had, unless the collapsed one was resized since.
    if (m_heightBeforeSmall > 0 && g.height() == m_collapsedHeight)
        g.setHeight(m_heightBeforeSmall);
    else
        g.setBottom(g.bottom() + (size.height() - strip));
    m_heightBeforeSmall = 0;
    setGeometry(g);
}

void MainWindow::toggleSpeedColumn()
{
    const int delta = scaled(50, m_scale);
    m_speedColumn = !m_speedColumn;
    const int width = m_startWidth + (m_speedColumn ? delta : 0);
    setFixedWidth(width);
    m_toolBarRow->setFixedWidth(width);
    m_boardWidget->setFixedWidth(width);
    const int frameWidth = m_toolBar->width() + (m_speedColumn ? delta : -delta);
    m_toolBar->setMinimumWidth(frameWidth);
    m_toolBar->resize(frameWidth, m_toolBar->height());
    m_board->showSpeedColumn(m_speedColumn, delta);
    m_status->viewSpeedButton()->setIcon(m_speedColumn ? m_narrowIcon : m_widenIcon);
    m_status->widen(m_speedColumn ? delta : -delta);
}

void MainWindow::applySettings(const ToolSettings &settings)
{
    // The window has just listed the ports; a port gone keeps the first.
    m_connectionBar->setNetworkPorts(settings.networkPorts);
    m_connectionBar->choosePort(settings.port);
    FileChooser::setFolder(FileChooser::Kind::Rules, settings.rulesFolder);
    FileChooser::setFolder(FileChooser::Kind::Firmware, settings.firmwareFolder);
    m_monitorTools->setShareTarget(settings.share);
    if (settings.height) {
        m_wantedHeight = qBound(minimumHeight(), *settings.height, maximumHeight());
        m_placedHeight = qMin(m_wantedHeight, heightOnScreen());
        resize(width(), m_placedHeight);
    }
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens << screen->availableGeometry();
    if (const std::optional<QPoint> at = positionOnScreens(settings.position, size(), screens))
        move(*at);
    if (settings.shortPreset && m_status->bigView())
        collapseMonitor();
}

ToolSettings MainWindow::settings() const
{
    ToolSettings settings;
    settings.port = m_connectionBar->selectedPort();
    settings.networkPorts = m_connectionBar->networkPorts();
    settings.shortPreset = !m_status->bigView();
    settings.position = pos();
    // The expanded window's height, also while collapsed.
    settings.height = m_status->bigView() ? height() : m_heightBeforeSmall;
    settings.rulesFolder = FileChooser::folder(FileChooser::Kind::Rules);
    settings.firmwareFolder = FileChooser::folder(FileChooser::Kind::Firmware);
    settings.share = m_monitorTools->shareTarget();
    return settings;
}
