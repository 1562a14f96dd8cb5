#include "gui/mainwindow.h"

#include "widgets/form.h"
#include "widgets/kl9resources.h"
#include "protocol/nmeaserialport.h"
#include "protocol/version.h"
#include "widgets/palette.h"
#include "widgets/clickablelabel.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/rightclickbutton.h"
#include "widgets/formstatusbar.h"
#include "widgets/scaling.h"
#include "widgets/statusarea.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QStatusBar>
#include <QStyle>

#include <limits>

using Form::place;
using Form::pointFont;

namespace {

const int designWidth = 853;
const int designHeight = 627;
// Height of the status bar in the window's design, below the board.
const int statusBarDesignHeight = 22;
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
    resize(designWidth, designHeight);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    buildToolBar(central);
    buildOutputPorts(central);
    buildChannels(central);
    buildInputPorts(central);
    buildStatusLabels(central);
    buildStatusBar();

    placeInputLabels();
    highlightOutputPort(m_currentOutputPort, true);
    applyViewStyling(m_viewCode);
    updateOutputPortButtonTexts();
    scaleToScreen();

    m_monitorTimer.setInterval(200);
    m_downloadTimer.setSingleShot(true);
    m_linkClock.start();
    connect(&m_downloadTimer, &QTimer::timeout, this, &MainWindow::finishDownload);
    connectMonitor();
    setUpMonitorMenu();

    connectEditor();
    connectOptions();
    setUpEditHistory();
    setUpActions();
    setToolTips();
    setUpSurvey();
    connect(m_pushButtonRescanPorts, &QPushButton::clicked, this, &MainWindow::slotRescanPorts);
    connect(m_pushButtonConnect, &QPushButton::clicked, this, &MainWindow::slotConnectPort);
    connect(m_pushButtonSaveEeprom, &QPushButton::clicked, this, &MainWindow::slotSaveToEeprom);
    connect(m_pushButtonSaveFile, &QPushButton::clicked, this, &MainWindow::slotSaveToFile);
    connect(m_pushButtonLoadFile, &QPushButton::clicked, this, &MainWindow::slotLoadFromFile);
    connect(m_pushButtonService, &QPushButton::clicked, this, &MainWindow::slotServiceClicked);
    connect(m_status->lockLabel(), &ClickableLabel::clicked, this, &MainWindow::slotLockClicked);

    slotRescanPorts();
}

MainWindow::~MainWindow()
{
    // Closing the window ends the program in any state; nothing more is sent.
    if (m_link) {
        m_link->disconnect(this);
        delete m_link;
    }
}

void MainWindow::buildToolBar(QWidget *central)
{
    m_frame = place<QFrame>(central, QStringLiteral("frame"), 4, 0, 845, 47);
    m_frame->setFrameShape(QFrame::Panel);
    m_frame->setFrameShadow(QFrame::Raised);

    m_labelComPort = place<QLabel>(m_frame, QStringLiteral("label_com_port"), 8, 6, 65, 35);
    m_labelComPort->setText(tr("COM port:"));
    m_labelComPort->setFont(pointFont(font(), 10));
    m_labelComPort->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    m_comboBoxConnectPort = place<NoWheelComboBox>(m_frame, QStringLiteral("comboBox_connect_port"), 80, 6, 90, 35);

    m_pushButtonRescanPorts = place<RightClickButton>(m_frame, QStringLiteral("pushButton_rescan_ports"), 180, 6, 90, 35);
    m_pushButtonRescanPorts->setText(tr("Rescan Ports"));
    m_pushButtonRescanPorts->setFont(pointFont(font(), 9));

    m_pushButtonConnect = place<RightClickButton>(m_frame, QStringLiteral("pushButton_connect"), 280, 6, 90, 35);
    m_pushButtonConnect->setText(tr("Connect"));

    m_pushButtonSaveEeprom = place<RightClickButton>(m_frame, QStringLiteral("pushButton_SaveEEPROM"), 410, 6, 90, 35);
    m_pushButtonSaveEeprom->setText(tr("Save Rules\nin Router"));
    m_pushButtonSaveEeprom->setEnabled(false);

    m_pushButtonSaveFile = place<RightClickButton>(m_frame, QStringLiteral("pushButton_SaveFile"), 510, 6, 90, 35);
    m_pushButtonSaveFile->setText(tr("Save Rules\nto File"));

    m_pushButtonLoadFile = place<RightClickButton>(m_frame, QStringLiteral("pushButton_LoadFile"), 610, 6, 90, 35);
    m_pushButtonLoadFile->setText(tr("Load Rules\nfrom File"));

    m_pushButtonService = place<RightClickButton>(m_frame, QStringLiteral("pushButton_Service"), 740, 6, 90, 35);
    m_pushButtonService->setFocusPolicy(Qt::NoFocus);
    m_pushButtonService->setIcon(QIcon(QStringLiteral(":/icons/logo-180x60-transparent.png")));
}

void MainWindow::buildStatusLabels(QWidget *central)
{
    m_frameOutputPorts12 = place<QFrame>(central, QStringLiteral("frame_output_ports_12"), 4, 541, 232, 55);

    struct LabelPlace {
        QLabel **label;
        const char *name;
        int x, y, w;
        bool bold;
    };
    const LabelPlace places[] = {
        {&m_label3, "label_3", 4, 6, 80, true},
        {&m_labelKr40Status, "label_kr40_status", 85, 6, 80, true},
        {&m_labelKr40Port, "label_kr40_port", 168, 6, 60, false},
        {&m_labelFirmwareVersion, "label_firmware_version", 4, 22, 62, false},
        {&m_labelFirmwareMode, "label_firmware_mode", 66, 22, 100, false},
        {&m_labelKr40Errors, "label_kr40_errors", 168, 22, 46, false},
        {&m_labelKr40FlashPage, "label_kr40_flash_page", 215, 22, 14, false},
    };
    for (const LabelPlace &p : places) {
        *p.label = place<QLabel>(m_frameOutputPorts12, QLatin1String(p.name), p.x, p.y, p.w, 16);
        if (p.bold)
            (*p.label)->setFont(pointFont(font(), 8, true));
    }
    m_labelKr40Status->setStyleSheet(QStringLiteral("QLabel { color : %1; }").arg(Palette::css(Palette::ViewOrange)));
}

void MainWindow::buildStatusBar()
{
    m_statusBarWidget = new FormStatusBar(this);
    m_statusBarWidget->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(m_statusBarWidget);
    m_status = new StatusArea(m_scale, m_statusBarWidget);
    m_status->setObjectName(QStringLiteral("statusWidget"));
    m_statusBarWidget->addWidget(m_status, 1);
}

void MainWindow::scaleToScreen()
{
    const double f = m_scale;
    Scaling::scaleChildren(this, f);
    m_pushButtonService->setIconSize(m_pushButtonService->minimumSize());

    const int width = Scaling::scaled(designWidth, f);
    setFixedWidth(width);
    // The width is fixed and the window frame changes the height: a size grip
    // would only take room from the status area and cover the speed arrow.
    m_statusBarWidget->setSizeGripEnabled(false);
    m_status->adjustSize();
    const int statusHeight = m_status->height();
    // Fixed, as collapse and expand leave it, so that it is as tall as the
    // bar: else the bar's margins squeeze it, and the bar's layout keeps the
    // design size it read from it before the scaling.
    m_status->setFixedHeight(statusHeight);
    m_statusBarWidget->setFixedHeight(statusHeight);
    setMinimumHeight(Scaling::scaled(47, f) + statusHeight);
    m_tallPresetHeight = Scaling::scaled(designHeight - statusBarDesignHeight, f) + statusHeight;
    m_shortPresetHeight = Scaling::scaled(designHeight - statusBarDesignHeight, f) + Scaling::scaled(30, f);

    const QList<QScrollArea *> areas = {m_scrollAreaInputPorts, m_scrollAreaInputChannels, m_scrollAreaOutputPorts};
    for (int i = 0; i < areas.size(); ++i)
        m_scrollAreaStartGeometry[i] = areas[i]->geometry();
    for (QScrollArea *area : {m_scrollAreaOutputPorts, m_scrollAreaInputChannels}) {
        const QSize size = area->minimumSize() - QSize(2, 2);
        area->widget()->setFixedSize(size);
    }

    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(width, m_tallPresetHeight);
        return;
    }
    const int height = qMin(m_tallPresetHeight, heightOnScreen(screen));
    const QRect available = screen->availableGeometry();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    const int placedWidth = qMin(width, available.width());
    setGeometry(available.x() + (available.width() - placedWidth) / 2,
                available.y() + (available.height() + titleBar - height) / 2, placedWidth, height);
}

int MainWindow::heightOnScreen(const QScreen *screen) const
{
    if (!screen)
        return std::numeric_limits<int>::max();
    return screen->availableGeometry().height() - style()->pixelMetric(QStyle::PM_TitleBarHeight) - 10;
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    if (m_status->bigView()) {
        const int extra = height() - m_tallPresetHeight;
        const int wanted = m_status->height() + (extra > 0 ? extra : 0);
        if (wanted != m_statusBarWidget->height()) {
            m_statusBarWidget->hide();
            m_statusBarWidget->setFixedHeight(wanted);
            m_status->relayout();
            m_statusBarWidget->show();
        }
    }

    // The scroll areas end one unit above the status bar, but never grow
    // beyond where they ended at start-up. Widths never change.
    const int statusTop = m_statusBarWidget->geometry().top() - centralWidget()->geometry().top();
    const QList<QScrollArea *> areas = {m_scrollAreaInputPorts, m_scrollAreaInputChannels, m_scrollAreaOutputPorts};
    for (int i = 0; i < areas.size(); ++i) {
        QScrollArea *area = areas[i];
        const QRect g = area->geometry();
        const int end = g.y() + g.height();
        const int startEnd = m_scrollAreaStartGeometry[i].y() + m_scrollAreaStartGeometry[i].height();
        int newEnd = end;
        if (end > statusTop)
            newEnd = statusTop - 1;
        else if (end < statusTop - 1)
            newEnd = qMin(statusTop - 1, startEnd);
        if (newEnd != end) {
            area->setMinimumHeight(0);
            area->resize(g.width(), qMax(0, newEnd - g.y()));
        }
    }
}
