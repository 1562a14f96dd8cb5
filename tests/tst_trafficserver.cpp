// Sharing the view's lines: real TCP and UDP clients on the loopback
// interface, and socat as a client the tool has no part in.
#include "model/trafficserver.h"

#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUdpSocket>
#include <QtTest>

#include <memory>
#include <vector>

#include <unistd.h>

namespace {

// The number makes each line different, so a lost, doubled or swapped line shows up. The checksum
// is a fixed 00: these tests compare bytes and do not need a valid one.
QString sentence(int i)
{
    return QStringLiteral("$GPTXT,01,01,02,line %1 of the shared traffic*00").arg(i);
}

// The bytes a client should receive for the sentences from "from" up to but without "to", each
// with the CR LF that the server adds. The same number twice gives no bytes.
QByteArray lines(int from, int to)
{
    QByteArray bytes;
    for (int i = from; i < to; ++i)
        bytes += sentence(i).toUtf8() + "\r\n";
    return bytes;
}

// Port 0 lets the system pick a free port, so tests running side by side do not collide. The port
// in use is known only after start(), from server.tcpPort().
ShareTarget tcpOnLoopback()
{
    ShareTarget target;
    target.tcp = true;
    target.tcpPort = 0;
    return target;
}

} // namespace

class tst_TrafficServer : public QObject
{
    Q_OBJECT

private slots:
    void parse_data();
    void parse();
    void tenClientsInOrder();
    void stalledClientDropped();
    void udpLines_data();
    void udpLines();
    void udpFailureTold();
    void bindFailures_data();
    void bindFailures();
    void socatClient();
};

// The error column holds the whole message, not a part of it. Rows with an error leave address and
// port blank, as parse() stops before it looks at them.
void tst_TrafficServer::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("error"); // empty: accepted
    QTest::addColumn<QString>("address");
    QTest::addColumn<int>("port");
    const QString usage = QStringLiteral("is no place to share on: give tcp:PORT, tcp:ADDRESS:PORT or udp:HOST:PORT");
    QTest::newRow("tcp port on loopback") << "tcp:10110" << "" << "127.0.0.1" << 10110;
    QTest::newRow("tcp all interfaces") << "tcp:0.0.0.0:2000" << "" << "0.0.0.0" << 2000;
    // Apart from this name, the address to listen on must be an IP address, as the router.example
    // row shows. A UDP host is kept as the text given and is not looked up while parsing.
    QTest::newRow("tcp localhost") << "tcp:localhost:2000" << "" << "127.0.0.1" << 2000;
    QTest::newRow("tcp IPv6 in brackets") << "tcp:[::1]:2000" << "" << "::1" << 2000;
    QTest::newRow("udp broadcast") << "udp:192.168.1.255:10110" << "" << "192.168.1.255" << 10110;
    QTest::newRow("udp host name") << "udp:chartplotter.local:10110" << "" << "chartplotter.local" << 10110;
    QTest::newRow("tcp no port") << "tcp:" << "'' is no port (1-65535)" << "" << 0;
    QTest::newRow("tcp port 0") << "tcp:0" << "'0' is no port (1-65535)" << "" << 0;
    QTest::newRow("tcp port too big") << "tcp:70000" << "'70000' is no port (1-65535)" << "" << 0;
    // Qt's number conversion takes a leading plus sign, so a port read with it alone would pass as
    // 5.
    QTest::newRow("tcp port with sign") << "tcp:+5" << "'+5' is no port (1-65535)" << "" << 0;
    QTest::newRow("tcp host name") << "tcp:router.example:1" << "'router.example' is no IP address to listen on"
                                   << "" << 0;
    // Without brackets the colons of the address cannot be told from the one before the port, so
    // the text is refused as a whole.
    QTest::newRow("tcp bare IPv6") << "tcp:::1:5" << "'tcp:::1:5' " + usage << "" << 0;
    QTest::newRow("udp without host") << "udp:10110" << "'udp:10110' " + usage << "" << 0;
    QTest::newRow("udp empty host") << "udp::10110" << "'udp::10110' " + usage << "" << 0;
    QTest::newRow("other scheme") << "serial:1" << "'serial:1' " + usage << "" << 0;
    QTest::newRow("capitals") << "TCP:10110" << "'TCP:10110' " + usage << "" << 0;
}

void tst_TrafficServer::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, error);
    QFETCH(QString, address);
    QFETCH(int, port);
    ShareTarget target;
    QString message;
    // The result, the message and the row must agree: success goes with an empty message, failure
    // with exactly the expected one.
    QCOMPARE(ShareTarget::parse(text, &target, &message), error.isEmpty());
    QCOMPARE(message, error);
    if (!error.isEmpty())
        return;
    if (target.tcp) {
        QCOMPARE(target.tcpAddress, QHostAddress(address));
        // QCOMPARE wants both sides of one type, hence the cast of the port to int.
        QCOMPARE(int(target.tcpPort), port);
    } else {
        QVERIFY(target.udp);
        QCOMPARE(target.udpHost, address);
        QCOMPARE(int(target.udpPort), port);
    }
}

// Lines sent in bursts reach every client whole, in order; clients that
// leave are no longer counted.
void tst_TrafficServer::tenClientsInOrder()
{
    TrafficServer server;
    QVERIFY2(server.start(tcpOnLoopback()), qPrintable(server.error()));
    std::vector<std::unique_ptr<QTcpSocket>> clients;
    for (int i = 0; i < 10; ++i) {
        clients.push_back(std::make_unique<QTcpSocket>());
        clients.back()->connectToHost(QHostAddress::LocalHost, server.tcpPort());
    }
    QTRY_COMPARE(server.clients(), 10);
    const int count = 3000;
    for (int i = 0; i < count; ++i) {
        server.send(sentence(i));
        if (i % 100 == 99)
            QTest::qWait(1);
    }
    // 3000 sentences with their line ends come to 154890 bytes for each client.
    const QByteArray expected = lines(0, count);
    std::vector<QByteArray> received(clients.size());
    // Each try adds what has arrived since the last one, so received has to live outside the
    // lambda. The wait is for the length alone; the comparison after it finds wrong order and
    // surplus bytes.
    QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                 for (size_t i = 0; i < clients.size(); ++i)
                                     received[i] += clients[i]->readAll();
                                 return std::all_of(received.cbegin(), received.cend(), [&](const QByteArray &r) {
                                     return r.size() >= expected.size();
                                 });
                             }()),
                             10000);
    for (const QByteArray &r : received)
        QVERIFY(r == expected);
    QCOMPARE(server.dropped(), 0);
    for (int i = 0; i < 3; ++i)
        clients[i]->disconnectFromHost();
    QTRY_COMPARE(server.clients(), 7);
}

// A client that reads nothing is dropped once its unsent lines pass the
// bound; the others go on receiving every line.
void tst_TrafficServer::stalledClientDropped()
{
    TrafficServer server;
    QVERIFY(server.start(tcpOnLoopback()));
    QTcpSocket stalled;
    // With its buffer full at one byte, the socket stops reading from the system. The system's
    // buffers then fill on both ends, and after that the lines wait in the server.
    stalled.setReadBufferSize(1); // takes nothing from the system
    QTcpSocket reader;
    stalled.connectToHost(QHostAddress::LocalHost, server.tcpPort());
    QTRY_COMPARE(server.clients(), 1);
    reader.connectToHost(QHostAddress::LocalHost, server.tcpPort());
    QTRY_COMPARE(server.clients(), 2);
    QByteArray received;
    int sent = 0;
    // Beyond what the system's buffers of both ends take.
    while (server.dropped() == 0 && sent < 1000000) {
        // A burst is roughly 10 kB. The bound of a million lines, about 54 MB, ends the loop if no
        // client is ever dropped, and the check on dropped() then fails.
        for (int i = 0; i < 200; ++i)
            server.send(sentence(sent++));
        QTest::qWait(1);
        // The reader is emptied in each round, or its own lines would pile up and it could be
        // dropped in place of the stalled one.
        received += reader.readAll();
    }
    QCOMPARE(server.dropped(), 1);
    QCOMPARE(server.clients(), 1);
    // One more line after the drop shows that the remaining client is still served; sent counts
    // it, so expected includes it.
    server.send(sentence(sent++));
    const QByteArray expected = lines(0, sent);
    // The macro may evaluate its expression more than once. That does no harm, as readAll() hands
    // out each byte once and received keeps them all.
    QTRY_VERIFY_WITH_TIMEOUT((received += reader.readAll()).size() >= expected.size(), 10000);
    QVERIFY(received == expected);
}

void tst_TrafficServer::udpLines_data()
{
    QTest::addColumn<QString>("host");
    QTest::addColumn<QString>("bound");
    QTest::newRow("unicast") << "127.0.0.1" << "127.0.0.1";
    QTest::newRow("by name") << "localhost" << "127.0.0.1";
    QTest::newRow("loopback broadcast") << "127.255.255.255" << "0.0.0.0";
}

// One datagram per line, each as sent, also with markup and bytes beyond ASCII.
void tst_TrafficServer::udpLines()
{
    QFETCH(QString, host);
    QFETCH(QString, bound);
    QUdpSocket receiver;
    // The receiver is bound before the server starts, both to learn its port and because a
    // datagram sent to a port nobody holds is lost.
    QVERIFY(receiver.bind(QHostAddress(bound), 0));
    ShareTarget target;
    target.udp = true;
    target.udpHost = host;
    target.udpPort = receiver.localPort();
    TrafficServer server;
    QVERIFY2(server.start(target), qPrintable(server.error()));
    // The accented letter takes two bytes in UTF-8, so a length counted in characters would cut
    // this line short.
    const QStringList sent = {sentence(0), QStringLiteral("!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24"),
                              QStringLiteral("$GPTXT,<b>caf\u00e9</b>*00"), sentence(3)};
    for (const QString &line : sent)
        server.send(line);
    QStringList received;
    QTRY_VERIFY(([&] {
        while (receiver.hasPendingDatagrams()) {
            // The buffer gets the size of the waiting datagram, since a smaller one would lose the
            // rest of it. One list entry per datagram shows lines that were joined or split.
            QByteArray datagram(int(receiver.pendingDatagramSize()), '\0');
            receiver.readDatagram(datagram.data(), datagram.size());
            received << QString::fromUtf8(datagram);
        }
        return received.size() >= sent.size();
    }()));
    QStringList expected;
    for (const QString &line : sent)
        expected << line + QStringLiteral("\r\n");
    QCOMPARE(received, expected);
    QCOMPARE(server.error(), QString());
}

// A datagram the system refuses is told once, until one goes again; the
// lines around it are sent.
void tst_TrafficServer::udpFailureTold()
{
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress(QHostAddress::LocalHost), 0));
    ShareTarget target;
    target.udp = true;
    target.udpHost = QStringLiteral("127.0.0.1");
    target.udpPort = receiver.localPort();
    TrafficServer server;
    QVERIFY(server.start(target));
    QSignalSpy failed(&server, &TrafficServer::udpFailed);
    // With its line end this makes 70009 bytes, above the 65507 that one UDP datagram over IPv4
    // can carry, so the system refuses it each time.
    const QString tooLong = QStringLiteral("$GPTXT,") + QString(70000, QLatin1Char('x'));
    const QStringList sent = {sentence(0), tooLong, tooLong, sentence(1), tooLong};
    for (const QString &line : sent)
        server.send(line);
    // The first long line is told, the second is not, sentence(1) goes through and ends the
    // silence, and the last long line is told again: two signals. No event loop runs in between,
    // so they must come from within send().
    QCOMPARE(failed.count(), 2);
    const QString error = QStringLiteral("cannot send to 127.0.0.1:%1: ").arg(target.udpPort);
    QVERIFY2(failed.at(0).at(0).toString().startsWith(error), qPrintable(failed.at(0).at(0).toString()));
    // No line goes through after the last failure, so its message is still the current error.
    QCOMPARE(server.error(), failed.at(1).at(0).toString());
    QStringList received;
    QTRY_VERIFY(([&] {
        while (receiver.hasPendingDatagrams()) {
            QByteArray datagram(int(receiver.pendingDatagramSize()), '\0');
            receiver.readDatagram(datagram.data(), datagram.size());
            received << QString::fromUtf8(datagram);
        }
        return received.size() >= 2;
    }()));
    QCOMPARE(received, QStringList({sentence(0) + "\r\n", sentence(1) + "\r\n"}));
}

void tst_TrafficServer::bindFailures_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QString>("error");
    // The %1 stands for the port, which is known only once the other server has one.
    QTest::newRow("port in use") << "127.0.0.1" << true << "cannot share on 127.0.0.1:%1: The bound address is already in use";
    QTest::newRow("address not here") << "192.0.2.1" << false << "cannot share on 192.0.2.1:%1: The address is not available";
}

// What stops the sharing says why, with the address; nothing is shared then.
void tst_TrafficServer::bindFailures()
{
    QFETCH(QString, address);
    QFETCH(bool, taken);
    QFETCH(QString, error);
    QTcpServer other;
    // This server finds a port for both rows. In the first it keeps it, so the port is taken; in
    // the second it closes again, which leaves the address as the one thing wrong.
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    ShareTarget target;
    target.tcp = true;
    target.tcpAddress = QHostAddress(address);
    target.tcpPort = other.serverPort();
    if (!taken)
        other.close();
    TrafficServer server;
    QVERIFY(!server.start(target));
    QCOMPARE(server.error(), error.arg(target.tcpPort));
    QVERIFY(!server.isSharing());
}

// socat connects as any other program would and sends junk of its own,
// which the server throws away while it serves every line.
void tst_TrafficServer::socatClient()
{
    if (QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        QSKIP("socat is not installed (scripts/install-deps.sh installs it)");
    TrafficServer server;
    QVERIFY(server.start(tcpOnLoopback()));
    QProcess socat;
    // The dash joins socat's standard input and output to the connection: what is written to the
    // process goes to the server, and what the server sends can be read from its output.
    socat.start(QStringLiteral("socat"), {QStringLiteral("-"), QStringLiteral("TCP:127.0.0.1:%1").arg(server.tcpPort())});
    QVERIFY(socat.waitForStarted());
    QTRY_COMPARE(server.clients(), 1);
    const QByteArray junk(32 * 1024 * 1024, '\xff'); // beyond what the system's buffers hold
    // QProcess takes all 32 MiB into its own buffer at once. They move on to socat only while the
    // event loop runs, which happens in the waits below.
    QCOMPARE(socat.write(junk), qint64(junk.size()));
    const int count = 500;
    for (int i = 0; i < count; ++i)
        server.send(sentence(i));
    const QByteArray expected = lines(0, count);
    QByteArray received;
    QTRY_VERIFY_WITH_TIMEOUT((received += socat.readAllStandardOutput()).size() >= expected.size(), 10000);
    QVERIFY(received == expected);
    // The junk must not cost the client its connection.
    QCOMPARE(server.clients(), 1);
    // socat can take it all only while the server reads.
    QTRY_COMPARE_WITH_TIMEOUT(socat.bytesToWrite(), qint64(0), 20000);
    // The order matters: socat first sees the end of its input, then stop() closes the other side,
    // and with both ends finished it can exit by itself with code 0.
    socat.closeWriteChannel();
    server.stop();
    QVERIFY(socat.waitForFinished(5000));
    QCOMPARE(socat.exitCode(), 0);
}

QTEST_GUILESS_MAIN(tst_TrafficServer)
#include "tst_trafficserver.moc"
