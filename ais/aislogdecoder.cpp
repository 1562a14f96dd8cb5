#include "ais/aislogdecoder.h"

#include "ais/aislayouts.h"
#include "protocol/checksum.h"

#include <utility>

namespace {

// Where the sentence of a log line begins, past a tag block; -1 for none.
int sentenceStart(const char *data, int size)
{
    for (int i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '$' || c == '!')
            return i;
        if (c == '\\') {
            while (++i < size && data[i] != '\\') {
            }
        }
    }
    return -1;
}

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

} // namespace

AisLogDecoder::AisLogDecoder(uint plainPort, MessageSink onMessage, AlarmSink onAlarm)
    : plainPort(plainPort)
    , onMessage(std::move(onMessage))
    , onAlarm(std::move(onAlarm))
{
}

void AisLogDecoder::line(const char *data, int size)
{
    ++tally.lines;
    const int start = sentenceStart(data, size);
    if (start < 0) {
        ++tally.notSentence;
        return;
    }
    int end = size;
    while (end > start && isBlank(data[end - 1]))
        --end;
    const QString sentence = QString::fromLatin1(data + start, end - start);
    if (!checkCrs(sentence)) {
        ++tally.badChecksum;
        return;
    }
    const auto parsed = sentence.startsWith(QLatin1Char('!')) ? KRAis::parseReceiverFragment(sentence, plainPort)
                                                              : KRAis::parseFragment(sentence);
    if (parsed) {
        fragment(*parsed);
    } else if (const auto alarm = KRAis::parseAlarm(sentence)) {
        ++tally.decoded;
        ++tally.alarms;
        onAlarm(*alarm);
    } else {
        ++tally.otherSentence;
    }
}

void AisLogDecoder::fragment(const KRAis::AisFragment &fragment)
{
    ++fragments;
    AisFragmentAssembler &assembler = assemblers[fragment.port];
    if (!assembler.addFragment(fragment.fragmentCount, fragment.fragmentNumber, fragment.sequenceId,
                               fragment.fillBits, fragment.payload))
        return;
    // A complete message is its fragments 1 to count, one line each.
    const quint64 lines = fragment.fragmentCount;
    consumed += lines;
    SixBitStream &stream = assembler.stream();
    AisLogMessage message{0, fragment.port, fragment.kind, AisDecoder::decode(stream)};
    stream.seek(uint(AisLayouts::messageType.offset));
    message.type = stream.readBits(AisLayouts::messageType.width);
    if (std::holds_alternative<std::monostate>(message.message)) {
        if (message.type >= 1 && message.type <= 3)
            tally.incomplete += lines;
        else
            tally.unsupportedType += lines;
        return;
    }
    tally.decoded += lines;
    ++tally.messages;
    onMessage(message);
}

AisLogCounts AisLogDecoder::counts() const
{
    AisLogCounts counts = tally;
    counts.incomplete += fragments - consumed;
    return counts;
}

int AisLogDecoder::assembledBits() const
{
    int bits = 0;
    for (const AisFragmentAssembler &assembler : assemblers)
        bits += assembler.stream().size();
    return bits;
}
