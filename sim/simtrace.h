// The protocol trace of a verbose simulator, one line per event on stdout
// (protocol/linetrace.h has the columns):
//
//        523 ms  rx    9600  $KRCNT\r\n
//        524 ms  tx    9600  (noise) \x8f\x03\r
//        524 ms  tx    9600  $KRCNU,0*5D\r\n
//       1020 ms  rx    4800  (8 bytes lost: listening at 9600)
//       1391 ms              edit: SPD output 4 speed 38400
#pragma once

#include "protocol/linetrace.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

namespace Sim {

class SimTrace
{
public:
    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    void restart() { m_clock.start(); }

    void received(const QString &line, qint32 speed) { print("rx", speed, LineTrace::visible(line.toLatin1())); }
    void sent(const QString &line, qint32 speed) { print("tx", speed, LineTrace::visible(line.toLatin1())); }
    // Bytes not built as a sentence: written as they are, or line noise.
    void sentBytes(const QString &kind, const QByteArray &bytes, qint32 speed)
    {
        print("tx", speed, QStringLiteral("(%1) ").arg(kind) + LineTrace::visible(bytes));
    }
    void lost(qint64 count, qint32 speed, qint32 listening);
    // What the router did with what it heard, under the sentences.
    void note(const QString &text);

private:
    void print(const char *direction, qint32 speed, const QString &text);
    void write(const QString &columns);

    bool m_enabled = false;
    QElapsedTimer m_clock;
};

} // namespace Sim
