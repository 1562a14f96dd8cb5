// What a channel lets through, as the router decides it for every sentence
// of its input: lines without a right checksum dropped where it checks them,
// then the filter list, which names table entries by sentence formatter.
// The router takes characters 3 to 5 of the line for the formatter, whatever
// stands there:
//
//   $GPRMC,...   "RMC"
//   !AIVDM,...   "VDM"
//   $PGRMZ,...   "RMZ"   a maker's code and type
//   $yPGLL,...   "GLL"
//
// A white list passes the listed formatters, a black list all others; a
// channel without filter passes everything. The simulator forwards and the
// load estimate counts through the same passes().
#pragma once

#include "model/routerconfig.h"
#include "model/trafficstats.h"

#include <QHash>
#include <QString>

#include <array>

namespace ChannelFilter {

// The formatter the router compares with the table: characters 3 to 5 of
// the line, fewer when it is shorter.
QString formatterOf(const QString &line);
// The same of the lines counted under a kind.
QString formatterOf(const TrafficStats::Kind &kind);

// All the router looks at in a line to decide.
struct Judged {
    QString formatter; // empty when it is not three letters: no table entry names it
    bool rightChecksum = false;
};
Judged judge(const QString &line);

bool passes(const SentenceTable &table, const ChannelRule &rule, const Judged &judged);
bool passes(const SentenceTable &table, const ChannelRule &rule, const QString &line);

// Lines counted by what the router judges in them, so that what any channel
// would pass of them can be told later, under any rules. Bounded: two counts
// for each formatter of three letters and two for all other lines.
class Tally
{
public:
    // A sentence as received, without its line end.
    void add(const QString &sentence);
    // The bytes of the lines the channel passes, CR LF included.
    quint64 passedBytes(const SentenceTable &table, const ChannelRule &rule) const;

private:
    QHash<QString, std::array<quint64, 2>> m_bytes; // by formatter, then right checksum
};

} // namespace ChannelFilter
