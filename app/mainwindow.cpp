#include "mainwindow.h"

#include "kl9resources.h"
#include "nmeaserialport.h"
#include "qmcombobox.h"
#include "qmpushbutton.h"
#include "qmstatusbar.h"
#include "statuswidget.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <cmath>

namespace {

const int designWidth = 853;
const int designHeight = 627;
// Height of the status bar in the window's design, below the board.
const int statusBarDesignHeight = 22;
const QString programVersion = QStringLiteral("4.0");

QFont pointFont(const QFont &base, int points, bool bold = false)
{
    QFont font = base;
    font.setPointSize(points);
    font.setBold(bold);
    return font;
}

double screenScaleFactor()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->logicalDotsPerInchX() / 96.0 : 1.0;
}

int scaled(int value, double f)
{
    return int(std::trunc(value * f));
}

// Every control of the window is laid out at 96 dots per inch; this moves it
// and sets its minimum size for the screen's resolution.
void scaleWidget(QWidget *w, double f)
{
    const QRect g = w->geometry();
    w->move(scaled(g.x(), f), scaled(g.y(), f));
    w->setMinimumSize(scaled(g.width(), f), scaled(g.height(), f));
}

bool isScaledKind(const QWidget *w)
{
    return qobject_cast<const QAbstractButton *>(w) || qobject_cast<const QComboBox *>(w)
        || qobject_cast<const QFrame *>(w) || qobject_cast<const QLineEdit *>(w);
}

template<typename W>
W *makeWidget(QWidget *parent, const char *name, int x, int y, int w, int h)
{
    W *widget = new W(parent);
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(x, y, w, h);
    return widget;
}

} // namespace

MainWindow::MainWindow(QWidget *parent, double scaleFactor)
    : QMainWindow(parent)
    , scale(scaleFactor > 0 ? scaleFactor : screenScaleFactor())
{
    kl9InitResources();
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(tr("Norvane - KL-9 v") + programVersion);
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    setFont(pointFont(font(), 8));
    resize(designWidth, designHeight);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    buildToolBar(central);
    buildStatusLabels(central);
    buildStatusBar();
    scaleToScreen();

    monitorTimer.setInterval(200);

    connect(pushButton_rescan_ports, &QPushButton::clicked, this, &MainWindow::slotRescanPorts);
    connect(pushButton_connect, &QPushButton::clicked, this, &MainWindow::slotConnectPort);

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
    frame = makeWidget<QFrame>(central, "frame", 4, 0, 845, 47);
    frame->setFrameShape(QFrame::Panel);
    frame->setFrameShadow(QFrame::Raised);

    label_com_port = makeWidget<QLabel>(frame, "label_com_port", 8, 6, 65, 35);
    label_com_port->setText(tr("COM port:"));
    label_com_port->setFont(pointFont(font(), 10));
    label_com_port->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    comboBox_connect_port = makeWidget<QMComboBox>(frame, "comboBox_connect_port", 80, 6, 90, 35);

    pushButton_rescan_ports = makeWidget<QMPushButton>(frame, "pushButton_rescan_ports", 180, 6, 90, 35);
    pushButton_rescan_ports->setText(tr("Rescan Ports"));
    pushButton_rescan_ports->setFont(pointFont(font(), 9));

    pushButton_connect = makeWidget<QMPushButton>(frame, "pushButton_connect", 280, 6, 90, 35);
    pushButton_connect->setText(tr("Connect"));

    pushButton_SaveEEPROM = makeWidget<QMPushButton>(frame, "pushButton_SaveEEPROM", 410, 6, 90, 35);
    pushButton_SaveEEPROM->setText(tr("Save Rules\nin Router"));
    pushButton_SaveEEPROM->setEnabled(false);

    pushButton_SaveFile = makeWidget<QMPushButton>(frame, "pushButton_SaveFile", 510, 6, 90, 35);
    pushButton_SaveFile->setText(tr("Save Rules\nto File"));

    pushButton_LoadFile = makeWidget<QMPushButton>(frame, "pushButton_LoadFile", 610, 6, 90, 35);
    pushButton_LoadFile->setText(tr("Load Rules\nfrom File"));

    pushButton_Service = makeWidget<QMPushButton>(frame, "pushButton_Service", 740, 6, 90, 35);
    pushButton_Service->setFocusPolicy(Qt::NoFocus);
    pushButton_Service->setIcon(QIcon(QStringLiteral(":/icons/logo-180x60-transparent.png")));
}

void MainWindow::buildStatusLabels(QWidget *central)
{
    frame_output_ports_12 = makeWidget<QFrame>(central, "frame_output_ports_12", 4, 541, 232, 55);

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
        *p.label = makeWidget<QLabel>(frame_output_ports_12, p.name, p.x, p.y, p.w, 16);
        if (p.bold)
            (*p.label)->setFont(pointFont(font(), 8, true));
    }
    label_kr40_status->setStyleSheet(QStringLiteral("QLabel { color : rgb(255,95,0); }"));
}

void MainWindow::buildStatusBar()
{
    statusBarWidget = new QMStatusBar(this);
    statusBarWidget->setObjectName(QStringLiteral("statusBar"));
    setStatusBar(statusBarWidget);
    status = new statusWidget(scale, statusBarWidget);
    status->setObjectName(QStringLiteral("statusWidget"));
    statusBarWidget->addWidget(status, 1);
}

void MainWindow::scaleToScreen()
{
    const double f = scale;
    const QList<QWidget *> children = findChildren<QWidget *>();
    for (QWidget *w : children) {
        if (isScaledKind(w))
            scaleWidget(w, f);
    }
    pushButton_Service->setIconSize(pushButton_Service->minimumSize());

    const int width = scaled(designWidth, f);
    setFixedWidth(width);
    status->adjustSize();
    const int statusHeight = status->height();
    statusBarWidget->setFixedHeight(statusHeight);
    setMinimumHeight(scaled(47, f) + statusHeight);

    int height = scaled(designHeight - statusBarDesignHeight, f) + statusHeight;
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen) {
        resize(width, height);
        return;
    }
    const QRect available = screen->availableGeometry();
    const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight);
    if (height >= available.height() - titleBar - 9)
        height = available.height() - titleBar - 10;
    const int placedWidth = qMin(width, available.width());
    setGeometry(available.x() + (available.width() - placedWidth) / 2,
                available.y() + (available.height() + titleBar - height) / 2, placedWidth, height);
}
