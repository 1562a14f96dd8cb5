#include "protocol/seriallink.h"

#include "protocol/portlist.h"
#include "protocol/portlock.h"

#ifdef Q_OS_UNIX
#include <termios.h>
#endif

SerialLink::SerialLink(const QString &name)
    // The serial port's lock file is named after what it opens: by the
    // device itself, a second program that takes another name of it (a
    // by-id link, the pseudo-terminal behind a virtual port) finds the lock.
    : m_device(PortList::devicePath(name))
{
    m_port.setPortName(m_device);
    connect(&m_port, &QSerialPort::readyRead, this, &ByteLink::readyRead);
    // Queued: the error is raised from inside QSerialPort calls, which
    // must not find their port closed under them.
    connect(&m_port, &QSerialPort::errorOccurred, this, &SerialLink::portError, Qt::QueuedConnection);
}

bool SerialLink::open(qint32 baud)
{
    m_port.setBaudRate(baud);
    m_port.setDataBits(QSerialPort::Data8);
    m_port.setParity(QSerialPort::NoParity);
    m_port.setStopBits(QSerialPort::OneStop);
    m_port.setFlowControl(QSerialPort::NoFlowControl);
    if (!m_port.open(QIODevice::ReadWrite)) {
        // A device another program holds is refused as a permission error
        // too: the group is only the answer when the user may not open it.
        const bool refused = m_port.error() == QSerialPort::PermissionError;
        const bool permission = refused && !PortLock::mayOpen(m_device);
        setError(refused && !permission ? PortLock::inUseText(m_device) : m_port.errorString(), permission,
                 m_port.error() == QSerialPort::DeviceNotFoundError);
        return false;
    }
    // Some drivers only take the line settings once the device is open.
    m_port.setBaudRate(baud);
    return true;
}

bool SerialLink::write(const QByteArray &bytes)
{
    // write() only buffers; flush() hands the bytes to the driver now.
    return m_port.write(bytes) == bytes.size() && m_port.flush();
}

void SerialLink::drain()
{
    // Closing drops what Qt still buffers and restores the old line settings
    // at once, garbling bytes still in the transmitter.
#ifdef Q_OS_UNIX
    if (m_port.handle() >= 0)
        ::tcdrain(m_port.handle());
#endif
}

void SerialLink::portError(QSerialPort::SerialPortError error)
{
    // A pulled adapter or a closed pseudo-terminal keeps reporting read
    // errors in a tight loop: the device is gone.
    if ((error == QSerialPort::ReadError || error == QSerialPort::ResourceError) && m_port.isOpen())
        emit gone();
}
