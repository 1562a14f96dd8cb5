// Loading a new firmware into the router over the link engine, for the
// window and kl9ctl: numbered 32-byte packets, each acknowledged before the
// next, under a watchdog restarted at every step, then the command to take
// the image, after which the router reboots.
//
//   tool    $KRFWS\r\n                      start
//   router  $KRFWR\r\n                      ready
//   tool    $KRFWP,1,<64 hex digits>*HH     packet 1 ...
//   router  $KRFWP,1*HH                     ... acknowledged: packet 2, and so on
//   tool    $KRFWF\r\n                      after the last packet's acknowledgement
//   router  $KRFWO\r\n                      image accepted
//   tool    $KRFWW\r\n                      take it and reboot
//
// An error answer, the acknowledgement of another packet or a watchdog
// period without a step ends the transfer; nothing more is sent then.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class NmeaSerialPort;

class FirmwareTransfer : public QObject
{
    Q_OBJECT

public:
    static constexpr int WatchdogMs = 6000;

    explicit FirmwareTransfer(QObject *parent = nullptr);

    // Tests shorten it; a running watchdog keeps its period until its next step.
    void setWatchdog(int ms) { m_watchdogMs = ms; }

    // Queues the start command and follows the router's answers on link.
    // Nothing happens for an empty image.
    void start(NmeaSerialPort *link, const QByteArray &image);
    // Ends the transfer without a word to the router; harmless when none runs.
    void stop();

    // The packet last sent; 0 while none is.
    int packetNumber() const { return m_packet; }

signals:
    // After each packet sent but the first: the packets sent as a share of
    // the image's, 0 to 100.
    void progressed(int percent);
    // The transfer has ended: the technician's message.
    void failed(const QString &message);
    // The router took the image: "$KRFWW" is queued and the link's check
    // suspended, as the router reboots. The transfer has ended.
    void accepted();

private:
    void ready();
    void acknowledged(uint number);
    void routerError(uint code);
    void imageAccepted();
    void fail(const QString &message);
    // Sends one more step under a fresh watchdog period.
    void send(const QString &sentence);

    QPointer<NmeaSerialPort> m_link;
    QByteArray m_image;
    int m_packet = 0;
    int m_watchdogMs = WatchdogMs;
    QTimer m_watchdog;
    QList<QMetaObject::Connection> m_wiring;
};
