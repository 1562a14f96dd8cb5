#include "model/trafficlog.h"

namespace TrafficLog {

QString timestamp(const QDateTime &received)
{
    return received.toUTC().toString(Qt::ISODateWithMs);
}

QString line(const QDateTime &received, ViewCode view, const QString &sentence)
{
    return line(received, view.tag(), sentence);
}

QString line(const QDateTime &received, const QString &tag, const QString &sentence)
{
    return timestamp(received) + QLatin1Char(' ') + tag + QLatin1Char(' ') + sentence;
}

QString withoutLineEnd(QString sentence)
{
    while (sentence.endsWith(QLatin1Char('\n')) || sentence.endsWith(QLatin1Char('\r')))
        sentence.chop(1);
    return sentence;
}

} // namespace TrafficLog
