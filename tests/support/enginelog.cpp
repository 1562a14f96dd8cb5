#include "enginelog.h"

#include <QTest>

EngineLog::EngineLog(NmeaSerialPort *link, Groups groups)
{
    clock.start();
    connect(link, &NmeaSerialPort::signalCommandCRSError, this, [this] { add(QStringLiteral("crs error")); });
    if (groups & Connection) {
            connect(link, &NmeaSerialPort::signalKRConnectionProgress, this,
                    [this](int progress) { add(QStringLiteral("progress %1").arg(progress)); });
            connect(link, &NmeaSerialPort::signalKRConnect, this,
                    [this](uchar port) { add(QStringLiteral("connect %1").arg(port)); });
            connect(link, &NmeaSerialPort::signalKRTimeOutConnect, this, [this] { add(QStringLiteral("time-out")); });
            connect(link, &NmeaSerialPort::signalKRBusy, this, [this] { add(QStringLiteral("busy")); });
            connect(link, &NmeaSerialPort::signalKRSendDisconnect, this,
                    [this] { add(QStringLiteral("disconnect sent")); });
            connect(link, &NmeaSerialPort::signalErrorOpenPort, this, [this] { add(QStringLiteral("open error")); });
            connect(link, &NmeaSerialPort::signalErrorWritePort, this, [this] { add(QStringLiteral("write error")); });
    }
    if (groups & Configuration) {
            connect(link, &NmeaSerialPort::signalKRNewPortSpeed, this,
                    [this](uchar port, uint spd) { add(QStringLiteral("speed %1 %2").arg(port).arg(spd)); });
            connect(link, &NmeaSerialPort::signalKRNewRule, this, [this](uchar port, int channel, uchar r, uchar f) {
                add(QStringLiteral("rule %1 %2 %3 %4")
                        .arg(port)
                        .arg(channel)
                        .arg(r, 2, 16, QLatin1Char('0'))
                        .arg(f, 2, 16, QLatin1Char('0')));
            });
            connect(link, &NmeaSerialPort::signalKRNewFilterMask, this, [this](uchar port, int channel, uint mask) {
                add(QStringLiteral("mask %1 %2 %3").arg(port).arg(channel).arg(mask, 8, 16, QLatin1Char('0')));
            });
            connect(link, &NmeaSerialPort::signalKRNewPortName, this, [this](bool out, uchar port, const QString &name) {
                add(QStringLiteral("name %1 %2 [%3]").arg(QLatin1String(out ? "O" : "I")).arg(port).arg(name));
            });
            connect(link, &NmeaSerialPort::signalKRNewHdr, this, [this](uchar port, int channel, const QString &hdr) {
                add(QStringLiteral("hdr %1 %2 [%3]").arg(port).arg(channel).arg(hdr));
            });
            connect(link, &NmeaSerialPort::signalKRNewFilterStr, this,
                    [this](uchar index, const QString &flt) { add(QStringLiteral("flt %1 [%2]").arg(index).arg(flt)); });
            connect(link, &NmeaSerialPort::signalKRUpdateKRData, this, [this] { add(QStringLiteral("download complete")); });
            connect(link, &NmeaSerialPort::signalKRVersion, this,
                    [this](uint major, uint minor) { add(QStringLiteral("version %1 %2").arg(major).arg(minor)); });
            connect(link, &NmeaSerialPort::signalKRMode, this,
                    [this](const QString &mode) { add(QStringLiteral("mode [%1]").arg(mode)); });
            connect(link, &NmeaSerialPort::signalKRErrorsCode, this,
                    [this](uint code, uint fault) { add(QStringLiteral("error %1 %2").arg(code).arg(fault)); });
            connect(link, &NmeaSerialPort::signalKRPortView, this,
                    [this](uchar view) { add(QStringLiteral("view %1").arg(view)); });
            connect(link, &NmeaSerialPort::signalKRSaveEepromOk, this, [this] { add(QStringLiteral("save ok")); });
            connect(link, &NmeaSerialPort::signalKRSaveEepromError, this, [this] { add(QStringLiteral("save error")); });
            connect(link, &NmeaSerialPort::signalNMEA_receive, this,
                    [this](const QString &line) { add(QStringLiteral("nmea ") + line.trimmed()); });
    }
    if (groups & Service) {
            connect(link, &NmeaSerialPort::signalKRReadyFirmwareUpdate, this, [this] { add(QStringLiteral("fw ready")); });
            connect(link, &NmeaSerialPort::signalKRFwPacket, this,
                    [this](uint packet) { add(QStringLiteral("fw packet %1").arg(packet)); });
            connect(link, &NmeaSerialPort::signalKRFwError, this,
                    [this](uint code) { add(QStringLiteral("fw error %1").arg(code)); });
            connect(link, &NmeaSerialPort::signalKRFwOk, this, [this] { add(QStringLiteral("fw ok")); });
            connect(link, &NmeaSerialPort::signalKRStatusErrors, this,
                    [this](uint port, uint print, uint crs, uint broken, uint size, uint full) {
                        add(QStringLiteral("status %1 %2 %3 %4 %5 %6")
                                .arg(port)
                                .arg(print)
                                .arg(crs)
                                .arg(broken)
                                .arg(size)
                                .arg(full));
                    });
            connect(link, &NmeaSerialPort::signalKRSerial, this, [this](QByteArray *serial) {
                identity = serial;
                add(QStringLiteral("serial ") + QString::fromLatin1(serial->toHex()));
            });
            connect(link, &NmeaSerialPort::signalKRSetPasswordAnswer, this,
                    [this](bool set) { add(QStringLiteral("password set %1").arg(set ? "yes" : "no")); });
            connect(link, &NmeaSerialPort::signalKRLockStatus, this,
                    [this](bool locked, uchar code) { add(QStringLiteral("lock %1 %2").arg(int(locked)).arg(code)); });
            connect(link, &NmeaSerialPort::signalKRSendPassword, this,
                    [this](const QString &password) { add(QStringLiteral("password [%1]").arg(password)); });
            connect(link, &NmeaSerialPort::signalKRUsedFlashBank, this,
                    [this](uint bank) { add(QStringLiteral("flash bank %1").arg(bank)); });
            connect(link, &NmeaSerialPort::signalKRAISMessage, this,
                    [this](const QString &line) { add(QStringLiteral("ais message ") + shown(line)); });
            connect(link, &NmeaSerialPort::signalKRAISPosition, this,
                    [this](const QString &line) { add(QStringLiteral("ais position ") + shown(line)); });
    }
}

QString EngineLog::shown(QString line)
{
    return line.replace(QLatin1Char('\r'), QLatin1String("\\r")).replace(QLatin1Char('\n'), QLatin1String("\\n"));
}

bool EngineLog::waitFor(const QString &event, int timeoutMs) const
{
    return QTest::qWaitFor([&] { return events.contains(event); }, timeoutMs);
}

void EngineLog::add(const QString &event)
{
    events << event;
    times << clock.elapsed();
}
