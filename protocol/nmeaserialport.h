// The link engine: owns the byte transport (a serial port, or a network
// connection to a serial device server: protocol/bytelink.h), finds the
// router by scanning the line speeds, runs the connect handshake and
// keep-alive, paces outgoing sentences and turns received lines into signals.
//
//   tool  $KRCNT\r\n            at 4800, 9600, ... every 500 ms
//   KL-9  $KRCNU,0*5D\r\n       at its own speed
//   tool  $KRCNT\r\n            again, now at 115200
//   KL-9  $KRCNU,0*5D\r\n       router port 0: established
#pragma once

#include "protocol/krsentences.h"
#include "protocol/lineassembler.h"

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

class ByteLink;
class QTimer;

class NmeaSerialPort : public QObject
{
    Q_OBJECT

public:
    static constexpr int SendPeriodMs = 25;
    static constexpr int ConnectPeriodMs = 500;
    static constexpr int ConfirmPeriodMs = 2000;

    // The engine's periods; the defaults are the router's. A peer that
    // answers at once, as the simulator does, also keeps up with shorter ones.
    struct Timing {
        int sendMs = SendPeriodMs;           // one queued sentence a tick
        int connectStepMs = ConnectPeriodMs; // one line speed a step
        int confirmMs = ConfirmPeriodMs;     // silence before the check; twice that ends the link
    };
    // Takes effect at once: a running timer starts its new period afresh.
    void setTiming(const Timing &periods);
    // The next connects try only baud (0: scan every speed), so that a wrong
    // speed ends the handshake after one step.
    void setOnlySpeed(qint32 baud) { m_onlySpeed = baud; }

    // Why the last connection or attempt ended in signalKRTimeOutConnect.
    enum class TimeoutReason {
        NoAnswer,       // the scan ran out without a connect answer
        NoAnswerFixed,  // no connect answer over a raw network line, whose speed is fixed
        BadChecksums,   // connect answers came, every one with a wrong checksum
        UnusableAnswer, // connect answers came, naming a router port above 11
        DeviceGone,     // the device disappeared (an adapter pulled)
        RouterSilent,   // connected, then the keep-alive went unanswered
    };
    TimeoutReason timeoutReason() const { return m_lastTimeout; }
    // A line for the technician: what happened and what to check.
    static QString timeoutReasonText(TimeoutReason reason);

    NmeaSerialPort();
    ~NmeaSerialPort() override;

    // name: a name of the port list, a device path, rfc2217://HOST:PORT or
    // tcp://HOST:PORT (no scan: the server's speed is fixed).
    void openPort(const QString &name);
    void closePort();
    bool sendCommand(const QString &sentence);
    // Drops the queued sentences not yet written, all but the link's own
    // (connect request, connection check, disconnect), which the handshake,
    // the keep-alive and whoever waits for the disconnect rely on. The
    // sentences dropped, in order.
    QStringList dropUnsent();
    void suspendLinkCheck();

    bool isEstablished() const { return m_established; }
    // Sentences queued and not yet written.
    int queuedCommands() const { return m_txQueue.size(); }
    // Why the last open failed: as the system reports it, that another
    // program holds the device, or what the network server did; whether the user may not open it, and
    // whether there is no such device (gone since the port list was made).
    QString openErrorString() const { return m_openError; }
    bool openErrorIsPermission() const { return m_openErrorPermission; }
    bool openErrorIsMissing() const { return m_openErrorMissing; }

    // Runs the line assembly over bytes as read from the port.
    void receiveBytes(const char *data, qint64 size);

signals:
    void signalErrorOpenPort();
    void signalErrorWritePort();
    // Every line as it went out, or came in, with the line speed then: for a trace.
    void signalLineTraced(bool sent, const QByteArray &bytes, qint32 speed);
    void signalKRNMEA_receive(QString str);
    void signalNMEA_receive(QString str);
    void signalKRConnect(uchar port);
    void signalKRTimeOutConnect();
    void signalKRBusy();
    // Configuration sentences. Numbers as the router sent them (a port or
    // index above 255 raises nothing); ranges are the receiver's business.
    void signalKRNewRule(uchar port, int channel, uchar rules, uchar flags);
    void signalKRNewFilterMask(uchar port, int channel, uint filter_mask);
    void signalKRNewHdr(uchar port, int channel, QString hdr);
    void signalKRNewFilterStr(uchar index, QString flt);
    void signalKRNewPortSpeed(uchar port, uint spd);
    void signalKRUpdateKRData();
    void signalKRConnectionProgress(int progress);
    void signalKRPortView(uchar port);
    void signalKRNewPortName(bool b_type, uchar port, QString port_name);
    void signalKRSaveEepromOk();
    void signalKRSaveEepromError();
    void signalKRSendDisconnect();
    // Identity sentences: firmware major, minor; mode text; error code, fault.
    void signalKRVersion(uint, uint);
    void signalKRErrorsCode(uint, uint);
    void signalKRMode(QString);
    // Service sentences: firmware load, status counters of one port (port,
    // then print, crs, broken, size, full), chip identity, lock and passwords.
    void signalKRFwPacket(uint);
    void signalKRReadyFirmwareUpdate();
    void signalKRFwError(uint);
    void signalKRFwOk();
    void signalKRStatusErrors(uint, uint, uint, uint, uint, uint);
    // Points at serialNumber: valid until the next "$KRSER," line or the
    // engine's deletion; receivers copy what they keep.
    void signalKRSerial(QByteArray *);
    void signalKRSetPasswordAnswer(bool);
    void signalKRLockStatus(bool, uchar);
    void signalKRSendPassword(QString password);
    void signalCommandCRSError();
    void signalKRUsedFlashBank(uint uflash);
    // Forwarded AIS traffic: the whole line, "\r\n" included.
    void signalKRAISMessage(QString message);
    void signalKRAISPosition(QString message);

public slots:
    void slot_ReadyRead();
    void slot_send_timer();
    void slot_connect_timer();
    void slot_confirm_timer();
    void slot_KRNMEA(QString str);

private:
    // After the handshake steps of slot_KRNMEA: one row per router sentence,
    // tried in order; the first row whose sentence matches decides. Its shape
    // to the tool says how: a Line only as the whole line, fields by the
    // address and comma the line begins with. Where a checksum closes it,
    // checkCrs runs first and a failure raises signalCommandCRSError()
    // instead of the handler, unless the handler checks it itself.
    struct DispatchRow {
        KR::Sentence sentence;
        void (NmeaSerialPort::*handle)(const QString &line);
        bool handlerChecksCrs = false;
    };
    static const DispatchRow dispatchTable[];
    void dispatch(const QString &line);

    // Handlers, in the order of the table.
    void handlePortSpeed(const QString &line);
    void handleRules(const QString &line);
    void handleFilterMasks(const QString &line);
    void handlePortNames(const QString &line);
    void handleHeaders(const QString &line);
    void handleSentenceTable(const QString &line);
    void handleVersion(const QString &line);
    void handleMode(const QString &line);
    void handleErrorCode(const QString &line);
    void handleDownloadComplete(const QString &line);
    void handlePortView(const QString &line);
    void handleSaveOk(const QString &line);
    void handleSaveError(const QString &line);
    void handleFwReady(const QString &line);
    void handleFwPacket(const QString &line);
    void handleFwError(const QString &line);
    void handleFwOk(const QString &line);
    void handleStatusCounters(const QString &line);
    void handleChipIdentity(const QString &line);
    void handlePasswordAnswer(const QString &line);
    void handleLockStatus(const QString &line);
    void handleLockPassword(const QString &line);
    void handleFlashBank(const QString &line);
    void handleAisMessage(const QString &line);
    void handleAisPosition(const QString &line);

    void handleConnectAnswer(const QString &str);
    void deliverLine(const QString &line);
    void startHandshake();
    void openFailed();
    void portGone();
    void applyTiming();
    void timedOut(TimeoutReason reason);

    Timing m_timing;
    qint32 m_onlySpeed = 0;
    QString m_portName;
    QStringList m_txQueue;
    ByteLink *m_port = nullptr;
    bool m_confirmPending = false;
    bool m_checkSuspended = false;
    bool m_established = false;
    bool m_closed = false;
    int m_connectStep = 0;
    bool m_badConnectAnswer = false;
    bool m_unusableConnectAnswer = false;
    TimeoutReason m_lastTimeout = TimeoutReason::NoAnswer;
    QTimer *m_sendTimer = nullptr;
    QTimer *m_connectTimer = nullptr;
    QTimer *m_confirmTimer = nullptr;
    char m_readChunk[LineAssembler::MaxLine];
    LineAssembler m_lineBuffer;
    QByteArray m_serialNumber;

    QList<QMetaObject::Connection> m_openConnections;
    QString m_openError;
    bool m_openErrorPermission = false;
    bool m_openErrorMissing = false;
};
