/*
 * Turns a router configuration into plain text for people and lists what differs between two
 * configurations. lines() flattens a model into a fixed sequence of Line records, using
 * channelLines() for the channels; rulesText() prints those marked shown, and rulesDiff() walks
 * two such sequences side by side. rulesBrief() calls channelLines() itself and joins the result
 * into one line per used channel.
 */
#include "model/rulestext.h"

#include <algorithm>
#include <vector>

namespace {

// Keeps what is compared apart from what is only printed: a change in note or name alone makes no
// difference and does not make a channel count as used, since those tests read value.
struct Line {
    QString subject; // "output 3 channel 5"
    QString field;   // "main input"; empty for a table entry
    QString value;   // what rulesDiff compares
    QString note;    // shown after the value in rulesText only
    bool shown = true;
    QString name = {}; // of an input port the value names, for rulesDiff

    // "7 (GPS2)", or the value alone.
    QString named() const { return name.isEmpty() ? value : value + QLatin1String(" (") + name + QLatin1Char(')'); }

    // Ends in a space so that the value can follow directly; a table entry has no field and gives
    // just "table 0: ".
    QString head() const
    {
        return subject + QLatin1String(": ") + (field.isEmpty() ? QString() : field + QLatin1Char(' '));
    }
};

QString quoted(const QString &name)
{
    QString text = sanitizedPortName(name);
    // Backslashes are doubled before quotes are escaped: a"b gives a\"b, while the reverse order
    // would double the new backslash too and give a\\"b.
    text.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString onOff(bool on)
{
    return QLatin1String(on ? "on" : "off");
}

QString inputValue(uchar input)
{
    const uchar port = Kl9::inputOrNone(input);
    return port == Kl9::NoInput ? QStringLiteral("none") : QString::number(port);
}

QString inputNote(const RouterConfig &config, uchar input)
{
    const uchar port = Kl9::inputOrNone(input);
    return port == Kl9::NoInput ? QString() : quoted(config.inputs[port].name);
}

// The same lookup as inputNote() but without quotes and escapes, since Line::named() puts the name
// in parentheses.
QString inputName(const RouterConfig &config, uchar input)
{
    const uchar port = Kl9::inputOrNone(input);
    return port == Kl9::NoInput ? QString() : sanitizedPortName(config.inputs[port].name);
}

// With RMC at index 0, index 2 not in use and mask 5, a white list reads "white RMC,#2"; mask 0
// reads "white none".
QString sentenceList(const SentenceTable &table, bool blackList, quint32 mask)
{
    QStringList names;
    for (int i = 0; i < Kl9::TableSize; ++i) {
        if (mask >> i & 1u)
            names += table.inUse(i) ? table.entries[i] : QLatin1Char('#') + QString::number(i);
    }
    return QLatin1String(blackList ? "black " : "white ")
        + (names.isEmpty() ? QStringLiteral("none") : names.join(QLatin1Char(',')));
}

// A filter that is off keeps its list for when it is switched on again, and
// so does the rules file.
QString filterValue(const SentenceTable &table, const ChannelRule &rule)
{
    const QString list = sentenceList(table, rule.blackList, rule.filterMask);
    if (rule.filterEnabled)
        return list;
    // The black list choice alone is also something kept: with mask 0 it gives "off (kept black
    // none)". That differs from plain "off", so such a channel still counts as used.
    if (rule.blackList || rule.filterMask)
        return QLatin1String("off (kept ") + list + QLatin1Char(')');
    return QStringLiteral("off");
}

// Returns the same six fields in the same order whatever the rule holds. The used tests and
// rulesDiff() compare by position, so a line added only under some condition would make them
// compare unlike fields or run past the end.
std::vector<Line> channelLines(const RouterConfig &config, const QString &subject, const ChannelRule &rule)
{
    const QString header = Kl9::savedHeader(rule);
    return {
        {subject, QStringLiteral("main input"), inputValue(rule.mainInput), inputNote(config, rule.mainInput), true,
         inputName(config, rule.mainInput)},
        {subject, QStringLiteral("reserve input"), inputValue(rule.reserveInput), inputNote(config, rule.reserveInput),
         true, inputName(config, rule.reserveInput)},
        {subject, QStringLiteral("filter"), filterValue(config.table, rule), {}},
        {subject, QStringLiteral("checksum check"), onOff(rule.checksumCheck), {}},
        {subject, QStringLiteral("header"), header.isEmpty() ? onOff(false) : header, {}},
        {subject, QStringLiteral("smart function"), Kl9::smartFunctionName(rule.smartFunction), {}},
    };
}

// Every line of the model, those rulesText leaves out marked not shown, in
// the same order for every model.
std::vector<Line> lines(const RouterConfig &config)
{
    std::vector<Line> all;
    // A default rule is the pattern of an empty channel; its subject stays blank because only
    // values are compared with it.
    const std::vector<Line> unused = channelLines(config, {}, ChannelRule());
    for (int p = 0; p < Kl9::PortCount; ++p) {
        const OutputPort &output = config.outputs[p];
        const QString port = QStringLiteral("output %1").arg(p);
        all.push_back({port, QStringLiteral("name"), quoted(output.name), {}});
        all.push_back({port, QStringLiteral("speed"), QString::number(output.speed), {}});
        for (int c = 0; c < Kl9::ChannelCount; ++c) {
            const QString subject = port + QStringLiteral(" channel %1").arg(c);
            std::vector<Line> channel = channelLines(config, subject, output.rules[c]);
            const bool used = !std::equal(channel.begin(), channel.end(), unused.begin(),
                                          [](const Line &a, const Line &b) { return a.value == b.value; });
            // Unused channels are added too, only hidden, so that a channel used in just one of
            // two models still lines up in rulesDiff().
            for (Line &line : channel) {
                line.shown = used;
                all.push_back(line);
            }
        }
    }
    for (int p = 0; p < Kl9::PortCount; ++p)
        all.push_back({QStringLiteral("input %1").arg(p), QStringLiteral("name"), quoted(config.inputs[p].name), {}});
    // An entry not in use has the value "unused", so filling index 7 reads "table 7: unused ->
    // RMC" in a diff. Filter lines spell out the entries, so the same change also alters the line
    // of a filter with bit 7 set.
    for (int i = 0; i < Kl9::TableSize; ++i) {
        const bool inUse = config.table.inUse(i);
        const QString value = inUse ? config.table.entries[i] : QStringLiteral("unused");
        all.push_back({QStringLiteral("table %1").arg(i), {}, value, {}, inUse});
    }
    return all;
}

} // namespace

QString Kl9::smartFunctionName(uchar code)
{
    // Indexed by code, so the order must follow the codes; smartOrOff() brings the code into range
    // first.
    static const char *const names[SmartFunctionCount] = {"OFF", "GPS", "HEADING", "DEPTH", "ARPA", "AIS"};
    return QLatin1String(names[smartOrOff(code)]);
}

QString Kl9::savedHeader(const ChannelRule &rule)
{
    return rule.headerEnabled ? rule.header : QString();
}

QString rulesText(const RouterConfig &config)
{
    QString text;
    for (const Line &line : lines(config)) {
        if (line.shown)
            text += line.head() + line.value + (line.note.isEmpty() ? QString() : QLatin1Char(' ') + line.note)
                + QLatin1Char('\n');
    }
    return text;
}

QString rulesBrief(const RouterConfig &config)
{
    QString text;
    const std::vector<Line> unused = channelLines(config, {}, ChannelRule());
    for (int p = 0; p < Kl9::PortCount; ++p) {
        const OutputPort &output = config.outputs[p];
        for (int c = 0; c < Kl9::ChannelCount; ++c) {
            const std::vector<Line> channel = channelLines(config, {}, output.rules[c]);
            if (std::equal(channel.begin(), channel.end(), unused.begin(),
                           [](const Line &a, const Line &b) { return a.value == b.value; }))
                continue;
            QStringList fields;
            for (const Line &line : channel)
                fields += line.field + QLatin1Char(' ') + line.value
                    + (line.note.isEmpty() ? QString() : QLatin1Char(' ') + line.note);
            text += QStringLiteral("output %1 %2 channel %3: ").arg(p).arg(quoted(output.name)).arg(c)
                + fields.join(QLatin1String(", ")) + QLatin1Char('\n');
        }
    }
    return text;
}

QStringList rulesDiff(const RouterConfig &a, const RouterConfig &b)
{
    const std::vector<Line> from = lines(a);
    const std::vector<Line> to = lines(b);
    QStringList differences;
    // lines() adds a fixed number of items per port, channel and table entry, so both vectors are
    // equally long and one index means the same item in both.
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (from[i].value != to[i].value)
            differences += from[i].head() + from[i].named() + QLatin1String(" -> ") + to[i].named();
    }
    return differences;
}
