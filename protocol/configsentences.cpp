#include "protocol/configsentences.h"

#include "protocol/krsentences.h"
#include "protocol/sentencefields.h"

#include <limits>

using namespace SentenceFields;
using KR::hasFieldStart;
using KR::Sentence;

namespace KRConfig {

namespace {

// Every address is "$KR" + command + ",": seven characters, the fields follow.
constexpr int FieldsStart = 7;

// A field as a QString for a signal; an empty field allocates nothing.
QString text(QStringView field)
{
    return field.isEmpty() ? QString() : field.toString();
}

// first + k as the int channel argument; a first index that is no channel
// stays out of range instead of wrapping.
int channelAt(uint first, int k)
{
    return int(qMin<quint64>(quint64(first) + quint64(k), quint64(std::numeric_limits<int>::max())));
}

} // namespace

// "$KRSPD," port "," speed "*" CS
std::optional<PortSpeed> parsePortSpeed(const QString &line)
{
    if (!hasFieldStart(line, Sentence::PortSpeed))
        return std::nullopt;
    FieldCursor fields(line, FieldsStart);
    const auto port = fields.next(QLatin1Char(','));
    if (!port)
        return std::nullopt;
    const auto speed = fields.next(QLatin1Char('*'));
    const auto p = toByte(readDecimal(*port));
    if (!speed || !p)
        return std::nullopt;
    return PortSpeed{*p, readDecimal(*speed)};
}

// "$KRRUL," port "," letter "," then 12 groups of 4 hex digits, "*" CS.
// Group: rule byte (reserve input, main input), flags byte. The groups are
// taken blindly, also past the "*" and the line end (they then read as 0).
Rules parseRules(const QString &line)
{
    if (!hasFieldStart(line, Sentence::Rules))
        return Rules();
    FieldCursor fields(line, FieldsStart);
    if (!fields.restContains(QLatin1Char('*')))
        return Rules();
    const auto port = fields.next(QLatin1Char(','));
    if (!port || !fields.next(QLatin1Char(','))) // the transfer-mode letter
        return Rules();
    const auto p = toByte(readDecimal(*port));
    if (!p)
        return Rules();
    Rules rules;
    for (int channel = 0; channel < 12; ++channel) {
        const uint v = readHex(fields.take(4));
        rules.push_back(Rule{*p, channel, uchar(v >> 8), uchar(v & 0xFF)});
    }
    return rules;
}

// "$KRFLT," port "," letter "," first "," then 6 groups of 8 hex digits, "*" CS.
FilterMasks parseFilterMasks(const QString &line)
{
    if (!hasFieldStart(line, Sentence::FilterMasks))
        return FilterMasks();
    FieldCursor fields(line, FieldsStart);
    const auto port = fields.next(QLatin1Char(','));
    if (!port || !fields.next(QLatin1Char(','))) // the transfer-mode letter
        return FilterMasks();
    const auto first = fields.next(QLatin1Char(','));
    const auto p = toByte(readDecimal(*port));
    if (!first || !p)
        return FilterMasks();
    const uint f = readDecimal(*first);
    FilterMasks masks;
    for (int k = 0; k < 6; ++k)
        masks.push_back(FilterMask{*p, channelAt(f, k), readHex(fields.take(8))});
    return masks;
}

// "$KRPNM," kind "," first "," 6 names separated by ",", "*" CS.
// Kind "O" output, "I" input. first 0 or 6. Stops at a missing separator.
PortNames parsePortNames(const QString &line)
{
    if (!hasFieldStart(line, Sentence::PortNames) || line.size() < FieldsStart + 2)
        return PortNames();
    const QChar kind = line.at(FieldsStart);
    if (kind != QLatin1Char('O') && kind != QLatin1Char('I'))
        return PortNames();
    if (line.at(FieldsStart + 1) != QLatin1Char(','))
        return PortNames();
    FieldCursor fields(line, FieldsStart + 2);
    const auto first = fields.next(QLatin1Char(','));
    if (!first)
        return PortNames();
    const uint f = readDecimal(*first);
    if (f != 0 && f != 6)
        return PortNames();
    const bool output = kind == QLatin1Char('O');
    PortNames names;
    for (int k = 0; k < 6; ++k) {
        const auto name = fields.next(QLatin1Char(k < 5 ? ',' : '*'));
        if (!name)
            break;
        names.push_back(PortName{output, uchar(f + uint(k)), text(*name)});
    }
    return names;
}

// "$KRHDC," port "," letter "," 12 header fields separated by ",", "*" CS.
// A field of 2 characters is a header, an empty one no header; any other
// length, or a missing separator, stops the parse.
Headers parseHeaders(const QString &line)
{
    if (!hasFieldStart(line, Sentence::Headers))
        return Headers();
    FieldCursor fields(line, FieldsStart);
    const auto port = fields.next(QLatin1Char(','));
    if (!port || !fields.next(QLatin1Char(','))) // the transfer-mode letter
        return Headers();
    const auto p = toByte(readDecimal(*port));
    if (!fields.restContains(QLatin1Char('*')) || !p)
        return Headers();
    Headers headers;
    for (int channel = 0; channel < 12; ++channel) {
        const auto header = fields.next(QLatin1Char(channel < 11 ? ',' : '*'));
        if (!header || (header->size() != 2 && !header->isEmpty()))
            break;
        headers.push_back(Header{*p, channel, text(*header)});
    }
    return headers;
}

// "$KRFLS," first "," 8 entries separated by ",", "*" CS.
// An entry of 3 characters is a formatter, an empty one an unused entry; any
// other length, a missing separator or an index above 255 stops the parse.
TableEntries parseSentenceTable(const QString &line)
{
    if (!hasFieldStart(line, Sentence::SentenceTable))
        return TableEntries();
    FieldCursor fields(line, FieldsStart);
    const auto first = fields.next(QLatin1Char(','));
    if (!first || !fields.restContains(QLatin1Char('*')))
        return TableEntries();
    const uint f = readDecimal(*first);
    TableEntries entries;
    for (int k = 0; k < 8; ++k) {
        const auto entry = fields.next(QLatin1Char(k < 7 ? ',' : '*'));
        const auto index = toByte(quint64(f) + quint64(k));
        if (!entry || (entry->size() != 3 && !entry->isEmpty()) || !index)
            break;
        entries.push_back(TableEntry{*index, text(*entry)});
    }
    return entries;
}

// "$KRVER," major "." minor "*" CS
std::optional<Version> parseVersion(const QString &line)
{
    if (!hasFieldStart(line, Sentence::Version))
        return std::nullopt;
    FieldCursor fields(line, FieldsStart);
    const auto before = fields.next(QLatin1Char('.'));
    if (!before)
        return std::nullopt;
    const auto after = fields.next(QLatin1Char('*'));
    if (!after)
        return std::nullopt;
    return Version{readDecimal(*before), readDecimal(*after)};
}

// "$KRMOD," text "*" CS
std::optional<QString> parseMode(const QString &line)
{
    if (!hasFieldStart(line, Sentence::Mode))
        return std::nullopt;
    FieldCursor fields(line, FieldsStart);
    const auto mode = fields.next(QLatin1Char('*'));
    if (!mode)
        return std::nullopt;
    return text(*mode);
}

// "$KRERR," HHHH "," HH "*" CS, by position: code at 7-10, fault at 12-13;
// position 11 is not examined. An invalid hexadecimal field ignores the line.
std::optional<ErrorCode> parseErrorCode(const QString &line)
{
    if (!hasFieldStart(line, Sentence::ErrorCode))
        return std::nullopt;
    const auto code = readNumber(clip(line, 7, 4), 16);
    if (!code)
        return std::nullopt;
    const auto fault = readNumber(clip(line, 12, 2), 16);
    if (!fault)
        return std::nullopt;
    return ErrorCode{*code, *fault};
}

// "$KRVVW," value "\r\n", no checksum field: everything after the address is
// the decimal value (a checksum field makes it read 0); above 255 ignored.
std::optional<uchar> parsePortView(const QString &line)
{
    if (!hasFieldStart(line, Sentence::PortView))
        return std::nullopt;
    return toByte(readDecimal(clip(line, FieldsStart, line.size())));
}

} // namespace KRConfig
