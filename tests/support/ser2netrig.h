// ser2net (Debian's ser2net 4.x) in front of a device, started with a
// configuration the rig writes: an RFC 2217 accepter and a raw TCP accepter
// on free loopback ports.
//
//   connection: &comport
//       accepter: telnet(rfc2217),tcp,127.0.0.1,PORT
//       connector: serialdev,/dev/pts/N,4800n81,local
//   connection: &raw
//       accepter: tcp,127.0.0.1,PORT
//       connector: serialdev,/dev/pts/N,115200n81,local
#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

class Ser2NetRig
{
public:
    ~Ser2NetRig();

    // Serves device (a path) until stop(), the raw accepter at rawBaud; the
    // reason printed on failure.
    bool start(const QString &device, qint32 rawBaud = 115200);
    void stop();

    QString comPortName() const;
    QString rawName() const;

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_comPort = 0;
    quint16 m_raw = 0;
};
