#include "protocol/sentencefields.h"

#include <limits>

namespace SentenceFields {

std::optional<uint> readNumber(QStringView text, int base)
{
    const QChar *begin = text.begin();
    const QChar *end = text.end();
    while (begin < end && begin->isSpace())
        ++begin;
    while (end > begin && (end - 1)->isSpace())
        --end;
    if (begin == end)
        return std::nullopt;
    const quint64 limit = std::numeric_limits<uint>::max();
    quint64 value = 0;
    for (const QChar *c = begin; c < end; ++c) {
        const uint u = c->unicode();
        uint digit = u - '0';
        if (digit > 9) {
            const uint lower = (u | 0x20) - 'a'; // 'A'-'F' and 'a'-'f' alike
            if (base != 16 || lower > 5)
                return std::nullopt;
            digit = lower + 10;
        }
        if (value <= limit) // past 32 bits the value only saturates
            value = value * uint(base) + digit;
    }
    return uint(qMin(value, limit));
}

} // namespace SentenceFields
