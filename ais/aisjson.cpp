#include "ais/aisjson.h"

#include <QDate>
#include "ais/aisrecord.h"

#include <charconv>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace AisJson {

namespace {

// Keys are written as given; the first one opens the object. Writes
// straight into the buffer, grown ahead of each field: a message is one
// line of a large output.
class Writer
{
public:
    explicit Writer(QByteArray &out)
        : m_out(out)
        , m_used(int(out.size()))
    {
    }

    ~Writer()
    {
        char *at = room(2);
        at[0] = '}';
        at[1] = '\n';
        m_used += 2;
        m_out.resize(m_used);
    }

    template <int N, typename T>
    Writer &field(const char (&key)[N], T value)
    {
        return field(key, N - 1, value);
    }

    template <typename T>
    Writer &field(const char *key, int length, T value)
    {
        name(key, length);
        if constexpr (std::is_same_v<T, QString>)
            text(value);
        else if constexpr (std::is_same_v<T, const char *>)
            plainText(value);
        else if constexpr (std::is_same_v<T, bool>)
            raw(value ? "true" : "false", value ? 4 : 5);
        else if constexpr (std::is_floating_point_v<T>)
            number(value, std::chars_format::fixed);
        else
            number(qint64(value));
        return *this;
    }

    // ,"key": and then what the caller writes.
    void name(const char *key, int length)
    {
        char *at = room(length + 4);
        *at++ = m_first ? '{' : ',';
        *at++ = '"';
        memcpy(at, key, size_t(length));
        at += length;
        *at++ = '"';
        *at++ = ':';
        m_used += length + 4;
        m_first = false;
    }

    void raw(const char *bytes, int length)
    {
        memcpy(room(length), bytes, size_t(length));
        m_used += length;
    }

    // Starts the next object inside an array: its first key opens it.
    void nest() { m_first = true; }

private:
    // Where the next n bytes go.
    char *room(int n)
    {
        if (m_used + n > m_out.size())
            m_out.resize(qMax(m_used + n, int(m_out.size()) * 2 + 256));
        return m_out.data() + m_used;
    }

    // The shortest text that reads back as the same value. The records'
    // numbers are at most 32 bits of a field over a power of ten: a few
    // digits on either side of the point.
    template <typename T, typename... Format>
    void number(T value, Format... format)
    {
        constexpr int Most = 32;
        char *at = room(Most);
        m_used += int(std::to_chars(at, at + Most, value, format...).ptr - at);
    }

    // Text that needs no escapes.
    void plainText(const char *value)
    {
        const int size = int(strlen(value));
        char *at = room(size + 2);
        at[0] = '"';
        memcpy(at + 1, value, size_t(size));
        at[size + 1] = '"';
        m_used += size + 2;
    }

    void text(const QString &value)
    {
        char *at = room(2 + 6 * int(value.size()));
        char *const start = at;
        *at++ = '"';
        for (const QChar c : value) {
            const ushort code = c.unicode();
            if (code == '"' || code == '\\') {
                *at++ = '\\';
                *at++ = char(code);
            } else if (code < 0x20 || code > 0x7E) {
                const char *hex = "0123456789abcdef";
                *at++ = '\\';
                *at++ = 'u';
                for (int i = 0; i < 4; ++i)
                    *at++ = hex[(code >> (12 - 4 * i)) & 0xF];
            } else {
                *at++ = char(code);
            }
        }
        *at++ = '"';
        m_used += int(at - start);
    }

    QByteArray &m_out;
    int m_used;
    bool m_first = true;
};

// "2026-12-18T21:05:01.123Z" for milliseconds since 1970 UTC, up to 9999.
const char *isoTime(qint64 time, char (&text)[32])
{
    constexpr qint64 MsPerDay = 86400000;
    constexpr qint64 JulianDay1970 = 2440588;
    const QDate date = QDate::fromJulianDay(time / MsPerDay + JulianDay1970);
    const qint64 ms = time % MsPerDay;
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", date.year(), date.month(), date.day(),
                  int(ms / 3600000), int(ms / 60000 % 60), int(ms / 1000 % 60), int(ms % 1000));
    return text;
}

void recordValue(Writer &json, const AisValue &value)
{
    using AisMessageLayouts::Kind;
    const AisMessageLayouts::Field &field = *value.field;
    const int length = field.keyLength;
    switch (field.kind) {
    case Kind::Boolean:
        json.field(field.key, length, value.raw != 0);
        break;
    case Kind::Text:
    case Kind::Extension:
        json.field(field.key, length, value.text);
        break;
    case Kind::Data:
        json.name(field.key, length);
        json.raw("\"", 1);
        json.raw(value.data.constData(), int(value.data.size()));
        json.raw("\"", 1);
        json.field("dataBits", value.dataBits);
        break;
    default:
        if (field.scale == 1)
            json.field(field.key, length, value.raw);
        else
            json.field(field.key, length, value.value());
        break;
    }
}

void positionFields(Writer &json, const AisPositionFields &fields)
{
    json.field("navigationStatus", fields.navigationStatus)
        .field("rateOfTurn", fields.rateOfTurn)
        .field("speedOverGround", fields.speedOverGround)
        .field("positionAccuracy", fields.positionAccuracy)
        .field("latitude", fields.position.latitude / 60)
        .field("longitude", fields.position.longitude / 60)
        .field("courseOverGround", fields.courseOverGround)
        .field("trueHeading", fields.trueHeading);
}

void staticFields(Writer &json, const AisStaticFields &fields)
{
    json.field("aisVersion", fields.aisVersion)
        .field("imoNumber", fields.imoNumber)
        .field("callSign", fields.callSign)
        .field("shipName", fields.shipName)
        .field("shipType", fields.shipType)
        .field("toBow", fields.toBow)
        .field("toStern", fields.toStern)
        .field("toPort", fields.toPort)
        .field("toStarboard", fields.toStarboard)
        .field("positionFixType", fields.positionFixType)
        .field("etaMonth", fields.etaMonth)
        .field("etaDay", fields.etaDay)
        .field("etaHour", fields.etaHour)
        .field("etaMinute", fields.etaMinute)
        .field("draught", fields.draught)
        .field("destination", fields.destination)
        .field("dte", fields.dte);
}

} // namespace

void appendMessage(QByteArray &out, const AisLogMessage &message)
{
    Writer json(out);
    if (message.time != AisLogMessage::NoTime) {
        char text[32];
        json.field("time", isoTime(message.time, text));
    }
    const AisRecord &record = message.record;
    json.field("type", record.type).field("port", message.port).field("kind", int(message.kind));
    json.field("mmsi", record.mmsi).field("repeat", record.repeat);
    int block = -1;
    // The first three values are the type, repeat and MMSI; a block's
    // values come last, a repeat of them to an object.
    for (int i = 3; i < record.count; ++i) {
        const AisValue &value = record.values[size_t(i)];
        if (value.block != block) {
            if (block < 0) {
                json.name(record.layout->block.key, int(strlen(record.layout->block.key)));
                json.raw("[", 1);
            } else {
                json.raw("},", 2);
            }
            json.nest();
            block = value.block;
        }
        recordValue(json, value);
    }
    if (block >= 0)
        json.raw("}]", 2);
}

void appendVessel(QByteArray &out, uint port, KRAis::Kind kind, const AisTarget &vessel, quint64 messages)
{
    Writer json(out);
    json.field("port", port).field("kind", int(kind)).field("mmsi", vessel.mmsi).field("messages", messages);
    if (vessel.positionValid)
        positionFields(json, vessel);
    if (vessel.staticValid)
        staticFields(json, vessel);
}

void appendOwnPosition(QByteArray &out, const GeoPosition &position, quint64 positions)
{
    Writer json(out);
    json.field("kind", int(KRAis::OwnVessel))
        .field("source", "router")
        .field("messages", positions)
        .field("latitude", position.latitude / 60)
        .field("longitude", position.longitude / 60);
}

void appendTypeCounts(QByteArray &out, const AisLogCounts &counts)
{
    Writer json(out);
    json.name("messagesByType", 14);
    json.nest();
    bool any = false;
    for (int type = 1; type < int(counts.byType.size()); ++type) {
        if (counts.byType[size_t(type)] == 0)
            continue;
        char key[3] = {};
        const int length = int(std::to_chars(key, key + 2, type).ptr - key);
        json.field(key, length, counts.byType[size_t(type)]);
        any = true;
    }
    json.raw(any ? "}" : "{}", any ? 1 : 2);
}

void appendAlarm(QByteArray &out, uint port, const AisAlarm &alarm)
{
    const QString time = QStringLiteral("%1:%2:%3")
                             .arg(alarm.hour, 2, 10, QLatin1Char('0'))
                             .arg(alarm.minute, 2, 10, QLatin1Char('0'))
                             .arg(alarm.second, 2, 10, QLatin1Char('0'));
    Writer json(out);
    json.field("port", port)
        .field("alarm", alarm.alarmId)
        .field("time", time)
        .field("condition", alarm.condition)
        .field("acknowledged", alarm.acknowledged)
        .field("description", alarm.description);
}

} // namespace AisJson
