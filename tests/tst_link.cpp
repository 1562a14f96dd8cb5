// The link engine on a real serial port, a pseudo-terminal, against the router
// simulator in the same event loop: speed scan, handshake, keep-alive, busy,
// disconnect and a pulled adapter.
#include "protocol/checksum.h"
#include "enginelog.h"
#include "linktiming.h"
#include "protocol/nmeaserialport.h"
#include "simlinkrig.h"
#include "sim/simrouter.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <sys/stat.h>
#include <unistd.h>

Q_DECLARE_METATYPE(NmeaSerialPort::Timing)

namespace {

// The router's periods for one case of each timed behaviour, short ones for the rest.
const NmeaSerialPort::Timing realTiming{};
const NmeaSerialPort::Timing shortTiming = shortLinkTiming();

const QString connectCheck = QStringLiteral("$KRCNC\r\n");
const QString disconnectLine = QStringLiteral("$KRDCN\r\n");

SimRouter::Options simOptions(qint32 speed, int routerPort = 0)
{
    SimRouter::Options options = SimLinkRig::options(speed);
    options.routerPort = routerPort;
    return options;
}

// The engine beside the simulator, its signals logged from the port's opening.
struct Rig : SimLinkRig {
    explicit Rig(const SimRouter::Options &options, const NmeaSerialPort::Timing &timing = realTiming)
        : SimLinkRig(options)
        , log(&link, EngineLog::Connection)
    {
        link.setTiming(timing);
    }

    bool open()
    {
        if (!start())
            return false;
        log.clock.restart();
        link.openPort(sim.linkName());
        return true;
    }
    bool openAndConnect()
    {
        return open() && log.waitFor(QStringLiteral("connect %1").arg(sim.routerPort()), 4500);
    }

    EngineLog log;
};

QStringList progressThen(const QList<int> &progress, const QStringList &tail)
{
    QStringList events;
    for (int value : progress)
        events << QStringLiteral("progress %1").arg(value);
    return events + tail;
}

// Processor time the whole process used while the event loop ran for ms.
qint64 cpuMsDuring(int ms)
{
    const std::clock_t start = std::clock();
    QTest::qWait(ms);
    return qint64(std::clock() - start) * 1000 / CLOCKS_PER_SEC;
}

QByteArray wire(const QString &text)
{
    return sentenceBytes(finishSentence(text));
}

} // namespace

class tst_Link : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void routerFound_data();
    void routerFound();
    void scanEndsWithoutRouter_data();
    void scanEndsWithoutRouter();
    void busyRouter_data();
    void busyRouter();
    void keepAlive_data();
    void keepAlive();
    void connectAnswerWhileEstablished();
    void disconnectAfterQueuedLines();
    void queuedSentencesGoOutATickApart();
    void dropUnsentKeepsTheLinksOwn();
    void unplugged_data();
    void unplugged();
    void closedEngineTakesNoCommands();
    void openFailure();
    void secondEngineOnTheDeviceRefused_data();
    void secondEngineOnTheDeviceRefused();
    void deviceNotOpenableRefusedForPermission_data();
    void deviceNotOpenableRefusedForPermission();
};

void tst_Link::cleanup()
{
    // Ports and timers of closed engines go with deferred deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_Link::routerFound_data()
{
    QTest::addColumn<qint32>("speed");
    QTest::addColumn<int>("routerPort");
    QTest::addColumn<bool>("noise");
    QTest::addColumn<QList<int>>("progress");
    QTest::addColumn<NmeaSerialPort::Timing>("timing");

    QTest::newRow("4800: first answer, straight to 100") << 4800 << 0 << false << QList<int>{100} << shortTiming;
    QTest::newRow("9600, port 3") << 9600 << 3 << false << QList<int>{15, 100} << shortTiming;
    QTest::newRow("19200") << 19200 << 0 << false << QList<int>{15, 30, 100} << shortTiming;
    QTest::newRow("38400, port 11") << 38400 << 11 << false << QList<int>{15, 30, 45, 100} << shortTiming;
    QTest::newRow("57600, port 5") << 57600 << 5 << false << QList<int>{15, 30, 45, 60, 100} << shortTiming;
    QTest::newRow("115200: first answer connects")
        << 115200 << 7 << false << QList<int>{15, 30, 45, 60, 75, 100} << shortTiming;
    QTest::newRow("2400: last speed, one more period")
        << 2400 << 0 << false << QList<int>{15, 30, 45, 60, 75, 90, 100} << realTiming;
    QTest::newRow("38400 with line noise") << 38400 << 2 << true << QList<int>{15, 30, 45, 100} << shortTiming;
}

void tst_Link::routerFound()
{
    QFETCH(qint32, speed);
    QFETCH(int, routerPort);
    QFETCH(bool, noise);
    QFETCH(QList<int>, progress);
    QFETCH(NmeaSerialPort::Timing, timing);

    Rig rig(simOptions(speed, routerPort), timing);
    rig.sim.setNoise(noise);
    QSignalSpy heard(&rig.sim, &SimRouter::lineReceived);
    QVERIFY(rig.openAndConnect());

    QCOMPARE(rig.log.events, progressThen(progress, {QStringLiteral("connect %1").arg(routerPort)}));
    QVERIFY(rig.link.isEstablished());
    QVERIFY(rig.sim.isConnected());

    // The request at the router's speed, then again at 115200 unless that was it.
    QList<qint32> heardSpeeds;
    for (const QList<QVariant> &args : qAsConst(heard))
        heardSpeeds << args.at(1).toInt();
    QCOMPARE(heardSpeeds, (speed == 115200 ? QList<qint32>{115200} : QList<qint32>{speed, 115200}));

    // Both ends now run at 115200.
    const QString edit = finishSentence(QStringLiteral("$KRSPD,4,38400"));
    QVERIFY(rig.link.sendCommand(edit));
    QTRY_VERIFY_WITH_TIMEOUT(rig.sim.receivedLines().contains(edit), 1000);
}

void tst_Link::scanEndsWithoutRouter_data()
{
    QTest::addColumn<qint32>("speed");
    QTest::addColumn<int>("routerPort");
    QTest::addColumn<bool>("wrongChecksums");
    QTest::addColumn<QStringList>("events");
    // The time-out is due a scan step for each progress event, plus so many
    // send ticks by which an answer restarted the step.
    QTest::addColumn<int>("sendTicks");
    QTest::addColumn<NmeaSerialPort::Timing>("timing");

    const QList<int> wholeScan{15, 30, 45, 60, 75, 90, 100};
    QTest::newRow("no router at any speed")
        << 1200 << 0 << false << progressThen(wholeScan, {QStringLiteral("time-out")}) << 0 << shortTiming;
    // The router waits a while at 115200 after its answer; a short scan
    // would come by there in time to be heard.
    QTest::newRow("wrong checksum: answer dropped, scan goes on")
        << 4800 << 0 << true
        << QStringList{QStringLiteral("crs error")} + progressThen(wholeScan, {QStringLiteral("time-out")}) << 0
        << realTiming;
    // Switched to 115200 at 38400, the answer there is ignored; 2400 is still tried.
    QTest::newRow("router port 12 ignored")
        << 38400 << 12 << false << progressThen({15, 30, 45, 90, 100}, {QStringLiteral("time-out")}) << 1
        << shortTiming;
}

void tst_Link::scanEndsWithoutRouter()
{
    QFETCH(qint32, speed);
    QFETCH(int, routerPort);
    QFETCH(bool, wrongChecksums);
    QFETCH(QStringList, events);
    QFETCH(int, sendTicks);
    QFETCH(NmeaSerialPort::Timing, timing);
    const int afterMs = events.filter(QStringLiteral("progress ")).size() * timing.connectStepMs
                        + sendTicks * timing.sendMs;

    Rig rig(simOptions(speed, routerPort), timing);
    rig.sim.setWrongChecksums(wrongChecksums);
    QVERIFY(rig.open());
    QVERIFY(rig.log.waitFor(QStringLiteral("time-out"), 6000));

    QCOMPARE(rig.log.events, events);
    const qint64 at = rig.log.timeOf(QStringLiteral("time-out"));
    // Never early; late only by what a loaded machine may delay the timers.
    QVERIFY2(at >= afterMs * 9 / 10 && at <= afterMs + 1500, qPrintable(QStringLiteral("time-out after %1 ms").arg(at)));
    QVERIFY(!rig.link.isEstablished());
    QVERIFY(!rig.link.sendCommand(QStringLiteral("$KRCNT\r\n")));
}

void tst_Link::busyRouter_data()
{
    QTest::addColumn<qint32>("speed");
    QTest::addColumn<bool>("busyWhileEstablished");
    QTest::addColumn<QStringList>("events");

    QTest::newRow("busy answer to the connect request")
        << 9600 << false << QStringList{QStringLiteral("progress 15"), QStringLiteral("busy")};
    QTest::newRow("busy while established")
        << 4800 << true
        << QStringList{QStringLiteral("progress 100"), QStringLiteral("connect 0"), QStringLiteral("busy")};
}

void tst_Link::busyRouter()
{
    QFETCH(qint32, speed);
    QFETCH(bool, busyWhileEstablished);
    QFETCH(QStringList, events);

    Rig rig(simOptions(speed), shortTiming);
    if (busyWhileEstablished) {
        QVERIFY(rig.openAndConnect());
        QVERIFY(rig.sim.sendRaw("$KRCNB\r\n"));
    } else {
        rig.sim.setBusy(true);
        QVERIFY(rig.open());
    }
    QVERIFY(rig.log.waitFor(QStringLiteral("busy"), 2000));
    QVERIFY(!rig.link.sendCommand(QStringLiteral("$KRCNT\r\n")));

    // Closed for good: no scan tick, no time-out; and the simulator, whose
    // line the tool just let go, does not spin either.
    const qint64 cpuMs = cpuMsDuring(600);
    QCOMPARE(rig.log.events, events);
    QVERIFY2(cpuMs < 300, qPrintable(QStringLiteral("%1 ms of processor time in 600 ms").arg(cpuMs)));
}

void tst_Link::keepAlive_data()
{
    QTest::addColumn<QByteArray>("filler");
    QTest::addColumn<int>("fillersPerPeriod");
    QTest::addColumn<bool>("silentRouter");
    QTest::addColumn<bool>("suspend");
    QTest::addColumn<bool>("expectCheck");
    QTest::addColumn<bool>("expectTimeOut");
    QTest::addColumn<NmeaSerialPort::Timing>("timing");

    QTest::newRow("silent router: check at 2 s, gives up at 4 s")
        << QByteArray() << 0 << true << false << true << true << realTiming;
    QTest::newRow("AIS sentences are no sign of life")
        << wire(QStringLiteral("$KRAIM,1,1,,3,13aEOK?P00PD2wVMdLDRhgvL289?,0")) << 4 << true << false << true << true
        << shortTiming;
    QTest::newRow("error code twice a period keeps the link unasked")
        << wire(QStringLiteral("$KRERR,0000,00")) << 2 << true << false << false << false << shortTiming;
    QTest::newRow("answered check keeps the link")
        << QByteArray() << 0 << false << false << true << false << shortTiming;
    QTest::newRow("suspended check neither asks nor gives up")
        << QByteArray() << 0 << true << true << false << false << shortTiming;
}

void tst_Link::keepAlive()
{
    QFETCH(QByteArray, filler);
    QFETCH(int, fillersPerPeriod);
    QFETCH(bool, silentRouter);
    QFETCH(bool, suspend);
    QFETCH(bool, expectCheck);
    QFETCH(bool, expectTimeOut);
    QFETCH(NmeaSerialPort::Timing, timing);
    const int giveUpMs = 2 * timing.confirmMs;

    Rig rig(simOptions(4800), timing);
    rig.sim.setSilentAfterConnect(silentRouter);
    QVERIFY(rig.openAndConnect());
    const qint64 connectedAt = rig.log.timeOf(QStringLiteral("connect 0"));
    const int eventsAtConnect = rig.log.events.size();
    if (suspend)
        rig.link.suspendLinkCheck();

    QList<qint64> checksAt;
    connect(&rig.sim, &SimRouter::lineReceived, this, [&](const QString &line) {
        if (line == connectCheck)
            checksAt << rig.log.clock.elapsed() - connectedAt;
    });
    QTimer fillerTimer;
    // Lines the simulator could not put on the line while the tool listened.
    int unsent = 0;
    connect(&fillerTimer, &QTimer::timeout, this, [&] {
        if (!rig.sim.sendRaw(filler) && rig.link.isEstablished())
            ++unsent;
    });
    if (!filler.isEmpty())
        fillerTimer.start(timing.confirmMs / fillersPerPeriod);

    if (expectTimeOut) {
        QVERIFY(rig.log.waitFor(QStringLiteral("time-out"), 7000));
        const qint64 after = rig.log.timeOf(QStringLiteral("time-out")) - connectedAt;
        QVERIFY2(after >= giveUpMs * 9 / 10 && after <= giveUpMs + 1500,
                 qPrintable(QStringLiteral("time-out after %1 ms").arg(after)));
        QVERIFY(!rig.link.sendCommand(connectCheck));
        QCOMPARE(rig.log.events.mid(eventsAtConnect), QStringList{QStringLiteral("time-out")});
    } else {
        QTest::qWait(giveUpMs * 11 / 10);
        QVERIFY(rig.link.isEstablished());
        QCOMPARE(rig.log.events.mid(eventsAtConnect), QStringList());
    }

    QCOMPARE(unsent, 0);
    if (expectCheck) {
        QVERIFY(!checksAt.isEmpty());
        QVERIFY2(checksAt.first() >= timing.confirmMs * 9 / 10 && checksAt.first() <= timing.confirmMs + 1300,
                 qPrintable(QStringLiteral("check after %1 ms").arg(checksAt.first())));
    } else {
        QCOMPARE(checksAt, QList<qint64>());
    }
}

void tst_Link::connectAnswerWhileEstablished()
{
    Rig rig(simOptions(4800, 2));
    QVERIFY(rig.openAndConnect());
    const QStringList events = rig.log.events;

    QVERIFY(rig.sim.sendRaw(wire(QStringLiteral("$KRCNU,5"))));
    QVERIFY(rig.sim.sendRaw(wire(QStringLiteral("$KRCNU,2"))));
    QTest::qWait(300);
    QCOMPARE(rig.log.events, events);
    QVERIFY(rig.link.isEstablished());

    // Still at 115200, with nothing asked again.
    rig.sim.clearReceived();
    const QString edit = finishSentence(QStringLiteral("$KRSPD,4,38400"));
    QVERIFY(rig.link.sendCommand(edit));
    QTRY_COMPARE_WITH_TIMEOUT(rig.sim.receivedLines(), QStringList{edit}, 1000);
}

void tst_Link::disconnectAfterQueuedLines()
{
    Rig rig(simOptions(4800));
    QVERIFY(rig.openAndConnect());
    rig.sim.clearReceived();

    const QStringList queued{
        finishSentence(QStringLiteral("$KRRUL,0,W,") + QStringLiteral("FF00").repeated(12)),
        finishSentence(QStringLiteral("$KRRUL,1,W,") + QStringLiteral("FF00").repeated(12)),
        finishSentence(QStringLiteral("$KRSPD,4,38400")),
        finishSentence(QStringLiteral("$KRSPD,5,4800")),
        disconnectLine,
    };
    // What the router has when the tool is told its disconnect is out; the
    // tool then closes, as the main window does.
    QStringList heardWhenSignalled;
    connect(&rig.link, &NmeaSerialPort::signalKRSendDisconnect, this, [&] {
        rig.sim.pump();
        heardWhenSignalled = rig.sim.receivedLines();
        rig.link.closePort();
    });
    for (const QString &line : queued)
        QVERIFY(rig.link.sendCommand(line));
    QVERIFY(rig.link.sendCommand(finishSentence(QStringLiteral("$KRSPD,6,9600"))));

    QVERIFY(rig.log.waitFor(QStringLiteral("disconnect sent"), 1000));
    QCOMPARE(heardWhenSignalled, queued);
    QVERIFY(!rig.sim.isConnected());
    QTest::qWait(100);
    QCOMPARE(rig.sim.receivedLines(), queued);
    QCOMPARE(rig.log.events.count(QStringLiteral("disconnect sent")), 1);
}

void tst_Link::queuedSentencesGoOutATickApart()
{
    // The router's periods, but a short scan to 115200.
    NmeaSerialPort::Timing timing = realTiming;
    timing.connectStepMs = shortTiming.connectStepMs;
    Rig rig(simOptions(115200), timing);
    QVERIFY(rig.openAndConnect());
    // Long enough for the idle send timer to rest.
    QTest::qWait(200);
    QElapsedTimer clock;
    QList<qint64> arrivals;
    connect(&rig.sim, &SimRouter::lineReceived, this, [&] { arrivals << clock.elapsed(); });
    clock.start();
    for (int port = 0; port < 5; ++port)
        QVERIFY(rig.link.sendCommand(finishSentence(QStringLiteral("$KRSPD,%1,4800").arg(port))));

    QVERIFY(QTest::qWaitFor([&] { return arrivals.size() == 5; }, 2000));
    QVERIFY2(arrivals.first() < 500, qPrintable(QString::number(arrivals.first())));
    // A tick apart each, however late the first: at most 40 sentences a second.
    QVERIFY2(arrivals.last() - arrivals.first() >= 4 * timing.sendMs * 4 / 5,
             qPrintable(QStringLiteral("%1 ms for five sentences").arg(arrivals.last() - arrivals.first())));
}

// What callers queued goes; the keep-alive check and the disconnect, which
// the link and whoever waits for the disconnect rely on, stay and go out.
void tst_Link::dropUnsentKeepsTheLinksOwn()
{
    Rig rig(simOptions(4800));
    QVERIFY(rig.openAndConnect());
    rig.sim.clearReceived();
    const QStringList edits{finishSentence(QStringLiteral("$KRSPD,4,38400")),
                            finishSentence(QStringLiteral("$KRSPD,5,4800")),
                            finishSentence(QStringLiteral("$KRSPD,6,9600"))};
    for (const QString &line : {edits.at(0), connectCheck, edits.at(1), disconnectLine, edits.at(2)})
        QVERIFY(rig.link.sendCommand(line));

    QCOMPARE(rig.link.dropUnsent(), edits);
    QCOMPARE(rig.link.queuedCommands(), 2);
    QCOMPARE(rig.link.dropUnsent(), QStringList());
    QVERIFY(rig.log.waitFor(QStringLiteral("disconnect sent"), 1000));
    rig.sim.pump();
    QCOMPARE(rig.sim.receivedLines(), (QStringList{connectCheck, disconnectLine}));
}

void tst_Link::unplugged_data()
{
    QTest::addColumn<qint32>("speed");
    QTest::addColumn<bool>("establish");
    QTest::addColumn<bool>("suspend");
    QTest::addColumn<QStringList>("eventsAfterUnplug");

    QTest::newRow("during the scan")
        << 115200 << false << false << QStringList{QStringLiteral("progress 100"), QStringLiteral("time-out")};
    QTest::newRow("established") << 4800 << true << false << QStringList{QStringLiteral("time-out")};
    QTest::newRow("established, link check suspended")
        << 4800 << true << true << QStringList{QStringLiteral("time-out")};
}

void tst_Link::unplugged()
{
    QFETCH(qint32, speed);
    QFETCH(bool, establish);
    QFETCH(bool, suspend);
    QFETCH(QStringList, eventsAfterUnplug);

    const SimRouter::Options options = simOptions(speed);
    {
        Rig rig(options, shortTiming);
        if (establish) {
            QVERIFY(rig.openAndConnect());
            if (suspend)
                rig.link.suspendLinkCheck();
        } else {
            QVERIFY(rig.open());
            QVERIFY(rig.log.waitFor(QStringLiteral("progress 15"), 1000));
        }
        // Unplugged halfway through a scan step.
        QTest::qWait(shortTiming.connectStepMs / 2);
        const int eventsBefore = rig.log.events.size();

        const QString linkPath = rig.sim.linkPath();
        QVERIFY(QFileInfo(linkPath).isSymLink());
        rig.sim.stop();
        QVERIFY(!QFileInfo(linkPath).isSymLink());
        // The engine saw the line go; none of its periods ran out.
        QVERIFY(rig.log.waitFor(QStringLiteral("time-out"), 1000));
        QCOMPARE(rig.link.timeoutReason(), NmeaSerialPort::TimeoutReason::DeviceGone);
        QVERIFY(!rig.link.sendCommand(QStringLiteral("$KRCNT\r\n")));

        const qint64 cpuMs = cpuMsDuring(600);
        QCOMPARE(rig.log.events.mid(eventsBefore), eventsAfterUnplug);
        QVERIFY2(cpuMs < 300, qPrintable(QStringLiteral("%1 ms of processor time in 600 ms").arg(cpuMs)));
    }

    // Plugged in again: a new router under the same name, a new engine.
    Rig again(options, shortTiming);
    QVERIFY(again.openAndConnect());
    QVERIFY(again.link.isEstablished());
}

void tst_Link::closedEngineTakesNoCommands()
{
    NmeaSerialPort neverOpened;
    QVERIFY(!neverOpened.sendCommand(QStringLiteral("$KRVER\r\n")));

    Rig rig(simOptions(4800));
    QVERIFY(rig.openAndConnect());
    const int eventsAtConnect = rig.log.events.size();
    rig.link.closePort();
    QVERIFY(!rig.link.isEstablished());
    QVERIFY(!rig.link.sendCommand(QStringLiteral("$KRVER\r\n")));
    rig.link.closePort();
    QVERIFY(!rig.link.sendCommand(QStringLiteral("$KRVER\r\n")));

    QTest::qWait(100);
    QCOMPARE(rig.log.events.size(), eventsAtConnect);
}

void tst_Link::openFailure()
{
    NmeaSerialPort link;
    EngineLog log(&link, EngineLog::Connection);
    link.openPort(QStringLiteral("tst-link-%1-no-such-port").arg(getpid()));

    QCOMPARE(log.events, (QStringList{QStringLiteral("progress 100"), QStringLiteral("open error")}));
    QVERIFY(!link.sendCommand(QStringLiteral("$KRCNT\r\n")));
    QTest::qWait(600);
    QCOMPARE(log.events.size(), 2);
}

// One device by two names, as a by-id link and its ttyUSB are: the port the
// first engine holds is refused to the second, which leaves the first alone.
void tst_Link::secondEngineOnTheDeviceRefused_data()
{
    QTest::addColumn<bool>("firstByLink");
    QTest::addColumn<bool>("secondByLink");

    QTest::newRow("first by the link, second by the device") << true << false;
    QTest::newRow("first by the device, second by the link") << false << true;
    QTest::newRow("both by the link") << true << true;
}

void tst_Link::secondEngineOnTheDeviceRefused()
{
    QFETCH(bool, firstByLink);
    QFETCH(bool, secondByLink);

    Rig rig(simOptions(4800), shortTiming);
    QVERIFY(rig.start());
    const auto name = [&rig](bool byLink) { return byLink ? rig.sim.linkName() : rig.sim.devicePath(); };
    rig.link.openPort(name(firstByLink));
    QVERIFY(rig.log.waitFor(QStringLiteral("connect 0"), 4500));

    NmeaSerialPort second;
    EngineLog secondLog(&second, EngineLog::Connection);
    second.openPort(name(secondByLink));
    QCOMPARE(secondLog.events, (QStringList{QStringLiteral("progress 100"), QStringLiteral("open error")}));
    QCOMPARE(second.openErrorString(),
             QStringLiteral("%1 is in use by another program (process %2); end that program or choose another port.")
                 .arg(rig.sim.devicePath())
                 .arg(QCoreApplication::applicationPid()));
    QVERIFY(!second.openErrorIsPermission());
    QVERIFY(!second.sendCommand(QStringLiteral("$KRCNT\r\n")));

    // The first keeps its speed and its router: the checks of several
    // keep-alive periods answered, nothing else happened.
    const int eventsBefore = rig.log.events.size();
    const int checksBefore = rig.sim.receivedLines().count(connectCheck);
    QTest::qWait(4 * shortTiming.confirmMs);
    QVERIFY(rig.link.isEstablished());
    QCOMPARE(rig.log.events.size(), eventsBefore);
    QVERIFY(rig.sim.receivedLines().count(connectCheck) > checksBefore);
}

// A device the user may not open is a matter of rights, not of another
// program: the system's reason, and the permission flag for the group hint.
void tst_Link::deviceNotOpenableRefusedForPermission_data()
{
    QTest::addColumn<bool>("byLink");

    QTest::newRow("by the link") << true;
    QTest::newRow("by the device") << false;
}

void tst_Link::deviceNotOpenableRefusedForPermission()
{
    QFETCH(bool, byLink);
    if (::geteuid() == 0)
        QSKIP("root opens a device whatever its mode; the test command runs this as an ordinary user too");

    Rig rig(simOptions(4800), shortTiming);
    QVERIFY(rig.start());
    QCOMPARE(::chmod(QFile::encodeName(rig.sim.devicePath()).constData(), 0), 0);
    rig.link.openPort(byLink ? rig.sim.linkName() : rig.sim.devicePath());

    QCOMPARE(rig.log.events, (QStringList{QStringLiteral("progress 100"), QStringLiteral("open error")}));
    QVERIFY(rig.link.openErrorIsPermission());
    QCOMPARE(rig.link.openErrorString(), QString::fromLocal8Bit(std::strerror(EACCES)));
}

QTEST_GUILESS_MAIN(tst_Link)
#include "tst_link.moc"
