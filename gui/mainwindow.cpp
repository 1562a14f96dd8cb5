#include "gui/mainwindow.h"

#include "widgets/form.h"
#include "widgets/kl9resources.h"
#include "protocol/nmeaserialport.h"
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
const QString programVersion = QStringLiteral("4.0");

} // namespace

MainWindow::MainWindow(QWidget *parent, double scaleFactor)
    : QMainWindow(parent)
    , scale(scaleFactor > 0 ? scaleFactor : Scaling::screenFactor())
{
    kl9InitResources();
    setObjectName(QStringLiteral("MainWindow"));
    baseTitle = tr("Norvane - KL-9 v") + programVersion;
    setWindowTitle(baseTitle);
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
    highlightOutputPort(currentOutputPort, true);
    applyViewStyling(viewCode);
    updateOutputPortButtonTexts();
    scaleToScreen();

    monitorTimer.setInterval(200);
    downloadTimer.setSingleShot(true);
    linkClock.start();
    connect(&downloadTimer, &QTimer::timeout, this, &MainWindow::finishDownload);
    connectMonitor();
    setUpMonitorMenu();

    connectEditor();
    connectOptions();
    setUpEditHistory();
    setUpActions();
    setToolTips();
    setUpSurvey();
    connect(pushButton_rescan_ports, &QPushButton::clicked, this, &MainWindow::slotRescanPorts);
    connect(pushButton_connect, &QPushButton::clicked, this, &MainWindow::slotConnectPort);
    connect(pushButton_SaveEEPROM, &QPushButton::clicked, this, &MainWindow::slotSaveToEeprom);
    connect(pushButton_SaveFile, &QPushButton::clicked, this, &MainWindow::slotSaveToFile);
    connect(pushButton_LoadFile, &QPushButton::clicked, this, &MainWindow::slotLoadFromFile);
    connect(pushButton_Service, &QPushButton::clicked, this, &MainWindow::slotServiceClicked);
    connect(status->lockLabel(), &ClickableLabel::clicked, this, &MainWindow::slotLockClicked);

    slotRescanPorts();
}

MainWindow::~MainWindow()
{
    // Closing the window ends the program in any state; nothing more is sent.
    if (link) {
        link->disconnect(this);
        delete link;
    }
}

void MainWindow::buildToolBar(QWidget *central)
{
    frame = place<QFrame>(central, QStringLiteral("frame"), 4, 0, 845, 47);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);

    label_com_port = place<QLabel>(frame, QStringLiteral("label_com_port"), 8, 6, 65, 35);
    label_com_port->setText(tr("COM port:"));
    label_com_port->setFont(pointFont(font(), 10));
    label_com_port->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    comboBox_connect_port = place<NoWheelComboBox>(frame, QStringLiteral("comboBox_connect_port"), 80, 6, 90, 35);

    pushButton_rescan_ports = place<RightClickButton>(frame, QStringLiteral("pushButton_rescan_ports"), 180, 6, 90, 35);
    pushButton_rescan_ports->setText(tr("Rescan Ports"));
    pushButton_rescan_ports->setFont(pointFont(font(), 9));

    pushButton_connect = place<RightClickButton>(frame, QStringLiteral("pushButton_connect"), 280, 6, 90, 35);
    pushButton_connect->setText(tr("Connect"));

    pushButton_SaveEEPROM = place<RightClickButton>(frame, QStringLiteral("pushButton_SaveEEPROM"), 410, 6, 90, 35);
    pushButton_SaveEEPROM->setText(tr("Save Rules\nin Router"));
    pushButton_SaveEEPROM->setEnabled(false);

    pushButton_SaveFile = place<RightClickButton>(frame, QStringLiteral("pushButton_SaveFile"), 510, 6, 90, 35);
    pushButton_SaveFile->setText(tr("Save Rules\nto File"));

    pushButton_LoadFile = place<RightClickButton>(frame, QStringLiteral("pushButton_LoadFile"), 610, 6, 90, 35);
    pushButton_LoadFile->setText(tr("Load Rules\nfrom File"));

    pushButton_Service = place<RightClickButton>(frame, QStringLiteral("pushButton_Service"), 740, 6, 90, 35);
    pushButton_Service->setFocusPolicy(Qt::NoFocus);
    pushButton_Service->setIcon(QIcon(QStringLiteral(":/icons/logo-180x60-transparent.png")));
}

void MainWindow::buildStatusLabels(QWidget *central)
{
    frame_output_ports_12 = place<QFrame>(central, QStringLiteral("frame_output_ports_12"), 4, 541, 232, 55);

    struct LabelPlace {
        QLabel **label;
        const char *name;
        int x, y, w;
        bool bold;
    };
    const LabelPlace places[] = {
        {&label_3, "label_3", 4, 6, 80, true},
        {&label_kr40_status, "label_kr40_status", 85, 6, 80, true},
        {&label_kr40_port, "label_kr40_port", 168, 6, 60, false},
        {&label_firmware_version, "label_firmware_version", 4, 22, 62, false},
        {&label_firmware_mode, "label_firmware_mode", 66, 22, 100, false},
        {&label_kr40_errors, "label_kr40_errors", 168, 22, 46, false},
        {&label_kr40_flash_page, "label_kr40_flash_page", 215, 22, 14, false},
    };
    for (const LabelPlace &p : places) {
        *p.label = place<QLabel>(frame_output_ports_12, QLatin1String(p.name), p.x, p.y, p.w, 16);
        if (p.bold)
            (*p.label)->setFont(pointFont(font(), 8, true));
    }
    label_kr40_status->setStyleSheet(QStringLiteral("QLabel { color : %1; }").arg(Palette::css(Palette::ViewOrange)));
}

void MainWindow::buildStatusBar()
{
    statusBarWidget = new FormStatusBar(this);
    statusBarWidget->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(statusBarWidget);
    status = new StatusArea(scale, statusBarWidget);
    status->setObjectName(QStringLiteral("statusWidget"));
    statusBarWidget->addWidget(status, 1);
}

void MainWindow::scaleToScreen()
{
    const double f = scale;
    Scaling::scaleChildren(this, f);
    pushButton_Service->setIconSize(pushButton_Service->minimumSize());

    const int width = Scaling::scaled(designWidth, f);
    setFixedWidth(width);
    // The width is fixed and the window frame changes the height: a size grip
    // would only take room from the status area and cover the speed arrow.
    statusBarWidget->setSizeGripEnabled(false);
    status->adjustSize();
    const int statusHeight = status->height();
    // Fixed, as collapse and expand leave it, so that it is as tall as the
    // bar: else the bar's margins squeeze it, and the bar's layout keeps the
    // design size it read from it before the scaling.
    status->setFixedHeight(statusHeight);
    statusBarWidget->setFixedHeight(statusHeight);
    setMinimumHeight(Scaling::scaled(47, f) + statusHeight);
    tallPresetHeight = Scaling::scaled(designHeight - statusBarDesignHeight, f) + statusHeight;
    shortPresetHeight = Scaling::scaled(designHeight - statusBarDesignHeight, f) + Scaling::scaled(30, f);

    const QList<QScrollArea *> areas = {scrollAreaInputPorts, scrollAreaInputChannels, scrollAreaOutputPorts};
    for (int i = 0; i < areas.size(); ++i)
        scrollAreaStartGeometry[i] = areas[i]->geometry();
    for (QScrollArea *area : {scrollAreaOutputPorts, scrollAreaInputChannels}) {
        const QSize size = area->minimumSize() - QSize(2, 2);
        area->widget()->setFixedSize(size);
    }

    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(width, tallPresetHeight);
        return;
    }
    const int height = qMin(tallPresetHeight, heightOnScreen(screen));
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
    if (status->bigView()) {
        const int extra = height() - tallPresetHeight;
        const int wanted = status->height() + (extra > 0 ? extra : 0);
        if (wanted != statusBarWidget->height()) {
            statusBarWidget->hide();
            statusBarWidget->setFixedHeight(wanted);
            status->relayout();
            statusBarWidget->show();
        }
    }

    // The scroll areas end one unit above the status bar, but never grow
    // beyond where they ended at start-up. Widths never change.
    const int statusTop = statusBarWidget->geometry().top() - centralWidget()->geometry().top();
    const QList<QScrollArea *> areas = {scrollAreaInputPorts, scrollAreaInputChannels, scrollAreaOutputPorts};
    for (int i = 0; i < areas.size(); ++i) {
        QScrollArea *area = areas[i];
        const QRect g = area->geometry();
        const int end = g.y() + g.height();
        const int startEnd = scrollAreaStartGeometry[i].y() + scrollAreaStartGeometry[i].height();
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
