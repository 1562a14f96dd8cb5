#include "aisjson.h"

#include <charconv>
#include <type_traits>

namespace AisJson {

namespace {

// Keys are written as given; the first one opens the object.
class Writer
{
public:
    explicit Writer(QByteArray &out)
        : out(out)
    {
    }

    ~Writer() { out.append("}\n", 2); }

    template <typename T>
    Writer &field(const char *key, T value)
    {
        name(key);
        if constexpr (std::is_same_v<T, QString>)
            text(value);
        else if constexpr (std::is_floating_point_v<T>)
            number(value, std::chars_format::fixed);
        else
            number(qint64(value));
        return *this;
    }

private:
    void name(const char *key)
    {
        out.append(first ? "{\"" : ",\"", 2);
        first = false;
        out.append(key);
        out.append("\":", 2);
    }

    // The shortest text that reads back as the same value.
    template <typename T, typename... Format>
    void number(T value, Format... format)
    {
        char digits[32];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, format...);
        out.append(digits, int(result.ptr - digits));
    }

    void text(const QString &value)
    {
        out.append('"');
        for (const QChar c : value) {
            const ushort code = c.unicode();
            if (code == '"' || code == '\\') {
                out.append('\\');
                out.append(char(code));
            } else if (code < 0x20 || code > 0x7E) {
                char escape[7];
                const char *hex = "0123456789abcdef";
                escape[0] = '\\';
                escape[1] = 'u';
                for (int i = 0; i < 4; ++i)
                    escape[2 + i] = hex[(code >> (12 - 4 * i)) & 0xF];
                out.append(escape, 6);
            } else {
                out.append(char(code));
            }
        }
        out.append('"');
    }

    QByteArray &out;
    bool first = true;
};

void positionFields(Writer &json, const AisPositionFields &fields)
{
    json.field("navigationStatus", fields.navigationStatus)
        .field("rateOfTurn", fields.rateOfTurn)
        .field("speedOverGround", fields.speedOverGround)
        .field("positionAccuracy", fields.positionAccuracy)
        .field("latitude", fields.position.latitude)
        .field("longitude", fields.position.longitude)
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
    json.field("type", message.type).field("port", message.port).field("kind", int(message.kind));
    if (const auto *report = std::get_if<AisPositionReport>(&message.message)) {
        json.field("mmsi", report->mmsi);
        positionFields(json, report->fields);
    } else if (const auto *data = std::get_if<AisStaticReport>(&message.message)) {
        json.field("mmsi", data->mmsi);
        staticFields(json, data->fields);
    }
}

void appendVessel(QByteArray &out, uint port, KRAis::Kind kind, const QAisTarget &vessel, quint64 messages)
{
    Writer json(out);
    json.field("port", port).field("kind", int(kind)).field("mmsi", vessel.mmsi).field("messages", messages);
    if (vessel.positionValid)
        positionFields(json, vessel);
    if (vessel.staticValid)
        staticFields(json, vessel);
}

void appendAlarm(QByteArray &out, uint port, const QAisAlarm &alarm)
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
