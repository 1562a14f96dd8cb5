/*
 * Writes the values of a rules download into the router model and records which have arrived.
 * receiveDownload() joins the two: each link signal calls its apply function, which checks the
 * numbers and stores the value, then the matching note function, which sets a bit in the tally.
 * missing() reads those bits back in the groups the router sends, and isComplete() is true when it
 * finds no gap. Bits are never cleared, so judging a new attempt on its own takes a fresh tally.
 */
#include "model/configreceiver.h"

#include "protocol/krsentences.h"
#include "protocol/nmeaserialport.h"

#include <QStringList>

namespace {

// Gives the rule the apply functions write to, or null for a port or channel out of range, so no
// array is indexed before its numbers are checked. The pointer goes into config and is good only
// while config lives.
ChannelRule *channelRule(RouterConfig &config, uchar port, int channel)
{
    if (!Kl9::isPort(port) || !Kl9::isChannel(channel))
        return nullptr;
    return &config.outputs[port].rules[channel];
}

} // namespace

bool applyRule(RouterConfig &config, uchar port, int channel, uchar rules, uchar flags)
{
    ChannelRule *rule = channelRule(config, port, channel);
    if (!rule)
        return false;
    rule->setRuleByte(rules);
    rule->setFlagsByte(flags);
    return true;
}

bool applyFilterMask(RouterConfig &config, uchar port, int channel, uint mask)
{
    ChannelRule *rule = channelRule(config, port, channel);
    if (!rule)
        return false;
    rule->filterMask = mask;
    return true;
}

bool applyHeader(RouterConfig &config, uchar port, int channel, const QString &hdr)
{
    ChannelRule *rule = channelRule(config, port, channel);
    if (!rule)
        return false;
    // An empty header passes: it clears the text and leaves headerEnabled as it was, while a
    // refused one also switches the header off.
    if (!hdr.isEmpty() && !Kl9::isTalkerHeader(hdr)) {
        rule->header.clear();
        rule->headerEnabled = false;
        return false;
    }
    rule->header = hdr;
    return true;
}

bool applyFilterStr(RouterConfig &config, uchar index, const QString &flt)
{
    if (!Kl9::isTableIndex(index))
        return false;
    const bool accepted = flt.isEmpty() || Kl9::isFormatter(flt);
    config.table.setEntry(index, accepted ? flt : QString());
    return accepted;
}

bool applyPortName(RouterConfig &config, bool output, uchar port, const QString &name)
{
    if (!Kl9::isPort(port))
        return false;
    QString &stored = output ? config.outputs[port].name : config.inputs[port].name;
    stored = sanitizedPortName(name);
    return true;
}

bool applyPortSpeed(RouterConfig &config, uchar port, uint baud)
{
    // A refused speed leaves the old one in place, where a refused header or table entry is
    // emptied. That is why receiveDownload() notes a speed only when this returns true.
    if (!Kl9::isPort(port) || Kl9::speedIndex(baud) < 0)
        return false;
    config.outputs[port].speed = baud;
    return true;
}

void DownloadTally::note(quint32 &cells, int bit, int count)
{
    // The range test comes before the shift, since shifting a 32-bit value by 32 or more is
    // undefined. A value outside the range is dropped in silence; a repeated one sets the same bit
    // again.
    if (bit >= 0 && bit < count)
        cells |= quint32(1) << bit;
}

void DownloadTally::noteRule(uchar port, int channel)
{
    if (Kl9::isPort(port))
        note(m_rules[port], channel, Kl9::ChannelCount);
}

void DownloadTally::noteFilterMask(uchar port, int channel)
{
    if (Kl9::isPort(port))
        note(m_masks[port], channel, Kl9::ChannelCount);
}

void DownloadTally::noteHeader(uchar port, int channel)
{
    if (Kl9::isPort(port))
        note(m_headers[port], channel, Kl9::ChannelCount);
}

void DownloadTally::noteFilterStr(uchar index)
{
    note(m_table, index, Kl9::TableSize);
}

void DownloadTally::notePortName(bool output, uchar port)
{
    note(m_names[output ? 1 : 0], port, Kl9::PortCount);
}

void DownloadTally::notePortSpeed(uchar port)
{
    note(m_speeds, port, Kl9::PortCount);
}

namespace {

// The values one sentence carries: bits first .. first + count - 1.
bool allHeard(quint32 cells, int first, int count)
{
    // For first 6 and count 6: 1 << 6 is 64, less 1 is 0x3F, moved up by 6 is 0xFC0, bits 6 to 11.
    // count must stay below 32 for the shift to be defined; the largest used is 12.
    const quint32 wanted = ((quint32(1) << count) - 1) << first;
    return (cells & wanted) == wanted;
}

// How the router splits what it sends: a channel group of a port's filter
// masks, a group of table entries, a group of port names.
constexpr int MaskGroup = 6;
// Each group size must divide its count evenly, or the last group would ask for bits that note()
// never sets.
constexpr int TableGroup = 8;
constexpr int NameGroup = 6;

QString range(int first, int count)
{
    return count == 1 ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(first + count - 1);
}

} // namespace

bool DownloadTally::isComplete() const
{
    // Builds the whole list to see whether it is empty, so the two can never disagree.
    return missing().isEmpty();
}

QString DownloadTally::missing() const
{
    using KR::Sentence;
    QStringList gaps;
    const auto gap = [&gaps](Sentence sentence, const QString &what) {
        gaps << QStringLiteral("%1 (%2)").arg(KR::address(sentence), what);
    };
    const int allChannels = Kl9::ChannelCount;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        const QString output = QStringLiteral("output port %1").arg(port);
        // One sentence carries all 12 channels, so a single absent channel reports the sentence
        // once for the port.
        if (!allHeard(m_rules[port], 0, allChannels))
            gap(Sentence::Rules, output);
        for (int first = 0; first < allChannels; first += MaskGroup) {
            if (!allHeard(m_masks[port], first, MaskGroup))
                gap(Sentence::FilterMasks, QStringLiteral("%1, channels %2").arg(output, range(first, MaskGroup)));
        }
        if (!allHeard(m_headers[port], 0, allChannels))
            gap(Sentence::Headers, output);
        if (!allHeard(m_speeds, port, 1))
            gap(Sentence::PortSpeed, output);
    }
    for (int first = 0; first < Kl9::TableSize; first += TableGroup) {
        if (!allHeard(m_table, first, TableGroup))
            gap(Sentence::SentenceTable, QStringLiteral("entries %1").arg(range(first, TableGroup)));
    }
    for (const bool output : {true, false}) {
        for (int first = 0; first < Kl9::PortCount; first += NameGroup) {
            if (!allHeard(m_names[output ? 1 : 0], first, NameGroup))
                gap(Sentence::PortNames, QStringLiteral("%1 ports %2")
                                             .arg(output ? QLatin1String("output") : QLatin1String("input"),
                                                  range(first, NameGroup)));
        }
    }
    return gaps.join(QLatin1String(", "));
}

void receiveDownload(const NmeaSerialPort &link, RouterConfig &config, DownloadTally &tally, const QObject &context)
{
    // The lambdas hold plain pointers, so config and tally must live until context or link goes
    // and ends the connections.
    RouterConfig *model = &config;
    DownloadTally *heard = &tally;
    QObject::connect(&link, &NmeaSerialPort::signalKRNewRule, &context,
                     [model, heard](uchar port, int channel, uchar rules, uchar flags) {
                         applyRule(*model, port, channel, rules, flags);
                         heard->noteRule(port, channel);
                     });
    QObject::connect(&link, &NmeaSerialPort::signalKRNewFilterMask, &context,
                     [model, heard](uchar port, int channel, uint mask) {
                         applyFilterMask(*model, port, channel, mask);
                         heard->noteFilterMask(port, channel);
                     });
    QObject::connect(&link, &NmeaSerialPort::signalKRNewHdr, &context,
                     [model, heard](uchar port, int channel, const QString &hdr) {
                         // The result is not looked at: a refused header has emptied its field, so
                         // nothing old remains, and the note functions ignore numbers out of
                         // range.
                         applyHeader(*model, port, channel, hdr);
                         heard->noteHeader(port, channel);
                     });
    QObject::connect(&link, &NmeaSerialPort::signalKRNewFilterStr, &context,
                     [model, heard](uchar index, const QString &flt) {
                         applyFilterStr(*model, index, flt);
                         heard->noteFilterStr(index);
                     });
    QObject::connect(&link, &NmeaSerialPort::signalKRNewPortName, &context,
                     [model, heard](bool output, uchar port, const QString &name) {
                         applyPortName(*model, output, port, name);
                         heard->notePortName(output, port);
                     });
    QObject::connect(&link, &NmeaSerialPort::signalKRNewPortSpeed, &context, [model, heard](uchar port, uint baud) {
        if (applyPortSpeed(*model, port, baud))
            heard->notePortSpeed(port);
    });
}
