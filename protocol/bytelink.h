// The byte transport under the link engine: a serial port, or a network
// connection to a serial device server. The engine's framing, handshake,
// scan, time-outs and pacing run the same over each.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class ByteLink : public QObject
{
    Q_OBJECT

public:
    // The transport for a name of the port list, a device path or a network
    // address; a malformed network address fails its open with the reason.
    // fixedBaud: what a raw network line runs at, as the user says (0: 115200).
    static ByteLink *create(const QString &name, qint32 fixedBaud);

    // Starts the open at baud: false when it failed at once; ready() or
    // failed() follow when it is not ready at once.
    virtual bool open(qint32 baud) = 0;
    virtual bool isReady() const = 0;
    virtual void close() = 0;
    // The speed cannot be changed from here: a raw network connection.
    virtual bool fixedSpeed() const { return false; }
    virtual void setSpeed(qint32 baud) = 0;
    // What the line runs at now; 0 when unknown.
    virtual qint32 speed() const = 0;
    // Drops what is buffered either way.
    virtual void clear() = 0;
    // Hands bytes on whole: false when that failed.
    virtual bool write(const QByteArray &bytes) = 0;
    // Returns once what was written is out on its way.
    virtual void drain() = 0;
    virtual qint64 read(char *data, qint64 maxSize) = 0;
    virtual qint64 bytesAvailable() const = 0;

    // Why the open failed; whether the user may not open the device, and
    // whether there is no such device.
    QString errorString() const { return m_error; }
    bool errorIsPermission() const { return m_errorPermission; }
    bool errorIsMissing() const { return m_errorMissing; }

signals:
    void ready();
    void failed();
    void readyRead();
    // The device or the connection went away while open.
    void gone();

protected:
    void setError(const QString &text, bool permission = false, bool missing = false);

private:
    QString m_error;
    bool m_errorPermission = false;
    bool m_errorMissing = false;
};
