/*
 * Decides whether a channel passes a line, from its formatter and its checksum alone. judge()
 * reduces a line to these two, and passes() applies the rule to them. Tally stores byte counts
 * under the same two keys, so passedBytes() can put whole groups of lines through passes() later.
 */
#include "model/channelfilter.h"

#include "protocol/checksum.h"

namespace ChannelFilter {

namespace {

bool listPasses(const SentenceTable &table, const ChannelRule &rule, const QString &formatter)
{
    bool listed = false;
    for (int index = 0; index < Kl9::TableSize && !listed; ++index)
        listed = (rule.filterMask >> index & 1u) && table.inUse(index) && table.entries[index] == formatter;
    // A listed formatter passes a white list (true != false) and fails a black list (true !=
    // true); an unlisted one the reverse.
    return listed != rule.blackList;
}

} // namespace

QString formatterOf(const QString &line)
{
    return line.mid(3, 3);
}

QString formatterOf(const TrafficStats::Kind &kind)
{
    // The "$" puts the formatter at the position read from a real line: GP and RMC give "$GPRMC".
    return formatterOf(QLatin1Char('$') + kind.talker + kind.formatter);
}

Judged judge(const QString &line)
{
    // Table entries are three letters, so whatever else stands there is
    // passed or dropped alike: one empty name keeps the tally bounded.
    const QString formatter = formatterOf(line);
    return {Kl9::isFormatter(formatter) ? formatter : QString(), checkCrs(line)};
}

bool passes(const SentenceTable &table, const ChannelRule &rule, const Judged &judged)
{
    // Tested before the list, so a wrong checksum drops the line even when the filter is off.
    if (rule.checksumCheck && !judged.rightChecksum)
        return false;
    return !rule.filterEnabled || listPasses(table, rule, judged.formatter);
}

bool passes(const SentenceTable &table, const ChannelRule &rule, const QString &line)
{
    return passes(table, rule, judge(line));
}

void Tally::add(const QString &sentence)
{
    const Judged judged = judge(sentence);
    std::array<quint64, 2> &counts = m_bytes[judged.formatter];
    // The bool is the index: 0 for wrong checksums, 1 for right ones. A formatter new to the hash
    // starts with both counts at zero.
    counts[judged.rightChecksum] += TrafficStats::lineBytes(sentence);
}

quint64 Tally::passedBytes(const SentenceTable &table, const ChannelRule &rule) const
{
    quint64 sum = 0;
    for (auto at = m_bytes.cbegin(); at != m_bytes.cend(); ++at) {
        for (const bool right : {false, true}) {
            if (passes(table, rule, Judged{at.key(), right}))
                sum += at.value()[right];
        }
    }
    return sum;
}

} // namespace ChannelFilter
