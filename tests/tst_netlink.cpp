// The link engine and kl9ctl over the network: through a real ser2net in
// front of the simulator's pseudo-terminal, with the COM port option and
// raw; and against servers that misbehave.
//
//   engine -- rfc2217://127.0.0.1:P --> ser2net -- /dev/pts/N --> kl9-sim
#include "ctl/command.h"
#include "ctl/session.h"
#include "linktiming.h"
#include "model/firmwareimage.h"
#include "model/rulesfile.h"
#include "model/viewcode.h"
#include "programrun.h"
#include "protocol/networklink.h"
#include "protocol/portlist.h"
#include "randomconfig.h"
#include "ser2netrig.h"
#include "simlinkrig.h"

#include <QFile>
#include <QProcess>
#include <QHostAddress>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

namespace {

// Configurations are compared as the bytes of their rules files. One that cannot be encoded gives
// an empty array.
QByteArray encoded(const RouterConfig &config)
{
    bool ok = false;
    const QByteArray bytes = encodeRulesFile(config, &ok);
    return ok ? bytes : QByteArray();
}

// The send period cut, as against the simulator alone; the scan steps and
// the keep-alive at the router's, as ser2net and a busy machine add their
// round trips to every speed change and answer.
NmeaSerialPort::Timing networkTiming()
{
    NmeaSerialPort::Timing timing;
    timing.sendMs = shortLinkTiming().sendMs;
    return timing;
}

// The simulator's link name turned into the device path that ser2net is given to open.
QString device(const SimRouter &sim)
{
    return PortList::devicePath(sim.linkName());
}

// A server that does what the row says with every connection.
enum class Server { Closes, Silent, RefusesOption, Floods };

// The bytes a flooding server repeats: lines that are no router's, a byte
// 255 doubled and a Telnet NOP, and a run without an end of line.
QByteArray floodChunk()
{
    // To a Telnet reader the first two of the four bytes are one data byte 255 and the last two a
    // command; on a raw port all four are data. The text holds no NUL, so it needs no explicit
    // length.
    return QByteArray("$GPGGA,not,a,router*00\r\n\xff\xff\xff\xf1") + QByteArray(4000, 'x');
}

// Listens on a free loopback port from its construction on, so port() can be asked at once. It
// works through signals in the test's own thread and serves a client only while the test runs the
// event loop.
class BadServer : public QObject
{
public:
    BadServer(Server kind, bool telnet)
        : m_kind(kind)
        , m_telnet(telnet)
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One signal may stand for several connections, so all that are pending are taken.
            while (QTcpSocket *client = m_server.nextPendingConnection())
                serve(client);
        });
    }
    quint16 port() const { return m_server.serverPort(); }

private:
    void serve(QTcpSocket *client)
    {
        // The socket would otherwise belong to m_server; as a child of this object it lives until
        // the object's own children are deleted.
        client->setParent(this);
        if (m_kind == Server::Closes) {
            client->close();
            return;
        }
        if (m_kind == Server::RefusesOption)
            client->write(QByteArray("\xff\xfe\x2c", 3)); // IAC DONT COM-PORT
        // A silent server and one that refuses the option keep the connection open from here on
        // and send nothing more, so it is up to the link to give up.
        if (m_kind != Server::Floods)
            return;
        // The first answer is DO COM-PORT, DO BINARY and WILL BINARY. It contains zero bytes, so
        // its length of 9 is given; without it the array would end at the first zero.
        if (m_telnet) {
            // Agrees, and answers every SET-BAUDRATE with the speed asked.
            client->write(QByteArray("\xff\xfd\x2c\xff\xfd\x00\xff\xfb\x00", 9));
            connect(client, &QTcpSocket::readyRead, client, [client] {
                const QByteArray heard = client->readAll();
                const QByteArray set("\xff\xfa\x2c\x01", 4);
                // A request is four bytes of header and four of speed, hence the 8. The reply has
                // command 101 in place of 1 and the same speed bytes: for 2400 baud, 00 00 09 60
                // goes back as it came. Several requests in one read are each answered.
                for (int at = heard.indexOf(set); at >= 0 && at + 8 <= heard.size(); at = heard.indexOf(set, at + 1))
                    client->write(QByteArray("\xff\xfa\x2c\x65", 4) + heard.mid(at + 4, 4) + QByteArray("\xff\xf0", 2));
            });
        }
        // A child of the client, so the flood ends when the socket is deleted.
        auto *flood = new QTimer(client);
        connect(flood, &QTimer::timeout, client, [client] {
            // Tops up the socket's buffer to about 1 MiB and no further: the link always has more
            // to read, while the memory used here stays bounded.
            while (client->bytesToWrite() < 1024 * 1024)
                client->write(floodChunk());
        });
        // An interval of 0 fires on every pass of the event loop.
        flood->start(0);
    }

    Server m_kind;
    bool m_telnet;
    QTcpServer m_server;
};

} // namespace

// The tests that go through ser2net start the simulator first, as ser2net needs its device, and
// then connect to one of ser2net's ports. As locals, the two are taken down in the reverse order.
class tst_NetLink : public QObject
{
    Q_OBJECT

private slots:
    void scanThroughComPort_data();
    void scanThroughComPort();
    void rulesAndFirmware();
    void serverStopped();
    void rawAccepter();
    void badServers_data();
    void badServers();
    void program_data();
    void program();
};

void tst_NetLink::scanThroughComPort_data()
{
    QTest::addColumn<qint32>("speed");
    for (const qint32 speed : {2400, 38400, 115200})
        QTest::addRow("%d baud", speed) << speed;
}

void tst_NetLink::scanThroughComPort()
{
    QFETCH(qint32, speed);
    SimLinkRig rig(SimLinkRig::options(speed));
    QVERIFY(rig.start());
    Ser2NetRig server;
    QVERIFY(server.start(device(rig.sim)));
    rig.link.setTiming(networkTiming());
    QSignalSpy connected(&rig.link, &NmeaSerialPort::signalKRConnect);
    rig.link.openPort(server.comPortName());
    // The wait is generous because the scan runs with the router's own step times and may try
    // other speeds before it reaches the simulator's.
    QVERIFY(QTest::qWaitFor([&] { return rig.link.isEstablished(); }, 8000));
    QVERIFY(rig.sim.isConnected());
    // Connected, the line runs at the handshake's final speed.
    QCOMPARE(rig.sim.listenSpeed(), qint32(115200));
    // However many speeds were tried, the connection may be announced only once.
    QCOMPARE(connected.size(), 1);
    rig.link.closePort();
}

// Byte-exact both ways, and the firmware's every packet.
void tst_NetLink::rulesAndFirmware()
{
    SimLinkRig rig(SimLinkRig::options(19200));
    QVERIFY(rig.start());
    Ser2NetRig server;
    QVERIFY(server.start(device(rig.sim)));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ship.krr"));

    Ctl::Session ctl(networkTiming());
    QVERIFY2(ctl.open(server.comPortName()), qPrintable(ctl.outcome().message));
    Ctl::Outcome outcome = Ctl::downloadRules(ctl, path);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), encoded(rig.sim.configuration()));

    // The same seed gives the same configuration, so the second call of randomConfig(5) below
    // yields what was uploaded here. It is compared with the simulator's stored configuration.
    outcome = Ctl::uploadRules(ctl, randomConfig(5), true, QString());
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QCOMPARE(encoded(rig.sim.storedConfiguration()), encoded(randomConfig(5)));

    const QByteArray image = FirmwareImage::make(4, 2, "N", 200);
    outcome = Ctl::installFirmware(ctl, image, 1000);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QCOMPARE(rig.sim.firmwareImage(), image);
    // Exactly seven packets make up this image, so a packet sent twice would fail the test
    // although the image arrived whole.
    QCOMPARE(rig.sim.receivedLines().filter(QStringLiteral("$KRFWP,")).size(), 7);
    ctl.close();
    // The goodbye still has to pass through ser2net after close() has returned, so it is waited
    // for.
    QVERIFY(QTest::qWaitFor([&] { return rig.sim.receivedLines().contains(QStringLiteral("$KRDCN\r\n")); }, 2000));
}

// ser2net gone in the middle of an upload: the unplug message, and the
// engine closed with nothing more to say.
void tst_NetLink::serverStopped()
{
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    Ser2NetRig server;
    QVERIFY(server.start(device(rig.sim)));
    int heard = 0;
    connect(&rig.sim, &SimRouter::lineReceived, &rig.sim, [&](const QString &line) {
        // The count goes up only for rule lines. The sixth stops the server from within the
        // simulator's signal, which puts the break in the middle of the upload whatever the
        // machine's speed.
        if (line.startsWith(QLatin1String("$KRRUL")) && ++heard == 6)
            server.stop();
    });
    Ctl::Session ctl(networkTiming());
    QVERIFY2(ctl.open(server.comPortName()), qPrintable(ctl.outcome().message));
    const Ctl::Outcome outcome = Ctl::uploadRules(ctl, randomConfig(3), true, QString());
    // Still six: no rule line reached the simulator after the server had gone.
    QCOMPARE(heard, 6);
    QCOMPARE(outcome.status, int(Ctl::Exit::NoRouter));
    QCOMPARE(outcome.message,
             NmeaSerialPort::timeoutReasonText(NmeaSerialPort::TimeoutReason::DeviceGone));
    QCOMPARE(ctl.link().timeoutReason(), NmeaSerialPort::TimeoutReason::DeviceGone);
    QVERIFY(!ctl.link().isEstablished());
    // A closed engine must refuse a command with false, not accept it for later.
    QVERIFY(!ctl.link().sendCommand(QStringLiteral("$KRVER\r\n")));
}

// The server's line fixed at 115200: one connect step, the rules, the traffic.
void tst_NetLink::rawAccepter()
{
    SimLinkRig rig(SimLinkRig::options(115200));
    QVERIFY(rig.start());
    Ser2NetRig server;
    QVERIFY(server.start(device(rig.sim), 115200));
    Ctl::Session ctl(networkTiming());
    // A raw port has no way to change the server's line speed, so the session must be told the
    // speed that ser2net and the simulator already use.
    ctl.setSpeed(115200);
    QVERIFY2(ctl.open(server.rawName()), qPrintable(ctl.outcome().message));
    RouterConfig config;
    Ctl::Outcome outcome = Ctl::downloadConfig(ctl, &config);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QCOMPARE(encoded(config), encoded(rig.sim.configuration()));

    QStringList lines;
    connect(&ctl.link(), &NmeaSerialPort::signalNMEA_receive, this, [&](const QString &line) { lines << line; });
    outcome = Ctl::viewTraffic(ctl, ViewCode::inputPort(0));
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));
    QVERIFY(ctl.hold(1500));
    QVERIFY(lines.size() > 3);
    // Every line must start as a sentence does; stray bytes from the network path or a line cut at
    // its beginning would show here.
    for (const QString &line : qAsConst(lines))
        QVERIFY2(line.startsWith(QLatin1Char('$')) || line.startsWith(QLatin1Char('!')), qPrintable(line));
    ctl.close();
}

Q_DECLARE_METATYPE(Server)

void tst_NetLink::badServers_data()
{
    QTest::addColumn<bool>("telnet");
    QTest::addColumn<int>("server"); // a Server, or -1: nothing listens
    // The test fills the port in for %1. A row with a text here must fail to open and never time
    // out; a row without one must do the reverse.
    QTest::addColumn<QString>("openError"); // in the open's error; empty: the link times out
    QTest::addColumn<int>("reason");        // the TimeoutReason then
    const int none = -1;
    QTest::newRow("nothing listens") << true << none << "127.0.0.1:%1 refused the connection" << 0;
    QTest::newRow("closes at once") << true << int(Server::Closes) << "127.0.0.1:%1 closed the connection" << 0;
    QTest::newRow("never answers the option")
        << true << int(Server::Silent) << "127.0.0.1:%1 did not answer the COM port option (RFC 2217) within 4 s" << 0;
    QTest::newRow("refuses the option")
        << true << int(Server::RefusesOption) << "127.0.0.1:%1 refused the COM port option (RFC 2217)" << 0;
    QTest::newRow("floods, with the option") << true << int(Server::Floods) << QString()
                                             << int(NmeaSerialPort::TimeoutReason::NoAnswer);
    // The same flood as above, but the speed cannot be changed on a raw port, so the link gives
    // the reason meant for a fixed speed.
    QTest::newRow("floods, raw") << false << int(Server::Floods) << QString()
                                 << int(NmeaSerialPort::TimeoutReason::NoAnswerFixed);
}

void tst_NetLink::badServers()
{
    QFETCH(bool, telnet);
    QFETCH(int, server);
    QFETCH(QString, openError);
    QFETCH(int, reason);
    std::unique_ptr<BadServer> bad;
    quint16 port = 0;
    if (server >= 0) {
        bad = std::make_unique<BadServer>(Server(server), telnet);
        port = bad->port();
    } else {
        // The probe gets a free port and gives it up at the end of this block, so that nothing
        // listens on the number when the link tries it.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    NmeaSerialPort link;
    link.setTiming(shortLinkTiming());
    QSignalSpy failed(&link, &NmeaSerialPort::signalErrorOpenPort);
    QSignalSpy timedOut(&link, &NmeaSerialPort::signalKRTimeOutConnect);
    link.openPort(QStringLiteral("%1://127.0.0.1:%2").arg(telnet ? "rfc2217" : "tcp").arg(port));
    // Either signal ends the wait. The longest case is the server that never answers the option,
    // so the limit is the link's own answer limit with 2 s to spare.
    QVERIFY(QTest::qWaitFor([&] { return !failed.isEmpty() || !timedOut.isEmpty(); },
                            NetworkLink::AnswerLimitMs + 2000));
    if (!openError.isEmpty()) {
        QCOMPARE(failed.size(), 1);
        // Only the beginning is compared, so the error may go on after the expected text.
        QVERIFY2(link.openErrorString().startsWith(openError.arg(port)), qPrintable(link.openErrorString()));
        QVERIFY(timedOut.isEmpty());
    } else {
        QCOMPARE(timedOut.size(), 1);
        QCOMPARE(int(link.timeoutReason()), reason);
        QVERIFY(failed.isEmpty());
    }
    QVERIFY(!link.isEstablished());
}

// The kl9ctl program takes network ports after -p.
void tst_NetLink::program_data()
{
    QTest::addColumn<bool>("raw");
    QTest::addColumn<QString>("given"); // empty: ser2net's port
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // on stdout for Done, else on stderr
    QTest::newRow("info through RFC 2217") << false << QString() << int(Ctl::Exit::Done) << "router port: 0";
    // The simulator's router is at 38400 and a raw port cannot be scanned through other speeds, so
    // the program must end with the advice on how to set both ends.
    QTest::newRow("raw, the router at 38400")
        << true << QString() << int(Ctl::Exit::NoRouter)
        << "No router answered. A raw TCP port runs at one line speed, and the router talks at 115200 baud once "
           "connected: set the server's line and the router's port to 115200, or connect through rfc2217://.";
    QTest::newRow("no such port") << false << "rfc2217://127.0.0.1:0" << int(Ctl::Exit::Port)
                                  << "rfc2217://127.0.0.1:0: the port must be 1 to 65535.";
}

void tst_NetLink::program()
{
    QFETCH(bool, raw);
    QFETCH(QString, given);
    QFETCH(int, status);
    QFETCH(QString, said);
    SimLinkRig rig(SimLinkRig::options(38400));
    QVERIFY(rig.start());
    Ser2NetRig server;
    QVERIFY(server.start(device(rig.sim)));
    // A port given by the row wins; otherwise the row's flag picks ser2net's raw port or the one
    // with the COM port option.
    const QString port = !given.isEmpty() ? given : raw ? server.rawName() : server.comPortName();
    QProcess program;
    program.start(QStringLiteral(KL9_CTL_PROGRAM), {QStringLiteral("-p"), port, QStringLiteral("info")});
    const Run run = finished(program);
    QVERIFY2(run.status == status, qPrintable(run.err));
    // Answers belong on stdout and errors on stderr, so a text on the wrong stream fails the row.
    if (status == int(Ctl::Exit::Done))
        QVERIFY2(run.out.contains(said.toUtf8()), run.out.constData());
    else
        QVERIFY2(run.err.contains(said), qPrintable(run.err));
}

// Nothing here needs a window, so a core application is enough and the tests run without a
// display.
QTEST_GUILESS_MAIN(tst_NetLink)
#include "tst_netlink.moc"
