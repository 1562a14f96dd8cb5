/*
 * Splits an NMEA sentence into typed values and judges whether it is well formed and usable.
 * decode() notes the checksum result and the address, cuts the rest into comma-separated spans and
 * passes them to decodeLayout() when the formatter has a known layout, otherwise to addNumbered().
 * decodeLayout() deals the spans out to decodeField(), and results reach m_values through add().
 * Spans are positions in m_sentence, from which text() reads them back. Once cleared, m_valid is
 * never set again, so one defect marks the whole sentence.
 */
#include "model/sentencedecoder.h"

#include "model/trafficstats.h"
#include "protocol/checksum.h"

#include <cmath>
#include <iterator>

using SentenceLayouts::Field;
using SentenceLayouts::Kind;

namespace {

// Also keeps the decimals count within the table in powerOfTen(), whose last index is 18.
constexpr int MostDigits = 18; // what a 64-bit integer holds whole

// A decimal number as sent, "-12.50": its digits as an integer and how
// many of them follow the point.
struct Decimal {
    bool negative = false;
    quint64 digits = 0;
    int decimals = 0;
};

bool isDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

int digit(QChar c)
{
    return c.unicode() - '0';
}

// Needs a fresh Decimal, because digits and decimals build on what is there. "-12.50" gives
// negative, digits 1250 and decimals 2. "5." and ".5" pass; an empty text, a lone sign or point, a
// second point and a 19th digit fail, leading zeros included in the count.
bool readDecimal(QStringView text, Decimal *value)
{
    int i = 0;
    if (i < text.size() && (text.at(i) == QLatin1Char('-') || text.at(i) == QLatin1Char('+')))
        value->negative = text.at(i++) == QLatin1Char('-');
    int count = 0;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('.') && !point) {
            point = true;
        } else if (isDigit(c) && count < MostDigits) {
            value->digits = value->digits * 10 + quint64(digit(c));
            value->decimals += point;
            ++count;
        } else {
            return false;
        }
    }
    return count > 0;
}

double powerOfTen(int n)
{
    static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                    1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    return powers[n];
}

// Both exact below 2^53: the quotient is the nearest double, as strtod gives.
double valueOf(const Decimal &d)
{
    const double magnitude = double(d.digits) / powerOfTen(d.decimals);
    return d.negative ? -magnitude : magnitude;
}

// Leaves number untouched on failure, so decodeField() then keeps its starting 0.
bool readNumber(QStringView text, double *number)
{
    Decimal d;
    if (!readDecimal(text, &d))
        return false;
    *number = valueOf(d);
    return true;
}

// "ddmm.mm" or "dddmm.mm" to degrees, whole degrees and minutes apart.
bool readCoordinate(QStringView text, int most, double *degrees)
{
    Decimal d;
    // readDecimal() accepts a plus sign without recording it, so it has to be looked for in the
    // text.
    if (!readDecimal(text, &d) || d.negative || text.startsWith(QLatin1Char('+')))
        return false;
    // Divided step by step: 100 times the scale of 18 decimals would not fit.
    const quint64 scale = quint64(powerOfTen(d.decimals));
    // For "4807.038" digits is 4807038 and scale 1000: whole becomes 48, minutes 7038 (7.038
    // scaled), and the result about 48.1173 degrees.
    const quint64 whole = d.digits / scale / 100;
    const quint64 minutes = d.digits - whole * 100 * scale;
    if (minutes / scale >= 60)
        return false;
    *degrees = double(whole) + double(minutes) / double(scale) / 60.0;
    // The full value is checked, so 9000.00 passes as a latitude and 9000.01 does not. degrees is
    // already written by then; only the return value tells whether it counts.
    return *degrees <= most;
}

// Callers check the length first, since at and at + 1 must lie inside the text.
bool twoDigits(QStringView text, int at, int most, int least = 0)
{
    if (!isDigit(text.at(at)) || !isDigit(text.at(at + 1)))
        return false;
    const int value = digit(text.at(at)) * 10 + digit(text.at(at + 1));
    return value >= least && value <= most;
}

// hhmmss or hhmmss.s...; 60 seconds for a leap second.
bool isTime(QStringView text)
{
    if (text.size() < 6 || !twoDigits(text, 0, 23) || !twoDigits(text, 2, 59) || !twoDigits(text, 4, 60))
        return false;
    if (text.size() == 6)
        return true;
    if (text.size() == 7 || text.at(6) != QLatin1Char('.'))
        return false;
    for (int i = 7; i < text.size(); ++i) {
        if (!isDigit(text.at(i)))
            return false;
    }
    return true;
}

bool isDate(QStringView text)
{
    return text.size() == 6 && twoDigits(text, 0, 31, 1) && twoDigits(text, 2, 12, 1) && twoDigits(text, 4, 99);
}

bool isLetter(QStringView text, char letter)
{
    return text.size() == 1 && text.at(0) == QLatin1Char(letter);
}

// Every system's letter says no fix: "N", "NN", or "V" (THS).
bool isNoFixMode(QStringView text)
{
    for (QChar c : text) {
        if (c != QLatin1Char('N') && c != QLatin1Char('V'))
            return false;
    }
    return true;
}

} // namespace

DecodedSentence DecodedSentence::decode(const QString &sentence)
{
    DecodedSentence decoded;
    decoded.m_sentence = sentence;
    // A missing checksum is told apart from a wrong one; in either case decoding goes on and
    // m_valid is left alone.
    decoded.m_checksum = !hasCrs(sentence) ? Checksum::None : checkCrs(sentence) ? Checksum::Ok : Checksum::Bad;
    const TrafficStats::Address address = TrafficStats::address(sentence);
    decoded.m_talker = {address.talker, address.talkerLength};
    decoded.m_formatter = {address.formatter, address.formatterLength};
    if (address.talkerLength == 0) {
        decoded.m_valid = false;
        return decoded;
    }

    // The fields end at the checksum or the line end.
    int end = sentence.indexOf(QLatin1Char('*'), address.end);
    if (end < 0) {
        end = sentence.size();
        while (end > address.end && (sentence.at(end - 1) == QLatin1Char('\r') || sentence.at(end - 1) == QLatin1Char('\n')))
            --end;
    }
    Span fields[MaxFields];
    int count = 0;
    if (address.end < end) {
        int begin = address.end + 1;
        // Runs up to and including end so that the last field is closed too, even an empty one:
        // "A,,": gives three fields of lengths 1, 0 and 0. The i < end test comes first because
        // end may be one past the last character.
        for (int i = begin; i <= end; ++i) {
            if (i < end && sentence.at(i) != QLatin1Char(','))
                continue;
            // Further fields are dropped and the sentence becomes invalid, but those already cut
            // are still decoded.
            if (count == MaxFields) {
                decoded.m_valid = false;
                break;
            }
            fields[count++] = {begin, i - begin};
            begin = i + 1;
        }
    }

    // A one-character talker marks a proprietary sentence; its formatter is not looked up, so its
    // fields are only numbered.
    const bool proprietary = address.talkerLength == 1;
    decoded.m_layout = proprietary ? nullptr : SentenceLayouts::find(decoded.formatter());
    if (decoded.m_layout)
        decoded.decodeLayout(fields, count);
    else
        decoded.addNumbered(fields, 0, count);
    return decoded;
}

// A value that no longer fits is dropped and clears m_valid, as does a Bad one. Null does not:
// decodeLayout() decides whether an absent field matters.
void DecodedSentence::add(const Field *field, int place, State state, double number, Span text)
{
    if (m_count == int(std::size(m_values))) {
        m_valid = false;
        return;
    }
    m_values[m_count++] = {field, place, state, number, text};
    m_valid = m_valid && state != State::Bad;
}

// place is the field's position counted from 1 here, but the group number for values with a layout
// field; name() tells them apart by the null pointer.
void DecodedSentence::addNumbered(const Span *fields, int from, int count)
{
    for (int i = from; i < count; ++i)
        add(nullptr, i + 1, fields[i].length ? State::Text : State::Null, 0, fields[i]);
}

void DecodedSentence::decodeLayout(const Span *fields, int count)
{
    const SentenceLayouts::Layout &layout = *m_layout;
    const auto widthOf = [&layout](int from, int to) {
        int sum = 0;
        for (int i = from; i < to; ++i)
            sum += SentenceLayouts::width(layout.fields[i].kind);
        return sum;
    };
    const bool grouped = layout.groupStart >= 0;
    const int headEnd = grouped ? layout.groupStart : layout.count;
    // The next unread span, shared by the head, group and tail passes, which therefore must run in
    // this order.
    int at = 0;
    const auto decodeRange = [&](int from, int to, int group) {
        for (int i = from; i < to; ++i) {
            const Field &field = layout.fields[i];
            const int width = SentenceLayouts::width(field.kind);
            if (at + width > count) {
                // Missing: null, and invalid unless the sender may leave it off.
                if (i < layout.count - layout.optional)
                    m_valid = false;
                // An absent value still takes its slot, which keeps the positions that TrueHeading
                // counts back over.
                if (SentenceLayouts::hasValue(field.kind))
                    add(&field, group, State::Null, 0, {0, 0});
                // Also skips a lone span left where a field needs two, so that later fields are
                // not read from a shifted position.
                at = count;
                continue;
            }
            decodeField(field, group, fields + at);
            at += width;
        }
    };
    decodeRange(0, headEnd, 0);
    if (grouped) {
        const int groupEnd = layout.groupStart + layout.groupSize;
        const int groupWidth = widthOf(layout.groupStart, groupEnd);
        // Only complete groups are taken: 10 spans left at width 4 give 2 groups, and the other 2
        // spans go to the tail or to addNumbered(). groupWidth must be above 0, since it divides
        // here.
        const int groups = qMin(layout.maxGroups, qMax(0, count - at) / groupWidth);
        for (int group = 1; group <= groups; ++group)
            decodeRange(layout.groupStart, groupEnd, group);
        decodeRange(groupEnd, layout.count, 0);
    }
    addNumbered(fields, at, count);
}

void DecodedSentence::decodeField(const Field &field, int group, const Span *fields)
{
    const Span first = fields[0];
    const QStringView text = span(first);
    double number = 0;
    // An empty text is Null rather than Bad unless a span is passed. number is captured by
    // reference, so what a read function writes while the arguments are evaluated is seen here.
    const auto give = [&](bool read, State state = State::Number, Span spanned = {-1, 0}) {
        const Span kept = spanned.begin < 0 ? first : spanned;
        add(&field, group, text.isEmpty() && spanned.begin < 0 ? State::Null : read ? state : State::Bad, number, kept);
    };
    switch (field.kind) {
    case Kind::Unit:
        return;
    case Kind::Text:
        give(true, State::Text);
        return;
    case Kind::Number:
        give(readNumber(text, &number));
        return;
    case Kind::Fix: {
        const bool read = readNumber(text, &number);
        give(read);
        // The value is stored as a Number even when it says no fix; only m_valid changes.
        m_valid = m_valid && !(read && number == field.noFix);
        return;
    }
    case Kind::Time:
        give(isTime(text), State::Text);
        return;
    case Kind::Date:
        give(isDate(text), State::Text);
        return;
    case Kind::Status:
        give(isLetter(text, 'A') || isLetter(text, 'V'), State::Text);
        m_valid = m_valid && !isLetter(text, 'V');
        return;
    case Kind::Mode:
        give(true, State::Text);
        // isNoFixMode() is true for an empty text, hence the separate test. "NA" leaves m_valid
        // alone, since one letter differs from N and V.
        m_valid = m_valid && (text.isEmpty() || !isNoFixMode(text));
        return;
    case Kind::Latitude:
    case Kind::Longitude:
    case Kind::Signed: {
        // Covers number, comma and letter, so text() returns "4807.038,N" whole.
        const Span both = {first.begin, fields[1].begin + fields[1].length - first.begin};
        const QStringView letter = span(fields[1]);
        if (text.isEmpty()) {
            // ",,E": no value, whatever the letter.
            add(&field, group, State::Null, 0, first);
            return;
        }
        const char positive = field.kind == Kind::Latitude ? 'N' : field.kind == Kind::Longitude ? 'E' : field.positive;
        const char negative = field.kind == Kind::Latitude ? 'S' : field.kind == Kind::Longitude ? 'W' : field.negative;
        bool read = isLetter(letter, positive) || isLetter(letter, negative);
        if (field.kind == Kind::Signed)
            read = read && readNumber(text, &number) && number >= 0;
        else
            read = read && readCoordinate(text, field.kind == Kind::Latitude ? 90 : 180, &number);
        // The sign comes after the range check, which works on magnitudes: "3345.5" with S gives
        // about -33.7583.
        if (isLetter(letter, negative))
            number = -number;
        give(read, State::Number, both);
        return;
    }
    case Kind::TrueHeading: {
        // heading, deviation and variation: the three values before. No
        // deviation given is none; no variation, no true heading.
        if (m_count < 3)
            return;
        const Value *values = m_values + m_count - 3;
        const bool known = values[0].state == State::Number && values[2].state == State::Number
            && values[1].state != State::Bad;
        const double deviation = values[1].state == State::Number ? values[1].number : 0.0;
        double heading = known ? std::fmod(values[0].number + deviation + values[2].number, 360.0) : 0.0;
        // fmod() keeps the sign of its first argument: 355 + 2 + 8 gives 5, but 3 + 0 - 10 gives
        // -7 and becomes 353 here.
        if (heading < 0)
            heading += 360.0;
        // Computed rather than sent, so its span is empty and text() returns nothing for it.
        add(&field, group, known ? State::Number : State::Null, heading, {0, 0});
        return;
    }
    }
}

QString DecodedSentence::name(int i) const
{
    const Value &value = m_values[i];
    if (!value.field)
        return QStringLiteral("field%1").arg(value.place);
    const QString name = QLatin1String(value.field->name);
    return value.place ? name + QString::number(value.place) : name;
}

QString DecodedSentence::text(int i) const
{
    const Value &value = m_values[i];
    const QString sent = span(value.text).toString();
    // State Text means that isTime() or isDate() passed, so the fixed positions exist; a Bad value
    // is returned as sent. "123519.5" becomes "12:35:19.5".
    if (value.state == State::Text && value.field && value.field->kind == Kind::Time)
        return sent.left(2) + QLatin1Char(':') + sent.mid(2, 2) + QLatin1Char(':') + sent.mid(4);
    if (value.state == State::Text && value.field && value.field->kind == Kind::Date) {
        // Two-digit years from 1980, the start of GPS time, on.
        const int year = digit(sent.at(4)) * 10 + digit(sent.at(5));
        // "230394" becomes "1994-03-23" and "010125" becomes "2025-01-01".
        return QString::number(year < 80 ? 2000 + year : 1900 + year) + QLatin1Char('-') + sent.mid(2, 2)
            + QLatin1Char('-') + sent.left(2);
    }
    return sent;
}
