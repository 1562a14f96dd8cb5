// What a channel lets through, as the router decides it for every sentence
// of its input: lines with a wrong checksum dropped where it checks them,
// then the filter list, which names table entries by sentence formatter.
//
//   $GPRMC,...   formatter "RMC"   the three characters after "$" or "!"
//   !AIVDM,...   formatter "VDM"   and the two of the talker
//
// A white list passes the listed formatters, a black list all others; a
// channel without filter passes everything.
#pragma once

#include "routerconfig.h"
#include "trafficstats.h"

#include <QString>

namespace ChannelFilter {

// The formatter the router compares with the table: characters 3 to 5 of
// the line, fewer when it is shorter.
QString formatterOf(const QString &line);
// The same of the lines counted under a kind.
QString formatterOf(const TrafficStats::Kind &kind);

// Whether the channel's list lets a sentence of that formatter through.
bool listPasses(const SentenceTable &table, const ChannelRule &rule, const QString &formatter);

// Whether the channel passes the line, checksum check included.
bool passes(const SentenceTable &table, const ChannelRule &rule, const QString &line);

} // namespace ChannelFilter
