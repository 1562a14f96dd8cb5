/*
 * Turns the configuration model into the text of the router's commands. Each builder checks its
 * arguments before it indexes the model, joins its fields in their fixed order and has command()
 * compose the sentence. buildUploadSentences() strings the builders together for a whole
 * configuration. Nothing is kept between calls, so the same model gives the same sentences.
 */
#include "model/builders.h"

#include "protocol/krsentences.h"

#include <QStringList>

namespace {

// Pads with zeros on the left but never cuts: hex(10, 2) gives "0A", while hex(300, 2) gives
// "12C". Callers must pass values that fit, as the fields built from it stand side by side without
// separators.
QString hex(uint value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

const QLatin1Char comma(',');

// Decimal, no leading zeros, no fill.
QString number(uint value)
{
    return QString::number(value);
}

QLatin1Char transferLetter(bool upload)
{
    return QLatin1Char(upload ? 'B' : 'W');
}

// The address, the fields and the close of a sentence the tool sends.
QString command(KR::Sentence sentence, const QString &fields)
{
    return KR::compose(sentence, KR::Direction::ToRouter, fields);
}

} // namespace

// $KRRUL,port,letter,RMFF x 12: reserve, main, flags.
QString buildRulSentence(const RouterConfig &config, int port, bool upload)
{
    if (!Kl9::isPort(port))
        return QString();
    // Four digits for each channel, found by position alone: rule byte FF with flags 00 adds
    // "FF00", and twelve channels make 48 digits.
    QString groups;
    for (const ChannelRule &rule : config.outputs[port].rules)
        groups += hex(rule.ruleByte(), 2) + hex(rule.flagsByte(), 2);
    return command(KR::Sentence::Rules, number(uint(port)) + comma + transferLetter(upload) + comma + groups);
}

// $KRFLT,port,letter,first,MMMMMMMM x 6: channels first to first + 5.
QString buildFltSentence(const RouterConfig &config, int port, uchar first, bool upload)
{
    // Only 0 and 6 keep the six channels within the twelve: from 6 the loop ends at channel 11.
    if (!Kl9::isPort(port) || (first != 0 && first != 6))
        return QString();
    QString masks;
    for (int channel = first; channel < first + 6; ++channel)
        masks += hex(config.outputs[port].rules[channel].filterMask, 8);
    return command(KR::Sentence::FilterMasks,
                   number(uint(port)) + comma + transferLetter(upload) + comma + number(first) + comma + masks);
}

// $KRHDC,port,letter,h0,...,h11: a header only where it is switched on.
QString buildHdcSentence(const RouterConfig &config, int port, bool upload)
{
    if (!Kl9::isPort(port))
        return QString();
    // A header left out still adds an empty field, because a field's position tells its channel.
    // Twelve empty fields join to eleven commas.
    QStringList fields;
    for (const ChannelRule &rule : config.outputs[port].rules)
        fields << (rule.headerEnabled && Kl9::isTalkerHeader(rule.header) ? rule.header : QString());
    return command(KR::Sentence::Headers,
                   number(uint(port)) + comma + transferLetter(upload) + comma + fields.join(comma));
}

// $KRSPD,port,baud
QString buildSpdSentence(uchar port, uint baud)
{
    if (!Kl9::isPort(port) || Kl9::speedIndex(baud) < 0)
        return QString();
    return command(KR::Sentence::PortSpeed, number(uint(port)) + comma + number(baud));
}

// $KRFLS,first,e0,...,e7: entries first to first + 7, those in use.
QString buildFlsSentence(const SentenceTable &table, uchar first)
{
    // The first test refuses a start such as 12, the second one such as 32, so the eight entries
    // read below stay inside the table.
    if (first % 8 != 0 || !Kl9::isTableIndex(first))
        return QString();
    QStringList fields;
    for (int index = first; index < first + 8; ++index) {
        const QString &entry = table.entries[index];
        // An unused entry goes out as an empty field, which keeps the later ones at their own
        // index.
        fields << (table.inUse(index) && Kl9::isFormatter(entry) ? entry : QString());
    }
    return command(KR::Sentence::SentenceTable, number(first) + comma + fields.join(comma));
}

// $KRPNM,kind,first,n0,...,n5: kind O output ports, I input ports.
QString buildPnmSentence(const RouterConfig &config, bool output, uchar first)
{
    if (first != 0 && first != 6)
        return QString();
    QStringList fields;
    for (int port = first; port < first + 6; ++port)
        fields << sanitizedPortName(output ? config.outputs[port].name : config.inputs[port].name);
    return command(KR::Sentence::PortNames,
                   QLatin1String(output ? "O" : "I") + comma + number(first) + comma + fields.join(comma));
}

// $KRVVW,code\r\n with no checksum: code = high * 16 + low.
QString buildVvwSentence(uchar high, uchar low)
{
    if (high > 15 || low > 15)
        return QString();
    // The limit of 15 for each half keeps the code within one byte: 1 and 2 give 18, 15 and 15
    // give 255.
    return command(KR::Sentence::PortView, number(high * 16u + low));
}

QString buildVvwSentence(ViewCode view)
{
    return buildVvwSentence(view.high(), view.low());
}

// $KRFWP,packet,data: 32 image bytes as 64 hexadecimal digits, fewer at the end.
int buildFwpSentence(const QByteArray *image, QString &out, uint packet)
{
    out.clear();
    if (!image || image->isEmpty())
        return FwpNoImage;
    // Signed 64-bit arithmetic, so packet 0 gives -32 instead of wrapping round and a large packet
    // number cannot overflow. Packet 3 starts at byte 64.
    const qint64 offset = (qint64(packet) - 1) * FwpPacketBytes;
    // Packet 0 needs its own test, since its negative offset would pass the comparison with the
    // size.
    if (packet == 0 || offset >= image->size())
        return FwpPastEnd;
    // mid() shortens the last packet: of a 100-byte image, packet 4 starts at 96 and carries 4
    // bytes as 8 digits; packet 5 would start at 128 and is past the end.
    const QByteArray data = image->mid(int(offset), FwpPacketBytes).toHex().toUpper();
    out = command(KR::Sentence::FirmwarePacket, number(packet) + comma + QString::fromLatin1(data));
    return FwpBuilt;
}

QStringList buildUploadSentences(const RouterConfig &config)
{
    QStringList sentences;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        // Six entries for each of the twelve ports make 72; four for the table and four for the
        // names bring the list to 80. A speed the builder refuses still adds an empty string, so
        // the count does not change.
        sentences << buildRulSentence(config, port, true) << buildFltSentence(config, port, 0, true)
                  << buildFltSentence(config, port, 6, true) << buildHdcSentence(config, port, true)
                  << KR::line(KR::Sentence::GroupEnd) << buildSpdSentence(uchar(port), config.outputs[port].speed);
    }
    for (uchar first : {0, 8, 16, 24})
        sentences << buildFlsSentence(config.table, first);
    sentences << buildPnmSentence(config, true, 0) << buildPnmSentence(config, true, 6)
              << buildPnmSentence(config, false, 0) << buildPnmSentence(config, false, 6);
    return sentences;
}
