#include "ais/aissentences.h"

#include "protocol/krsentences.h"
#include "protocol/sentencefields.h"

using namespace SentenceFields;

namespace KRAis {

namespace {

constexpr int FieldsStart = 7; // "$KRAI" + letter + ","
const QLatin1Char comma(',');
const QLatin1Char star('*');

// Empty reads 0; any other text must be a decimal number.
std::optional<uint> emptyOrNumber(QStringView field)
{
    if (field.isEmpty())
        return 0u;
    return readNumber(field, 10);
}

// A one-character flag field followed by a comma: "A" 1, "V" 0.
std::optional<uchar> flag(FieldCursor &fields)
{
    const auto field = fields.next(comma);
    if (!field || field->size() != 1)
        return std::nullopt;
    if (field->front() == QLatin1Char('A'))
        return uchar(1);
    if (field->front() == QLatin1Char('V'))
        return uchar(0);
    return std::nullopt;
}

// Two digits from the cursor on, at most limit.
std::optional<uchar> timePart(FieldCursor &fields, uint limit)
{
    const auto value = readNumber(fields.take(2), 10);
    if (!value || *value > limit)
        return std::nullopt;
    return uchar(*value);
}

// Minutes as GLL and RMC write them: two digits, the point, digits. No sign
// and no exponent, so the value is always finite and below 100.
bool plainMinutes(QStringView minutes)
{
    if (minutes.size() < 3 || minutes.at(2) != QLatin1Char('.'))
        return false;
    for (int i = 0; i < minutes.size(); ++i) {
        const QChar c = minutes.at(i);
        if (i != 2 && (c < QLatin1Char('0') || c > QLatin1Char('9')))
            return false;
    }
    return true;
}

// One coordinate of text, from index from: digits whole degrees, the
// minutes, a comma, the hemisphere letter; at most maxDegrees in all. *next
// is where the following coordinate would begin, past the letter and the
// comma behind it.
std::optional<double> coordinate(const QString &text, int from, int digits, uint maxDegrees, QLatin1Char positive,
                                 QLatin1Char negative, int *next)
{
    const auto degrees = readNumber(clip(text, from, digits), 10);
    const int end = text.indexOf(comma, from);
    if (!degrees || end < 0 || end + 1 >= text.size())
        return std::nullopt;
    const QString minutes = text.mid(from + digits, end - from - digits);
    if (!plainMinutes(minutes))
        return std::nullopt;
    const double value = *degrees * 60.0 + minutes.toDouble();
    if (value > maxDegrees * 60.0)
        return std::nullopt;
    *next = end + 3;
    const QChar hemisphere = text.at(end + 1);
    if (hemisphere == positive)
        return value;
    if (hemisphere == negative)
        return -value;
    return std::nullopt;
}

// The six fields of a fragment from the cursor on: count, number, id, the
// port or the radio channel, payload, fill. With a port given, the channel
// field is skipped whatever it holds; else it must be the port.
bool fragmentFields(FieldCursor &fields, std::optional<uint> port, AisFragment *fragment)
{
    for (uint *number : {&fragment->fragmentCount, &fragment->fragmentNumber, &fragment->sequenceId}) {
        const auto field = fields.next(comma);
        const auto value = field ? emptyOrNumber(*field) : std::nullopt;
        if (!value)
            return false;
        *number = *value;
    }
    const auto channel = fields.next(comma);
    if (!channel)
        return false;
    if (!port) {
        port = channel->size() == 1 ? readNumber(*channel, 16) : std::nullopt;
        if (!port)
            return false;
    } else if (channel->size() == 1) {
        fragment->channel = channel->front().unicode();
    }
    if (*port >= AisPortCount)
        return false;
    fragment->port = *port;
    const auto payload = fields.next(comma);
    if (!payload || payload->isEmpty())
        return false;
    fragment->payload = payload->toLatin1();
    const auto fill = fields.next(star);
    const auto fillBits = fill ? emptyOrNumber(*fill) : std::nullopt;
    if (!fillBits)
        return false;
    fragment->fillBits = *fillBits;
    return true;
}

} // namespace

std::optional<AisFragment> parseFragment(const QString &line)
{
    AisFragment fragment;
    if (KR::hasFieldStart(line, KR::Sentence::AisMessage))
        fragment.kind = OtherVessel;
    else if (KR::hasFieldStart(line, KR::Sentence::AisOwnMessage))
        fragment.kind = OwnVessel;
    else
        return std::nullopt;
    FieldCursor fields(line, FieldsStart);
    if (!fragmentFields(fields, std::nullopt, &fragment))
        return std::nullopt;
    return fragment;
}

std::optional<AisFragment> parseReceiverFragment(const QString &line, uint port)
{
    // "!", the talker's two characters, the formatter, a comma.
    if (line.size() < FieldsStart || line.at(0) != QLatin1Char('!') || line.at(FieldsStart - 1) != comma)
        return std::nullopt;
    AisFragment fragment;
    const QStringView formatter = clip(line, 3, 3);
    if (formatter == QLatin1String("VDM"))
        fragment.kind = OtherVessel;
    else if (formatter == QLatin1String("VDO"))
        fragment.kind = OwnVessel;
    else
        return std::nullopt;
    FieldCursor fields(line, FieldsStart);
    if (!fragmentFields(fields, port, &fragment))
        return std::nullopt;
    return fragment;
}

int receiverSentenceLength(const char *sentence, int size)
{
    if (size < 1 || sentence[0] != '!')
        return size;
    for (int i = 0; i < size; ++i) {
        if (sentence[i] == '*')
            return i + 3 < size && sentence[i + 3] == ',' ? i + 3 : size;
    }
    return size;
}

std::optional<AisAlarmReport> parseAlarm(const QString &line)
{
    if (!KR::hasFieldStart(line, KR::Sentence::AisAlarm))
        return std::nullopt;
    FieldCursor fields(line, FieldsStart);
    AisAlarmReport alarm;
    const auto port = fields.next(comma);
    if (!port)
        return std::nullopt;
    alarm.port = readHex(*port);
    if (alarm.port >= AisPortCount)
        return std::nullopt;
    // hhmmss, then whatever the device adds (a fraction of the seconds).
    const auto hour = timePart(fields, 23);
    const auto minute = timePart(fields, 59);
    const auto second = timePart(fields, 59);
    if (!hour || !minute || !second || !fields.next(comma))
        return std::nullopt;
    alarm.hour = *hour;
    alarm.minute = *minute;
    alarm.second = *second;
    const auto id = fields.next(comma);
    if (!id)
        return std::nullopt;
    alarm.id = uchar(readDecimal(*id) & 0xFF);
    const auto condition = flag(fields);
    const auto acknowledged = condition ? flag(fields) : std::nullopt;
    if (!acknowledged)
        return std::nullopt;
    alarm.condition = *condition;
    alarm.acknowledged = *acknowledged;
    const auto description = fields.next(star);
    if (!description || description->isEmpty())
        return std::nullopt;
    alarm.description = description->toString();
    return alarm;
}

std::optional<GeoPosition> parsePosition(const QString &line)
{
    if (!KR::hasFieldStart(line, KR::Sentence::AisPosition))
        return std::nullopt;
    const int end = line.indexOf(star, FieldsStart);
    if (end < 0)
        return std::nullopt;
    const QString text = line.mid(FieldsStart, end - FieldsStart);
    int next = 0;
    const auto latitude = coordinate(text, 0, 2, 90, QLatin1Char('N'), QLatin1Char('S'), &next);
    const auto longitude =
        latitude ? coordinate(text, next, 3, 180, QLatin1Char('E'), QLatin1Char('W'), &next) : std::nullopt;
    if (!longitude)
        return std::nullopt;
    return GeoPosition{*latitude, *longitude};
}

} // namespace KRAis
