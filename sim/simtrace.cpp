#include "sim/simtrace.h"

#include "protocol/standardoutput.h"

namespace Sim {

void SimTrace::lost(qint64 count, qint32 speed, qint32 listening)
{
    print("rx", speed, QStringLiteral("(%1 bytes lost: listening at %2)").arg(count).arg(listening));
}

void SimTrace::note(const QString &text)
{
    // Under the text of the sentences, past the direction and speed columns.
    write(QString(12, QLatin1Char(' ')) + text);
}

void SimTrace::print(const char *direction, qint32 speed, const QString &text)
{
    if (m_enabled)
        write(QString::asprintf("%s  %6d  ", direction, int(speed)) + text);
}

void SimTrace::write(const QString &columns)
{
    if (!m_enabled)
        return;
    if (!m_clock.isValid())
        m_clock.start();
    StandardOutput::write(QStringLiteral("%1 ms  %2\n").arg(m_clock.elapsed(), 10).arg(columns));
    StandardOutput::flush();
}

// Control characters and bytes above 0x7E as escapes, so noise and line ends show.
QString SimTrace::visible(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes) {
        const uchar u = uchar(c);
        if (u == '\r')
            text += QLatin1String("\\r");
        else if (u == '\n')
            text += QLatin1String("\\n");
        else if (u < 0x20 || u > 0x7E)
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text;
}

} // namespace Sim
