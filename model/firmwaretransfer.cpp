/*
 * Drives the update as a chain of answers: start() connects the link's signals and sends the first
 * command, ready() sends packet 1, and each acknowledged() sends the next until the image runs
 * out, then the finish command. send() restarts the watchdog with each step. stop() drops the
 * connections, image and packet number, and every ending goes through it.
 */
#include "model/firmwaretransfer.h"

#include "model/builders.h"
#include "model/firmwarefile.h"
#include "protocol/krsentences.h"
#include "protocol/nmeaserialport.h"

FirmwareTransfer::FirmwareTransfer(QObject *parent)
    : QObject(parent)
{
    connect(&m_watchdog, &QTimer::timeout, this, [this] { fail(tr("Error: Firmware update timeout")); });
}

void FirmwareTransfer::start(NmeaSerialPort *port, const QByteArray &firmware)
{
    if (!port || firmware.isEmpty())
        return;
    // Ends a running transfer first; otherwise its connections would stay and each answer would be
    // handled twice.
    stop();
    m_link = port;
    m_image = firmware;
    m_wiring = {
        connect(port, &NmeaSerialPort::signalKRReadyFirmwareUpdate, this, &FirmwareTransfer::ready),
        connect(port, &NmeaSerialPort::signalKRFwPacket, this, &FirmwareTransfer::acknowledged),
        connect(port, &NmeaSerialPort::signalKRFwError, this, &FirmwareTransfer::routerError),
        connect(port, &NmeaSerialPort::signalKRFwOk, this, &FirmwareTransfer::imageAccepted),
    };
    send(KR::line(KR::Sentence::FirmwareStart));
}

void FirmwareTransfer::stop()
{
    for (const QMetaObject::Connection &c : qAsConst(m_wiring))
        disconnect(c);
    m_wiring.clear();
    m_watchdog.stop();
    m_image.clear();
    m_packet = 0;
    m_link = nullptr;
}

void FirmwareTransfer::ready()
{
    m_packet = 1;
    QString sentence;
    if (buildFwpSentence(&m_image, sentence, 1) == FwpBuilt)
        send(sentence);
}

void FirmwareTransfer::acknowledged(uint number)
{
    if (number != uint(m_packet)) {
        fail(tr("Error firmware update. code: -1"));
        return;
    }
    m_packet = int(number) + 1;
    QString sentence;
    // m_packet is already the next number here, so FwpPastEnd means the packet just acknowledged
    // was the last.
    switch (buildFwpSentence(&m_image, sentence, uint(m_packet))) {
    case FwpBuilt:
        send(sentence);
        emit progressed(FirmwareFile::progress(m_packet, m_image.size()));
        return;
    case FwpPastEnd:
        send(KR::line(KR::Sentence::FirmwareFinish));
        return;
    default:
        fail(tr("Error firmware update. code: -2"));
        return;
    }
}

void FirmwareTransfer::routerError(uint code)
{
    fail(tr("Error firmware update. code: %1").arg(code));
}

void FirmwareTransfer::imageAccepted()
{
    if (!m_link)
        return;
    m_link->sendCommand(KR::line(KR::Sentence::FirmwareWrite));
    // The router reboots: its silence must not end the link before the
    // command is out.
    m_link->suspendLinkCheck();
    // Stops before the signal, so a slot may start another transfer without this one clearing it;
    // fail() keeps the same order.
    stop();
    emit accepted();
}

void FirmwareTransfer::fail(const QString &message)
{
    stop();
    emit failed(message);
}

void FirmwareTransfer::send(const QString &sentence)
{
    // m_link turns null by itself when the port is destroyed.
    if (!m_link)
        return;
    m_watchdog.start(m_watchdogMs);
    m_link->sendCommand(sentence);
}
