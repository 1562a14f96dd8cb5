#include "ais/aislogdecoder.h"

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
    : m_plainPort(plainPort)
    , m_onMessage(std::move(onMessage))
    , m_onAlarm(std::move(onAlarm))
{
}

void AisLogDecoder::line(const char *data, int size)
{
    ++m_tally.lines;
    const int start = sentenceStart(data, size);
    if (start < 0) {
        ++m_tally.notSentence;
        return;
    }
    int end = size;
    while (end > start && isBlank(data[end - 1]))
        --end;
    const QString sentence = QString::fromLatin1(data + start, end - start);
    if (!checkCrs(sentence)) {
        ++m_tally.badChecksum;
        return;
    }
    const auto parsed = sentence.startsWith(QLatin1Char('!')) ? KRAis::parseReceiverFragment(sentence, m_plainPort)
                                                              : KRAis::parseFragment(sentence);
    if (parsed) {
        fragment(*parsed);
    } else if (const auto alarm = KRAis::parseAlarm(sentence)) {
        ++m_tally.decoded;
        ++m_tally.alarms;
        m_onAlarm(*alarm);
    } else {
        ++m_tally.otherSentence;
    }
}

void AisLogDecoder::fragment(const KRAis::AisFragment &fragment)
{
    ++m_fragments;
    AisFragmentAssembler &assembler = m_assemblers[fragment.port];
    if (!assembler.addFragment(fragment.fragmentCount, fragment.fragmentNumber, fragment.sequenceId,
                               fragment.fillBits, fragment.payload))
        return;
    // A complete message is its fragments 1 to count, one line each.
    const quint64 lines = fragment.fragmentCount;
    m_consumed += lines;
    SixBitStream &stream = assembler.stream();
    AisLogMessage &message = m_message;
    switch (message.record.decode(stream)) {
    case AisRecord::Status::UnsupportedType:
        m_tally.unsupportedType += lines;
        return;
    case AisRecord::Status::Incomplete:
        m_tally.incomplete += lines;
        return;
    case AisRecord::Status::Decoded:
        break;
    }
    message.type = message.record.type;
    message.port = fragment.port;
    message.kind = fragment.kind;
    if (m_storeRecords)
        message.message = AisDecoder::decode(stream);
    m_tally.decoded += lines;
    ++m_tally.messages;
    ++m_tally.byType[message.type];
    m_onMessage(message);
}

AisLogCounts AisLogDecoder::counts() const
{
    AisLogCounts counts = m_tally;
    counts.incomplete += m_fragments - m_consumed;
    return counts;
}

int AisLogDecoder::assembledBits() const
{
    int bits = 0;
    for (const AisFragmentAssembler &assembler : m_assemblers)
        bits += assembler.stream().size();
    return bits;
}
