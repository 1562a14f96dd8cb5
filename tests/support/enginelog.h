// The link engine's signals as text, in the order they came, each with the
// time since the log was started (or restarted), for the tests that feed the
// engine lines or run it against the simulator:
//
//   connection     "progress 15", "connect 0", "time-out", "busy", "disconnect sent", ...
//   configuration  "rule 3 0 3a 5b", "speed 7 115200", "download complete", ...
//   service        "fw packet 17", "lock 1 2", "serial 0011...", "ais message ...", ...
//
// and "crs error" in any of them.
#pragma once

#include "protocol/nmeaserialport.h"

#include <QElapsedTimer>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QStringList>

class EngineLog : public QObject
{
public:
    enum Group { Connection = 1, Configuration = 2, Service = 4 };
    Q_DECLARE_FLAGS(Groups, Group)

    EngineLog(NmeaSerialPort *link, Groups groups);

    // A forwarded line as its event shows it, the line end written out.
    static QString shown(QString line);

    bool waitFor(const QString &event, int timeoutMs) const;
    qint64 timeOf(const QString &event) const { return times.value(events.indexOf(event), -1); }

    QStringList events;
    QList<qint64> times;
    QElapsedTimer clock;
    // The last chip identity handed out: the engine's own record.
    const QByteArray *identity = nullptr;

private:
    void add(const QString &event);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EngineLog::Groups)
