// The rules download as it lands in the model: one function per
// configuration signal of the link engine, numbers as the router sent them.
//
//   $KRRUL,3,B,3A5BFF00FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00*0A
//        -> applyRule(config, 3, 0, 0x3A, 0x5B), ... channel 11
//
// Each returns false and leaves the model untouched when a port or channel
// is above 11 or a table index above 31. A header or table entry that is
// neither empty nor two (three) upper-case letters is refused too (false),
// and the field is emptied, the header switched off: whatever it held
// before came from another router or a file and must not be uploaded to
// this one as if it were its own. Rule nibbles 12-14 read
// as no input (15); a smart code of 6 or 7 reads as 0 (OFF); flags bit 7 is
// ignored.
#pragma once

#include "routerconfig.h"

#include <QString>

class NmeaSerialPort;
class QObject;

bool applyRule(RouterConfig &config, uchar port, int channel, uchar rules, uchar flags);
bool applyFilterMask(RouterConfig &config, uchar port, int channel, uint mask);
// The text only: headerEnabled comes with the rule, unless the text is refused.
bool applyHeader(RouterConfig &config, uchar port, int channel, const QString &hdr);
// An empty entry is not in use.
bool applyFilterStr(RouterConfig &config, uchar index, const QString &flt);
// The name is stored as sanitizedPortName() gives it.
bool applyPortName(RouterConfig &config, bool output, uchar port, const QString &name);
// Also false for a speed that is not one of the seven.
bool applyPortSpeed(RouterConfig &config, uchar port, uint baud);

// Every configuration signal of link applied to config, as above, while
// context lives: a download with nothing on screen to move.
void receiveDownload(const NmeaSerialPort &link, RouterConfig &config, const QObject &context);
