/*
 * Turns a RouterConfig into JSON text and back, and lists the differences between two models.
 * Writing and comparing share channelFields(), so a change shows its values as the file would.
 * Reading is strict and stops at the first defect: Qt checks the syntax, duplicatedKey() scans the
 * raw bytes for repeated keys, then Reader walks the document through Found values, which carry
 * their path for the error message. Formatters beside a filter's sentences are only collected
 * while channels are read and are compared once the table is complete.
 */
#include "model/rulesjson.h"

#include "model/rulestext.h"
#include "protocol/orderedjson.h"

#include <QByteArrayList>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <climits>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <set>
#include <utility>
#include <vector>

namespace {

namespace Key {
// Writer, reader and change paths share these names, so a new spelling changes the file format and
// makes the reader refuse files written before.
constexpr char version[] = "kl9Rules";
constexpr char outputs[] = "outputs";
constexpr char inputs[] = "inputs";
constexpr char table[] = "table";
constexpr char port[] = "port";
constexpr char name[] = "name";
constexpr char speed[] = "speed";
constexpr char channels[] = "channels";
constexpr char channel[] = "channel";
constexpr char mainInput[] = "mainInput";
constexpr char reserveInput[] = "reserveInput";
constexpr char filter[] = "filter";
constexpr char blackList[] = "blackList";
constexpr char sentences[] = "sentences";
constexpr char formatters[] = "formatters";
constexpr char checksumCheck[] = "checksumCheck";
constexpr char header[] = "header";
constexpr char smartFunction[] = "smartFunction";
constexpr char index[] = "index";
constexpr char formatter[] = "formatter";
} // namespace Key

// The reader accepts this number alone; raising it turns away files that carry the old one.
constexpr int formatVersion = 1;

// ---- Writing: in the order of the keys above, through OrderedJson.

using OrderedJson::Members;
using OrderedJson::value;

// Any JSON scalar as JSON text.
QByteArray scalar(const QJsonValue &json)
{
    return value(json);
}

QByteArray input(uchar port)
{
    return Kl9::inputOrNone(port) == Kl9::NoInput ? QByteArray("null") : QByteArray::number(Kl9::inputOrNone(port));
}

// The table's entry for a filter bit, or null for an entry not in use.
QByteArray formatterOf(const SentenceTable &table, int index)
{
    return table.inUse(index) ? scalar(table.entries[index]) : QByteArray("null");
}

// Without the channel number, so that an empty channel compares equal.
Members channelFields(const ChannelRule &rule, const SentenceTable &table)
{
    // Collects the filter as two parallel lists: with the default table, mask 0x5 gives sentences
    // 0 and 2 and formatters RMC and GLL. The mask is written even when the filter is off.
    QByteArrayList bits;
    QByteArrayList formatters;
    for (int i = 0; i < Kl9::TableSize; ++i) {
        if (rule.filterMask >> i & 1u) {
            bits += QByteArray::number(i);
            formatters += formatterOf(table, i);
        }
    }
    const QString header = Kl9::savedHeader(rule);
    return {
        {Key::mainInput, input(rule.mainInput)},
        {Key::reserveInput, input(rule.reserveInput)},
        {Key::filter, scalar(rule.filterEnabled)},
        {Key::blackList, scalar(rule.blackList)},
        {Key::sentences, OrderedJson::lineArray(bits)},
        {Key::formatters, OrderedJson::lineArray(formatters)},
        {Key::checksumCheck, scalar(rule.checksumCheck)},
        {Key::header, header.isEmpty() ? QByteArray("null") : scalar(header)},
        {Key::smartFunction, QByteArray::number(Kl9::smartOrOff(rule.smartFunction))},
    };
}

QByteArray outputJson(const OutputPort &output, const SentenceTable &table, int port, int depth)
{
    // The yardstick for leaving a channel out. It covers each field, so a channel without inputs
    // but with an option set is still written; on reading, the channels left out get their
    // defaults.
    const Members empty = channelFields(ChannelRule(), table);
    QByteArrayList channels;
    for (int c = 0; c < Kl9::ChannelCount; ++c) {
        Members fields = channelFields(output.rules[c], table);
        if (fields == empty)
            continue;
        // Added only after the comparison, since the number would make each channel differ from
        // the empty one.
        fields.insert(fields.begin(), {Key::channel, QByteArray::number(c)});
        channels += OrderedJson::object(fields, depth + 2);
    }
    return OrderedJson::object({{Key::port, QByteArray::number(port)},
                                {Key::name, scalar(sanitizedPortName(output.name))},
                                {Key::speed, QByteArray::number(output.speed)},
                                {Key::channels, OrderedJson::array(channels, depth + 1)}},
                               depth);
}

// ---- Reading: the first defect, by path and value.

// "outputs[3].speed": the path of a member or an item, the document's being empty.
QString memberPath(const QString &path, const QString &key)
{
    return path.isEmpty() ? key : path + QLatin1Char('.') + key;
}

QString itemPath(const QString &path, int i)
{
    // On reading, the number is a position in the list, not the entry's own port or channel
    // number: with empty channels left out, channel 5 may stand at channels[0]. rulesChanges()
    // passes the channel number itself.
    return path + QStringLiteral("[%1]").arg(i);
}

// A value with the path it was found at; the document itself has the empty path.
struct Found {
    QJsonValue value;
    QString path;

    // Neither form checks anything: toObject() of another kind of value is an empty object.
    // object() must have passed before a member's value is relied on, and i must lie inside the
    // array.
    Found at(const QString &key) const { return {value.toObject()[key], memberPath(path, key)}; }
    Found at(int i) const { return {value.toArray()[i], itemPath(path, i)}; }

    QString shown() const
    {
        // Containers are named by kind, so the message stays short; a string keeps its JSON
        // quotes, so "4" and 4 can be told apart.
        if (value.isObject())
            return QStringLiteral("an object");
        if (value.isArray())
            return QStringLiteral("an array");
        return QString::fromUtf8(scalar(value));
    }
};

QString portSpeeds()
{
    // Built from PortSpeeds, so the message follows the list. The words complete the sentence that
    // no() begins: "1200 is no port speed (2400, 4800, ...)".
    QStringList speeds;
    for (const quint32 speed : Kl9::PortSpeeds)
        speeds += QString::number(speed);
    return QLatin1String("port speed (") + speeds.join(QLatin1String(", ")) + QLatin1Char(')');
}

QString smartFunctions()
{
    QStringList codes;
    for (uchar code = 0; code < Kl9::SmartFunctionCount; ++code)
        codes += QString::number(code) + QLatin1Char(' ') + Kl9::smartFunctionName(code);
    return QLatin1String("smart function (") + codes.join(QLatin1String(", ")) + QLatin1Char(')');
}

bool isPortName(const QString &name)
{
    // A name counts as valid when sanitizing would change nothing, so a bad one is refused and not
    // quietly altered.
    return sanitizedPortName(name) == name;
}

const QString portName = QStringLiteral("port name (at most 8 printable ASCII characters, none of , * $ !)");
const QString tableIndex = QStringLiteral("table index (0-31)");

// The path of the first key an object of the text holds twice, or nothing:
// QJsonDocument keeps only the last of them, so a bad merge would pass. The
// text is valid JSON already.
std::optional<QString> duplicatedKey(const QByteArray &json)
{
    // One container that is still open. The key set belongs to it alone, so two ports may both
    // hold a "name".
    struct Open {
        bool object;
        QString path;
        std::set<QString> keys;
        QString key;     // of the member whose value comes next
        int item = -1;   // the array's item that came last
        bool atKey = true;
    };
    // The innermost container is last. In {"a":[1,{"b":2,"b":3}]} the number 1 takes a[0], the
    // inner object a[1], and its second "b" is returned as a[1].b.
    std::vector<Open> open;
    // The path of the value that starts here; an array counts it as its next item.
    const auto valuePath = [&open]() -> QString {
        if (open.empty())
            return QString();
        Open &in = open.back();
        // Asking has a side effect: it moves an array on by one item, so it must be called exactly
        // once for each value, even where the path is not needed.
        return in.object ? memberPath(in.path, in.key) : itemPath(in.path, ++in.item);
    };
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    const QByteArray marks = QByteArrayLiteral("{}[],:\"");
    for (int i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (isSpace(c) || c == ':') {
            continue;
        } else if (c == ',' && !open.empty()) {
            open.back().atKey = true;
        } else if (c == '{' || c == '[') {
            // valuePath() runs before the push, so it sees the parent and not the container being
            // opened.
            open.push_back({c == '{', valuePath(), {}, {}, -1, true});
        } else if ((c == '}' || c == ']') && !open.empty()) {
            open.pop_back();
        } else if (c == '"') {
            const int start = i;
            bool escaped = false;
            for (++i; i < json.size() && json.at(i) != '"'; ++i) {
                if (json.at(i) == '\\') {
                    escaped = true;
                    // Steps over the escaped character, so that an escaped quote does not end the
                    // string.
                    ++i;
                }
            }
            if (open.empty() || !open.back().object || !open.back().atKey) {
                // A string value, not a key; called only to count the item.
                valuePath();
                continue;
            }
            Open &in = open.back();
            const QByteArray quoted = json.mid(start, i - start + 1);
            // Qt decodes the escapes, as it does for the document.
            in.key = escaped ? QJsonDocument::fromJson('[' + quoted + ']').array().at(0).toString()
                             : QString::fromUtf8(quoted.mid(1, quoted.size() - 2));
            in.atKey = false;
            if (!in.keys.insert(in.key).second)
                return memberPath(in.path, in.key);
        } else {
            // A number, true, false or null.
            valuePath();
            // Stops on the token's last character, because the loop steps on by itself; "4800,"
            // leaves the comma for the next round.
            while (i + 1 < json.size() && !isSpace(json.at(i + 1)) && !marks.contains(json.at(i + 1)))
                ++i;
        }
    }
    return std::nullopt;
}

// The checks share one form: true, or false with error set, so chains of && and || end at the
// first defect and keep its message. One reader serves one document, as m_formatters is not
// emptied.
class Reader
{
public:
    QString error;

    bool fail(const Found &found, const QString &message)
    {
        error = (found.path.isEmpty() ? QStringLiteral("document") : found.path) + QLatin1String(": ") + message;
        return false;
    }

    bool no(const Found &found, const QString &what)
    {
        return fail(found, found.shown() + QLatin1String(" is no ") + what);
    }

    // Exactly the keys given, each present but the one that may be left out.
    bool object(const Found &found, std::initializer_list<const char *> keys, const char *optional = nullptr)
    {
        if (!found.value.isObject())
            return no(found, QStringLiteral("object"));
        const QJsonObject object = found.value.toObject();
        const auto known = [&](const QString &key) {
            return (optional && key == QLatin1String(optional))
                || std::any_of(keys.begin(), keys.end(), [&](const char *name) { return key == QLatin1String(name); });
        };
        // Unknown keys are looked for first, so a misspelt "sped" is reported as unknown and not
        // as a missing "speed".
        for (const QString &key : object.keys()) {
            if (!known(key))
                return fail(found.at(key), QStringLiteral("unknown field"));
        }
        for (const char *key : keys) {
            if (!object.contains(QLatin1String(key)))
                return fail(found.at(key), QStringLiteral("missing"));
        }
        return true;
    }

    bool integer(const Found &found, int low, int high, const QString &what, int *out)
    {
        const double number = found.value.toDouble(-1);
        // 3 and 3.0 pass, 3.5 does not. The range is settled before the conversion, so the cast to
        // int cannot overflow.
        if (!found.value.isDouble() || number < low || number > high || number != std::floor(number))
            return no(found, what);
        *out = int(number);
        return true;
    }

    bool boolean(const Found &found, bool *out)
    {
        if (!found.value.isBool())
            return no(found, QStringLiteral("boolean"));
        *out = found.value.toBool();
        return true;
    }

    bool inputPort(const Found &found, uchar *out)
    {
        int port = Kl9::NoInput;
        // null leaves port at NoInput; the number 15 itself is refused, as it lies above 11.
        if (!found.value.isNull()
            && !integer(found, 0, Kl9::PortCount - 1, QStringLiteral("input port (0-11, or null)"), &port))
            return false;
        *out = uchar(port);
        return true;
    }

    bool text(const Found &found, bool (*valid)(const QString &), const QString &what, QString *out)
    {
        if (!found.value.isString() || !valid(found.value.toString()))
            return no(found, what);
        *out = found.value.toString();
        return true;
    }

    // A list whose items carry their own index under the first key, each
    // index once; with count set, exactly that many.
    template<typename Take>
    bool indexed(const Found &found, std::initializer_list<const char *> keys, int limit, const QString &what,
                 int count, Take take, const char *optional = nullptr)
    {
        if (!found.value.isArray())
            return no(found, QStringLiteral("array"));
        const int size = found.value.toArray().size();
        // A negative count allows any length. With count equal to limit, the test for repeats
        // below proves that no index is missing: twelve different numbers within 0-11 are all of
        // them.
        if (count >= 0 && size != count)
            return fail(found, QStringLiteral("%1 entries, not %2").arg(size).arg(count));
        std::set<int> seen;
        for (int i = 0; i < size; ++i) {
            const Found entry = found.at(i);
            // The index must be the first of keys. Only the lookup happens here; object() runs
            // before integer(), so an absent index is reported as missing.
            const Found indexField = entry.at(*keys.begin());
            int index = 0;
            if (!object(entry, keys, optional) || !integer(indexField, 0, limit - 1, what, &index))
                return false;
            if (!seen.insert(index).second)
                return fail(indexField, QStringLiteral("%1 is given twice").arg(index));
            // index, not the position i, picks the target, so entries may come in any order;
            // take() must set error before it returns false.
            if (!take(entry, index))
                return false;
        }
        return true;
    }

    bool sentences(const Found &found, quint32 *mask)
    {
        if (!found.value.isArray())
            return no(found, QStringLiteral("array"));
        *mask = 0;
        for (int i = 0; i < found.value.toArray().size(); ++i) {
            int bit = 0;
            if (!integer(found.at(i), 0, Kl9::TableSize - 1, tableIndex, &bit))
                return false;
            // Sentences 0 and 2 build the mask 1, then 5. The order is free, but a repeat is
            // refused.
            if (*mask >> bit & 1u)
                return fail(found.at(i), QStringLiteral("%1 is given twice").arg(bit));
            *mask |= 1u << bit;
        }
        return true;
    }

    bool channel(const Found &in, ChannelRule *rule)
    {
        int smart = 0;
        const Found header = in.at(Key::header);
        // null turns the header off and leaves its text as it is; a text must pass the talker
        // check in the chain below.
        rule->headerEnabled = !header.value.isNull();
        if (!inputPort(in.at(Key::mainInput), &rule->mainInput)
            || !inputPort(in.at(Key::reserveInput), &rule->reserveInput)
            || !boolean(in.at(Key::filter), &rule->filterEnabled) || !boolean(in.at(Key::blackList), &rule->blackList)
            || !sentences(in.at(Key::sentences), &rule->filterMask)
            || !boolean(in.at(Key::checksumCheck), &rule->checksumCheck)
            || (rule->headerEnabled
                && !text(header, Kl9::isTalkerHeader, QStringLiteral("talker header (two upper-case letters, or null)"),
                         &rule->header))
            || !integer(in.at(Key::smartFunction), 0, Kl9::SmartFunctionCount - 1, smartFunctions(), &smart))
            return false;
        rule->smartFunction = uchar(smart);
        // Presence is tested and not the value, so "formatters": null is refused later as no
        // array. The agreement has to wait for the table.
        if (in.value.toObject().contains(QLatin1String(Key::formatters)))
            m_formatters.push_back({in.at(Key::sentences), in.at(Key::formatters)});
        return true;
    }

    // The formatters beside a filter's sentences name the table's entries
    // of those indices, in their order: null for an entry not in use. Once
    // the table is read.
    bool formattersAgree(const SentenceTable &table)
    {
        for (const auto &[sentences, formatters] : m_formatters) {
            // sentences() has passed this list already, so it is an array of whole numbers 0-31
            // and toInt() needs no check.
            const QJsonArray indices = sentences.value.toArray();
            if (!formatters.value.isArray())
                return no(formatters, QStringLiteral("array"));
            if (formatters.value.toArray().size() != indices.size())
                return fail(formatters, QStringLiteral("%1 formatters for %2 sentences")
                                            .arg(formatters.value.toArray().size())
                                            .arg(indices.size()));
            for (int i = 0; i < indices.size(); ++i) {
                const int index = indices.at(i).toInt();
                const Found given = formatters.at(i);
                // With the default table, sentences 0 and 2 need "RMC" and "GLL"; "GGA" in second
                // place is refused at formatters[1], as table entry 2 is "GLL".
                const QJsonValue expected =
                    table.inUse(index) ? QJsonValue(table.entries[index]) : QJsonValue(QJsonValue::Null);
                if (given.value != expected)
                    return fail(given, QStringLiteral("%1 does not agree with sentences[%2]: table entry %3 is %4")
                                           .arg(given.shown())
                                           .arg(i)
                                           .arg(index)
                                           .arg(table.inUse(index) ? QString::fromUtf8(scalar(expected))
                                                                   : QStringLiteral("not in use (null)")));
            }
        }
        return true;
    }

    bool output(const Found &in, OutputPort *output)
    {
        int speed = 0;
        const Found speedField = in.at(Key::speed);
        // The wide range only ensures a number that fits quint32; speedIndex() then decides, and
        // both refusals use the same words.
        if (!text(in.at(Key::name), isPortName, portName, &output->name)
            || !integer(speedField, 0, INT_MAX, portSpeeds(), &speed))
            return false;
        if (Kl9::speedIndex(quint32(speed)) < 0)
            return no(speedField, portSpeeds());
        output->speed = quint32(speed);
        // No fixed count: channels left out keep what *output came with.
        return indexed(in.at(Key::channels),
                       {Key::channel, Key::mainInput, Key::reserveInput, Key::filter, Key::blackList, Key::sentences,
                        Key::checksumCheck, Key::header, Key::smartFunction},
                       Kl9::ChannelCount, QStringLiteral("channel (0-11)"), -1,
                       [&](const Found &entry, int c) { return channel(entry, &output->rules[c]); }, Key::formatters);
    }

    bool config(const Found &document, RouterConfig *config)
    {
        int version = 0;
        const QString port = QStringLiteral("port (0-11)");
        const QString formatter = QStringLiteral("sentence formatter (three upper-case letters)");
        // The order matters: the table is read last, and formattersAgree() needs it complete. On
        // failure *config may be half filled and is not to be used.
        return object(document, {Key::version, Key::outputs, Key::inputs, Key::table})
            && integer(document.at(Key::version), formatVersion, formatVersion,
                       QStringLiteral("known version (%1)").arg(formatVersion), &version)
            && indexed(document.at(Key::outputs), {Key::port, Key::name, Key::speed, Key::channels}, Kl9::PortCount,
                       port, Kl9::PortCount,
                       [&](const Found &entry, int p) { return output(entry, &config->outputs[p]); })
            && indexed(document.at(Key::inputs), {Key::port, Key::name}, Kl9::PortCount, port, Kl9::PortCount,
                       [&](const Found &entry, int p) {
                           return text(entry.at(Key::name), isPortName, portName, &config->inputs[p].name);
                       })
            && indexed(document.at(Key::table), {Key::index, Key::formatter}, Kl9::TableSize, tableIndex, -1,
                       [&](const Found &entry, int i) {
                           QString entryText;
                           if (!text(entry.at(Key::formatter), Kl9::isFormatter, formatter, &entryText))
                               return false;
                           // Entries the file does not list stay as the caller's table had them,
                           // which is why rulesFromJson() starts with an empty one.
                           config->table.setEntry(i, entryText);
                           return true;
                       })
            && formattersAgree(config->table);
    }

private:
    // Each channel's sentences and the formatters given beside them.
    std::vector<std::pair<Found, Found>> m_formatters;
};

} // namespace

QByteArray rulesToJson(const RouterConfig &config)
{
    QByteArrayList outputs;
    QByteArrayList inputs;
    QByteArrayList table;
    // Ports go out even when unnamed and empty, since the reader asks for all twelve; the table
    // lists only entries in use.
    for (int p = 0; p < Kl9::PortCount; ++p) {
        outputs += outputJson(config.outputs[p], config.table, p, 2);
        inputs += OrderedJson::line(
            {{Key::port, QByteArray::number(p)}, {Key::name, scalar(sanitizedPortName(config.inputs[p].name))}});
    }
    for (int i = 0; i < Kl9::TableSize; ++i) {
        if (config.table.inUse(i))
            table += OrderedJson::line(
                {{Key::index, QByteArray::number(i)}, {Key::formatter, scalar(config.table.entries[i])}});
    }
    return OrderedJson::object({{Key::version, QByteArray::number(formatVersion)},
                                {Key::outputs, OrderedJson::array(outputs, 1)},
                                {Key::inputs, OrderedJson::array(inputs, 1)},
                                {Key::table, OrderedJson::array(table, 1)}},
                               0)
        + '\n';
}

std::vector<RulesChange> rulesChanges(const RouterConfig &a, const RouterConfig &b)
{
    std::vector<RulesChange> changes;
    // Compares the JSON text of both sides, so stored values that are written alike, such as
    // inputs 12 and 15, make no change.
    const auto compare = [&changes](const QString &path, const QByteArray &before, const QByteArray &after) {
        if (before != after)
            changes.push_back({path, before, after});
    };
    for (int p = 0; p < Kl9::PortCount; ++p) {
        const OutputPort &from = a.outputs[p];
        const OutputPort &to = b.outputs[p];
        const QString port = QStringLiteral("%1[%2]").arg(QLatin1String(Key::outputs)).arg(p);
        compare(memberPath(port, QLatin1String(Key::name)), scalar(sanitizedPortName(from.name)),
                scalar(sanitizedPortName(to.name)));
        compare(memberPath(port, QLatin1String(Key::speed)), QByteArray::number(from.speed),
                QByteArray::number(to.speed));
        for (int c = 0; c < Kl9::ChannelCount; ++c) {
            const Members before = channelFields(from.rules[c], a.table);
            const Members after = channelFields(to.rules[c], b.table);
            const QString channel = itemPath(memberPath(port, QLatin1String(Key::channels)), c);
            // Both lists hold the same fields in the same order, so f pairs them.
            for (std::size_t f = 0; f < before.size(); ++f) {
                // The table's own change tells a formatter's.
                if (before[f].first != QLatin1String(Key::formatters))
                    compare(memberPath(channel, before[f].first), before[f].second, after[f].second);
            }
        }
    }
    for (int p = 0; p < Kl9::PortCount; ++p)
        compare(memberPath(itemPath(QLatin1String(Key::inputs), p), QLatin1String(Key::name)),
                scalar(sanitizedPortName(a.inputs[p].name)), scalar(sanitizedPortName(b.inputs[p].name)));
    // An entry that goes out of use shows as its formatter before and null after.
    for (int i = 0; i < Kl9::TableSize; ++i)
        compare(memberPath(itemPath(QLatin1String(Key::table), i), QLatin1String(Key::formatter)),
                formatterOf(a.table, i), formatterOf(b.table, i));
    return changes;
}

std::variant<RouterConfig, QString> rulesFromJson(const QByteArray &json)
{
    QJsonParseError parse;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parse);
    if (parse.error != QJsonParseError::NoError)
        return QStringLiteral("JSON syntax error at byte %1: %2").arg(parse.offset).arg(parse.errorString());
    // Must follow the syntax check, as the scan relies on valid JSON.
    if (const std::optional<QString> path = duplicatedKey(json))
        return *path + QLatin1String(": field given twice");
    RouterConfig config;
    // A fresh RouterConfig brings the default formatters, which would stay in use although the
    // file does not list them.
    config.table = SentenceTable();
    Reader reader;
    // An array on top is passed on as it is, so the message says that an array is no object;
    // document.object() would give an empty object and report a missing field.
    const QJsonValue top = document.isArray() ? QJsonValue(document.array()) : QJsonValue(document.object());
    if (!reader.config({top, QString()}, &config))
        return reader.error;
    return config;
}
