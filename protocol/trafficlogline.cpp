#include "protocol/trafficlogline.h"

#include "protocol/checksum.h"

#include <QDate>
#include <QString>

#include <cstring>

namespace TrafficLogLine {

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
        return NoTime;
    qint64 milliseconds = 0;
    if (point < to) {
        if (point + 1 == to)
            return NoTime;
        for (int i = point + 1; i < to; ++i) {
            if (!isDigit(data[i]))
                return NoTime;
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
        return NoTime;
    const qint64 year = digits(at, 0, 4), month = digits(at, 5, 7), day = digits(at, 8, 10);
    const qint64 hour = digits(at, 11, 13), minute = digits(at, 14, 16), second = digits(at, 17, 19);
    if (year < 1970 || hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59
        || !QDate::isValid(int(year), int(month), int(day)))
        return NoTime;
    qint64 milliseconds = 0;
    if (size > 20) {
        if (at[19] != '.' || size == 21)
            return NoTime;
        for (int i = 20; i < size - 1; ++i) {
            if (!isDigit(at[i]))
                return NoTime;
        }
        for (int i = 0; i < 3; ++i)
            milliseconds = milliseconds * 10 + (20 + i < size - 1 ? at[20 + i] - '0' : 0);
    }
    const qint64 days = QDate(int(year), int(month), int(day)).toJulianDay() - JulianDay1970;
    return ((days * 24 + hour) * 60 + minute) * 60000 + second * 1000 + milliseconds;
}


// "input0" to "input11" of data from..to: the port; -1 for any other word.
int portOfWord(const char *data, int from, int to)
{
    constexpr int Prefix = 5;
    if (to - from < Prefix + 1 || to - from > Prefix + 2 || memcmp(data + from, "input", Prefix) != 0)
        return -1;
    if (to - from == Prefix + 2 && data[from + Prefix] == '0')
        return -1;
    const qint64 port = digits(data, from + Prefix, to);
    return port >= 0 && port < InputCount ? int(port) : -1;
}

// The tag block from..to (between its backslashes): its "c:" time (seconds,
// or milliseconds when it has 13 digits) and its "s:" source, where the line
// has none yet (or none that names an input); false when its checksum is
// missing or wrong.
bool readTagBlock(const char *data, int from, int to, Read *facts)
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
            if (data[field] == 'c' && facts->time == NoTime) {
                const qint64 value = digits(data, field + 2, end);
                const qint64 time = end - field - 2 == 13 ? value : value * 1000;
                facts->time = value >= 0 && time <= LastTime ? time : NoTime;
            } else if (data[field] == 's' && inputOfWord(facts->source) < 0) {
                facts->source = QLatin1String(data + field + 2, end - field - 2);
            }
        }
        field = end + 1;
    }
    return true;
}

// What the text before the sentence, start bytes, tells: a time stamp and
// a word, seconds since 1970, tag blocks.
void readPrefix(const char *data, int start, Read *facts)
{
    int end = 0;
    while (end < start && !isBlank(data[end]) && data[end] != '\\')
        ++end;
    int rest = end; // past the words of a time
    facts->time = isoTime(data, 0, end);
    if (facts->time != NoTime) {
        int word = end;
        while (word < start && isBlank(data[word]))
            ++word;
        int wordEnd = word;
        while (wordEnd < start && !isBlank(data[wordEnd]))
            ++wordEnd;
        facts->word = QLatin1String(data + word, wordEnd - word);
        rest = wordEnd;
    } else {
        facts->time = epochTime(data, 0, end);
        if (facts->time == NoTime)
            rest = 0;
    }
    for (int i = 0; i < start; ++i) {
        if (data[i] != '\\')
            continue;
        int close = i + 1;
        while (close < start && data[close] != '\\')
            ++close;
        if (close < start && !readTagBlock(data, i + 1, close, facts))
            facts->badTagBlock = true;
        i = close;
    }
    // Past the time, only tag blocks and blanks may come before the sentence.
    for (int i = rest; i < start; ++i) {
        if (data[i] == '\\') {
            while (++i < start && data[i] != '\\') {
            }
        } else if (!isBlank(data[i])) {
            facts->otherText = true;
            return;
        }
    }
}

} // namespace

Read read(const char *data, int size)
{
    Read facts;
    facts.sentenceStart = sentenceStart(data, size);
    if (facts.sentenceStart > 0)
        readPrefix(data, facts.sentenceStart, &facts);
    return facts;
}

int inputOfWord(QLatin1String word)
{
    return portOfWord(word.data(), 0, int(word.size()));
}

} // namespace TrafficLog
