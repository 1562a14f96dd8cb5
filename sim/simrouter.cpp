#include "sim/simrouter.h"

#include "sim/aistraffic.h"
#include "protocol/checksum.h"
#include "protocol/lineassembler.h"
#include "sim/router.h"
#include "model/rulesfile.h"
#include "sim/simlink.h"
#include "sim/simtrace.h"
#include "sim/traffic.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// How long the router waits for the tool to come to the final speed.
const int switchWaitMs = 1000;

// Forwarded traffic goes out in batches this often.
const int trafficTickMs = 20;
// What the line to the tool carries at 115200 baud.
const double toolLineBytesPerSecond = Kl9::lineBytesPerSecond(Sim::Router::FinalSpeed);
// After a stalled event loop the pacing catches up this much, no more.
const double catchUpSeconds = 0.1;
// More than this still waiting for the tool: it is not reading.
const int maxBacklog = 4096;
const int startRate = 10;

// A burst of line noise; never "$" or "!", so it starts no line.
QByteArray lineNoise()
{
    QRandomGenerator *random = QRandomGenerator::global();
    QByteArray bytes;
    const int count = random->bounded(1, 12);
    while (bytes.size() < count) {
        const char c = char(random->bounded(256));
        if (c != '$' && c != '!')
            bytes.append(c);
    }
    return bytes;
}

// The same sentence with its checksum off by one.
QString withWrongChecksum(const QString &sentence)
{
    const int star = sentence.indexOf(QLatin1Char('*'));
    if (star < 0)
        return sentence;
    bool ok = false;
    const uint crs = sentence.mid(star + 1, 2).toUInt(&ok, 16);
    if (!ok)
        return sentence;
    return sentence.left(star + 1) + crsText(uchar(crs + 1)) + sentence.mid(star + 3);
}

} // namespace

class SimRouter::Private
{
public:
    Private(SimRouter *owner, const Options &options);

    void received(const char *data, qint64 size, qint32 speed);
    void heard(const QString &line, qint32 speed);
    void send(const QString &sentence, qint32 speed);
    void handshakeMoved(bool wasConnected);
    // The view or the AIS test changed: the traffic begins, goes on or ends.
    void trafficMoved();
    void forwardTraffic();
    // The next lines forwarded, those of the view and of the AIS test in turn.
    QStringList nextLines();
    // The recorded lines' clock starts now.
    void startReplay();
    // Forwards the recorded lines due and waits for the next.
    void playRecorded();
    double now() const { return clock.elapsed() / 1000.0; }

    SimRouter *q;
    QString linkName;
    QString rulesFile;
    bool rulesFileReadOnly;
    bool rulesFileReady = false;
    Sim::Router router;
    Sim::SimLink link;
    Sim::SimTrace trace;
    LineAssembler assembler;
    QTimer switchTimer;
    bool wrongChecksums = false;
    bool noise = false;
    QStringList heardLines;

    Sim::Traffic traffic;
    Sim::AisTraffic aisTraffic;
    Sim::Replay replay;
    QTimer replayTimer;
    bool replayStarted = false;
    bool aisForwarded = false;
    bool aisTurn = false;
    QTimer trafficTimer;
    QElapsedTimer clock;
    int trafficRate = startRate;
    double lastTick = 0;
    // Lines and bytes the pacing allows now.
    double lineCredit = 0;
    double byteCredit = 0;
    // For the trace, a second at a time.
    double countedSince = 0;
    int countedLines = 0;
    qint64 countedBytes = 0;
};

SimRouter::Private::Private(SimRouter *owner, const Options &options)
    : q(owner)
    , linkName(options.linkName)
    , rulesFile(options.rulesFile)
    , rulesFileReadOnly(options.rulesFileReadOnly)
    , router(options.speed, options.routerPort, options.configuration)
    , link([this](const char *data, qint64 size, qint32 speed) { received(data, size, speed); })
{
    trace.setEnabled(options.verbose);
    if (options.verbose)
        router.setLog([this](const QString &text) { trace.note(text); });
    switchTimer.setSingleShot(true);
    switchTimer.setInterval(switchWaitMs);
    QObject::connect(&switchTimer, &QTimer::timeout, q, [this] {
        const bool wasConnected = router.isConnected();
        router.switchTimedOut();
        handshakeMoved(wasConnected);
    });
    trafficTimer.setInterval(trafficTickMs);
    QObject::connect(&trafficTimer, &QTimer::timeout, q, [this] { forwardTraffic(); });
    // Lines come at their recorded times, not in the batches of the invented traffic.
    replayTimer.setSingleShot(true);
    replayTimer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&replayTimer, &QTimer::timeout, q, [this] { playRecorded(); });
    clock.start();
}

void SimRouter::Private::received(const char *data, qint64 size, qint32 speed)
{
    const qint32 listening = router.listenSpeed();
    if (speed != listening) {
        // At the wrong speed a receiver makes garbage of it, and of the line in progress.
        assembler.clear();
        trace.lost(size, speed, listening);
        return;
    }
    for (qint64 i = 0; i < size; ++i) {
        assembler.feed(data + i, 1, [&](const QString &line) { heard(line, speed); });
        if (!link.isOpen())
            return;
        if (router.listenSpeed() != speed) {
            // The router changed speed after that line; the rest came at the old one.
            assembler.clear();
            if (i + 1 < size)
                trace.lost(size - i - 1, speed, router.listenSpeed());
            return;
        }
    }
}

void SimRouter::Private::heard(const QString &line, qint32 speed)
{
    if (heardLines.size() == HeardLinesKept)
        heardLines.removeFirst();
    heardLines << line;
    trace.received(line, speed);
    emit q->lineReceived(line, speed);
    if (!link.isOpen())
        return;
    const bool wasConnected = router.isConnected();
    const QStringList answers = router.hear(line);
    for (const QString &answer : answers)
        send(answer, speed);
    handshakeMoved(wasConnected);
    trafficMoved();
}

void SimRouter::Private::send(const QString &sentence, qint32 speed)
{
    if (noise) {
        const QByteArray bytes = lineNoise();
        link.write(bytes);
        trace.sentBytes(QStringLiteral("noise"), bytes, speed);
    }
    const QString wire = wrongChecksums ? withWrongChecksum(sentence) : sentence;
    link.write(sentenceBytes(wire));
    trace.sent(wire, speed);
    emit q->lineSent(wire, speed);
}

void SimRouter::Private::handshakeMoved(bool wasConnected)
{
    if (router.handshake() != Sim::Router::Handshake::Switching)
        switchTimer.stop();
    else if (!switchTimer.isActive())
        switchTimer.start();
    if (router.isConnected() != wasConnected)
        emit q->connectedChanged(router.isConnected());
}

void SimRouter::Private::trafficMoved()
{
    const uchar view = router.view();
    const bool aisTest = router.isAisTestOn() && router.isConnected();
    if (view == traffic.view() && aisTest == aisForwarded)
        return;
    if (view != traffic.view()) {
        traffic.setView(view);
        if (trace.isEnabled())
            trace.note(QStringLiteral("view %1: %2").arg(view).arg(traffic.describe(router.configuration())));
    }
    if (aisTest != aisForwarded) {
        aisForwarded = aisTest;
        if (aisTest)
            aisTraffic.start(now());
        if (trace.isEnabled())
            trace.note(QStringLiteral("ais test traffic: %1")
                           .arg(aisTest ? aisTraffic.describe(router.configuration()) : QStringLiteral("stopped")));
    }
    if (view == Sim::Router::NothingViewed && !aisForwarded) {
        trafficTimer.stop();
        return;
    }
    lastTick = countedSince = now();
    lineCredit = byteCredit = 0;
    countedLines = 0;
    countedBytes = 0;
    trafficTimer.start();
}

void SimRouter::Private::forwardTraffic()
{
    const double at = now();
    const double elapsed = at - lastTick;
    lastTick = at;
    traffic.advanceTo(at);
    // Room for a line and the fraction towards the next, so that low rates keep their pace.
    lineCredit = std::min(lineCredit + trafficRate * elapsed, std::max(2.0, trafficRate * catchUpSeconds));
    byteCredit = std::min(byteCredit + toolLineBytesPerSecond * elapsed, toolLineBytesPerSecond * catchUpSeconds);

    if (link.waitingBytes() <= maxBacklog) {
        QByteArray batch;
        while (lineCredit >= 1 && byteCredit > 0) {
            const QStringList lines = nextLines();
            if (lines.isEmpty())
                break;
            // A message's fragments go together, on credit if need be.
            for (const QString &line : lines) {
                batch += sentenceBytes(line);
                lineCredit -= 1;
                byteCredit -= line.size();
                ++countedLines;
            }
        }
        if (!batch.isEmpty()) {
            if (noise)
                batch.prepend(lineNoise());
            countedBytes += batch.size();
            link.write(batch);
        }
    }
    if (at - countedSince >= 1) {
        trace.note(QStringLiteral("traffic: %1 lines, %2 bytes in %3 s")
                       .arg(countedLines)
                       .arg(countedBytes)
                       .arg(at - countedSince, 0, 'f', 1));
        countedSince = at;
        countedLines = 0;
        countedBytes = 0;
    }
}

QStringList SimRouter::Private::nextLines()
{
    for (int turn = 0; turn < 2; ++turn) {
        aisTurn = !aisTurn;
        if (aisTurn && aisForwarded) {
            QStringList lines = aisTraffic.next(router.configuration(), traffic.world());
            // The router's own sentences: a faulty checksum switch spoils them too.
            if (wrongChecksums) {
                for (QString &line : lines)
                    line = withWrongChecksum(line);
            }
            if (!lines.isEmpty())
                return lines;
        } else if (!aisTurn) {
            const QString line = traffic.next(router.configuration());
            if (!line.isEmpty())
                return {line};
        }
    }
    return QStringList();
}

void SimRouter::Private::startReplay()
{
    if (!replay.isOn())
        return;
    replayStarted = true;
    replay.start(now());
    playRecorded();
}

void SimRouter::Private::playRecorded()
{
    const std::vector<Sim::RecordedLine> lines = replay.due(now());
    for (uchar input = 0; input < Kl9::PortCount; ++input) {
        if (replay.plays(input)) {
            traffic.setRecorded(input);
            aisTraffic.setRecorded(input);
        }
    }
    const RouterConfig &config = router.configuration();
    QByteArray batch;
    for (const Sim::RecordedLine &line : lines) {
        QStringList forwarded = traffic.heard(config, line.input, line.sentence);
        if (aisForwarded) {
            for (const QString &ais : Sim::AisTraffic::heard(line.input, line.sentence))
                forwarded << (wrongChecksums ? withWrongChecksum(ais) : ais);
        }
        for (const QString &out : forwarded) {
            batch += sentenceBytes(out);
            ++countedLines;
        }
    }
    // A tool that does not read loses them, as a busy line would.
    if (!batch.isEmpty() && link.isOpen() && link.waitingBytes() <= maxBacklog) {
        if (noise)
            batch.prepend(lineNoise());
        byteCredit -= batch.size();
        countedBytes += batch.size();
        link.write(batch);
    }
    for (const QString &report : replay.takeReports())
        emit q->replayReport(report);
    const double next = replay.nextDue();
    if (next == Sim::Replay::NothingDue)
        return;
    // Woken at least once a second, so that a far line never waits on a timer's limits.
    replayTimer.start(int(std::clamp(std::ceil((next - now()) * 1000), 0.0, 1000.0)));
}

SimRouter::SimRouter(const Options &options, QObject *parent)
    : QObject(parent)
    , m_d(new Private(this, options))
{
}

SimRouter::~SimRouter()
{
    m_d->link.close();
    delete m_d;
}

bool SimRouter::loadStoredConfiguration(QString *error)
{
    if (m_d->rulesFileReady || m_d->rulesFile.isEmpty())
        return true;
    const QString &path = m_d->rulesFile;
    if (!m_d->rulesFileReadOnly && !QFileInfo::exists(path)) {
        FileSave save;
        if (saveRulesFile(path, m_d->router.storedConfiguration(), &save) != RulesSaveResult::Saved) {
            if (error)
                *error = saveFailureText(path, save);
            return false;
        }
    } else {
        // A rules file does not hold unused table entries: they are empty.
        RouterConfig blank = RouterConfig::startup();
        blank.table = SentenceTable();
        RulesFileContent content;
        QString why;
        switch (loadRulesFile(path, blank, &content, &why)) {
        case RulesLoadResult::Loaded:
            break;
        case RulesLoadResult::OpenFailed:
            if (error)
                *error = QStringLiteral("cannot open the rules file %1: %2").arg(path, why);
            return false;
        case RulesLoadResult::LoadFailed:
            if (error)
                *error = QStringLiteral("%1 is not a rules file that loads: %2").arg(path, why);
            return false;
        }
        m_d->router.loadMemory(content.config);
    }
    if (!m_d->rulesFileReadOnly)
        m_d->router.setRulesFile(path);
    m_d->rulesFileReady = true;
    return true;
}

bool SimRouter::start(QString *error)
{
    if (m_d->link.isOpen())
        return true;
    if (!loadStoredConfiguration(error) || !m_d->link.open(m_d->linkName, error))
        return false;
    m_d->trace.restart();
    if (!m_d->replayStarted)
        m_d->startReplay();
    return true;
}

void SimRouter::stop()
{
    m_d->link.close();
    m_d->assembler.clear();
    const bool wasConnected = m_d->router.isConnected();
    m_d->router.reset();
    m_d->handshakeMoved(wasConnected);
    m_d->trafficMoved();
}

bool SimRouter::isRunning() const
{
    return m_d->link.isOpen();
}

void SimRouter::setSpeed(qint32 baud)
{
    m_d->router.setOwnSpeed(baud);
}

qint32 SimRouter::speed() const
{
    return m_d->router.ownSpeed();
}

void SimRouter::setRouterPort(int port)
{
    m_d->router.setPort(port);
}

int SimRouter::routerPort() const
{
    return m_d->router.port();
}

void SimRouter::setConfiguration(const RouterConfig &configuration)
{
    m_d->router.setConfiguration(configuration);
}

RouterConfig SimRouter::configuration() const
{
    return m_d->router.configuration();
}

RouterConfig SimRouter::storedConfiguration() const
{
    return m_d->router.storedConfiguration();
}

void SimRouter::setFirmware(const Sim::FirmwareVersion &version)
{
    m_d->router.setFirmware(version);
}

bool SimRouter::setMode(const QString &text)
{
    return m_d->router.setMode(text);
}

void SimRouter::setErrorCode(const Sim::ErrorCode &error)
{
    m_d->router.setErrorCode(error);
}

bool SimRouter::setChipId(const QByteArray &bytes)
{
    return m_d->router.setChipId(bytes);
}

bool SimRouter::setPassword(const QString &text)
{
    return m_d->router.setPassword(text);
}

QString SimRouter::password() const
{
    return m_d->router.password();
}

bool SimRouter::setAccessCode(int code)
{
    return m_d->router.setAccessCode(code);
}

bool SimRouter::setAccessOnConnect(int code)
{
    return m_d->router.setAccessOnConnect(code);
}

void SimRouter::setFirmwareFaults(const Sim::FirmwareFaults &faults)
{
    m_d->router.setFirmwareFaults(faults);
}

QByteArray SimRouter::firmwareImage() const
{
    return m_d->router.firmwareImage();
}

bool SimRouter::hasRebooted() const
{
    return m_d->router.hasRebooted();
}

bool SimRouter::isAisTestOn() const
{
    return m_d->router.isAisTestOn();
}

QString SimRouter::linkName() const
{
    return m_d->linkName;
}

QString SimRouter::linkPath() const
{
    return m_d->link.linkPath();
}

QString SimRouter::devicePath() const
{
    return m_d->link.devicePath();
}

void SimRouter::setBusy(bool on)
{
    m_d->router.setBusy(on);
}

void SimRouter::setSilentAfterConnect(bool on)
{
    m_d->router.setSilentAfterConnect(on);
}

void SimRouter::setWrongChecksums(bool on)
{
    m_d->wrongChecksums = on;
}

void SimRouter::setNoise(bool on)
{
    m_d->noise = on;
}

void SimRouter::setSaveFails(bool on)
{
    m_d->router.setSaveFails(on);
}

void SimRouter::setBusyOnStore(bool on)
{
    m_d->router.setBusyOnStore(on);
}

void SimRouter::setStoreAltered(bool on)
{
    m_d->router.setStoreAltered(on);
}

void SimRouter::setTrafficRate(int linesPerSecond)
{
    m_d->trafficRate = std::max(1, linesPerSecond);
}

void SimRouter::setBadChecksumShare(int percent)
{
    m_d->traffic.setBadChecksumShare(percent);
}

void SimRouter::setAisTargets(int vessels)
{
    m_d->aisTraffic.setFleet(vessels);
}

bool SimRouter::setReplay(const Sim::ReplayOptions &options, QString *error)
{
    m_d->replayTimer.stop();
    m_d->replayStarted = false;
    if (!m_d->replay.open(options, error))
        return false;
    if (m_d->link.isOpen())
        m_d->startReplay();
    return true;
}

void SimRouter::sendLockStatus(bool locked, int code)
{
    m_d->send(Sim::Router::lockStatusReport(locked, code), m_d->router.listenSpeed());
}

void SimRouter::sendFlashBank(int bank)
{
    m_d->send(Sim::Router::flashBankReport(bank), m_d->router.listenSpeed());
}

bool SimRouter::sendRaw(const QByteArray &bytes)
{
    if (!m_d->link.write(bytes))
        return false;
    m_d->trace.sentBytes(QStringLiteral("raw"), bytes, m_d->router.listenSpeed());
    return true;
}

void SimRouter::pump()
{
    m_d->link.pump();
}

bool SimRouter::isConnected() const
{
    return m_d->router.isConnected();
}

qint32 SimRouter::listenSpeed() const
{
    return m_d->router.listenSpeed();
}

QStringList SimRouter::receivedLines() const
{
    return m_d->heardLines;
}

void SimRouter::clearReceived()
{
    m_d->heardLines.clear();
}
