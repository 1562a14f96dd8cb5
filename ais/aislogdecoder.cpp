#include "ais/aislogdecoder.h"

#include "protocol/checksum.h"

#include <QDate>

#include <cstring>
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

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The decimal number of the digits from..to; -1 when any is no digit or
// there are none or more than 15.
qint64 digits(const char *data, int from, int to)
{
    if (to <= from || to - from > 15)
        return -1;
    qint64 value = 0;
    for (int i = from; i < to; ++i) {
        if (!isDigit(data[i]))
            return -1;
        value = value * 10 + (data[i] - '0');
    }
    return value;
}

// The last millisecond of 9999-12-31 UTC.
constexpr qint64 LastTime = 253402300799999;
constexpr qint64 JulianDay1970 = 2440588;

// Seconds and a fraction ("1700000000.5"); NoTime for anything else.
qint64 epochTime(const char *data, int from, int to)
{
    int point = from;
    while (point < to && data[point] != '.')
        ++point;
    const qint64 seconds = digits(data, from, point);
    if (seconds < 0 || seconds > LastTime / 1000)
        return AisLogMessage::NoTime;
    qint64 milliseconds = 0;
    if (point < to) {
        if (point + 1 == to)
            return AisLogMessage::NoTime;
        for (int i = point + 1; i < to; ++i) {
            if (!isDigit(data[i]))
                return AisLogMessage::NoTime;
        }
        for (int i = 0; i < 3; ++i)
            milliseconds = milliseconds * 10 + (point + 1 + i < to ? data[point + 1 + i] - '0' : 0);
    }
    return seconds * 1000 + milliseconds;
}

// "2026-12-18T21:05:01.123Z", the fraction of any length or none; NoTime
// for anything else, a day that does not exist included.
qint64 isoTime(const char *data, int from, int to)
{
    const char *at = data + from;
    const int size = to - from;
    if (size < 20 || at[4] != '-' || at[7] != '-' || at[10] != 'T' || at[13] != ':' || at[16] != ':'
        || at[size - 1] != 'Z')
        return AisLogMessage::NoTime;
    const qint64 year = digits(at, 0, 4), month = digits(at, 5, 7), day = digits(at, 8, 10);
    const qint64 hour = digits(at, 11, 13), minute = digits(at, 14, 16), second = digits(at, 17, 19);
    if (year < 1970 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || !QDate::isValid(int(year), int(month), int(day)))
        return AisLogMessage::NoTime;
    qint64 milliseconds = 0;
    if (size > 20) {
        if (at[19] != '.' || size == 21)
            return AisLogMessage::NoTime;
        for (int i = 20; i < size - 1; ++i) {
            if (!isDigit(at[i]))
                return AisLogMessage::NoTime;
        }
        for (int i = 0; i < 3; ++i)
            milliseconds = milliseconds * 10 + (20 + i < size - 1 ? at[20 + i] - '0' : 0);
    }
    const qint64 days = QDate(int(year), int(month), int(day)).toJulianDay() - JulianDay1970;
    return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + milliseconds;
}

// "input0" to "input11": the port; -1 for any other word.
int portOfTag(const char *data, int from, int to)
{
    constexpr int Prefix = 5;
    if (to - from < Prefix + 1 || to - from > Prefix + 2 || memcmp(data + from, "input", Prefix) != 0)
        return -1;
    if (to - from == Prefix + 2 && data[from + Prefix] == '0')
        return -1;
    const qint64 port = digits(data, from + Prefix, to);
    return port >= 0 && port < qint64(KRAis::AisPortCount) ? int(port) : -1;
}

struct LineFacts {
    qint64 time = AisLogMessage::NoTime;
    int port = -1;
    bool badTagBlock = false;
};

// The tag block from..to (between its backslashes): its "c:" time (seconds,
// or milliseconds when it has 13 digits) and its "s:" source's port, where
// the line has none yet; false when its checksum is missing or wrong.
bool readTagBlock(const char *data, int from, int to, LineFacts *facts)
{
    // Its first backslash stands where a sentence has its "$".
    if (!checkCrs(QString::fromLatin1(data + from - 1, to - from + 1)))
        return false;
    const int star = to - 3;
    for (int field = from; field < star;) {
        int end = field;
        while (end < star && data[end] != ',')
            ++end;
        if (end - field > 2 && data[field + 1] == ':') {
            if (data[field] == 'c' && facts->time == AisLogMessage::NoTime) {
                const qint64 value = digits(data, field + 2, end);
                const qint64 time = end - field - 2 == 13 ? value : value * 1000;
                facts->time = value >= 0 && time <= LastTime ? time : AisLogMessage::NoTime;
            } else if (data[field] == 's' && facts->port < 0) {
                facts->port = portOfTag(data, field + 2, end);
            }
        }
        field = end + 1;
    }
    return true;
}

// What the text before the sentence, start bytes, tells: a time stamp and
// a tag word, seconds since 1970, a tag block.
LineFacts lineFacts(const char *data, int start)
{
    LineFacts facts;
    int end = 0;
    while (end < start && !isBlank(data[end]) && data[end] != '\\')
        ++end;
    facts.time = isoTime(data, 0, end);
    if (facts.time != AisLogMessage::NoTime) {
        int tag = end;
        while (tag < start && isBlank(data[tag]))
            ++tag;
        int tagEnd = tag;
        while (tagEnd < start && !isBlank(data[tagEnd]))
            ++tagEnd;
        facts.port = portOfTag(data, tag, tagEnd);
    } else {
        facts.time = epochTime(data, 0, end);
    }
    for (int i = 0; i < start; ++i) {
        if (data[i] != '\\')
            continue;
        int close = i + 1;
        while (close < start && data[close] != '\\')
            ++close;
        if (close < start && !readTagBlock(data, i + 1, close, &facts))
            facts.badTagBlock = true;
        i = close;
    }
    return facts;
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
    end = start + KRAis::receiverSentenceLength(data + start, end - start);
    const QString sentence = QString::fromLatin1(data + start, end - start);
    if (!checkCrs(sentence)) {
        ++m_tally.badChecksum;
        return;
    }
    const LineFacts facts = start > 0 ? lineFacts(data, start) : LineFacts();
    if (facts.badTagBlock) {
        ++m_tally.badTagBlock;
        return;
    }
    const auto parsed = sentence.startsWith(QLatin1Char('!'))
        ? KRAis::parseReceiverFragment(sentence, facts.port >= 0 ? uint(facts.port) : m_plainPort)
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
        bits += assembler.heldBits();
    return bits;
}
