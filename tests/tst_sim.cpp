// The router simulator as the tool sees it: its link engine on the far end
// of a pseudo-terminal asks for the rules download and the firmware version,
// hears the mode and error code the router reports on its own, and applies
// the download to a model as the main window does.
#include "checksum.h"
#include "configreceiver.h"
#include "nmeaserialport.h"
#include "router.h"
#include "routerconfig.h"
#include "shipconfig.h"
#include "simrouter.h"

#include <QSet>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <unistd.h>

Q_DECLARE_METATYPE(RouterConfig)

namespace {

const QString downloadRequest = QStringLiteral("$KRRLD\r\n");
const QString downloadEnd = QStringLiteral("$KRWBL\r\n");
const QString versionRequest = QStringLiteral("$KRVER\r\n");
// Per output port rules, two filter mask halves, headers and speed; four
// sentence table and four port name sentences; the closing line.
const int downloadLines = 12 * 5 + 4 + 4 + 1;

SimRouter::Options simOptions(const RouterConfig &configuration = shipInstallation())
{
    static int count = 0;
    SimRouter::Options options;
    options.linkName = QStringLiteral("tst-sim-%1-%2").arg(getpid()).arg(++count);
    options.speed = 4800;
    options.configuration = configuration;
    return options;
}

// The tool's side: every router line heard, and the configuration signals
// applied to a start-up model.
class ToolSide : public QObject
{
public:
    explicit ToolSide(NmeaSerialPort *link)
    {
        connect(link, &NmeaSerialPort::signalKRNMEA_receive, this, [this](const QString &line) { lines << line; });
        connect(link, &NmeaSerialPort::signalCommandCRSError, this, [this] { ++crsErrors; });
        connect(link, &NmeaSerialPort::signalKRUpdateKRData, this, [this] { ++downloads; });
        connect(link, &NmeaSerialPort::signalKRNewRule, this,
                [this](uchar port, int channel, uchar rules, uchar flags) {
                    applyRule(config, port, channel, rules, flags);
                });
        connect(link, &NmeaSerialPort::signalKRNewFilterMask, this,
                [this](uchar port, int channel, uint mask) { applyFilterMask(config, port, channel, mask); });
        connect(link, &NmeaSerialPort::signalKRNewHdr, this,
                [this](uchar port, int channel, const QString &hdr) { applyHeader(config, port, channel, hdr); });
        connect(link, &NmeaSerialPort::signalKRNewFilterStr, this,
                [this](uchar index, const QString &flt) { applyFilterStr(config, index, flt); });
        connect(link, &NmeaSerialPort::signalKRNewPortName, this,
                [this](bool output, uchar port, const QString &name) { applyPortName(config, output, port, name); });
        connect(link, &NmeaSerialPort::signalKRNewPortSpeed, this,
                [this](uchar port, uint speed) { applyPortSpeed(config, port, speed); });
    }

    RouterConfig config = RouterConfig::startup();
    QStringList lines;
    int crsErrors = 0;
    int downloads = 0;
};

struct Rig {
    explicit Rig(const SimRouter::Options &options)
        : sim(options)
        , tool(&link)
        , mode(&link, &NmeaSerialPort::signalKRMode)
        , errorCode(&link, &NmeaSerialPort::signalKRErrorsCode)
        , version(&link, &NmeaSerialPort::signalKRVersion)
        , sent(&sim, &SimRouter::lineSent)
    {
    }

    // Connected, and by default with the router's reports heard, so that
    // none of them is taken for part of what is asked next.
    bool connectTool(bool reports = true)
    {
        QString error;
        if (!sim.start(&error)) {
            qWarning("simulator: %s", qPrintable(error));
            return false;
        }
        link.openPort(sim.linkName());
        return QTest::qWaitFor([this] { return link.isEstablished(); }, 4500)
            && (!reports || QTest::qWaitFor([this] { return errorCode.count() > 0; }, 1000));
    }

    // The lines of one download, as the tool heard them.
    QStringList download()
    {
        const int before = tool.downloads;
        tool.lines.clear();
        link.sendCommand(downloadRequest);
        if (!QTest::qWaitFor([&] { return tool.downloads > before; }, 3000))
            return QStringList();
        return tool.lines;
    }

    SimRouter sim;
    NmeaSerialPort link;
    ToolSide tool;
    QSignalSpy mode;
    QSignalSpy errorCode;
    QSignalSpy version;
    QSignalSpy sent;
};

// A configuration that uses what the ship installation leaves alone.
RouterConfig edgeConfiguration()
{
    RouterConfig config = RouterConfig::startup();
    config.table.setEntry(31, QStringLiteral("TXT"));
    config.table.setEntry(4, QString());
    config.inputs[11].name = QStringLiteral("SPARE");
    config.outputs[6].name = QStringLiteral("BRIDGE");
    config.outputs[0].speed = 2400;
    config.outputs[7].speed = 57600;
    ChannelRule &last = config.outputs[11].rules[11];
    last.mainInput = 9;
    last.reserveInput = 3;
    last.setFlagsByte(0x5B);
    last.header = QStringLiteral("II");
    last.filterMask = 1u << 31;
    return config;
}

QStringList sorted(QStringList lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

class TstSim : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void download_data();
    void download();
    void downloadOrderVaries();
    void downloadOverFaultyLine_data();
    void downloadOverFaultyLine();
    void reportsAndVersion_data();
    void reportsAndVersion();
    void unconnectedRouterAnswersNothing_data();
    void unconnectedRouterAnswersNothing();
    void burstWaitsForRoom();
    void shipInstallationKeepsInvariants();
};

void TstSim::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TstSim::download_data()
{
    QTest::addColumn<RouterConfig>("served");
    QTest::addColumn<bool>("setWhileRunning");
    QTest::addColumn<RouterConfig>("expected");
    QTest::addColumn<int>("lineCount");

    QTest::newRow("ship installation") << shipInstallation() << false << shipInstallation() << downloadLines;
    QTest::newRow("start-up rules: all empty, no names")
        << RouterConfig::startup() << false << RouterConfig::startup() << downloadLines;
    QTest::newRow("caller's rules: entry 31, port 11 channel 11, odd speeds")
        << edgeConfiguration() << false << edgeConfiguration() << downloadLines;
    QTest::newRow("caller's rules set on a running router")
        << edgeConfiguration() << true << edgeConfiguration() << downloadLines;

    RouterConfig badSpeed = shipInstallation();
    badSpeed.outputs[2].speed = 300;
    RouterConfig badSpeedHeard = badSpeed;
    badSpeedHeard.outputs[2].speed = 4800;
    QTest::newRow("no speed sentence for a speed that is none of the seven")
        << badSpeed << false << badSpeedHeard << downloadLines - 1;
}

void TstSim::download()
{
    QFETCH(RouterConfig, served);
    QFETCH(bool, setWhileRunning);
    QFETCH(RouterConfig, expected);
    QFETCH(int, lineCount);

    Rig rig(simOptions(setWhileRunning ? shipInstallation() : served));
    QVERIFY(rig.connectTool());
    if (setWhileRunning)
        rig.sim.setConfiguration(served);
    QCOMPARE(rig.sim.configuration(), served);

    const QStringList lines = rig.download();
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.last(), downloadEnd);
    for (const QString &line : lines.mid(0, lines.size() - 1))
        QVERIFY2(checkCrs(line), qPrintable(line));
    QCOMPARE(rig.tool.crsErrors, 0);
    QCOMPARE(rig.tool.config, expected);
    // The transfer-mode letter of the full upload.
    for (const QString &line : lines) {
        if (line.startsWith(QLatin1String("$KRRUL,")) || line.startsWith(QLatin1String("$KRFLT,"))
            || line.startsWith(QLatin1String("$KRHDC,")))
            QVERIFY2(line.section(QLatin1Char(','), 2, 2) == QLatin1String("B"), qPrintable(line));
    }
}

void TstSim::downloadOrderVaries()
{
    Rig rig(simOptions());
    QVERIFY(rig.connectTool());
    const QStringList first = rig.download();
    const QStringList second = rig.download();

    QCOMPARE(first.size(), downloadLines);
    QCOMPARE(second.size(), downloadLines);
    QCOMPARE(first.last(), downloadEnd);
    QCOMPARE(second.last(), downloadEnd);
    QVERIFY(first != second);
    const QStringList lines = sorted(first);
    QCOMPARE(sorted(second), lines);
    QVERIFY(std::adjacent_find(lines.begin(), lines.end()) == lines.end());
    QCOMPARE(rig.tool.config, shipInstallation());
}

void TstSim::downloadOverFaultyLine_data()
{
    QTest::addColumn<bool>("wrongChecksums");
    QTest::addColumn<bool>("noise");
    QTest::addColumn<int>("crsErrors");
    QTest::addColumn<RouterConfig>("expected");

    QTest::newRow("wrong checksums: every sentence dropped, the closing line still heard")
        << true << false << downloadLines - 1 << RouterConfig::startup();
    QTest::newRow("noise between the lines: every sentence lands")
        << false << true << 0 << shipInstallation();
}

void TstSim::downloadOverFaultyLine()
{
    QFETCH(bool, wrongChecksums);
    QFETCH(bool, noise);
    QFETCH(int, crsErrors);
    QFETCH(RouterConfig, expected);

    Rig rig(simOptions());
    QVERIFY(rig.connectTool());
    rig.sim.setWrongChecksums(wrongChecksums);
    rig.sim.setNoise(noise);

    const QStringList lines = rig.download();
    QCOMPARE(lines.size(), downloadLines);
    QCOMPARE(lines.last(), downloadEnd);
    QCOMPARE(rig.tool.crsErrors, crsErrors);
    QCOMPARE(rig.tool.config, expected);
}

void TstSim::reportsAndVersion_data()
{
    QTest::addColumn<uint>("major");
    QTest::addColumn<uint>("minor");
    QTest::addColumn<QString>("mode"); // empty: left as it is
    QTest::addColumn<uint>("code");
    QTest::addColumn<uint>("fault");
    QTest::addColumn<bool>("silent");
    QTest::addColumn<QString>("reportedMode");
    QTest::addColumn<QStringList>("reports");

    QTest::newRow("defaults: 4.1, NORM, no error")
        << 4u << 1u << QString() << 0u << 0u << false << QStringLiteral("NORM")
        << QStringList{finishSentence("$KRMOD,NORM"), finishSentence("$KRERR,0000,00")};
    QTest::newRow("3.12, service mode, error 00A3 fault 05")
        << 3u << 12u << QStringLiteral("Serv2") << 0xA3u << 5u << false << QStringLiteral("Serv2")
        << QStringList{finishSentence("$KRMOD,Serv2"), finishSentence("$KRERR,00A3,05")};
    QTest::newRow("eight-letter mode, largest code and fault in upper-case digits")
        << 10u << 0u << QStringLiteral("ABCDEFGH") << 0xBEEFu << 0xFFu << false << QStringLiteral("ABCDEFGH")
        << QStringList{finishSentence("$KRMOD,ABCDEFGH"), finishSentence("$KRERR,BEEF,FF")};
    QTest::newRow("mode with a space refused: NORM stays")
        << 4u << 1u << QStringLiteral("SER V") << 0u << 0u << false << QStringLiteral("NORM")
        << QStringList{finishSentence("$KRMOD,NORM"), finishSentence("$KRERR,0000,00")};
    QTest::newRow("mode of nine letters refused")
        << 4u << 1u << QStringLiteral("ABCDEFGHI") << 0u << 0u << false << QStringLiteral("NORM")
        << QStringList{finishSentence("$KRMOD,NORM"), finishSentence("$KRERR,0000,00")};
    QTest::newRow("silent after connect: no reports, no version")
        << 4u << 1u << QString() << 0u << 0u << true << QString() << QStringList();
}

void TstSim::reportsAndVersion()
{
    QFETCH(uint, major);
    QFETCH(uint, minor);
    QFETCH(QString, mode);
    QFETCH(uint, code);
    QFETCH(uint, fault);
    QFETCH(bool, silent);
    QFETCH(QString, reportedMode);
    QFETCH(QStringList, reports);

    Rig rig(simOptions());
    rig.sim.setFirmware({major, minor});
    if (!mode.isEmpty())
        QCOMPARE(rig.sim.setMode(mode), mode == reportedMode);
    rig.sim.setErrorCode({quint16(code), quint8(fault)});
    rig.sim.setSilentAfterConnect(silent);
    QVERIFY(rig.connectTool(false));

    // Unasked, right behind the answer that connected the tool, which has
    // sent nothing but its two connect requests.
    QTest::qWait(100);
    QStringList sent;
    for (const QList<QVariant> &args : qAsConst(rig.sent))
        sent << args.at(0).toString();
    const int connected = sent.lastIndexOf(finishSentence("$KRCNU,0"));
    QVERIFY(connected >= 0);
    QCOMPARE(sent.mid(connected + 1), reports);
    QCOMPARE(rig.sim.receivedLines().count(), 2);
    if (reports.isEmpty()) {
        QCOMPARE(rig.mode.count(), 0);
        QCOMPARE(rig.errorCode.count(), 0);
    } else {
        QCOMPARE(rig.mode.count(), 1);
        QCOMPARE(rig.mode.at(0).at(0).toString(), reportedMode);
        QCOMPARE(rig.errorCode.count(), 1);
        QCOMPARE(rig.errorCode.at(0), (QList<QVariant>{code, fault}));
    }

    rig.link.sendCommand(versionRequest);
    if (silent) {
        QTest::qWait(300);
        QCOMPARE(rig.version.count(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(rig.version.count(), 1, 1000);
        QCOMPARE(rig.version.at(0), (QList<QVariant>{major, minor}));
    }
}

void TstSim::unconnectedRouterAnswersNothing_data()
{
    QTest::addColumn<QStringList>("handshake");
    QTest::addColumn<QString>("request");

    const QString connect = QStringLiteral("$KRCNT\r\n");
    QTest::newRow("download while idle") << QStringList() << downloadRequest;
    QTest::newRow("version while idle") << QStringList() << versionRequest;
    QTest::newRow("download while switching to 115200") << QStringList{connect} << downloadRequest;
    QTest::newRow("version while switching to 115200") << QStringList{connect} << versionRequest;
    QTest::newRow("download after disconnect")
        << QStringList{connect, connect, QStringLiteral("$KRDCN\r\n")} << downloadRequest;
}

void TstSim::unconnectedRouterAnswersNothing()
{
    QFETCH(QStringList, handshake);
    QFETCH(QString, request);

    Sim::Router router(38400, 0, shipInstallation());
    for (const QString &line : handshake)
        router.hear(line);
    QVERIFY(!router.isConnected());
    QCOMPARE(router.hear(request), QStringList());
}

void TstSim::burstWaitsForRoom()
{
    // Far more than a pseudo-terminal holds, to a tool that is not reading yet.
    QByteArray burst(300 * 1024, '\0');
    for (int i = 0; i < burst.size(); ++i)
        burst[i] = char(i % 251);

    SimRouter sim(simOptions());
    QVERIFY(sim.start());
    const int tool = ::open(QFile::encodeName(sim.devicePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(tool >= 0);
    sim.sendRaw(burst);
    sim.sendRaw(downloadEnd.toLatin1());

    const QByteArray expected = burst + downloadEnd.toLatin1();
    QByteArray heard;
    char chunk[4096];
    const bool whole = QTest::qWaitFor(
        [&] {
            ssize_t n;
            while ((n = ::read(tool, chunk, sizeof chunk)) > 0)
                heard.append(chunk, int(n));
            return heard.size() >= expected.size();
        },
        5000);
    ::close(tool);
    QVERIFY2(whole, qPrintable(QStringLiteral("%1 of %2 bytes").arg(heard.size()).arg(expected.size())));
    QVERIFY(heard == expected);
}

void TstSim::shipInstallationKeepsInvariants()
{
    const RouterConfig ship = shipInstallation();
    int routes = 0;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        const OutputPort &output = ship.outputs[port];
        QVERIFY(Kl9::speedIndex(output.speed) >= 0);
        QCOMPARE(output.name, sanitizedPortName(output.name));
        QCOMPARE(ship.inputs[port].name, sanitizedPortName(ship.inputs[port].name));
        QSet<uchar> inputs;
        for (const ChannelRule &rule : output.rules) {
            for (const uchar input : {rule.mainInput, rule.reserveInput}) {
                if (input == Kl9::NoInput)
                    continue;
                QVERIFY2(!inputs.contains(input), qPrintable(QStringLiteral("output %1 input %2").arg(port).arg(input)));
                inputs << input;
            }
            if (rule.isEmpty()) {
                ChannelRule cleared;
                cleared.clear();
                QCOMPARE(rule, cleared);
                continue;
            }
            ++routes;
            QVERIFY(rule.mainInput != Kl9::NoInput);
            QCOMPARE(rule.headerEnabled, Kl9::isTalkerHeader(rule.header));
            QVERIFY(rule.headerEnabled || rule.header.isEmpty());
            QCOMPARE(rule.filterMask & ~ship.table.validMask, 0u);
            // Every list names something: a misspelt formatter would leave it empty.
            QCOMPARE(rule.filterEnabled, rule.filterMask != 0);
        }
    }
    QVERIFY(routes > 24);
    for (int index = 0; index < Kl9::TableSize; ++index) {
        QCOMPARE(ship.table.inUse(index), Kl9::isFormatter(ship.table.entries[index]));
        if (!ship.table.inUse(index))
            QVERIFY(ship.table.entries[index].isEmpty());
    }
    const SentenceTable defaults = SentenceTable::defaults();
    for (int index = 0; index < Kl9::TableSize; ++index) {
        if (defaults.inUse(index))
            QCOMPARE(ship.table.entries[index], defaults.entries[index]);
    }
}

QTEST_MAIN(TstSim)
#include "tst_sim.moc"
