// The router simulator as the tool sees it: its link engine on the far end
// of a pseudo-terminal asks for the rules download and the firmware version,
// hears the mode and error code the router reports on its own, and applies
// the download to a model as the main window does; it edits, uploads and
// stores rules, which the router keeps in working memory, in its stored
// configuration and in a rules file.
#include "model/builders.h"
#include "protocol/checksum.h"
#include "model/configreceiver.h"
#include "protocol/nmeaserialport.h"
#include "randomconfig.h"
#include "sim/router.h"
#include "model/routerconfig.h"
#include "model/rulesfile.h"
#include "sim/shipconfig.h"
#include "simlinkrig.h"
#include "sim/simrouter.h"

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

// addColumn() and QFETCH carry values in a QVariant, which needs the type declared to Qt's
// meta-type system.
Q_DECLARE_METATYPE(RouterConfig)

namespace {

// These lines travel whole, line ending included, and without a checksum. Sentences with fields
// get theirs from finishSentence() or the builders.
const QString downloadRequest = QStringLiteral("$KRRLD\r\n");
const QString downloadEnd = QStringLiteral("$KRWBL\r\n");
const QString versionRequest = QStringLiteral("$KRVER\r\n");
const QString connectRequest = QStringLiteral("$KRCNT\r\n");
const QString keepAlive = QStringLiteral("$KRCNC\r\n");
const QString storeRequest = QStringLiteral("$KRSVR\r\n");
const QString disconnectRequest = QStringLiteral("$KRDCN\r\n");
const QString storedAnswer = QStringLiteral("$KRSRO\r\n");
const QString notStoredAnswer = QStringLiteral("$KRSRE\r\n");
// Per output port rules, two filter mask halves, headers and speed; four
// sentence table and four port name sentences; the closing line.
const int downloadLines = 12 * 5 + 4 + 4 + 1;

SimRouter::Options simOptions(const RouterConfig &configuration = shipInstallation())
{
    SimRouter::Options options = SimLinkRig::options();
    options.configuration = configuration;
    return options;
}

// The tool's side: every router line heard, and the configuration signals
// applied to a start-up model.
class ToolSide : public QObject
{
public:
    // The raw lines and the parsed signals are recorded side by side: a sentence with a wrong
    // checksum still adds to lines and raises crsErrors, but does not reach config.
    explicit ToolSide(NmeaSerialPort *link)
    {
        connect(link, &NmeaSerialPort::signalKRNMEA_receive, this, [this](const QString &line) { lines << line; });
        connect(link, &NmeaSerialPort::signalCommandCRSError, this, [this] { ++crsErrors; });
        connect(link, &NmeaSerialPort::signalKRUpdateKRData, this, [this] { ++downloads; });
        receiveDownload(*link, config, tally, *this);
    }

    // Starts from the start-up rules and is not reset between downloads; a test that needs a fresh
    // reading assigns startup() again.
    RouterConfig config = RouterConfig::startup();
    DownloadTally tally;
    QStringList lines;
    int crsErrors = 0;
    int downloads = 0;
};

// The base class owns link and sim, so both exist before the spies attach to them and outlive the
// spies. As the spies are there before connectTool(), sent also holds the handshake answers.
struct Rig : SimLinkRig {
    explicit Rig(const SimRouter::Options &options)
        : SimLinkRig(options)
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
        // The error code is the later of the two reports, after the mode, so waiting for it covers
        // both.
        return SimLinkRig::connectTool()
            && (!reports || QTest::qWaitFor([this] { return errorCode.count() > 0; }, 1000));
    }

    // Sentences through the tool's pacing, until the router has heard them
    // all; the keep-alive may come in between.
    bool send(const QStringList &sentences)
    {
        // Only lines of this batch may count towards the number awaited below.
        sim.clearReceived();
        for (const QString &sentence : sentences)
            link.sendCommand(sentence);
        // The limit grows with the batch: 80 upload sentences get 80 send periods plus two
        // seconds.
        return QTest::qWaitFor([&] { return heard().size() >= sentences.size(); },
                               sentences.size() * NmeaSerialPort::SendPeriodMs + 2000);
    }
    QStringList heard() const
    {
        QStringList lines = sim.receivedLines();
        lines.removeAll(keepAlive);
        return lines;
    }
    // What the router said from sent.at(from) on, keep-alive answers aside.
    QStringList answersFrom(int from) const
    {
        // The spy is not cleared in between; callers note sent.count() before they ask and pass it
        // here as the start index.
        QStringList lines;
        for (int i = from; i < sent.count(); ++i)
            lines << sent.at(i).at(0).toString();
        lines.removeAll(keepAlive);
        return lines;
    }

    // Gone and back: the tool saying good-bye with "$KRDCN\r\n", or the
    // adapter pulled, which the router cannot tell from a tool gone quiet.
    bool reconnect(bool pulled)
    {
        // Stopping the simulator leaves the rules in its working memory, which the "adapter
        // pulled" row of storeAndDisconnect() relies on.
        if (pulled) {
            sim.stop();
            link.closePort();
        } else {
            // The spy is set up before the command is given, and the port stays open until the
            // signal comes, since closing it sooner could cut off a request still waiting for its
            // turn.
            QSignalSpy gone(&link, &NmeaSerialPort::signalKRSendDisconnect);
            link.sendCommand(disconnectRequest);
            if (!gone.wait(1000))
                return false;
            link.closePort();
            // The router has to have acted on the request before the next connection, or the rules
            // it falls back to might not be in place yet.
            if (!QTest::qWaitFor([this] { return !sim.isConnected(); }, 1000))
                return false;
        }
        // connectTool() waits for an error code count above zero; the report from the former
        // connection would satisfy it at once.
        errorCode.clear();
        return connectTool();
    }

    // The lines of one download, as the tool heard them; a keep-alive
    // answer may come in between.
    QStringList download()
    {
        // downloads keeps counting over the life of the rig, so a finished download shows as a
        // rise above this value.
        const int before = tool.downloads;
        tool.lines.clear();
        link.sendCommand(downloadRequest);
        // On a timeout the caller gets an empty list. Callers check the size before they use
        // last(), which must not be called on an empty list.
        if (!QTest::qWaitFor([&] { return tool.downloads > before; }, 3000))
            return QStringList();
        QStringList lines = tool.lines;
        lines.removeAll(keepAlive);
        return lines;
    }

    ToolSide tool;
    QSignalSpy mode;
    QSignalSpy errorCode;
    QSignalSpy version;
    QSignalSpy sent;
};

// A configuration that uses what the ship installation leaves alone.
RouterConfig edgeConfiguration()
{
    // Ports, channels and table entries count from 0, so 11 is the last port and channel and 31
    // the last entry. Bit 31 of the filter mask is 0x80000000, the one a signed conversion would
    // spoil.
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

// The ship installation with the AIS port at 9600 and the conning
// display's channel 2 fed from the AIS input, black list on, smart function GPS.
RouterConfig editedShip()
{
    RouterConfig config = shipInstallation();
    config.outputs[4].speed = 9600;
    ChannelRule &rule = config.outputs[3].rules[2];
    rule.mainInput = 4;
    rule.reserveInput = Kl9::NoInput;
    rule.setFlagsByte(0x16);
    return config;
}

QStringList editedShipSentences()
{
    // Has to carry the very changes editedShip() makes, a speed on output 4 and a rule on output
    // 3, because tests send these and then expect that configuration.
    const RouterConfig config = editedShip();
    return {buildSpdSentence(4, 9600), buildRulSentence(config, 3, false)};
}

// Adds one to the two hex digits behind the star, wrapping within a byte: "*2B" becomes "*2C",
// "*0F" becomes "*10" and "*FF" becomes "*00". The result always differs from the right value and
// is still two digits long. The sentence must contain a star.
QString withWrongChecksum(const QString &sentence)
{
    const int star = sentence.indexOf(QLatin1Char('*'));
    const uint crs = sentence.mid(star + 1, 2).toUInt(nullptr, 16);
    return sentence.left(star + 1) + QString::number((crs + 1) & 0xFF, 16).toUpper().rightJustified(2, QLatin1Char('0'))
        + QLatin1String("\r\n");
}

// A file that is not there reads as no bytes, just like an empty one; where the difference
// matters, the caller asks QFileInfo::exists() too.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// An encoding that fails comes back empty, which rulesFileAtStart_data() checks for before it
// builds its rows.
QByteArray encoded(const RouterConfig &config)
{
    bool ok = false;
    const QByteArray bytes = encodeRulesFile(config, &ok);
    return ok ? bytes : QByteArray();
}

// Takes a copy, so the caller's list keeps the order in which the lines were heard.
QStringList sorted(QStringList lines)
{
    std::sort(lines.begin(), lines.end());
    return lines;
}

} // namespace

// Most tests build a Rig, the tool's link and a SimRouter joined by a pseudo-terminal, and compare
// three things: what the router holds, what it said and what the tool made of it. Tests of the
// protocol state alone call Sim::Router::hear() directly and need no port or waiting. The last
// pseudo-terminal tests open the device themselves to control reading and writing. Every row makes
// its own router, so none depends on another.
class tst_Sim : public QObject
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
    void edit_data();
    void edit();
    void malformedEditChangesNothing_data();
    void malformedEditChangesNothing();
    void upload();
    void storeAndDisconnect_data();
    void storeAndDisconnect();
    void rulesFileAtStart_data();
    void rulesFileAtStart();
    void rulesFileStore_data();
    void rulesFileStore();
    void burstWaitsForRoom();
    void heardLinesAreBounded();
    void shipInstallationKeepsInvariants();
};

// Objects given to deleteLater() are normally freed when control returns to the event loop;
// sending the events here frees them before the next test starts.
void tst_Sim::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_Sim::download_data()
{
    QTest::addColumn<RouterConfig>("served");
    QTest::addColumn<bool>("setWhileRunning");
    QTest::addColumn<RouterConfig>("expected");
    QTest::addColumn<int>("lineCount");
    QTest::addColumn<QString>("missing");

    // downloadLines is 69: five sentences for each of 12 outputs make 60, then four of the table,
    // four of names and the closing line.
    QTest::newRow("ship installation") << shipInstallation() << false << shipInstallation() << downloadLines
                                       << QString();
    QTest::newRow("start-up rules: all empty, no names")
        << RouterConfig::startup() << false << RouterConfig::startup() << downloadLines << QString();
    QTest::newRow("caller's rules: entry 31, port 11 channel 11, odd speeds")
        << edgeConfiguration() << false << edgeConfiguration() << downloadLines << QString();
    QTest::newRow("caller's rules set on a running router")
        << edgeConfiguration() << true << edgeConfiguration() << downloadLines << QString();

    // The router keeps 300 baud but sends no speed sentence for it, so 68 lines arrive. The tool's
    // model stays at its start-up speed for that port, 4800, and the tally names the sentence that
    // did not come.
    RouterConfig badSpeed = shipInstallation();
    badSpeed.outputs[2].speed = 300;
    RouterConfig badSpeedHeard = badSpeed;
    badSpeedHeard.outputs[2].speed = 4800;
    QTest::newRow("no speed sentence for a speed that is none of the seven")
        << badSpeed << false << badSpeedHeard << downloadLines - 1 << "$KRSPD (output port 2)";
}

void tst_Sim::download()
{
    QFETCH(RouterConfig, served);
    QFETCH(bool, setWhileRunning);
    QFETCH(RouterConfig, expected);
    QFETCH(int, lineCount);
    QFETCH(QString, missing);

    // For the running case the router starts with other rules, so a download that ignored
    // setConfiguration() would show the ship's.
    Rig rig(simOptions(setWhileRunning ? shipInstallation() : served));
    QVERIFY(rig.connectTool());
    if (setWhileRunning)
        rig.sim.setConfiguration(served);
    QCOMPARE(rig.sim.configuration(), served);

    const QStringList lines = rig.download();
    QCOMPARE(lines.size(), lineCount);
    QCOMPARE(lines.last(), downloadEnd);
    // The closing line is left out, as it carries no checksum.
    for (const QString &line : lines.mid(0, lines.size() - 1))
        QVERIFY2(checkCrs(line), qPrintable(line));
    QCOMPARE(rig.tool.crsErrors, 0);
    QCOMPARE(rig.tool.config, expected);
    QCOMPARE(rig.tool.tally.missing(), missing);
    // The transfer-mode letter of the full upload.
    for (const QString &line : lines) {
        // Field 0 is the sentence name, field 1 the port and field 2 the letter: "$KRRUL,3,B,..."
        // gives "B". Single edits carry W in the same place.
        if (line.startsWith(QLatin1String("$KRRUL,")) || line.startsWith(QLatin1String("$KRFLT,"))
            || line.startsWith(QLatin1String("$KRHDC,")))
            QVERIFY2(line.section(QLatin1Char(','), 2, 2) == QLatin1String("B"), qPrintable(line));
    }
}

// The order of the sentences may change from one download to the next, but the set may not.
// Sorting both lists takes the order out of the comparison.
void tst_Sim::downloadOrderVaries()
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
    // In a sorted list equal lines stand next to each other, so finding no such pair means that
    // nothing was sent twice. The comparison above would miss a line doubled in both downloads.
    QVERIFY(std::adjacent_find(lines.begin(), lines.end()) == lines.end());
    QCOMPARE(rig.tool.config, shipInstallation());
}

void tst_Sim::downloadOverFaultyLine_data()
{
    QTest::addColumn<bool>("wrongChecksums");
    QTest::addColumn<bool>("noise");
    QTest::addColumn<int>("crsErrors");
    QTest::addColumn<RouterConfig>("expected");

    // 68 errors for 69 lines: the closing line has no checksum that could be wrong, so the tool
    // still learns that the download has ended.
    QTest::newRow("wrong checksums: every sentence dropped, the closing line still heard")
        << true << false << downloadLines - 1 << RouterConfig::startup();
    QTest::newRow("noise between the lines: every sentence lands")
        << false << true << 0 << shipInstallation();
}

void tst_Sim::downloadOverFaultyLine()
{
    QFETCH(bool, wrongChecksums);
    QFETCH(bool, noise);
    QFETCH(int, crsErrors);
    QFETCH(RouterConfig, expected);

    Rig rig(simOptions());
    QVERIFY(rig.connectTool());
    // Switched on only after connecting, because the answers of the handshake and the reports
    // carry checksums as well.
    rig.sim.setWrongChecksums(wrongChecksums);
    rig.sim.setNoise(noise);

    const QStringList lines = rig.download();
    // The number of lines is the same in both rows: the tool reports a sentence with a wrong
    // checksum as a line too, and noise does not add any.
    QCOMPARE(lines.size(), downloadLines);
    QCOMPARE(lines.last(), downloadEnd);
    QCOMPARE(rig.tool.crsErrors, crsErrors);
    QCOMPARE(rig.tool.config, expected);
}

void tst_Sim::reportsAndVersion_data()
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
    // The code is written with four hex digits and the fault with two, padded with zeros: 0xA3
    // gives "00A3" and 5 gives "05". The minor version is a whole number, so 12 is not 1 and 2.
    QTest::newRow("3.12, service mode, error 00A3 fault 05")
        << 3u << 12u << QStringLiteral("Serv2") << 0xA3u << 5u << false << QStringLiteral("Serv2")
        << QStringList{finishSentence("$KRMOD,Serv2"), finishSentence("$KRERR,00A3,05")};
    // Eight letters are the longest mode taken; the row with nine below is refused.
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

void tst_Sim::reportsAndVersion()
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
    // setMode() tells whether it took the mode. For "SER V" the reported mode is NORM, so the
    // comparison expects false.
    if (!mode.isEmpty())
        QCOMPARE(rig.sim.setMode(mode), mode == reportedMode);
    rig.sim.setErrorCode({quint16(code), quint8(fault)});
    rig.sim.setSilentAfterConnect(silent);
    // Does not wait for the reports, since a silent router sends none and the wait would fail.
    QVERIFY(rig.connectTool(false));

    // Unasked, right behind the answer that connected the tool, which has
    // sent nothing but its two connect requests.
    QTest::qWait(100);
    QStringList sent;
    for (const QList<QVariant> &args : qAsConst(rig.sent))
        sent << args.at(0).toString();
    // All up to this answer belongs to the handshake. What follows it must be exactly the reports,
    // in order and with nothing between them.
    const int connected = sent.lastIndexOf(finishSentence("$KRCNU,0"));
    QVERIFY(connected >= 0);
    QCOMPARE(sent.mid(connected + 1), reports);
    // Counted without filtering, so not even a keep-alive has come from the tool by now; the
    // reports cannot be an answer to one.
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
    // That nothing comes can only be shown by letting time pass. When an answer is due, polling
    // ends as soon as it is there.
    if (silent) {
        QTest::qWait(300);
        QCOMPARE(rig.version.count(), 0);
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(rig.version.count(), 1, 1000);
        QCOMPARE(rig.version.at(0), (QList<QVariant>{major, minor}));
    }
}

// The handshake column puts the router into a state: no request leaves it idle, one makes it
// switch speed, a second connects it, and the disconnect request ends that again.
void tst_Sim::unconnectedRouterAnswersNothing_data()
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
    QTest::newRow("store while idle") << QStringList() << storeRequest;
    QTest::newRow("store while switching to 115200") << QStringList{connect} << storeRequest;
}

void tst_Sim::unconnectedRouterAnswersNothing()
{
    QFETCH(QStringList, handshake);
    QFETCH(QString, request);

    // Starts at 38400, below the final speed, so the first connect request leads to the switch and
    // not yet to a connection.
    Sim::Router router(38400, 0, shipInstallation());
    for (const QString &line : handshake)
        router.hear(line);
    QVERIFY(!router.isConnected());
    QCOMPARE(router.hear(request), QStringList());
}

// Each row changes a copy of the ship's rules, builds the sentences from that copy and expects the
// router to end up with it. A change the sentences do not carry would therefore show as a
// difference.
void tst_Sim::edit_data()
{
    QTest::addColumn<QStringList>("sentences");
    QTest::addColumn<RouterConfig>("expected");

    const RouterConfig ship = shipInstallation();
    RouterConfig rules = ship;
    rules.outputs[3].rules[2] = editedShip().outputs[3].rules[2];
    QTest::newRow("RUL W: a channel fed from another input, options changed")
        << QStringList{buildRulSentence(rules, 3, false)} << rules;

    RouterConfig speed = ship;
    speed.outputs[4].speed = 9600;
    QTest::newRow("SPD: a port speed") << QStringList{buildSpdSentence(4, 9600)} << speed;

    // One mask sentence holds six channels. Channels 0 and 5 are the ends of the first and 6 and
    // 11 the ends of the second, so a slip by one channel shows; the values take in no bits, all
    // bits and both outer bits.
    RouterConfig masks = ship;
    masks.outputs[11].rules[0].filterMask = 0;
    masks.outputs[11].rules[5].filterMask = 0x12345678;
    masks.outputs[11].rules[6].filterMask = 0x80000001;
    masks.outputs[11].rules[11].filterMask = 0xFFFFFFFF;
    QTest::newRow("FLT W from channels 0 and 6: output 11's masks")
        << QStringList{buildFltSentence(masks, 11, 0, false), buildFltSentence(masks, 11, 6, false)} << masks;

    RouterConfig header = ship;
    header.outputs[5].rules[0].header = QStringLiteral("GN");
    QTest::newRow("HDC W: a header replaced") << QStringList{buildHdcSentence(header, 5, false)} << header;

    // Two sentences are needed: the rule sentence carries the switch and the header sentence the
    // two letters.
    RouterConfig headerOn = ship;
    headerOn.outputs[3].rules[1].headerEnabled = true;
    headerOn.outputs[3].rules[1].header = QStringLiteral("HC");
    QTest::newRow("RUL then HDC: a header switched on")
        << QStringList{buildRulSentence(headerOn, 3, false), buildHdcSentence(headerOn, 3, false)} << headerOn;

    // Off, the header goes out as an empty field, and that is what stays.
    RouterConfig headerOff = ship;
    headerOff.outputs[5].rules[1].headerEnabled = false;
    headerOff.outputs[5].rules[1].header.clear();
    QTest::newRow("RUL then HDC: a header switched off")
        << QStringList{buildRulSentence(headerOff, 5, false), buildHdcSentence(headerOff, 5, false)} << headerOff;

    // A table sentence carries eight entries from its start index, so entries 3, 19 and 31 are
    // reached by those from 0, 16 and 24.
    RouterConfig table = ship;
    table.table.setEntry(3, QString());
    table.table.setEntry(19, QStringLiteral("GSV"));
    table.table.setEntry(31, QStringLiteral("TXT"));
    QTest::newRow("FLS 0, 16 and 24: an entry unused, two new")
        << QStringList{buildFlsSentence(table.table, 0), buildFlsSentence(table.table, 16),
                       buildFlsSentence(table.table, 24)}
        << table;

    // A name sentence carries six ports from 0 or 6: output 7 is in O6, input 0 in I0 and input 9
    // in I6.
    RouterConfig names = ship;
    names.outputs[7].name = QStringLiteral("Spare 7");
    names.inputs[0].name.clear();
    names.inputs[9].name = QStringLiteral("wx-STA");
    QTest::newRow("PNM O6, I0 and I6: names set, cleared, in either case")
        << QStringList{buildPnmSentence(names, true, 6), buildPnmSentence(names, false, 0),
                       buildPnmSentence(names, false, 6)}
        << names;

    QTest::newRow("WBL: the end of an upload group changes nothing") << QStringList{downloadEnd} << ship;
}

void tst_Sim::edit()
{
    QFETCH(QStringList, sentences);
    QFETCH(RouterConfig, expected);

    Rig rig(simOptions());
    QVERIFY(rig.connectTool());
    const int said = rig.sent.count();
    QVERIFY(rig.send(sentences));

    // Equal lists mean that every sentence arrived once, unaltered and in the order given.
    QCOMPARE(rig.heard(), sentences);
    QCOMPARE(rig.sim.configuration(), expected);
    // The router takes an edit without a word; the tool has to read the rules back to see it.
    QCOMPARE(rig.answersFrom(said), QStringList());
    // Edits reach working memory alone. The stored rules stay as they were until a store request.
    QCOMPARE(rig.sim.storedConfiguration(), shipInstallation());
    QCOMPARE(rig.download().size(), downloadLines);
    QCOMPARE(rig.tool.config, expected);
}

void tst_Sim::malformedEditChangesNothing_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("lands");

    const QString rules = buildRulSentence(editedShip(), 3, false);
    // From "$KRRUL,3,W,groups*hh" this keeps the groups: the fourth field onward, cut at the star.
    // Valid groups can then be put behind a wrong port or letter.
    const QString groups = rules.section(QLatin1Char(','), 3).section(QLatin1Char('*'), 0, 0);
    // Six masks of eight hex digits each.
    const QString zeros(48, QLatin1Char('0'));
    // Adds a correct checksum, so that a row is refused for its contents and not for its checksum.
    const auto sentence = [](const char *text) { return finishSentence(QLatin1String(text)); };

    // The counterpart to all the other rows: it shows that the rule sentence they are derived from
    // is accepted when left alone.
    QTest::newRow("the tool's own sentence lands") << true << rules << true;
    QTest::newRow("no tool connected") << false << rules << false;
    QTest::newRow("wrong checksum") << true << withWrongChecksum(rules) << false;
    QTest::newRow("no checksum") << true << rules.left(rules.indexOf(QLatin1Char('*'))) + QLatin1String("\r\n")
                                 << false;
    QTest::newRow("rules: two groups only") << true << sentence("$KRRUL,3,W,F4000416") << false;
    QTest::newRow("rules: a digit that is no hex digit")
        << true << finishSentence(QLatin1String("$KRRUL,3,W,G") + groups.mid(1)) << false;
    QTest::newRow("rules: output 12") << true << finishSentence(QLatin1String("$KRRUL,12,W,") + groups) << false;
    // 259 is 256 + 3, so a port number cut to 8 bits would pass as output 3 and change a real
    // port.
    QTest::newRow("rules: output 259, which is 3 in 8 bits")
        << true << finishSentence(QLatin1String("$KRRUL,259,W,") + groups) << false;
    QTest::newRow("rules: transfer letter X") << true << finishSentence(QLatin1String("$KRRUL,3,X,") + groups) << false;
    QTest::newRow("masks: from channel 3") << true << finishSentence(QLatin1String("$KRFLT,3,W,3,") + zeros) << false;
    QTest::newRow("masks: one digit short")
        << true << finishSentence(QLatin1String("$KRFLT,3,W,0,") + zeros.mid(1)) << false;
    QTest::newRow("headers: three letters") << true << sentence("$KRHDC,5,W,GPS,,,,,,,,,,,") << false;
    QTest::newRow("headers: lower case") << true << sentence("$KRHDC,5,W,gp,,,,,,,,,,,") << false;
    // Twelve headers need eleven commas between them, even when most are empty; here there are
    // ten.
    QTest::newRow("headers: eleven fields") << true << sentence("$KRHDC,5,W,GN,,,,,,,,,,") << false;
    QTest::newRow("speed: 300 baud") << true << sentence("$KRSPD,4,300") << false;
    QTest::newRow("speed: no port") << true << sentence("$KRSPD,38400") << false;
    QTest::newRow("table: from entry 4") << true << sentence("$KRFLS,4,GSV,,,,,,,") << false;
    QTest::newRow("table: two letters") << true << sentence("$KRFLS,8,GS,,,,,,,") << false;
    QTest::newRow("table: seven fields") << true << sentence("$KRFLS,8,GSV,,,,,,") << false;
    QTest::newRow("names: kind X") << true << sentence("$KRPNM,X,0,A,B,C,D,E,F") << false;
    QTest::newRow("names: from port 3") << true << sentence("$KRPNM,O,3,A,B,C,D,E,F") << false;
    QTest::newRow("names: five") << true << sentence("$KRPNM,O,0,A,B,C,D,E") << false;
}

void tst_Sim::malformedEditChangesNothing()
{
    QFETCH(bool, connected);
    QFETCH(QString, sentence);
    QFETCH(bool, lands);

    RouterConfig expected = shipInstallation();
    // A router already at its final speed connects on the first request, with no speed switch
    // before it.
    Sim::Router router(Sim::Router::FinalSpeed, 0, expected);
    if (connected)
        router.hear(connectRequest);
    QCOMPARE(router.isConnected(), connected);
    // The sentence carries rules only, so the speed that editedShip() also changes is not expected
    // here.
    if (lands)
        expected.outputs[3].rules[2] = editedShip().outputs[3].rules[2];

    // A refused sentence gets no answer, and neither does one that lands; the configuration alone
    // tells them apart.
    QCOMPARE(router.hear(sentence), QStringList());
    QCOMPARE(router.configuration(), expected);
}

void tst_Sim::upload()
{
    // A fixed seed gives the same rules on every run, so a failure can be repeated.
    const RouterConfig config = randomConfig(0x4B4C39);
    const QStringList sentences = buildUploadSentences(config);
    // 68 sentences, as many as a download has before its closing line, and 12 closing lines, since
    // an upload goes out in groups.
    QCOMPARE(sentences.size(), 80);
    QCOMPARE(sentences.count(downloadEnd), 12);

    Rig rig(simOptions());
    QVERIFY(rig.connectTool());
    const int said = rig.sent.count();
    QVERIFY(rig.send(sentences));

    QCOMPARE(rig.heard(), sentences);
    QCOMPARE(rig.answersFrom(said), QStringList());
    QCOMPARE(rig.sim.configuration(), config);
    QCOMPARE(rig.download().size(), downloadLines);
    QCOMPARE(rig.tool.config, config);
}

// Covers the two ways a connection ends: after a disconnect request the router goes back to its
// stored rules, while after a pulled adapter it keeps the working ones. The stored rules change
// only when a store succeeds.
void tst_Sim::storeAndDisconnect_data()
{
    QTest::addColumn<bool>("saveFails");
    QTest::addColumn<bool>("store");
    QTest::addColumn<bool>("pulled");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<RouterConfig>("stored");
    QTest::addColumn<RouterConfig>("afterReconnect");

    const RouterConfig ship = shipInstallation();
    const RouterConfig edited = editedShip();
    QTest::newRow("stored, then disconnect: the edits stay")
        << false << true << false << storedAnswer << edited << edited;
    QTest::newRow("store fails, then disconnect: the former rules come back")
        << true << true << false << notStoredAnswer << ship << ship;
    QTest::newRow("not stored, then disconnect: the former rules come back")
        << false << false << false << QString() << ship << ship;
    QTest::newRow("not stored, adapter pulled: the edits stay")
        << false << false << true << QString() << ship << edited;
}

void tst_Sim::storeAndDisconnect()
{
    QFETCH(bool, saveFails);
    QFETCH(bool, store);
    QFETCH(bool, pulled);
    QFETCH(QString, answer);
    QFETCH(RouterConfig, stored);
    QFETCH(RouterConfig, afterReconnect);

    Rig rig(simOptions());
    rig.sim.setSaveFails(saveFails);
    QSignalSpy saved(&rig.link, &NmeaSerialPort::signalKRSaveEepromOk);
    QSignalSpy notSaved(&rig.link, &NmeaSerialPort::signalKRSaveEepromError);
    QVERIFY(rig.connectTool());
    QVERIFY(rig.send(editedShipSentences()));
    if (store) {
        const int said = rig.sent.count();
        rig.link.sendCommand(storeRequest);
        // Waits for either answer, so that a wrong one fails in the comparisons below and not as a
        // timeout.
        QVERIFY(QTest::qWaitFor([&] { return saved.count() + notSaved.count() > 0; }, 1000));
        QCOMPARE(rig.answersFrom(said), QStringList{answer});
    }
    // One signal if the row expects this answer, otherwise none; a row that does not store expects
    // neither.
    QCOMPARE(saved.count(), int(answer == storedAnswer));
    QCOMPARE(notSaved.count(), int(answer == notStoredAnswer));
    QCOMPARE(rig.sim.storedConfiguration(), stored);

    QVERIFY(rig.reconnect(pulled));
    // Cleared so that the rules compared below come from this download alone.
    rig.tool.config = RouterConfig::startup();
    QCOMPARE(rig.download().size(), downloadLines);
    QCOMPARE(rig.tool.config, afterReconnect);
    QCOMPARE(rig.sim.configuration(), afterReconnect);
}

void tst_Sim::rulesFileAtStart_data()
{
    QTest::addColumn<QByteArray>("file"); // null: none there
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<RouterConfig>("served");
    QTest::addColumn<QByteArray>("fileAfter");

    // The router is always given the edge configuration.
    const RouterConfig given = edgeConfiguration();
    // Rules other than the given ones, so that served shows which of the two the router took.
    const RouterConfig inFile = randomConfig(7);
    const QByteArray file = encoded(inFile);
    QVERIFY(!file.isEmpty());

    QTest::newRow("no file: the given rules, written to it")
        << QByteArray() << false << true << given << encoded(given);
    QTest::newRow("a rules file: its rules, not the given ones") << file << false << true << inFile << file;
    QTest::newRow("start from a rules file: its rules") << file << true << true << inFile << file;
    QTest::newRow("start from a rules file that is not there: refused, none written")
        << QByteArray() << true << false << given << QByteArray();
    // Only the first three bytes change; the rest is a valid file, so the refusal rests on its
    // opening bytes. The file must also be left exactly as it was.
    const QByteArray otherFormat = "KRX" + file.mid(3);
    QTest::newRow("another format: refused") << otherFormat << false << false << given << otherFormat;
    const QByteArray cut = file.left(1300);
    QTest::newRow("cut short: refused") << cut << false << false << given << cut;
}

void tst_Sim::rulesFileAtStart()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, readOnly);
    QFETCH(bool, starts);
    QFETCH(RouterConfig, served);
    QFETCH(QByteArray, fileAfter);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("rules.krr"));
    // Null stands for no file at all, which an empty file would not be.
    if (!file.isNull())
        QVERIFY(writeFile(path, file));

    SimRouter::Options options = simOptions(edgeConfiguration());
    options.rulesFile = path;
    options.rulesFileReadOnly = readOnly;
    SimRouter sim(options);
    QString error;
    // start() succeeds, gives no error text and leaves the simulator running, or none of these.
    // When refused, it still holds the given rules.
    QCOMPARE(sim.start(&error), starts);
    QCOMPARE(error.isEmpty(), starts);
    QCOMPARE(sim.isRunning(), starts);
    QCOMPARE(sim.configuration(), served);
    QCOMPARE(sim.storedConfiguration(), served);
    QCOMPARE(QFileInfo::exists(path), !fileAfter.isNull());
    QCOMPARE(fileBytes(path), fileAfter);
}

void tst_Sim::rulesFileStore_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<RouterConfig>("stored");
    QTest::addColumn<RouterConfig>("inFile"); // what a router switched on with the file serves

    const RouterConfig ship = shipInstallation();
    const RouterConfig edited = editedShip();
    QTest::newRow("stored: the file written") << false << true << storedAnswer << edited << edited;
    QTest::newRow("started from the file: stored in memory, the file left")
        << true << true << storedAnswer << edited << ship;
    QTest::newRow("the file cannot be written: not stored") << false << false << notStoredAnswer << ship << ship;
}

void tst_Sim::rulesFileStore()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, writable);
    QFETCH(QString, answer);
    QFETCH(RouterConfig, stored);
    QFETCH(RouterConfig, inFile);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("memory"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/rules.krr");
    // The file holds the ship's rules and the router is given the start-up ones, so finding the
    // ship's after connecting proves that the file was read.
    QCOMPARE(saveRulesFile(path, shipInstallation()), RulesSaveResult::Saved);
    const QByteArray before = fileBytes(path);

    SimRouter::Options options = simOptions(RouterConfig::startup());
    options.rulesFile = path;
    options.rulesFileReadOnly = readOnly;
    Rig rig(options);
    QVERIFY(rig.connectTool());
    QCOMPARE(rig.sim.configuration(), shipInstallation());
    QVERIFY(rig.send(editedShipSentences()));
    // A file that cannot be replaced; its folder is gone with it.
    if (!writable)
        QVERIFY(QDir(folder).removeRecursively());

    const int said = rig.sent.count();
    rig.link.sendCommand(storeRequest);
    // The expected list has one line, so this also fails if the router gives both answers or the
    // wrong one.
    QTRY_COMPARE_WITH_TIMEOUT(rig.answersFrom(said), QStringList{answer}, 1000);
    QCOMPARE(rig.sim.storedConfiguration(), stored);
    if (!writable) {
        // A failed store must not bring the folder or the file back; without them there is nothing
        // to switch on with, so the row ends here.
        QVERIFY(!QFileInfo::exists(path));
        return;
    }
    if (readOnly)
        QCOMPARE(fileBytes(path), before);

    // Switched on again with the file: the rules it serves.
    SimRouter::Options again = simOptions(RouterConfig::startup());
    again.rulesFile = path;
    Rig next(again);
    QVERIFY(next.connectTool());
    QCOMPARE(next.sim.storedConfiguration(), inFile);
    QCOMPARE(next.download().size(), downloadLines);
    QCOMPARE(next.tool.config, inFile);
}

void tst_Sim::burstWaitsForRoom()
{
    // Far more than a pseudo-terminal holds, to a tool that is not reading yet.
    QByteArray burst(300 * 1024, '\0');
    // 251 does not divide the usual block sizes, so a lost or doubled block shifts the pattern:
    // 4096 leaves a remainder of 80. The bytes also include line ends and control characters,
    // which arrive unchanged only on a raw line.
    for (int i = 0; i < burst.size(); ++i)
        burst[i] = char(i % 251);

    SimRouter sim(simOptions());
    QVERIFY(sim.start());
    // Without O_NONBLOCK the read below would wait inside the system call and the simulator, which
    // runs in this same thread, could not send the rest. O_NOCTTY keeps the device from becoming
    // the test's controlling terminal.
    const int tool = ::open(QFile::encodeName(sim.devicePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(tool >= 0);
    // sendRaw() accepts the whole burst although nobody is reading, so the simulator has to hold
    // what does not fit. The closing line given next must stay behind it.
    QVERIFY(sim.sendRaw(burst));
    QVERIFY(sim.sendRaw(downloadEnd.toLatin1()));

    const QByteArray expected = burst + downloadEnd.toLatin1();
    QByteArray heard;
    char chunk[4096];
    const bool whole = QTest::qWaitFor(
        [&] {
            ssize_t n;
            // Reads until nothing is left for now, then returns to qWaitFor(), whose event
            // handling gives the simulator its turn to write more.
            while ((n = ::read(tool, chunk, sizeof chunk)) > 0)
                heard.append(chunk, int(n));
            return heard.size() >= expected.size();
        },
        5000);
    ::close(tool);
    // The device is closed before this check, as a failing one returns at once.
    QVERIFY2(whole, qPrintable(QStringLiteral("%1 of %2 bytes").arg(heard.size()).arg(expected.size())));
    QVERIFY(heard == expected);
}

// A simulator that runs for days must not keep every line it heard.
void tst_Sim::heardLinesAreBounded()
{
    SimRouter sim(simOptions());
    QVERIFY(sim.start());
    const int tool = ::open(QFile::encodeName(sim.devicePath()).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    QVERIFY(tool >= 0);
    // Sent at the simulator's own speed, so that it hears every line.
    termios line{};
    QCOMPARE(tcgetattr(tool, &line), 0);
    // Raw mode sends "\r\n" as it stands; the terminal's usual output processing could change the
    // line ends.
    cfmakeraw(&line);
    cfsetspeed(&line, B4800);
    QCOMPARE(tcsetattr(tool, TCSANOW, &line), 0);
    const int lines = SimRouter::HeardLinesKept + 5;
    QByteArray bytes;
    for (int i = 0; i < lines; ++i)
        bytes += QByteArray("$XYZZY,") + QByteArray::number(i) + "\r\n";
    qint64 written = 0;
    const bool all = QTest::qWaitFor(
        [&] {
            // The device may take part of the bytes or, when full, none and return -1. written
            // marks where the next attempt goes on, and pump() lets the simulator read and make
            // room.
            const ssize_t n = ::write(tool, bytes.constData() + written, size_t(bytes.size() - written));
            if (n > 0)
                written += n;
            sim.pump();
            // Having written everything is not enough; the last line, numbered lines - 1, must
            // have been heard as well.
            return written == bytes.size() && sim.receivedLines().endsWith(QStringLiteral("$XYZZY,%1\r\n").arg(lines - 1));
        },
        10000);
    ::close(tool);
    QVERIFY(all);
    const QStringList heard = sim.receivedLines();
    QCOMPARE(heard.size(), SimRouter::HeardLinesKept);
    QCOMPARE(heard.first(), QStringLiteral("$XYZZY,5\r\n"));
}

// Walks the built-in installation and checks the rules other tests lean on: valid speeds, names
// that survive cleaning, no stray data in empty channels, and filters that point to table entries
// in use.
void tst_Sim::shipInstallationKeepsInvariants()
{
    const RouterConfig ship = shipInstallation();
    int routes = 0;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        const OutputPort &output = ship.outputs[port];
        QVERIFY(Kl9::speedIndex(output.speed) >= 0);
        QCOMPARE(output.name, sanitizedPortName(output.name));
        QCOMPARE(ship.inputs[port].name, sanitizedPortName(ship.inputs[port].name));
        // Made anew for each output: an input may feed several outputs, but within one it may
        // appear only once, as main or as reserve.
        QSet<uchar> inputs;
        for (const ChannelRule &rule : output.rules) {
            for (const uchar input : {rule.mainInput, rule.reserveInput}) {
                if (input == Kl9::NoInput)
                    continue;
                QVERIFY2(!inputs.contains(input), qPrintable(QStringLiteral("output %1 input %2").arg(port).arg(input)));
                inputs << input;
            }
            // An empty channel must equal a cleared one in every field, or leftovers would make
            // the comparison after a download differ.
            if (rule.isEmpty()) {
                ChannelRule cleared;
                cleared.clear();
                QCOMPARE(rule, cleared);
                continue;
            }
            ++routes;
            // A reserve input without a main one is not a route.
            QVERIFY(rule.mainInput != Kl9::NoInput);
            QCOMPARE(rule.headerEnabled, Kl9::isTalkerHeader(rule.header));
            // A switched-off header goes out as an empty field, so text left in it here would not
            // come back from a download.
            QVERIFY(rule.headerEnabled || rule.header.isEmpty());
            // A mask bit stands for the table entry of the same index; a bit for an entry not in
            // use would select nothing.
            QCOMPARE(rule.filterMask & ~ship.table.validMask, 0u);
            // Every list names something: a misspelt formatter would leave it empty.
            QCOMPARE(rule.filterEnabled, rule.filterMask != 0);
        }
    }
    // More than two routes per output on average, so the checks above cannot pass merely because
    // the installation is empty.
    QVERIFY(routes > 24);
    for (int index = 0; index < Kl9::TableSize; ++index) {
        // An entry counts as in use exactly when it holds a valid formatter; the others have to be
        // empty, not just invalid.
        QCOMPARE(ship.table.inUse(index), Kl9::isFormatter(ship.table.entries[index]));
        if (!ship.table.inUse(index))
            QVERIFY(ship.table.entries[index].isEmpty());
    }
    const SentenceTable defaults = SentenceTable::defaults();
    // The installation may add entries but must leave each default at its index, because filter
    // masks refer to entries by position.
    for (int index = 0; index < Kl9::TableSize; ++index) {
        if (defaults.inUse(index))
            QCOMPARE(ship.table.entries[index], defaults.entries[index]);
    }
}

QTEST_MAIN(tst_Sim)
#include "tst_sim.moc"
