// A TCP connection to a serial device server as the engine's byte
// transport: raw bytes at the server's fixed speed (tcp://), or Telnet with
// the COM port option (rfc2217://), through which the engine sets the speed.
//
// With the option, the connection is ready once the server has agreed to
// it and set the first speed; bytes written while a speed change waits for
// the server's answer wait with it, so none go out at the old speed.
#pragma once

#include "protocol/bytelink.h"
#include "protocol/networkaddress.h"
#include "protocol/rfc2217.h"

#include <QTcpSocket>
#include <QTimer>

class NetworkLink : public ByteLink
{
    Q_OBJECT

public:
    // How long the connection and the option's answers may take.
    static constexpr int AnswerLimitMs = 4000;
    // What is read ahead of the engine: a flooding server waits in its own
    // buffers, not in the tool's memory.
    static constexpr qint64 ReadBufferBytes = 64 * 1024;

    NetworkLink(const NetworkAddress &address, qint32 fixedBaud);

    bool open(qint32 baud) override;
    bool isReady() const override { return m_ready; }
    void close() override;
    bool fixedSpeed() const override { return m_address.kind == NetworkAddress::Kind::Raw; }
    void setSpeed(qint32 baud) override;
    qint32 speed() const override { return m_speed; }
    void clear() override { m_data.clear(); }
    bool write(const QByteArray &bytes) override;
    void drain() override;
    qint64 read(char *data, qint64 maxSize) override;
    qint64 bytesAvailable() const override { return m_data.size(); }

private:
    void connected();
    void socketError(QAbstractSocket::SocketError error);
    void received();
    void fail(const QString &text);
    bool send(const QByteArray &bytes);
    void tellServer();

    NetworkAddress m_address;
    QTcpSocket m_socket;
    QTimer m_answerLimit;
    TelnetComPort m_telnet;
    qint32 m_speed = 0;
    bool m_ready = false;
    bool m_closing = false;
    int m_speedAnswersAwaited = 0; // the count the server's answers must reach
    QByteArray m_held;             // written while a speed change waits
    QByteArray m_data;             // the serial line's data, read ahead
};
