/*
 * Formats protocol events as columns and sends them all through write(), which stamps them and
 * drops them while tracing is off.
 */
#include "sim/simtrace.h"

#include "protocol/linetrace.h"
#include "protocol/standardoutput.h"

namespace Sim {

void SimTrace::lost(qint64 count, qint32 speed, qint32 listening)
{
    print("rx", speed, QStringLiteral("(%1 bytes lost: listening at %2)").arg(count).arg(listening));
}

void SimTrace::note(const QString &text)
{
    write(LineTrace::note(text));
}

void SimTrace::print(const char *direction, qint32 speed, const QString &text)
{
    if (m_enabled)
        write(LineTrace::entry(direction, speed, text));
}

void SimTrace::write(const QString &columns)
{
    if (!m_enabled)
        return;
    // Without an earlier restart() the first line written starts the clock, so its stamp is about
    // 0 ms.
    if (!m_clock.isValid())
        m_clock.start();
    StandardOutput::write(LineTrace::stamped(m_clock.elapsed(), columns));
    StandardOutput::flush();
}

} // namespace Sim
