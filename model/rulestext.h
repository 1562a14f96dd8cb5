// The rules as text for people: one item per line, each line naming its
// port, channel or table entry, so that a plain line diff or grep reads on
// its own. Only what the rules file holds is shown: a filter that is off
// still shows the list it keeps, a header that is on without text is off.
//
//   output 3: name "VDR"
//   output 3: speed 38400
//   output 3 channel 5: main input 2 "GPS"
//   output 3 channel 5: reserve input none
//   output 3 channel 5: filter white RMC,GGA
//   output 3 channel 5: checksum check on
//   output 3 channel 5: header GP
//   output 3 channel 5: smart function GPS
//   input 2: name "GPS"
//   table 0: RMC
//
// Channels that hold nothing and table entries not in use are left out; a
// filter bit of an entry not in use shows as "#20".
#pragma once

#include "model/routerconfig.h"

#include <QString>
#include <QStringList>

namespace Kl9 {
// OFF GPS HEADING DEPTH ARPA AIS, by code; a code above 5 reads as OFF.
QString smartFunctionName(uchar code);
// The header as the rules file saves it: empty for off, and a header that is
// on without text is off.
QString savedHeader(const ChannelRule &rule);
} // namespace Kl9

// Output ports with their used channels, then input ports, then the table.
QString rulesText(const RouterConfig &config);

// Each channel in use on one line, its output port's name beside the number:
//   output 3 "VDR" channel 5: main input 2 "GPS", reserve input none, filter white RMC,GGA,
//                             checksum check on, header GP, smart function GPS   (one line)
QString rulesBrief(const RouterConfig &config);

// Every line of rulesText (used or not) that reads differently, as
// "output 9: speed 4800 -> 38400", in the order of rulesText; an input port
// comes with its name on each side ("main input 7 (GPS2) -> 2 (GYRO)"),
// but only a change of the number makes such a line, so that a rename shows
// once. Empty when both would save the same rules file.
QStringList rulesDiff(const RouterConfig &a, const RouterConfig &b);
