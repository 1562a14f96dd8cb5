// The hidden service functions: the service dialog, opened with Control held
// on the logo and wired to the link only while it runs; the firmware
// transfer under a progress dialog, which ends the connection when the
// router takes the image; the AIS test; the lock indicator with its unlock
// dialog; the password and mode commands.
#pragma once

#include "model/firmwaretransfer.h"

#include <QByteArray>
#include <QtGlobal>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>

class AisTestDialog;
class EnterPasswordDialog;
class QFrame;
class QProgressDialog;
class QWidget;
class RouterSession;
class RulesTransfer;
class ServiceDialog;
class StatusArea;

namespace KR {
enum class Sentence : quint8;
}

class ServiceController : public QObject
{
    Q_OBJECT

public:
    // The logo goes into the tool bar row; the dialogs open over window. A
    // firmware update asks rules to keep the board's edits first.
    ServiceController(RouterSession *session, RulesTransfer *rules, StatusArea *status, QFrame *toolBar,
                      QWidget *window, double scale);

    // The open service dialog, the AIS test, the running transfer's progress and packet.
    ServiceDialog *serviceDialog() const;
    AisTestDialog *aisTestDialog() const;
    QProgressDialog *firmwareProgressDialog() const;
    int firmwarePacketNumber() const { return m_firmwareTransfer.packetNumber(); }

    // The logo clicked: the service dialog while connected and Control is down.
    void logoClicked();
    // The lock indicator clicked.
    void lockClicked();

private:
    void openServiceDialog();
    void wireServiceDialog();
    void closeServiceDialog();
    void runAisTest();
    void closeAisTest();
    void startFirmwareUpdate();
    void firmwareAccepted();
    void firmwareFailed(const QString &message);
    void stopFirmwareUpdate();
    void lockStatus(bool locked, uchar code);
    void sendText(KR::Sentence sentence, const QString &text);
    void ending();
    int runBox(QMessageBox::Icon icon, const QString &title, const QString &text);

    RouterSession *m_session;
    RulesTransfer *m_rules;
    StatusArea *m_status;
    QWidget *m_window;
    double m_scale;
    QPointer<QMessageBox> m_box;
    // The lock status as last reported: a refused unlock leaves it locked.
    bool m_locked = false;
    uchar m_accessCode = 0;

    QPointer<ServiceDialog> m_serviceDialog;
    QList<QMetaObject::Connection> m_serviceConnections;
    QPointer<EnterPasswordDialog> m_unlockDialog;
    QPointer<AisTestDialog> m_aisTestDialog;
    QList<QMetaObject::Connection> m_aisConnections;
    QByteArray m_firmwareImage;
    FirmwareTransfer m_firmwareTransfer;
    QPointer<QProgressDialog> m_firmwareProgress;
    QList<QMetaObject::Connection> m_firmwareConnections;
};
