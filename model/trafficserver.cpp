/*
 * Shares sentences with TCP clients and one UDP destination. ShareTarget::parse() turns a text
 * into a target, and start() opens its sockets or none at all. send() puts each line into a UDP
 * datagram at once but gathers it in m_pending for TCP, which flush() hands to the clients when
 * the timer fires or the batch grows large. A client too slow to keep within MaxUnsentBytes is
 * dropped, so that it cannot hold up the others or fill the memory. Sockets leave m_clients before
 * they are deleted, through drop() or stop().
 */
#include "model/trafficserver.h"

#include <QHostInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>

#include <algorithm>

namespace {

const QString usage = QStringLiteral("'%1' is no place to share on: give tcp:PORT, tcp:ADDRESS:PORT or udp:HOST:PORT");

bool readPort(const QString &text, quint16 *port, QString *error)
{
    // Digits only: toUInt() would also take a sign and spaces.
    const bool digits = std::all_of(text.cbegin(), text.cend(),
                                    [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); });
    bool ok = false;
    const uint number = text.toUInt(&ok, 10);
    // An empty text passes the digits test, as there is nothing to fail it, and is caught by ok.
    // The port is written on success alone.
    if (!digits || !ok || number < 1 || number > 65535) {
        *error = QStringLiteral("'%1' is no port (1-65535)").arg(text);
        return false;
    }
    *port = quint16(number);
    return true;
}

// "HOST:PORT" or "[IPV6]:PORT" into its two parts; false for anything else.
bool splitHostPort(const QString &text, QString *host, QString *port)
{
    // "[::1]:4001" has its "]:" at 4, which gives the host "::1" and the port "4001".
    if (text.startsWith(QLatin1Char('['))) {
        const int close = text.indexOf(QLatin1String("]:"));
        if (close < 0)
            return false;
        *host = text.mid(1, close - 1);
        *port = text.mid(close + 2);
    } else {
        // A second colon is refused: in an IPv6 address without brackets nobody could tell where
        // the port begins. An empty port passes here and fails in readPort().
        const int colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0 || text.indexOf(QLatin1Char(':'), colon + 1) >= 0)
            return false;
        *host = text.left(colon);
        *port = text.mid(colon + 1);
    }
    return !host->isEmpty();
}

// IPv6 gets the brackets that splitHostPort() needs to read it back.
QString place(const QHostAddress &address, quint16 port)
{
    return address.protocol() == QAbstractSocket::IPv6Protocol
        ? QStringLiteral("[%1]:%2").arg(address.toString()).arg(port)
        : QStringLiteral("%1:%2").arg(address.toString()).arg(port);
}

} // namespace

bool ShareTarget::operator==(const ShareTarget &other) const
{
    return tcp == other.tcp && tcpAddress == other.tcpAddress && tcpPort == other.tcpPort && udp == other.udp
        && udpHost == other.udpHost && udpPort == other.udpPort;
}

ShareTarget ShareTarget::firstChoice()
{
    ShareTarget target;
    target.tcp = true;
    return target;
}

bool ShareTarget::readAddress(const QString &text, QHostAddress *address)
{
    if (text == QLatin1String("localhost")) {
        *address = QHostAddress::LocalHost;
        return true;
    }
    return address->setAddress(text);
}

// Changes one half of the target, TCP or UDP, and leaves the other alone, so two calls on the same
// target can ask for both. A text that fails leaves the target as it was.
bool ShareTarget::parse(const QString &text, ShareTarget *target, QString *error)
{
    const QString rest = text.mid(4);
    QString host;
    QString port;
    if (text.startsWith(QLatin1String("tcp:"))) {
        if (!rest.contains(QLatin1Char(':'))) {
            port = rest;
            host = QStringLiteral("127.0.0.1");
        } else if (!splitHostPort(rest, &host, &port)) {
            *error = usage.arg(text);
            return false;
        }
        QHostAddress address;
        if (!readAddress(host, &address)) {
            *error = QStringLiteral("'%1' is no IP address to listen on").arg(host);
            return false;
        }
        if (!readPort(port, &target->tcpPort, error))
            return false;
        target->tcp = true;
        target->tcpAddress = address;
        return true;
    }
    // The host is not looked up here; a name that does not resolve shows up in start().
    if (text.startsWith(QLatin1String("udp:")) && splitHostPort(rest, &host, &port)) {
        if (!readPort(port, &target->udpPort, error))
            return false;
        target->udp = true;
        target->udpHost = host;
        return true;
    }
    *error = usage.arg(text);
    return false;
}

TrafficServer::TrafficServer(QObject *parent)
    : QObject(parent)
{
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(FlushMs);
    connect(&m_flushTimer, &QTimer::timeout, this, &TrafficServer::flush);
}

TrafficServer::~TrafficServer()
{
    stop();
}

bool TrafficServer::start(const ShareTarget &target)
{
    // Comes before the resets, since stop() may itself add to m_dropped, and it frees a port that
    // the new target may want again.
    stop();
    m_error.clear();
    m_dropped = 0;
    m_udpFailing = false;
    if (target.udp) {
        QHostAddress address;
        // A literal address needs no lookup; a name holds the caller in fromName() until it is
        // answered.
        if (!address.setAddress(target.udpHost)) {
            // Looked up once, at the start: the lines must not wait for a name server.
            const QHostInfo found = QHostInfo::fromName(target.udpHost);
            if (found.addresses().isEmpty()) {
                m_error = QStringLiteral("cannot send to %1: %2").arg(target.udpHost, found.errorString());
                return false;
            }
            // IPv4 first: most NMEA listeners bind to 0.0.0.0 only.
            const QList<QHostAddress> addresses = found.addresses();
            const auto v4 = std::find_if(addresses.cbegin(), addresses.cend(), [](const QHostAddress &a) {
                return a.protocol() == QAbstractSocket::IPv4Protocol;
            });
            address = v4 != addresses.cend() ? *v4 : addresses.first();
        }
        m_udp = new QUdpSocket(this);
        const QHostAddress any = address.protocol() == QAbstractSocket::IPv6Protocol ? QHostAddress::AnyIPv6
                                                                                      : QHostAddress::AnyIPv4;
        // Port 0 lets the system choose the sending port. The family must match the destination's,
        // so it is taken from the address found above.
        if (!m_udp->bind(any, 0)) {
            m_error = QStringLiteral("cannot send to %1: %2").arg(place(address, target.udpPort), m_udp->errorString());
            stop();
            return false;
        }
        // Whatever comes back to that port is no concern of the tool.
        connect(m_udp, &QUdpSocket::readyRead, this, [this] {
            while (m_udp->hasPendingDatagrams())
                m_udp->readDatagram(nullptr, 0);
        });
        m_udpAddress = address;
        m_udpPort = target.udpPort;
    }
    if (target.tcp) {
        m_server = new QTcpServer(this);
        if (!m_server->listen(target.tcpAddress, target.tcpPort)) {
            m_error = QStringLiteral("cannot share on %1: %2")
                          .arg(place(target.tcpAddress, target.tcpPort), m_server->errorString());
            // Also closes the UDP socket opened above: sharing starts whole or not at all. m_error
            // is left alone by stop().
            stop();
            return false;
        }
        connect(m_server, &QTcpServer::newConnection, this, &TrafficServer::accept);
    }
    return true;
}

void TrafficServer::stop()
{
    // What the clients were sent so far reaches them before the end.
    flush();
    const bool hadClients = !m_clients.isEmpty();
    for (QTcpSocket *client : qAsConst(m_clients)) {
        // Must precede abort(), whose disconnected signal would call drop() and change m_clients
        // while this loop walks it.
        disconnect(client, nullptr, this, nullptr);
        // abort() drops what the system has not taken: a client left with
        // lines it could not take counts as dropped.
        if (client->bytesToWrite() > 0 && (!client->flush() || client->bytesToWrite() > 0))
            ++m_dropped;
        client->abort();
        client->deleteLater();
    }
    // Emptied before the server is deleted: the sockets are its children and go with it, and
    // pointers left here would dangle.
    m_clients.clear();
    delete m_server;
    m_server = nullptr;
    delete m_udp;
    m_udp = nullptr;
    // Sent once and last, so that a receiver already finds sharing ended.
    if (hadClients)
        emit clientsChanged(0);
}

bool TrafficServer::isSharing() const
{
    return m_server || m_udp;
}

bool TrafficServer::beyondLoopback() const
{
    return m_server && !m_server->serverAddress().isLoopback();
}

bool TrafficServer::listensEverywhere() const
{
    const QHostAddress address = m_server ? m_server->serverAddress() : QHostAddress();
    return address == QHostAddress::AnyIPv4 || address == QHostAddress::AnyIPv6 || address == QHostAddress::Any;
}

quint16 TrafficServer::tcpPort() const
{
    // Asked of the server rather than the target: had it been started on port 0, this is the port
    // the system chose.
    return m_server ? m_server->serverPort() : 0;
}

QString TrafficServer::where() const
{
    QStringList places;
    if (m_server)
        places << QLatin1String("TCP ") + place(m_server->serverAddress(), m_server->serverPort());
    if (m_udp)
        places << QLatin1String("UDP ") + place(m_udpAddress, m_udpPort);
    return places.join(QLatin1String(", "));
}

void TrafficServer::send(const QString &sentence)
{
    if (!m_udp && m_clients.isEmpty())
        return;
    const QByteArray line = sentence.toUtf8() + "\r\n";
    if (m_udp) {
        const bool sent = m_udp->writeDatagram(line, m_udpAddress, m_udpPort) == line.size();
        // Reports the first failure of a run: fail, fail, success, fail gives two signals. Without
        // m_udpFailing an unreachable network would bring one for each line.
        if (!sent && !m_udpFailing) {
            m_error = QStringLiteral("cannot send to %1: %2").arg(place(m_udpAddress, m_udpPort), m_udp->errorString());
            emit udpFailed(m_error);
        }
        m_udpFailing = !sent;
    }
    if (m_clients.isEmpty())
        return;
    m_pending += line;
    // Going out at a quarter of the limit keeps a burst from using up a client's whole allowance
    // in one batch. A running timer is not started again, or a steady stream would put the flush
    // off for ever.
    if (m_pending.size() >= MaxUnsentBytes / 4)
        flush();
    else if (!m_flushTimer.isActive())
        m_flushTimer.start();
}

void TrafficServer::flush()
{
    m_flushTimer.stop();
    if (m_pending.isEmpty())
        return;
    // Backwards: a dropped client leaves the list.
    for (int i = int(m_clients.size()) - 1; i >= 0; --i) {
        // The sum is tested before write(), so a client's backlog stays within MaxUnsentBytes.
        // With a backlog at the limit, even a batch of one byte drops it.
        QTcpSocket *client = m_clients.at(i);
        // Handed to the system now, rather than on another turn of the event
        // loop for every client. flush() is false too when the system takes
        // nothing yet (the rest follows as the socket turns writable); a write
        // it refuses closes the socket.
        if (client->bytesToWrite() + m_pending.size() > MaxUnsentBytes
            || client->write(m_pending) != m_pending.size()
            || (!client->flush() && client->state() != QAbstractSocket::ConnectedState)) {
            // Counts clients lost to slowness or a refused write; one that leaves by itself goes
            // straight to drop() and is not counted.
            ++m_dropped;
            drop(client);
        }
    }
    m_pending.clear();
}

void TrafficServer::accept()
{
    // One newConnection signal can stand for several waiting clients, so the queue is emptied.
    while (QTcpSocket *client = m_server->nextPendingConnection()) {
        // A client too many is taken and closed at once; left in the queue, it would wait for
        // lines that never come.
        if (m_clients.size() >= MaxClients) {
            client->abort();
            client->deleteLater();
            continue;
        }
        // From the next line on: a batch begun before it came is the others'.
        flush();
        m_clients.append(client);
        // Read and thrown away as it comes, a few kilobytes at a time.
        client->setReadBufferSize(4096);
        // this is the context of both lambdas, which is what lets disconnect(client, nullptr,
        // this, nullptr) in drop() and stop() remove them.
        connect(client, &QTcpSocket::readyRead, this, [client] { client->skip(client->bytesAvailable()); });
        connect(client, &QTcpSocket::disconnected, this, [this, client] { drop(client); });
        emit clientsChanged(clients());
    }
}

void TrafficServer::drop(QTcpSocket *client)
{
    // A write in flush() can close the socket and bring drop() here through disconnected; the
    // second call for the same client then ends here, without a second signal.
    if (!m_clients.removeOne(client))
        return;
    disconnect(client, nullptr, this, nullptr);
    client->abort();
    // Not deleted at once, because this can run inside one of the socket's own signals or while
    // flush() is still using it.
    client->deleteLater();
    emit clientsChanged(clients());
}
