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

#include "model/routerconfig.h"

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

// Which sentences of one rules download have arrived. The router answers
// "$KRRLD" with 12 $KRRUL, 24 $KRFLT, 12 $KRHDC, 12 $KRSPD, 4 $KRFLS and
// 4 $KRPNM, then "$KRWBL"; a line lost or failing its checksum on the way
// leaves a hole that "$KRWBL" does not show, and the download must not be
// taken for the router's rules. A sentence counts once every value it
// carries has come (a parse that stopped part way leaves it missing); a
// speed that is none of the seven is missing too, as the model cannot hold
// it. So a complete download leaves nothing of what the model held before.
class DownloadTally
{
public:
    void noteRule(uchar port, int channel);
    void noteFilterMask(uchar port, int channel);
    void noteHeader(uchar port, int channel);
    void noteFilterStr(uchar index);
    void notePortName(bool output, uchar port);
    void notePortSpeed(uchar port);

    bool isComplete() const;
    // The sentences still missing, by address and what they are of:
    // "$KRRUL (output port 0), $KRPNM (input ports 6-11)".
    QString missing() const;

private:
    static void note(quint32 &cells, int bit, int count);

    // One bit a value: a channel of an output port, a port, a table entry.
    quint32 m_rules[Kl9::PortCount] = {};
    quint32 m_masks[Kl9::PortCount] = {};
    quint32 m_headers[Kl9::PortCount] = {};
    quint32 m_speeds = 0;
    quint32 m_table = 0;
    quint32 m_names[2] = {}; // input ports, output ports
};

// So many downloads before a connection gives up on an incomplete one.
constexpr int DownloadAttempts = 3;

// Every configuration signal of link applied to config, as above, and noted
// in tally, while context lives: a download with nothing on screen to move.
void receiveDownload(const NmeaSerialPort &link, RouterConfig &config, DownloadTally &tally, const QObject &context);
