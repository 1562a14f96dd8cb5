// Shares the lines of the viewed port or channel with other programs, as
// received, each ended by CR LF: to any number of TCP clients (up to
// MaxClients) and to one UDP destination, one datagram per line.
//
//   $GPRMC,210501.00,A,5430.1234,N,01012.3456,E,0.1,,181226,,,A*6F\r\n
//
// A client that does not keep up gets MaxUnsentBytes of lines waiting and is
// dropped when the next line would pass them, so it never slows the tool.
// What clients send is read and thrown away. TCP clients get the lines in
// batches every FlushMs (or sooner, at a quarter of the bound): one system
// call per client for some twenty lines of a saturated 115200-baud line,
// not one per line.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpServer;
class QTcpSocket;
class QUdpSocket;

// Where to share: a TCP address and port to listen on, a UDP destination.
struct ShareTarget {
    bool tcp = false;
    QHostAddress tcpAddress{QHostAddress::LocalHost};
    quint16 tcpPort = 10110; // 0: one the system chooses
    bool udp = false;
    QString udpHost;
    quint16 udpPort = 10110;

    // What the window offers first: TCP clients on 127.0.0.1:10110.
    static ShareTarget firstChoice();
    // Whether other machines can reach the TCP port.
    bool beyondLoopback() const { return tcp && !tcpAddress.isLoopback(); }
    bool operator==(const ShareTarget &other) const;

    // An IP address to listen on, or "localhost"; false for anything else.
    static bool readAddress(const QString &text, QHostAddress *address);
    // One --serve value into *target: "tcp:PORT", "tcp:ADDRESS:PORT",
    // "udp:HOST:PORT" (an IPv6 address in brackets); false, with *error.
    static bool parse(const QString &text, ShareTarget *target, QString *error);
};

class TrafficServer : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxClients = 100;
    static constexpr qint64 MaxUnsentBytes = 64 * 1024;
    static constexpr int FlushMs = 100;

    explicit TrafficServer(QObject *parent = nullptr);
    ~TrafficServer() override;

    // Listens and opens the UDP socket as target says; false, with error()
    // and nothing shared, when a bind or the UDP host's lookup failed.
    bool start(const ShareTarget &target);
    void stop();
    bool isSharing() const;
    // Whether other machines can connect: listening beyond the loopback
    // interface, or on every interface.
    bool beyondLoopback() const;
    bool listensEverywhere() const;
    // The TCP port listened on, also when the system chose it.
    quint16 tcpPort() const;
    // "TCP 127.0.0.1:10110, UDP 192.168.1.255:10110": what is shared on.
    QString where() const;
    int clients() const { return int(m_clients.size()); }
    // Clients dropped for falling behind, or left at the stop with lines
    // they could not take, since the start.
    int dropped() const { return m_dropped; }
    // Why the last start failed, or the last datagram was not sent.
    QString error() const { return m_error; }

    // One sentence without its line end.
    void send(const QString &sentence);

signals:
    void clientsChanged(int clients);
    // A datagram was not sent after the last one was (a line too long for
    // one, no route to the host); the sharing goes on.
    void udpFailed(const QString &error);

private:
    void accept();
    void flush();
    void drop(QTcpSocket *client);

    QTcpServer *m_server = nullptr;
    QUdpSocket *m_udp = nullptr;
    QHostAddress m_udpAddress;
    quint16 m_udpPort = 0;
    bool m_udpFailing = false;
    QList<QTcpSocket *> m_clients;
    QByteArray m_pending; // lines for every client, since the last flush
    QTimer m_flushTimer;
    int m_dropped = 0;
    QString m_error;
};
