#include "protocol/nmeaserialport.h"

#include "protocol/checksum.h"
#include "protocol/configsentences.h"
#include "protocol/krsentences.h"
#include "protocol/bytelink.h"
#include "protocol/servicesentences.h"

#include <QSerialPort>
#include <QTimer>

namespace {

const QString &connectRequest = KR::line(KR::Sentence::ConnectRequest);
const QString &connectCheck = KR::line(KR::Sentence::ConnectionCheck);
const QString &disconnectLine = KR::line(KR::Sentence::Disconnect);
const QString &busyAnswer = KR::line(KR::Sentence::Busy);
const QLatin1String connectAnswer = KR::fieldStart(KR::Sentence::ConnectAnswer);

bool isDisconnect(const QString &sentence)
{
    return sentence.startsWith(disconnectLine);
}

const qint32 firstSpeed = QSerialPort::Baud4800;
const qint32 finalSpeed = QSerialPort::Baud115200;

// The speed tried next and the progress shown, indexed by connectStep.
struct ScanStep {
    qint32 speed;
    int progress;
};
const ScanStep scanTable[] = {
    {QSerialPort::Baud9600, 15},
    {QSerialPort::Baud19200, 30},
    {QSerialPort::Baud38400, 45},
    {QSerialPort::Baud57600, 60},
    {QSerialPort::Baud115200, 75},
    {2400, 90},
};
const int scanSteps = int(sizeof scanTable / sizeof scanTable[0]);
const int finalStep = 5;

} // namespace

NmeaSerialPort::NmeaSerialPort()
    : QObject(nullptr)
{
}

NmeaSerialPort::~NmeaSerialPort()
{
    closePort();
}

void NmeaSerialPort::openPort(const QString &name)
{
    if (m_established)
        closePort();
    m_portName = name;
    m_closed = false;

    m_port = ByteLink::create(m_portName, m_onlySpeed);

    m_sendTimer = new QTimer;
    m_connectTimer = new QTimer;
    m_confirmTimer = new QTimer;
    applyTiming();
    m_established = false;
    m_confirmPending = false;
    m_checkSuspended = false;
    m_connectStep = 0;
    m_badConnectAnswer = false;
    m_unusableConnectAnswer = false;

    m_openConnections = {
        connect(this, &NmeaSerialPort::signalKRNMEA_receive, this, &NmeaSerialPort::slot_KRNMEA),
        connect(m_sendTimer, &QTimer::timeout, this, &NmeaSerialPort::slot_send_timer),
        connect(m_connectTimer, &QTimer::timeout, this, &NmeaSerialPort::slot_connect_timer),
        connect(m_confirmTimer, &QTimer::timeout, this, &NmeaSerialPort::slot_confirm_timer),
        connect(m_port, &ByteLink::readyRead, this, &NmeaSerialPort::slot_ReadyRead),
        connect(m_port, &ByteLink::gone, this, &NmeaSerialPort::portGone),
        connect(m_port, &ByteLink::ready, this, &NmeaSerialPort::startHandshake),
        connect(m_port, &ByteLink::failed, this, &NmeaSerialPort::openFailed),
    };

    if (!m_port->open(m_onlySpeed ? m_onlySpeed : firstSpeed)) {
        openFailed();
        return;
    }
    if (m_port->isReady())
        startHandshake();
}

void NmeaSerialPort::startHandshake()
{
    m_connectTimer->start();
    sendCommand(connectRequest);
}

void NmeaSerialPort::openFailed()
{
    m_openError = m_port->errorString();
    m_openErrorPermission = m_port->errorIsPermission();
    m_openErrorMissing = m_port->errorIsMissing();
    emit signalKRConnectionProgress(100);
    emit signalErrorOpenPort();
}

void NmeaSerialPort::closePort()
{
    m_established = false;
    m_closed = true;
    for (QTimer *timer : {m_sendTimer, m_connectTimer, m_confirmTimer}) {
        if (timer) {
            timer->stop();
            timer->deleteLater();
        }
    }
    m_sendTimer = m_connectTimer = m_confirmTimer = nullptr;
    m_checkSuspended = false;

    for (const QMetaObject::Connection &c : qAsConst(m_openConnections))
        disconnect(c);
    m_openConnections.clear();

    if (m_port) {
        m_port->close();
        m_port->deleteLater();
        m_port = nullptr;
    }
    m_lineBuffer.clear();
}

bool NmeaSerialPort::sendCommand(const QString &sentence)
{
    if (!m_port || !m_port->isReady())
        return false;
    m_txQueue.append(sentence);
    // The timer rests while there is nothing to send; a running one keeps
    // its beat, so sentences stay a tick apart.
    if (m_sendTimer && !m_sendTimer->isActive())
        m_sendTimer->start();
    return true;
}

QStringList NmeaSerialPort::dropUnsent()
{
    QStringList dropped;
    QStringList kept;
    for (const QString &sentence : qAsConst(m_txQueue)) {
        const bool own = sentence == connectRequest || sentence == connectCheck || isDisconnect(sentence);
        (own ? kept : dropped).append(sentence);
    }
    m_txQueue = kept;
    return dropped;
}

void NmeaSerialPort::setTiming(const Timing &periods)
{
    m_timing = periods;
    applyTiming();
}

void NmeaSerialPort::applyTiming()
{
    // The three timers live from open to close, together.
    if (!m_sendTimer)
        return;
    m_sendTimer->setInterval(m_timing.sendMs);
    m_connectTimer->setInterval(m_timing.connectStepMs);
    m_confirmTimer->setInterval(m_timing.confirmMs);
}

void NmeaSerialPort::suspendLinkCheck()
{
    m_checkSuspended = true;
}

void NmeaSerialPort::slot_send_timer()
{
    if (!m_port || !m_port->isReady())
        return;
    if (m_txQueue.isEmpty()) {
        // An idle link wakes the tool only for what it hears.
        m_sendTimer->stop();
        return;
    }
    const QString sentence = m_txQueue.takeFirst();
    const QByteArray bytes = sentenceBytes(sentence);
    if (!m_port->write(bytes)) {
        emit signalErrorWritePort();
        return;
    }
    emit signalLineTraced(true, bytes, m_port->speed());
    if (isDisconnect(sentence)) {
        // The receiver of this signal closes the port: wait until the line is out.
        m_port->drain();
        emit signalKRSendDisconnect();
    }
}

void NmeaSerialPort::slot_connect_timer()
{
    if (m_connectStep >= scanSteps || m_onlySpeed || (m_port && m_port->fixedSpeed())) {
        const bool fixed = m_port && m_port->fixedSpeed();
        closePort();
        emit signalKRConnectionProgress(100);
        timedOut(m_badConnectAnswer ? TimeoutReason::BadChecksums
                 : m_unusableConnectAnswer ? TimeoutReason::UnusableAnswer
                 : fixed                   ? TimeoutReason::NoAnswerFixed
                                           : TimeoutReason::NoAnswer);
        return;
    }
    const ScanStep step = scanTable[m_connectStep];
    emit signalKRConnectionProgress(step.progress);
    ++m_connectStep;
    if (m_port && m_port->isReady()) {
        m_port->clear();
        m_port->setSpeed(step.speed);
        sendCommand(connectRequest);
    }
}

void NmeaSerialPort::slot_confirm_timer()
{
    if (m_checkSuspended)
        return;
    if (!m_confirmPending) {
        m_confirmPending = true;
        sendCommand(connectCheck);
        return;
    }
    closePort();
    timedOut(TimeoutReason::RouterSilent);
}

void NmeaSerialPort::slot_ReadyRead()
{
    while (m_port && m_port->isReady() && m_port->bytesAvailable() > 0) {
        const qint64 n = m_port->read(m_readChunk, sizeof m_readChunk);
        if (n <= 0) {
            m_lineBuffer.clear();
            break;
        }
        receiveBytes(m_readChunk, n);
    }
}

void NmeaSerialPort::receiveBytes(const char *data, qint64 size)
{
    m_lineBuffer.feed(data, size, [this](const QString &line) { deliverLine(line); });
}

void NmeaSerialPort::deliverLine(const QString &line)
{
    // A line of this read may have closed the link; the rest is not heard.
    if (m_closed)
        return;
    if (m_port)
        emit signalLineTraced(false, line.toLatin1(), m_port->speed());
    if (line.startsWith(QLatin1String("$KR"))) {
        emit signalKRNMEA_receive(line);
        return;
    }
    if (hasCrs(line) && !checkCrs(line))
        emit signalCommandCRSError();
    emit signalNMEA_receive(line);
}

void NmeaSerialPort::portGone()
{
    // The device is gone, so the link ends the way a silent router ends it.
    const bool wasEstablished = m_established;
    closePort();
    if (!wasEstablished)
        emit signalKRConnectionProgress(100);
    timedOut(TimeoutReason::DeviceGone);
}

void NmeaSerialPort::timedOut(TimeoutReason reason)
{
    m_lastTimeout = reason;
    emit signalKRTimeOutConnect();
}

QString NmeaSerialPort::timeoutReasonText(TimeoutReason reason)
{
    switch (reason) {
    case TimeoutReason::NoAnswer:
        return tr("No router answered at any line speed. Check the router's power, the cable and the selected "
                  "port.");
    case TimeoutReason::NoAnswerFixed:
        return tr("No router answered. A raw TCP port runs at one line speed, and the router talks at 115200 "
                  "baud once connected: set the server's line and the router's port to 115200, or connect "
                  "through rfc2217://.");
    case TimeoutReason::BadChecksums:
        return tr("The router answered, but every answer failed its checksum. Check the line's wiring and "
                  "speed.");
    case TimeoutReason::UnusableAnswer:
        return tr("A device answered, but named a router port the tool does not know.");
    case TimeoutReason::DeviceGone:
        return tr("The serial device disappeared. Was the adapter unplugged?");
    case TimeoutReason::RouterSilent:
        return tr("The router stopped answering after it was connected. Check its power and the cable.");
    }
    return QString();
}

void NmeaSerialPort::slot_KRNMEA(QString str)
{
    if (str.startsWith(connectAnswer)) {
        handleConnectAnswer(str);
        return;
    }
    if (str == busyAnswer) {
        closePort();
        emit signalKRBusy();
        return;
    }
    // Any router sentence but the forwarded AIS traffic is a sign of life,
    // whether or not it is understood or its checksum holds.
    if (!str.startsWith(QLatin1String("$KRAI"))) {
        m_confirmPending = false;
        if (m_established && m_confirmTimer)
            m_confirmTimer->start();
    }
    dispatch(str);
}

void NmeaSerialPort::handleConnectAnswer(const QString &str)
{
    if (!checkCrs(str)) {
        m_badConnectAnswer = m_badConnectAnswer || !m_established;
        emit signalCommandCRSError();
        return;
    }
    if (m_established || !m_port)
        return;
    m_connectTimer->start();
    if (m_connectStep != finalStep) {
        m_connectStep = finalStep;
        m_port->setSpeed(finalSpeed);
        sendCommand(connectRequest);
        return;
    }
    // A number too long for uint must not read as port 0.
    const int star = str.indexOf(QLatin1Char('*'));
    bool number = false;
    const uint port = str.mid(connectAnswer.size(), star - connectAnswer.size()).trimmed().toUInt(&number);
    if (star < 0 || !number || port > 11) {
        m_unusableConnectAnswer = true;
        return;
    }
    m_established = true;
    m_connectTimer->stop();
    m_confirmPending = false;
    m_checkSuspended = false;
    emit signalKRConnectionProgress(100);
    emit signalKRConnect(uchar(port));
    if (m_confirmTimer)
        m_confirmTimer->start();
}

// Dispatch by address: the first row that matches decides.

const NmeaSerialPort::DispatchRow NmeaSerialPort::dispatchTable[] = {
    // sentence                       handler
    {KR::Sentence::PortSpeed,         &NmeaSerialPort::handlePortSpeed},
    {KR::Sentence::Rules,             &NmeaSerialPort::handleRules},
    {KR::Sentence::FilterMasks,       &NmeaSerialPort::handleFilterMasks},
    {KR::Sentence::PortNames,         &NmeaSerialPort::handlePortNames},
    {KR::Sentence::Headers,           &NmeaSerialPort::handleHeaders},
    {KR::Sentence::SentenceTable,     &NmeaSerialPort::handleSentenceTable},
    {KR::Sentence::Version,           &NmeaSerialPort::handleVersion},
    {KR::Sentence::Mode,              &NmeaSerialPort::handleMode},
    {KR::Sentence::ErrorCode,         &NmeaSerialPort::handleErrorCode},
    {KR::Sentence::GroupEnd,          &NmeaSerialPort::handleDownloadComplete},
    {KR::Sentence::PortView,          &NmeaSerialPort::handlePortView},
    {KR::Sentence::Stored,            &NmeaSerialPort::handleSaveOk},
    {KR::Sentence::NotStored,         &NmeaSerialPort::handleSaveError},
    {KR::Sentence::FirmwareReady,     &NmeaSerialPort::handleFwReady},
    {KR::Sentence::FirmwarePacket,    &NmeaSerialPort::handleFwPacket},
    {KR::Sentence::FirmwareError,     &NmeaSerialPort::handleFwError},
    {KR::Sentence::FirmwareOk,        &NmeaSerialPort::handleFwOk},
    {KR::Sentence::StatusCounters,    &NmeaSerialPort::handleStatusCounters},
    // Checks its own checksum: the stored identity goes before the check.
    {KR::Sentence::ChipIdentity,      &NmeaSerialPort::handleChipIdentity, true},
    {KR::Sentence::PasswordSet,       &NmeaSerialPort::handlePasswordAnswer},
    {KR::Sentence::LockStatus,        &NmeaSerialPort::handleLockStatus},
    {KR::Sentence::PasswordView,      &NmeaSerialPort::handleLockPassword},
    {KR::Sentence::FlashBank,         &NmeaSerialPort::handleFlashBank},
    {KR::Sentence::AisMessage,        &NmeaSerialPort::handleAisMessage},
    {KR::Sentence::AisOwnMessage,     &NmeaSerialPort::handleAisMessage},
    {KR::Sentence::AisAlarm,          &NmeaSerialPort::handleAisMessage},
    {KR::Sentence::AisPosition,       &NmeaSerialPort::handleAisPosition},
};

void NmeaSerialPort::dispatch(const QString &line)
{
    for (const DispatchRow &row : dispatchTable) {
        const KR::Shape shape = KR::shape(row.sentence, KR::Direction::ToTool);
        const bool match = shape == KR::Shape::Line ? line == KR::line(row.sentence)
                                                    : KR::hasFieldStart(line, row.sentence);
        if (!match)
            continue;
        if (shape == KR::Shape::FieldsCrs && !row.handlerChecksCrs && !checkCrs(line)) {
            emit signalCommandCRSError();
            return;
        }
        (this->*row.handle)(line);
        return;
    }
    // No row knows the address: the line is ignored.
}

void NmeaSerialPort::handlePortSpeed(const QString &line)
{
    if (const auto s = KRConfig::parsePortSpeed(line))
        emit signalKRNewPortSpeed(s->port, s->speed);
}

void NmeaSerialPort::handleRules(const QString &line)
{
    for (const KRConfig::Rule &r : KRConfig::parseRules(line))
        emit signalKRNewRule(r.port, r.channel, r.rules, r.flags);
}

void NmeaSerialPort::handleFilterMasks(const QString &line)
{
    for (const KRConfig::FilterMask &m : KRConfig::parseFilterMasks(line))
        emit signalKRNewFilterMask(m.port, m.channel, m.mask);
}

void NmeaSerialPort::handlePortNames(const QString &line)
{
    for (const KRConfig::PortName &n : KRConfig::parsePortNames(line))
        emit signalKRNewPortName(n.output, n.port, n.name);
}

void NmeaSerialPort::handleHeaders(const QString &line)
{
    for (const KRConfig::Header &h : KRConfig::parseHeaders(line))
        emit signalKRNewHdr(h.port, h.channel, h.header);
}

void NmeaSerialPort::handleSentenceTable(const QString &line)
{
    for (const KRConfig::TableEntry &e : KRConfig::parseSentenceTable(line))
        emit signalKRNewFilterStr(e.index, e.entry);
}

void NmeaSerialPort::handleVersion(const QString &line)
{
    if (const auto v = KRConfig::parseVersion(line))
        emit signalKRVersion(v->major, v->minor);
}

void NmeaSerialPort::handleMode(const QString &line)
{
    if (const auto mode = KRConfig::parseMode(line))
        emit signalKRMode(*mode);
}

void NmeaSerialPort::handleErrorCode(const QString &line)
{
    if (const auto e = KRConfig::parseErrorCode(line))
        emit signalKRErrorsCode(e->code, e->fault);
}

void NmeaSerialPort::handleDownloadComplete(const QString &)
{
    emit signalKRUpdateKRData();
}

void NmeaSerialPort::handlePortView(const QString &line)
{
    if (const auto view = KRConfig::parsePortView(line))
        emit signalKRPortView(*view);
}

void NmeaSerialPort::handleSaveOk(const QString &)
{
    emit signalKRSaveEepromOk();
}

void NmeaSerialPort::handleSaveError(const QString &)
{
    emit signalKRSaveEepromError();
}

void NmeaSerialPort::handleFwReady(const QString &)
{
    emit signalKRReadyFirmwareUpdate();
}

void NmeaSerialPort::handleFwPacket(const QString &line)
{
    if (const auto packet = KRService::parseFwPacket(line))
        emit signalKRFwPacket(*packet);
}

void NmeaSerialPort::handleFwError(const QString &line)
{
    if (const auto code = KRService::parseFwError(line))
        emit signalKRFwError(*code);
}

void NmeaSerialPort::handleFwOk(const QString &)
{
    emit signalKRFwOk();
}

void NmeaSerialPort::handleStatusCounters(const QString &line)
{
    if (const auto s = KRService::parseStatusCounters(line))
        emit signalKRStatusErrors(s->port, s->print, s->crs, s->broken, s->size, s->full);
}

void NmeaSerialPort::handleChipIdentity(const QString &line)
{
    // Whatever this line turns out to be, an identity from an earlier line
    // must not pass for the answer to the latest request.
    m_serialNumber.clear();
    if (!checkCrs(line)) {
        emit signalCommandCRSError();
        return;
    }
    if (const auto identity = KRService::parseChipIdentity(line)) {
        m_serialNumber = *identity;
        emit signalKRSerial(&m_serialNumber);
    }
}

void NmeaSerialPort::handlePasswordAnswer(const QString &line)
{
    if (const auto set = KRService::parsePasswordAnswer(line))
        emit signalKRSetPasswordAnswer(*set);
}

void NmeaSerialPort::handleLockStatus(const QString &line)
{
    if (const auto lock = KRService::parseLockStatus(line))
        emit signalKRLockStatus(lock->locked, lock->code);
}

void NmeaSerialPort::handleLockPassword(const QString &line)
{
    if (const auto password = KRService::parseLockPassword(line))
        emit signalKRSendPassword(*password);
}

void NmeaSerialPort::handleFlashBank(const QString &line)
{
    if (const auto bank = KRService::parseFlashBank(line))
        emit signalKRUsedFlashBank(*bank);
}

void NmeaSerialPort::handleAisMessage(const QString &line)
{
    emit signalKRAISMessage(line);
}

void NmeaSerialPort::handleAisPosition(const QString &line)
{
    emit signalKRAISPosition(line);
}
