#include "router.h"

#include "builders.h"
#include "checksum.h"
#include "configreceiver.h"
#include "configsentences.h"
#include "rulesfile.h"

#include <QRegularExpression>

#include <algorithm>

namespace Sim {

namespace {

// Texts for the router are Latin letters and digits only.
bool isModeText(const QString &text)
{
    return !text.isEmpty() && text.size() <= 8 && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
}

// The parsers read numbers loosely (low 8 bits, other text as 0) and rule
// and mask digits blindly; a sentence reaches them only in the shape the
// tool builds it, so a short or garbled one cannot pass for zeros.
bool hasShape(const QString &line, const char *pattern)
{
    return QRegularExpression(QLatin1String(pattern)).match(line).hasMatch();
}

bool editRules(RouterConfig &config, const QString &line)
{
    if (!hasShape(line, R"(^\$KRRUL,(1[01]|\d),[WB],[0-9A-Fa-f]{48}\*)"))
        return false;
    for (const KRConfig::Rule &rule : KRConfig::parseRules(line)) {
        if (!applyRule(config, rule.port, rule.channel, rule.rules, rule.flags))
            return false;
    }
    return true;
}

bool editFilterMasks(RouterConfig &config, const QString &line)
{
    if (!hasShape(line, R"(^\$KRFLT,(1[01]|\d),[WB],[06],[0-9A-Fa-f]{48}\*)"))
        return false;
    for (const KRConfig::FilterMask &mask : KRConfig::parseFilterMasks(line)) {
        if (!applyFilterMask(config, mask.port, mask.channel, mask.mask))
            return false;
    }
    return true;
}

// An empty field is what the tool sends for a channel whose replacement is
// off; it is stored as it comes.
bool editHeaders(RouterConfig &config, const QString &line)
{
    if (!hasShape(line, R"(^\$KRHDC,(1[01]|\d),[WB](,([A-Z]{2})?){12}\*)"))
        return false;
    for (const KRConfig::Header &header : KRConfig::parseHeaders(line)) {
        if (!applyHeader(config, header.port, header.channel, header.header))
            return false;
    }
    return true;
}

bool editPortSpeed(RouterConfig &config, const QString &line)
{
    if (!hasShape(line, R"(^\$KRSPD,(1[01]|\d),\d{4,6}\*)"))
        return false;
    const std::optional<KRConfig::PortSpeed> speed = KRConfig::parsePortSpeed(line);
    return speed && applyPortSpeed(config, speed->port, speed->speed);
}

bool editSentenceTable(RouterConfig &config, const QString &line)
{
    if (!hasShape(line, R"(^\$KRFLS,(0|8|16|24)(,([A-Z]{3})?){8}\*)"))
        return false;
    for (const KRConfig::TableEntry &entry : KRConfig::parseSentenceTable(line)) {
        if (!applyFilterStr(config, entry.index, entry.entry))
            return false;
    }
    return true;
}

bool editPortNames(RouterConfig &config, const QString &line)
{
    if (!hasShape(line, R"(^\$KRPNM,[OI],[06](,[^,*]*){6}\*)"))
        return false;
    for (const KRConfig::PortName &name : KRConfig::parsePortNames(line)) {
        if (!applyPortName(config, name.output, name.port, name.name))
            return false;
    }
    return true;
}

struct EditKind {
    const char *address;
    Router::Edit apply;
};

const EditKind editKinds[] = {
    {"$KRRUL", editRules},     {"$KRFLT", editFilterMasks},   {"$KRHDC", editHeaders},
    {"$KRSPD", editPortSpeed}, {"$KRFLS", editSentenceTable}, {"$KRPNM", editPortNames},
};

QString hex(uint value, int digits)
{
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// What an edit or a reload changed, for the trace: numbers as on the wire.
QStringList changes(const RouterConfig &before, const RouterConfig &after)
{
    QStringList items;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        const OutputPort &was = before.outputs[port];
        const OutputPort &is = after.outputs[port];
        const QString output = QStringLiteral("output %1").arg(port);
        for (int channel = 0; channel < Kl9::ChannelCount; ++channel) {
            const ChannelRule &a = was.rules[channel];
            const ChannelRule &b = is.rules[channel];
            const QString where = output + QStringLiteral(" channel %1").arg(channel);
            if (a.ruleByte() != b.ruleByte() || a.flagsByte() != b.flagsByte())
                items << where
                        + QStringLiteral(" main %1 reserve %2 flags %3")
                              .arg(b.mainInput)
                              .arg(b.reserveInput)
                              .arg(hex(b.flagsByte(), 2));
            if (a.filterMask != b.filterMask)
                items << where + QStringLiteral(" mask %1").arg(hex(b.filterMask, 8));
            if (a.header != b.header)
                items << where + QStringLiteral(" header \"%1\"").arg(b.header);
        }
        if (was.speed != is.speed)
            items << output + QStringLiteral(" speed %1").arg(is.speed);
        if (was.name != is.name)
            items << output + QStringLiteral(" name \"%1\"").arg(is.name);
        if (before.inputs[port].name != after.inputs[port].name)
            items << QStringLiteral("input %1 name \"%2\"").arg(port).arg(after.inputs[port].name);
    }
    for (int index = 0; index < Kl9::TableSize; ++index) {
        if (before.table.inUse(index) != after.table.inUse(index)
            || before.table.entries[index] != after.table.entries[index])
            items << QStringLiteral("entry %1 %2")
                         .arg(index)
                         .arg(after.table.inUse(index) ? after.table.entries[index] : QStringLiteral("unused"));
    }
    return items;
}

// An input port 0xF0 + n, a channel p << 4 | c, a whole output port p << 4 | 15.
bool viewsSomething(uint code)
{
    const uint high = code >> 4;
    const uint low = code & 0xF;
    if (high == 0xF)
        return Kl9::isPort(int(low));
    return Kl9::isPort(int(high)) && (Kl9::isChannel(int(low)) || low == 0xF);
}

const QString storedAnswer = QStringLiteral("$KRSRO\r\n");
const QString notStoredAnswer = QStringLiteral("$KRSRE\r\n");

} // namespace

const Router::Command Router::commands[] = {
    {"$KRCNT", &Router::connectRequest},
    {"$KRCNC", &Router::connectionCheck},
    {"$KRDCN", &Router::disconnect},
    {"$KRRLD", &Router::rulesDownload},
    {"$KRVER", &Router::versionRequest},
    {"$KRSVR", &Router::storeRequest},
    {"$KRVVW", &Router::viewRequest},
};

Router::Router(qint32 ownSpeed, int port, const RouterConfig &configuration)
    : speed(ownSpeed)
    , routerPort(port)
    , working(configuration)
    , stored(configuration)
{
}

bool Router::setMode(const QString &text)
{
    if (!isModeText(text))
        return false;
    mode = text;
    return true;
}

qint32 Router::listenSpeed() const
{
    return state == Handshake::Idle ? speed : FinalSpeed;
}

QStringList Router::hear(const QString &line)
{
    // The address ends at the first field, checksum or line end.
    int end = 0;
    while (end < line.size() && line.at(end) != QLatin1Char(',') && line.at(end) != QLatin1Char('*')
           && line.at(end) != QLatin1Char('\r') && line.at(end) != QLatin1Char('\n'))
        ++end;
    const QStringRef address = line.leftRef(end);

    // The tool relies on no answer to an edit.
    for (const EditKind &kind : editKinds) {
        if (address == QLatin1String(kind.address)) {
            edit(line, kind.apply);
            return QStringList();
        }
    }
    for (const Command &command : commands) {
        if (address != QLatin1String(command.address))
            continue;
        const bool wasConnected = isConnected();
        QStringList answers = (this->*command.handler)(line);
        if (silentAfterConnect && wasConnected)
            return QStringList();
        // A router that has just taken a tool tells it its mode and error code unasked.
        if (!wasConnected && isConnected() && !silentAfterConnect)
            answers += stateReports();
        return answers;
    }
    return QStringList();
}

QString Router::lockStatusReport(bool locked, int code)
{
    return finishSentence(QStringLiteral("$KRLCK,%1,%2").arg(locked ? 1 : 0).arg(code));
}

QString Router::flashBankReport(int bank)
{
    return finishSentence(QStringLiteral("$KRFBK,%1").arg(bank));
}

void Router::reset()
{
    state = Handshake::Idle;
    viewed = NothingViewed;
}

void Router::switchTimedOut()
{
    if (state == Handshake::Switching)
        state = Handshake::Idle;
}

QStringList Router::connectRequest(const QString &)
{
    if (busy)
        return {QStringLiteral("$KRCNB\r\n")};
    const QString answer = finishSentence(QStringLiteral("$KRCNU,%1").arg(routerPort));
    // A tool that connects anew has viewed nothing yet.
    viewed = NothingViewed;
    if (state == Handshake::Idle && speed != FinalSpeed)
        state = Handshake::Switching;
    else
        state = Handshake::Connected;
    return {answer};
}

QStringList Router::connectionCheck(const QString &)
{
    if (state != Handshake::Connected)
        return QStringList();
    return {QStringLiteral("$KRCNC\r\n")};
}

QStringList Router::disconnect(const QString &)
{
    // The router reloads its stored rules and waits for the next tool.
    state = Handshake::Idle;
    viewed = NothingViewed;
    if (log)
        note(QStringLiteral("store: reloaded on disconnect (changes undone: %1)").arg(changes(working, stored).size()));
    working = stored;
    return QStringList();
}

QStringList Router::rulesDownload(const QString &)
{
    if (state != Handshake::Connected)
        return QStringList();
    QStringList lines;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        lines << buildRulSentence(working, port, true) << buildFltSentence(working, port, 0, true)
              << buildFltSentence(working, port, 6, true) << buildHdcSentence(working, port, true)
              << buildSpdSentence(uchar(port), working.outputs[port].speed);
    }
    for (const uchar first : {0, 8, 16, 24})
        lines << buildFlsSentence(working.table, first);
    for (const bool output : {true, false}) {
        for (const uchar first : {0, 6})
            lines << buildPnmSentence(working, output, first);
    }
    // A speed that is none of the seven has no sentence; the port is not reported.
    lines.removeAll(QString());
    std::shuffle(lines.begin(), lines.end(), downloadOrder);
    lines << QStringLiteral("$KRWBL\r\n");
    return lines;
}

QStringList Router::versionRequest(const QString &)
{
    if (state != Handshake::Connected)
        return QStringList();
    return {finishSentence(QStringLiteral("$KRVER,%1.%2").arg(firmware.major).arg(firmware.minor))};
}

QStringList Router::viewRequest(const QString &line)
{
    if (state != Handshake::Connected || silentAfterConnect)
        return QStringList();
    static const QRegularExpression shape(QStringLiteral("^\\$KRVVW,(\\d{1,3})\r\n$"));
    const QRegularExpressionMatch match = shape.match(line);
    if (!match.hasMatch())
        return QStringList();
    const uint code = match.captured(1).toUInt();
    if (code > 255)
        return QStringList();
    viewed = viewsSomething(code) ? uchar(code) : NothingViewed;
    return {QStringLiteral("$KRVVW,%1\r\n").arg(viewed)};
}

void Router::edit(const QString &line, Edit apply)
{
    if (state != Handshake::Connected)
        return;
    const QString kind = line.mid(3, 3);
    if (!checkCrs(line)) {
        note(QStringLiteral("edit: %1 dropped, wrong checksum").arg(kind));
        return;
    }
    // Applied to a copy, so that a sentence failing part-way leaves nothing behind.
    RouterConfig edited = working;
    if (!apply(edited, line)) {
        note(QStringLiteral("edit: %1 dropped, malformed").arg(kind));
        return;
    }
    if (log) {
        const QStringList items = changes(working, edited);
        note(QStringLiteral("edit: %1 %2").arg(kind, items.isEmpty() ? QStringLiteral("no change")
                                                                     : items.join(QLatin1String("; "))));
    }
    working = edited;
}

QStringList Router::storeRequest(const QString &)
{
    if (state != Handshake::Connected)
        return QStringList();
    if (saveFails) {
        note(QStringLiteral("store: failed, as told"));
        return {notStoredAnswer};
    }
    if (!rulesFile.isEmpty() && saveRulesFile(rulesFile, working) != RulesSaveResult::Saved) {
        note(QStringLiteral("store: failed, %1 not written").arg(rulesFile));
        return {notStoredAnswer};
    }
    stored = working;
    note(rulesFile.isEmpty() ? QStringLiteral("store: saved") : QStringLiteral("store: saved to %1").arg(rulesFile));
    return {storedAnswer};
}

void Router::note(const QString &text) const
{
    if (log)
        log(text);
}

QStringList Router::stateReports() const
{
    return {
        finishSentence(QStringLiteral("$KRMOD,") + mode),
        finishSentence(QStringLiteral("$KRERR,%1,%2")
                           .arg(uint(errorCode.code), 4, 16, QLatin1Char('0'))
                           .arg(uint(errorCode.fault), 2, 16, QLatin1Char('0'))
                           .toUpper()),
    };
}

} // namespace Sim
