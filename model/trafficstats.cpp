#include "model/trafficstats.h"

#include "protocol/checksum.h"

#include <algorithm>

namespace {

// Sentence addresses are a talker and a formatter of letters and digits;
// proprietary ones a "P", a maker's code and a type.
constexpr int LongestAddress = 10;

bool isAddressCharacter(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
}

} // namespace

quint64 TrafficStats::lineBytes(const QString &sentence)
{
    // Characters outside Latin-1 came from bytes the line assembly could
    // not map and still took one byte each.
    return quint64(sentence.size()) + 2;
}

TrafficStats::Address TrafficStats::address(QStringView sentence)
{
    Address found;
    if (sentence.isEmpty() || (sentence.at(0) != QLatin1Char('$') && sentence.at(0) != QLatin1Char('!')))
        return found;
    int end = 1;
    while (end < sentence.size() && end <= LongestAddress && isAddressCharacter(sentence.at(end)))
        ++end;
    const bool delimited = end == sentence.size() || sentence.at(end) == QLatin1Char(',')
        || sentence.at(end) == QLatin1Char('*');
    const int length = end - 1;
    if (!delimited || length > LongestAddress)
        return found;
    if (length >= 2 && sentence.at(1) == QLatin1Char('P')) {
        found = {1, 1, 2, length - 1, end};
    } else if (length >= 5) {
        found = {1, 2, 3, length - 2, end};
    }
    return found;
}

void TrafficStats::classify(const QString &sentence, QString *talker, QString *formatter)
{
    talker->clear();
    formatter->clear();
    const Address found = address(sentence);
    if (found.talkerLength == 0)
        return;
    *talker = sentence.mid(found.talker, found.talkerLength);
    *formatter = sentence.mid(found.formatter, found.formatterLength);
}

void TrafficStats::add(const QString &sentence)
{
    Kind key;
    classify(sentence, &key.talker, &key.formatter);
    const auto before = [](const Kind &a, const Kind &b) {
        return a.talker != b.talker ? a.talker < b.talker : a.formatter < b.formatter;
    };
    const auto holds = [&key](QList<Kind>::iterator at, QList<Kind>::iterator end) {
        return at != end && at->talker == key.talker && at->formatter == key.formatter;
    };
    auto at = std::lower_bound(m_table.begin(), m_table.end(), key, before);
    if (!holds(at, m_table.end())) {
        if (m_table.size() >= MaxKinds) {
            key = Kind();
            at = std::lower_bound(m_table.begin(), m_table.end(), key, before);
        }
        if (!holds(at, m_table.end()))
            at = m_table.insert(at, key);
    }
    const quint64 size = lineBytes(sentence);
    const bool bad = hasCrs(sentence) && !checkCrs(sentence);
    ++at->count;
    at->bytes += size;
    at->badChecksums += bad;
    ++m_totalLines;
    m_totalBytes += size;
    m_totalBad += bad;
}

void TrafficStats::reset(qint64 nowMs)
{
    *this = TrafficStats(nowMs);
}

QList<TrafficStats::Kind> TrafficStats::kinds() const
{
    return m_table;
}

double TrafficStats::perSecond(quint64 amount, qint64 nowMs) const
{
    const qint64 elapsed = nowMs - m_since;
    return elapsed > 0 ? double(amount) * 1000.0 / double(elapsed) : 0.0;
}
