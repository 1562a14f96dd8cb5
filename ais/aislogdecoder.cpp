/*
 * Turns log lines into AIS messages, alarms and own positions and hands them to the sinks. A line
 * must have a sentence start, a right checksum and a good tag block; then the first parser that
 * takes it decides what it is. Fragments gather in their port's assembler until one completes a
 * message, which is decoded into a single reused record, so a sink must copy whatever it wants to
 * keep beyond its call.
 */
#include "ais/aislogdecoder.h"

#include "protocol/trafficlogline.h"
#include "protocol/checksum.h"

#include <utility>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The port a line stands for: its word after a time stamp, else its tag
// block's source; -1 for none of the AIS test's ports.
int portOf(const TrafficLogLine::Read &facts)
{
    int port = TrafficLogLine::inputOfWord(facts.word);
    if (port < 0)
        port = TrafficLogLine::inputOfWord(facts.source);
    // An input beyond the last port becomes -1 here, and line() then uses the plain port; the tag
    // block's source is not tried for it.
    return port < int(KRAis::AisPortCount) ? port : -1;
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
    const TrafficLogLine::Read facts = TrafficLogLine::read(data, size);
    const int start = facts.sentenceStart;
    if (start < 0) {
        ++m_tally.notSentence;
        return;
    }
    int end = size;
    while (end > start && isBlank(data[end - 1]))
        --end;
    end = start + KRAis::receiverSentenceLength(data + start, end - start);
    const QString sentence = QString::fromLatin1(data + start, end - start);
    // The order decides the count: a line with both checksums wrong is a bad checksum only, so it
    // is not counted twice.
    if (!checkCrs(sentence)) {
        ++m_tally.badChecksum;
        return;
    }
    if (facts.badTagBlock) {
        ++m_tally.badTagBlock;
        return;
    }
    const auto parsed = sentence.startsWith(QLatin1Char('!'))
        ? KRAis::parseReceiverFragment(sentence, portOf(facts) >= 0 ? uint(portOf(facts)) : m_plainPort)
        : KRAis::parseFragment(sentence);
    if (parsed) {
        fragment(*parsed, facts.time);
    } else if (const auto alarm = KRAis::parseAlarm(sentence)) {
        ++m_tally.decoded;
        ++m_tally.alarms;
        m_onAlarm(*alarm);
    } else if (const auto position = KRAis::parsePosition(sentence)) {
        ++m_tally.decoded;
        ++m_tally.ownPositions;
        if (m_onPosition)
            m_onPosition(*position);
    } else {
        ++m_tally.otherSentence;
    }
}

void AisLogDecoder::fragment(const KRAis::AisFragment &fragment, qint64 time)
{
    ++m_fragments;
    AisFragmentAssembler &assembler = m_assemblers[fragment.port];
    if (!assembler.addFragment(fragment.channel, fragment.fragmentCount, fragment.fragmentNumber,
                               fragment.sequenceId, fragment.fillBits, fragment.payload))
        return;
    // A complete message is its fragments 1 to count, one line each.
    const quint64 lines = fragment.fragmentCount;
    // Consumed even when decoding fails, because each outcome below books the same lines under one
    // count.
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
    message.time = time;
    // When this is off, message.message keeps its earlier content and only the record is fresh.
    if (m_storeRecords)
        message.message = AisDecoder::decode(stream);
    m_tally.decoded += lines;
    ++m_tally.messages;
    ++m_tally.byType[message.type];
    m_onMessage(message);
}

AisLogCounts AisLogDecoder::counts() const
{
    // Works on a copy, so waiting fragments are not booked for good: after the first of two
    // fragments incomplete shows 1 - 0 = 1, and after the second 2 - 2 = 0.
    AisLogCounts counts = m_tally;
    counts.incomplete += m_fragments - m_consumed;
    return counts;
}

int AisLogDecoder::assembledBits() const
{
    int bits = 0;
    for (const AisFragmentAssembler &assembler : m_assemblers)
        bits += assembler.heldBits();
    return bits;
}
