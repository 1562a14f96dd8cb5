// The tool's only top-level window: the tool bar row, the routing board and
// the status bar, and the connection workflow that drives the link engine.
#pragma once

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class NmeaSerialPort;
class QComboBox;
class QFrame;
class QLabel;
class QMessageBox;
class QMPushButton;
class QMComboBox;
class QMStatusBar;
class QProgressDialog;
class statusWidget;

class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    // scaleFactor <= 0 takes the screen's: logical dots per inch / 96.
    explicit MainWindow(QWidget *parent = nullptr, double scaleFactor = 0);
    ~MainWindow() override;

    double displayScaleFactor() const { return scale; }
    bool isConnected() const { return connected; }
    NmeaSerialPort *linkEngine() const { return link; }

public slots:
    void slotRescanPorts();
    void slotConnectPort();
    void slotProgress(int value);

    void slotErrorOpenPort();
    void slotConnectBusy();
    void slotTimeOutConnectPort();
    void slotConnectEstablish(uchar port);
    void slotKRSendDisconnect();
    void slotKRVersion(uint msb, uint lsb);
    void slotKRMode(QString mode);
    void slotKRErrorsCode(uint kr_error_code, uint kr_error_fault);
    void slotCRSError();

private:
    // mainwindow.cpp: the form and its scaling
    void buildToolBar(QWidget *central);
    void buildStatusLabels(QWidget *central);
    void buildStatusBar();
    void scaleToScreen();

    // mainwindow_connection.cpp
    void connectPortSignals();
    void resetConnection();
    void closeProgress();
    void returnToIdle();
    bool fromCurrentLink() const;
    void showCrsErrors();
    void showComPortWarning(const QString &text, const QString &informative = QString());

    double scale = 1.0;

    // Tool bar row
    QFrame *frame = nullptr;
    QLabel *label_com_port = nullptr;
    QMComboBox *comboBox_connect_port = nullptr;
    QMPushButton *pushButton_rescan_ports = nullptr;
    QMPushButton *pushButton_connect = nullptr;
    QMPushButton *pushButton_SaveEEPROM = nullptr;
    QMPushButton *pushButton_SaveFile = nullptr;
    QMPushButton *pushButton_LoadFile = nullptr;
    QMPushButton *pushButton_Service = nullptr;

    // Router status labels
    QFrame *frame_output_ports_12 = nullptr;
    QLabel *label_3 = nullptr;
    QLabel *label_kr40_status = nullptr;
    QLabel *label_kr40_port = nullptr;
    QLabel *label_firmware_version = nullptr;
    QLabel *label_firmware_mode = nullptr;
    QLabel *label_kr40_errors = nullptr;
    QLabel *label_kr40_flash_page = nullptr;

    QMStatusBar *statusBarWidget = nullptr;
    statusWidget *status = nullptr;

    // Connection state
    NmeaSerialPort *link = nullptr;
    bool connected = false;
    QPointer<QProgressDialog> connectProgress;
    QPointer<QMessageBox> messageBox;
    bool versionKnown = false;
    uint firmwareMajor = 0;
    uint firmwareMinor = 0;
    bool modeKnown = false;
    QString modeText;
    bool routerLocked = false;
    uchar lockCode = 0;

    // Monitor state
    uchar viewCode = 0xFF;
    QTimer monitorTimer;
    QStringList pendingLines;
    int crsErrorCount = 0;
};
