/*
 * Decides for one line at a time whether it is shown. The filter text is classified once when set;
 * each line then has to pass the checksum condition before its address is compared or its whole
 * text searched.
 */
#include "model/linefilter.h"

#include "model/trafficstats.h"
#include "protocol/checksum.h"

namespace {

bool isCapital(QChar c)
{
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

bool isAddressWord(const QString &text)
{
    if (text.isEmpty() || !isCapital(text.at(0)))
        return false;
    for (QChar c : text) {
        if (!isCapital(c) && !(c >= QLatin1Char('0') && c <= QLatin1Char('9')))
            return false;
    }
    return true;
}

} // namespace

void LineFilter::setText(const QString &text)
{
    m_text = text.trimmed();
    m_address = isAddressWord(m_text);
}

bool LineFilter::matches(const QString &line) const
{
    // A line without a checksum does not count as bad, so it is hidden here too.
    if (m_badOnly && !(hasCrs(line) && !checkCrs(line)))
        return false;
    if (m_text.isEmpty())
        return true;
    if (m_address)
        return addressMatches(line);
    return line.contains(m_text, Qt::CaseInsensitive);
}

bool LineFilter::addressMatches(QStringView line) const
{
    const TrafficStats::Address at = TrafficStats::address(line);
    if (at.formatterLength == 0)
        return false;
    const QStringView talker = line.mid(at.talker, at.talkerLength);
    const QStringView formatter = line.mid(at.formatter, at.formatterLength);
    const QStringView both = line.mid(at.talker, at.talkerLength + at.formatterLength);
    // Parts must match whole: for a GPRMC line "GP" fits, but "GPR" does not.
    return talker == m_text || formatter == m_text || both == m_text;
}
