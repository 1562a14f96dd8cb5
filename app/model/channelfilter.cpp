#include "channelfilter.h"

#include "checksum.h"

namespace ChannelFilter {

QString formatterOf(const QString &line)
{
    return line.mid(3, 3);
}

QString formatterOf(const TrafficStats::Kind &kind)
{
    return formatterOf(QLatin1Char('$') + kind.talker + kind.formatter);
}

bool listPasses(const SentenceTable &table, const ChannelRule &rule, const QString &formatter)
{
    if (!rule.filterEnabled)
        return true;
    bool listed = false;
    for (int index = 0; index < Kl9::TableSize && !listed; ++index)
        listed = (rule.filterMask >> index & 1u) && table.inUse(index) && table.entries[index] == formatter;
    return listed != rule.blackList;
}

bool passes(const SentenceTable &table, const ChannelRule &rule, const QString &line)
{
    if (rule.checksumCheck && !checkCrs(line))
        return false;
    return !rule.filterEnabled || listPasses(table, rule, formatterOf(line));
}

} // namespace ChannelFilter
