// Field reading shared by the parsers of the router's sentences: lenient
// unsigned numbers and a cursor over separated fields.
//
//   $KRSPD, 3 ,4800*61\r\n
//          ^^^ decimal field: " 3 " reads 3, "x" reads 0, "" reads 0
//
// Numbers: unsigned, in base 10 or 16 (letters of either case), white space
// around them ignored. Anything else (empty text, a sign, a "0x", a character
// that is not a digit of the base) is not a number. A number above 32 bits
// reads as 0xFFFFFFFF, so that it stays out of every range check downstream
// rather than wrapping to a plausible value.
#pragma once

#include <QLatin1String>
#include <QString>
#include <QStringView>

#include <optional>

namespace SentenceFields {

// The number in text, or nothing when the text is not a number.
std::optional<uint> readNumber(QStringView text, int base);

// Lenient reading: text that is not a number reads as 0.
inline uint readDecimal(QStringView text) { return readNumber(text, 10).value_or(0); }
inline uint readHex(QStringView text) { return readNumber(text, 16).value_or(0); }

// A port or index as the byte its signal carries, or nothing when it does
// not fit: cut to its low 8 bits, 256 would pass every range check as port 0.
inline std::optional<uchar> toByte(quint64 value)
{
    if (value > 0xFF)
        return std::nullopt;
    return uchar(value);
}

// Whether line begins with the address (exact case). Inline: every received
// router line is compared with a row of addresses.
inline bool beginsWith(const QString &line, QLatin1String address)
{
    const int size = address.size();
    if (line.size() < size)
        return false;
    const QChar *text = line.constData();
    const char *a = address.data();
    for (int i = 0; i < size; ++i) {
        if (text[i].unicode() != uchar(a[i]))
            return false;
    }
    return true;
}

// The characters [from, from + count) of line, clipped to the line: empty
// past its end. For fields taken blindly by position.
inline QStringView clip(const QString &line, int from, int count)
{
    const int size = line.size();
    if (from >= size || count <= 0)
        return QStringView();
    return QStringView(line.constData() + from, qMin(count, size - from));
}

// Walks a line field by field from a position (normally 7, right after the
// address and its comma).
class FieldCursor
{
public:
    FieldCursor(const QString &line, int from)
        : m_text(line)
        , m_pos(from)
    {
    }

    // The text from the cursor up to the next separator; the cursor moves
    // past the separator. Nothing, and the cursor stays, when the separator
    // is missing.
    std::optional<QStringView> next(QChar separator)
    {
        const int end = find(separator);
        if (end < 0)
            return std::nullopt;
        const QStringView field(m_text.constData() + m_pos, end - m_pos);
        m_pos = end + 1;
        return field;
    }

    // The next count characters, taken blindly (clipped at the line end);
    // the cursor moves on by count.
    QStringView take(int count)
    {
        const QStringView field = clip(m_text, m_pos, count);
        m_pos += count;
        return field;
    }

    // Whether the rest of the line, from the cursor, holds c.
    bool restContains(QChar c) const { return find(c) >= 0; }

    int position() const { return m_pos; }

private:
    // Fields are a few characters long: a plain loop beats indexOf's call.
    int find(QChar c) const
    {
        const QChar *data = m_text.constData();
        for (int i = m_pos, size = m_text.size(); i < size; ++i) {
            if (data[i] == c)
                return i;
        }
        return -1;
    }

    const QString &m_text;
    int m_pos;
};

} // namespace SentenceFields
