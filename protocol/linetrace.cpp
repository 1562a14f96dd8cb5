/*
 * Builds the parts of a trace line, from the escaped bytes to the columns and the time.
 * withoutPassword() compares raw bytes and looks for a real CR LF, so it has to come before
 * visible(), which turns these into backslash text.
 */
#include "protocol/linetrace.h"

#include "protocol/krsentences.h"

namespace LineTrace {

QString visible(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes) {
        // Unsigned, so that byte 0x8F counts as 143 also where char is signed.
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

QByteArray withoutPassword(const QByteArray &line)
{
    for (const KR::Sentence sentence : {KR::Sentence::Unlock, KR::Sentence::PasswordSet, KR::Sentence::PasswordView}) {
        const QByteArray start = QByteArray(KR::fieldStart(sentence).latin1());
        if (!line.startsWith(start))
            continue;
        // A fixed text, so that not even the password's length shows.
        QByteArray hidden = start + "***";
        if (line.endsWith("\r\n"))
            hidden += "\r\n";
        return hidden;
    }
    return line;
}

QString entry(const char *direction, qint32 speed, const QString &text)
{
    return QString::asprintf("%s  %6d  ", direction, int(speed)) + text;
}

QString note(const QString &text)
{
    // Twelve columns, as in entry(): direction 2, gap 2, speed 6, gap 2.
    return QString(12, QLatin1Char(' ')) + text;
}

QString stamped(qint64 ms, const QString &columns)
{
    return QStringLiteral("%1 ms  %2\n").arg(ms, 10).arg(columns);
}

} // namespace LineTrace
