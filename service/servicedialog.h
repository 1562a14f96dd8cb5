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
    // Said by the dialog and, while it is closed, by the main window.
    static QString wrongPasswordText() { return tr("Wrong unlock password"); }
    ~ServiceDialog() override;

    void setVersion(uint msb, uint lsb);
    // The main window's image, which a chosen firmware file is read into.
    void setFirmwareImage(QByteArray *image) { m_firmwareImage = image; }
    void setLockStatus(bool isLocked, uchar accessCode, bool initial);
    void startStatusPolling();

    // Steps after the file dialog: checks, question, and the start on Yes.
    void loadFirmwareFile(const QString &path);

    bool isLocked() const { return m_locked; }
    uchar lockCode() const { return m_code; }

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
    QString ask(QString (Dlg::*answer)() const);
    // The chip identity in the form chosen, hexadecimal unless CHIP ID: was clicked.
    void showChipId();

    double m_factor;
    bool m_versionKnown = false;
    uint m_firmwareMajor = 0;
    uint m_firmwareMinor = 0;
    QByteArray *m_firmwareImage = nullptr;
    QByteArray m_serialRecord;
    bool m_serialAscii = false;
    QTimer m_statusTimer;

    bool m_locked = false;
    uchar m_code = 0;
    bool m_lockJustSet = false;

    QTableWidget *m_tableWidget = nullptr;
    QPushButton *m_pushButtonClear = nullptr;
    QPushButton *m_pushButtonAisTest = nullptr;
    QPushButton *m_pushButtonFwUpdate = nullptr;
    QPushButton *m_pushButtonLock = nullptr;
    QPushButton *m_pushButtonChangePassword = nullptr;
    QPushButton *m_pushButtonViewPassword = nullptr;
    QPushButton *m_pushButtonChangeMode = nullptr;
    QPushButton *m_pushButtonExit = nullptr;
    QPushButton *m_pushButtonChipId = nullptr;
    QLabel *m_labelChipId = nullptr;
    QPointer<QMessageBox> m_messageBox;
};
