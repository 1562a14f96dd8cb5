// The link engine: owns the serial port, finds the router by scanning the
// line speeds, runs the connect handshake and keep-alive, paces outgoing
// sentences and turns received lines into signals.
//
//   tool  $KRCNT\r\n            at 4800, 9600, ... every 500 ms
//   KL-9  $KRCNU,0*5D\r\n       at its own speed
//   tool  $KRCNT\r\n            again, now at 115200
//   KL-9  $KRCNU,0*5D\r\n       router port 0: established
#pragma once

#include "lineassembler.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QStringList>

class QTimer;

class NmeaSerialPort : public QObject
{
    Q_OBJECT

public:
    static constexpr int SendPeriodMs = 25;
    static constexpr int ConnectPeriodMs = 500;
    static constexpr int ConfirmPeriodMs = 2000;

    NmeaSerialPort();
    ~NmeaSerialPort() override;

    void openPort(const QString &name);
    void closePort();
    bool sendCommand(const QString &sentence);
    void suspendLinkCheck();
    static QStringList availablePortNames();

    bool isEstablished() const { return established; }
    // Why the last open failed, as the system reports it, and whether it was
    // a permission problem.
    QString openErrorString() const { return openError; }
    bool openErrorIsPermission() const { return openErrorPermission; }

    // Runs the line assembly over bytes as read from the port.
    void receiveBytes(const char *data, qint64 size);

signals:
    void signalErrorOpenPort();
    void signalErrorWritePort();
    void signalKRNMEA_receive(QString str);
    void signalNMEA_receive(QString str);
    void signalKRConnect(uchar port);
    void signalKRTimeOutConnect();
    void signalKRBusy();
    void signalKRConnectionProgress(int progress);
    void signalKRSendDisconnect();
    void signalCommandCRSError();

public slots:
    void slot_ReadyRead();
    void slot_send_timer();
    void slot_connect_timer();
    void slot_confirm_timer();
    void slot_KRNMEA(QString str);

private:
    void handleConnectAnswer(const QString &str);
    void deliverLine(const QString &line);
    void slot_port_error(QSerialPort::SerialPortError error);

    QString portName;
    QStringList txQueue;
    QSerialPort *serialPort = nullptr;
    bool confirmPending = false;
    bool checkSuspended = false;
    bool established = false;
    bool closed = false;
    int connectStep = 0;
    QTimer *sendTimer = nullptr;
    QTimer *connectTimer = nullptr;
    QTimer *confirmTimer = nullptr;
    char readChunk[LineAssembler::MaxLine];
    LineAssembler lineBuffer;
    QByteArray serialNumber;

    QList<QMetaObject::Connection> openConnections;
    QString openError;
    bool openErrorPermission = false;
};
