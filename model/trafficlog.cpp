/*
 * Formats log lines: the ViewCode overload passes its tag to the other, which puts either the UTC
 * time or a checksummed tag block before the sentence.
 */
#include "model/trafficlog.h"

#include "protocol/checksum.h"

namespace TrafficLog {

QString timestamp(const QDateTime &received)
{
    return received.toUTC().toString(Qt::ISODateWithMs);
}

QString line(const QDateTime &received, ViewCode view, const QString &sentence, Form form)
{
    return line(received, view.tag(), sentence, form);
}

QString line(const QDateTime &received, const QString &tag, const QString &sentence, Form form)
{
    if (form == Form::TimeStamped)
        return timestamp(received) + QLatin1Char(' ') + tag + QLatin1Char(' ') + sentence;
    const QString tagBlock = QStringLiteral("\\s:%1,c:%2").arg(tag).arg(received.toMSecsSinceEpoch());
    uchar sum = 0;
    calcCrs(tagBlock, &sum);
    // toUpper() reaches the checksum part alone, so the tag keeps its case; a sum of 10 is written
    // as 0A.
    return tagBlock + QStringLiteral("*%1\\").arg(sum, 2, 16, QLatin1Char('0')).toUpper() + sentence;
}

QString withoutLineEnd(QString sentence)
{
    // Takes off a run of line ends in whatever order, so "\n\r\n" goes too.
    while (sentence.endsWith(QLatin1Char('\n')) || sentence.endsWith(QLatin1Char('\r')))
        sentence.chop(1);
    return sentence;
}

} // namespace TrafficLog
