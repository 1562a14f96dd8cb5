#include "model/firmwaretransfer.h"

#include "model/builders.h"
#include "model/firmwarefile.h"
#include "protocol/krsentences.h"
#include "protocol/nmeaserialport.h"

FirmwareTransfer::FirmwareTransfer(QObject *parent)
    : QObject(parent)
{
    connect(&watchdog, &QTimer::timeout, this, [this] { fail(tr("Error: Firmware update timeout")); });
}

void FirmwareTransfer::start(NmeaSerialPort *port, const QByteArray &firmware)
{
    if (!port || firmware.isEmpty())
        return;
    stop();
    link = port;
    image = firmware;
    wiring = {
        connect(port, &NmeaSerialPort::signalKRReadyFirmwareUpdate, this, &FirmwareTransfer::ready),
        connect(port, &NmeaSerialPort::signalKRFwPacket, this, &FirmwareTransfer::acknowledged),
        connect(port, &NmeaSerialPort::signalKRFwError, this, &FirmwareTransfer::routerError),
        connect(port, &NmeaSerialPort::signalKRFwOk, this, &FirmwareTransfer::imageAccepted),
    };
    send(KR::line(KR::Sentence::FirmwareStart));
}

void FirmwareTransfer::stop()
{
    for (const QMetaObject::Connection &c : qAsConst(wiring))
        disconnect(c);
    wiring.clear();
    watchdog.stop();
    image.clear();
    packet = 0;
    link = nullptr;
}

void FirmwareTransfer::ready()
{
    packet = 1;
    QString sentence;
    if (buildFwpSentence(&image, sentence, 1) == FwpBuilt)
        send(sentence);
}

void FirmwareTransfer::acknowledged(uint number)
{
    if (number != uint(packet)) {
        fail(tr("Error firmware update. code: -1"));
        return;
    }
    packet = int(number) + 1;
    QString sentence;
    switch (buildFwpSentence(&image, sentence, uint(packet))) {
    case FwpBuilt:
        send(sentence);
        emit progressed(FirmwareFile::progress(packet, image.size()));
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
    if (!link)
        return;
    link->sendCommand(KR::line(KR::Sentence::FirmwareWrite));
    // The router reboots: its silence must not end the link before the
    // command is out.
    link->suspendLinkCheck();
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
    if (!link)
        return;
    watchdog.start(watchdogMs);
    link->sendCommand(sentence);
}
