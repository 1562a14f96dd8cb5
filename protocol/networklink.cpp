#include "protocol/networklink.h"

NetworkLink::NetworkLink(const NetworkAddress &address, qint32 fixedBaud)
    : m_address(address)
    // A raw line that carries the link runs at the handshake's final speed
    // unless the user says otherwise.
    , m_speed(address.kind == NetworkAddress::Kind::Raw ? (fixedBaud ? fixedBaud : 115200) : 0)
{
    m_socket.setReadBufferSize(ReadBufferBytes);
    m_answerLimit.setSingleShot(true);
    m_answerLimit.setInterval(AnswerLimitMs);
    connect(&m_socket, &QTcpSocket::connected, this, &NetworkLink::connected);
    connect(&m_socket, &QTcpSocket::readyRead, this, &NetworkLink::received);
    // Queued: the socket raises it from inside its own calls.
    connect(&m_socket, &QTcpSocket::errorOccurred, this, &NetworkLink::socketError, Qt::QueuedConnection);
    connect(&m_answerLimit, &QTimer::timeout, this, [this] {
        const QString seconds = QString::number(AnswerLimitMs / 1000);
        if (m_socket.state() != QAbstractSocket::ConnectedState)
            fail(tr("%1 did not accept the connection within %2 s. Check the address and the network.")
                     .arg(m_address.hostAndPort(), seconds));
        else
            fail(tr("%1 did not answer the COM port option (RFC 2217) within %2 s. If its line speed is fixed, "
                    "connect to tcp://%1.")
                     .arg(m_address.hostAndPort(), seconds));
    });
}

bool NetworkLink::open(qint32 baud)
{
    if (!fixedSpeed())
        m_speed = baud;
    m_answerLimit.start();
    m_socket.connectToHost(m_address.host, m_address.port);
    return true;
}

void NetworkLink::close()
{
    m_answerLimit.stop();
    m_closing = true;
    m_ready = false;
    m_socket.disconnectFromHost();
    m_socket.abort();
}

void NetworkLink::connected()
{
    m_socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    if (fixedSpeed()) {
        m_answerLimit.stop();
        m_ready = true;
        emit ready();
        return;
    }
    if (!send(m_telnet.start()))
        return;
    tellServer();
}

void NetworkLink::tellServer()
{
    m_speedAnswersAwaited = m_telnet.speedAnswers() + 1;
    send(m_telnet.setLine(m_speed));
}

void NetworkLink::setSpeed(qint32 baud)
{
    if (fixedSpeed() || baud == m_speed)
        return;
    m_speed = baud;
    if (m_ready)
        tellServer();
}

bool NetworkLink::send(const QByteArray &bytes)
{
    if (m_socket.write(bytes) != bytes.size()) {
        fail(tr("Writing to %1 failed: %2").arg(m_address.hostAndPort(), m_socket.errorString()));
        return false;
    }
    // Handed to the system now, not at the next turn of the event loop.
    // flush() is false too when the system takes nothing yet (the rest
    // follows as the socket turns writable); a write it refuses closes the
    // socket, whose error tells why now rather than a turn later.
    if (!m_socket.flush() && m_socket.state() != QAbstractSocket::ConnectedState) {
        socketError(m_socket.error());
        return false;
    }
    return true;
}

bool NetworkLink::write(const QByteArray &bytes)
{
    if (fixedSpeed())
        return send(bytes);
    const QByteArray escaped = TelnetComPort::escape(bytes);
    if (m_telnet.speedAnswers() < m_speedAnswersAwaited) {
        m_held += escaped;
        return true;
    }
    return send(escaped);
}

void NetworkLink::drain()
{
    // Out of the tool: the server writes it to its line before it hears the
    // close. Each wait writes what the system takes; a server that takes
    // nothing in the time is gone, and its close says so.
    while (m_socket.bytesToWrite() > 0 && m_socket.waitForBytesWritten(AnswerLimitMs)) {
    }
}

qint64 NetworkLink::read(char *data, qint64 maxSize)
{
    const qint64 n = qMin(maxSize, qint64(m_data.size()));
    memcpy(data, m_data.constData(), size_t(n));
    m_data.remove(0, int(n));
    return n;
}

void NetworkLink::received()
{
    const QByteArray bytes = m_socket.readAll();
    if (fixedSpeed()) {
        m_data += bytes;
        emit readyRead();
        return;
    }
    m_data += m_telnet.feed(bytes.constData(), bytes.size());
    const QByteArray reply = m_telnet.takeReply();
    if (!reply.isEmpty() && !send(reply))
        return;
    if (m_telnet.comPortRefused()) {
        fail(tr("%1 refused the COM port option (RFC 2217), so the tool cannot set the line speed. If its speed "
                "is fixed, connect to tcp://%1.")
                 .arg(m_address.hostAndPort()));
        return;
    }
    if (m_telnet.speedAnswers() >= m_speedAnswersAwaited && m_telnet.comPortAccepted()) {
        if (!m_held.isEmpty()) {
            const QByteArray held = m_held;
            m_held.clear();
            if (!send(held))
                return;
        }
        if (!m_ready) {
            m_answerLimit.stop();
            m_ready = true;
            emit ready();
        }
    }
    if (!m_data.isEmpty())
        emit readyRead();
}

void NetworkLink::fail(const QString &text)
{
    if (m_closing)
        return;
    const bool wasReady = m_ready;
    close();
    if (wasReady) {
        emit gone();
        return;
    }
    setError(text);
    emit failed();
}

void NetworkLink::socketError(QAbstractSocket::SocketError error)
{
    if (m_closing)
        return;
    if (m_ready) {
        fail(QString());
        return;
    }
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        fail(tr("%1 refused the connection. Check the address and that the device server runs.")
                 .arg(m_address.hostAndPort()));
        break;
    case QAbstractSocket::HostNotFoundError:
        fail(tr("The host %1 was not found. Check its name.").arg(m_address.host));
        break;
    case QAbstractSocket::RemoteHostClosedError:
        fail(tr("%1 closed the connection at once. Is another client connected to it?")
                 .arg(m_address.hostAndPort()));
        break;
    default:
        fail(tr("Could not connect to %1: %2").arg(m_address.hostAndPort(), m_socket.errorString()));
        break;
    }
}
