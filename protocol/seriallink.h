// A local serial port (a device, a by-id link, a pseudo-terminal) as the
// engine's byte transport.
#pragma once

#include "protocol/bytelink.h"

#include <QSerialPort>

class SerialLink : public ByteLink
{
    Q_OBJECT

public:
    explicit SerialLink(const QString &name);

    bool open(qint32 baud) override;
    bool isReady() const override { return m_port.isOpen(); }
    void close() override { m_port.close(); }
    void setSpeed(qint32 baud) override { m_port.setBaudRate(baud); }
    qint32 speed() const override { return m_port.baudRate(); }
    void clear() override { m_port.clear(QSerialPort::AllDirections); }
    bool write(const QByteArray &bytes) override;
    void drain() override;
    qint64 read(char *data, qint64 maxSize) override { return m_port.read(data, maxSize); }
    qint64 bytesAvailable() const override { return m_port.bytesAvailable(); }

private:
    void portError(QSerialPort::SerialPortError error);

    QSerialPort m_port;
    QString m_device;
};
