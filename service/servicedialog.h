// The technician's service window: the router's per-port status counters,
// polled every two seconds, its chip identity, and the way into the firmware
// update, the lock password functions, the mode change and the AIS test.
// The main window wires it to itself and to the link only while it is open.
#pragma once

#include "protocol/servicesentences.h"

#include <QByteArray>
#include <QDialog>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

class QLabel;
class QPushButton;
class QTableWidget;

class ServiceDialog : public QDialog
{
    Q_OBJECT

public:
    // The result the dialog closes with when the AIS test is asked for.
    static constexpr int AisTestResult = 5;
    static constexpr int StatusPeriodMs = KRService::StatusPeriodMs;
    static constexpr int PortCount = 12;

    explicit ServiceDialog(double factor, QWidget *parent = nullptr);
    ~ServiceDialog() override;

    void setVersion(uint msb, uint lsb);
    // The main window's image, which a chosen firmware file is read into.
    void setFirmwareImage(QByteArray *image) { firmwareImage = image; }
    void setLockStatus(bool isLocked, uchar accessCode, bool initial);
    void startStatusPolling();

    // Steps after the file dialog: checks, question, and the start on Yes.
    void loadFirmwareFile(const QString &path);

    bool isLocked() const { return locked; }
    uchar lockCode() const { return code; }

signals:
    void startFirmwareUpdate();
    void signalRequestStatusErrors(int port);
    void signalClearStatusErrors();
    void signalSendLockPassword(QString password);
    void signalSendUnlockPassword(QString password);
    void signalSendRemovePassword();
    void signalSendViewPassword();
    void signalSendMode(QString mode);

public slots:
    void slotButExitClicked();
    void slotButFwUpdate();
    void slotButClear();
    void slotUpdateTimer();
    void slotLockRouter();
    void slotChangePassword();
    void slotViewPassword();
    void slotAisTest();
    void slotModeClicked();
    void slotStatusErrors(uint port, uint s_print, uint s_crs, uint s_broken, uint s_size, uint s_full);
    void slotKRSerial(QByteArray *serial_rec);
    void slotKRSetPasswordAnswer(bool result);
    void slotKRLookPassword(QString sPassword);
    void slotUpdateSerialView();

private:
    QMessageBox::StandardButton showMessage(QMessageBox::Icon icon, const QString &title, const QString &text,
                                            QMessageBox::StandardButtons buttons = QMessageBox::Ok);
    // Runs one of the small input dialogs over this one: the accepted text,
    // or empty when cancelled or when this dialog went away meanwhile.
    template<typename Dlg>
    QString ask(QString (Dlg::*accepted)() const);

    double factor;
    bool versionKnown = false;
    uint firmwareMajor = 0;
    uint firmwareMinor = 0;
    QByteArray *firmwareImage = nullptr;
    QByteArray serialRecord;
    bool serialAscii = false;
    QTimer statusTimer;

    bool locked = false;
    uchar code = 0;
    bool lockJustSet = false;

    QTableWidget *tableWidget = nullptr;
    QPushButton *pushButton_Clear = nullptr;
    QPushButton *pushButton_AisTest = nullptr;
    QPushButton *pushButton_Fw_Update = nullptr;
    QPushButton *pushButton_Lock = nullptr;
    QPushButton *pushButton_Change_Password = nullptr;
    QPushButton *pushButton_View_Password = nullptr;
    QPushButton *pushButton_Change_Mode = nullptr;
    QPushButton *pushButton_Exit = nullptr;
    QPushButton *pushButton_ChipID = nullptr;
    QLabel *label_ChipID = nullptr;
    QPointer<QMessageBox> messageBox;
};
