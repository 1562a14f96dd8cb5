/*
 * Plays the router's side of the $KR dialogue: hear() takes one line from the tool and returns the
 * lines to answer it with. Edits change the working configuration without an answer, and other
 * sentences go through the commands table, which also says when each is heard. m_working is what
 * edits change and a download shows, while m_stored is what a store keeps and a disconnect or
 * reboot brings back. The handshake state decides whether a tool is listened to, and forgetTool()
 * clears what belonged to one tool, such as its access, its view and a firmware transfer.
 */
#include "sim/router.h"

#include "model/builders.h"
#include "protocol/checksum.h"
#include "model/configreceiver.h"
#include "protocol/configsentences.h"
#include "sim/devices.h"
#include "model/firmwareimage.h"
#include "model/gates.h"
#include "model/rulesfile.h"
#include "model/textrules.h"
#include "protocol/servicesentences.h"
#include "model/viewcode.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace Sim {

namespace {

// The fields of a sentence, right behind its address and comma, matched
// from their start; no match for a line of another address.
QRegularExpressionMatch matchFields(const QString &line, KR::Sentence sentence, const QRegularExpression &fields)
{
    if (!KR::hasFieldStart(line, sentence))
        return QRegularExpressionMatch();
#if QT_VERSION >= QT_VERSION_CHECK(6, 0, 0)
    const auto atStart = QRegularExpression::AnchorAtOffsetMatchOption;
#else
    const auto atStart = QRegularExpression::AnchoredMatchOption; // renamed in Qt 6
#endif
    // Matching starts at the offset and is anchored there, so the pattern cannot slide to a later
    // field. The patterns passed in carry no ^, which would match only at the start of the whole
    // line.
    return fields.match(line, KR::fieldStart(sentence).size(), QRegularExpression::NormalMatch, atStart);
}

// The parsers read numbers loosely (low 8 bits, other text as 0) and rule
// and mask digits blindly; a sentence reaches them only in the shape the
// tool builds it, so a short or garbled one cannot pass for zeros.
bool hasShape(const QString &line, KR::Sentence sentence, const char *fields)
{
    return matchFields(line, sentence, QRegularExpression(QLatin1String(fields))).hasMatch();
}

bool editRules(RouterConfig &config, const QString &line)
{
    // Ports 10 and 11 are tried before a single digit. A port 12 fails, because after the 1 a
    // comma must follow. The checksum is not looked at here, as edit() has already done so.
    if (!hasShape(line, KR::Sentence::Rules, R"((1[01]|\d),[WB],[0-9A-Fa-f]{48}\*)"))
        return false;
    for (const KRConfig::Rule &rule : KRConfig::parseRules(line)) {
        // A false return may leave earlier rules of the sentence applied to config, which is why
        // edit() passes a copy.
        if (!applyRule(config, rule.port, rule.channel, rule.rules, rule.flags))
            return false;
    }
    return true;
}

bool editFilterMasks(RouterConfig &config, const QString &line)
{
    // The third field is the first channel of the group, 0 or 6, the same two groups that
    // rulesDownload() sends.
    if (!hasShape(line, KR::Sentence::FilterMasks, R"((1[01]|\d),[WB],[06],[0-9A-Fa-f]{48}\*)"))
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
    // Exactly twelve fields, each two capitals or empty. One comma too few or too many fails the
    // whole sentence.
    if (!hasShape(line, KR::Sentence::Headers, R"((1[01]|\d),[WB](,([A-Z]{2})?){12}\*)"))
        return false;
    for (const KRConfig::Header &header : KRConfig::parseHeaders(line)) {
        if (!applyHeader(config, header.port, header.channel, header.header))
            return false;
    }
    return true;
}

bool editPortSpeed(RouterConfig &config, const QString &line)
{
    // The shape only bounds the number of digits; applyPortSpeed() has the last word on the speed
    // itself.
    if (!hasShape(line, KR::Sentence::PortSpeed, R"((1[01]|\d),\d{4,6}\*)"))
        return false;
    const std::optional<KRConfig::PortSpeed> speed = KRConfig::parsePortSpeed(line);
    return speed && applyPortSpeed(config, speed->port, speed->speed);
}

bool editSentenceTable(RouterConfig &config, const QString &line)
{
    // Each sentence carries eight entries, so the four permitted starts cover entries 0 to 31
    // without overlap.
    if (!hasShape(line, KR::Sentence::SentenceTable, R"((0|8|16|24)(,([A-Z]{3})?){8}\*)"))
        return false;
    for (const KRConfig::TableEntry &entry : KRConfig::parseSentenceTable(line)) {
        if (!applyFilterStr(config, entry.index, entry.entry))
            return false;
    }
    return true;
}

bool editPortNames(RouterConfig &config, const QString &line)
{
    // A name may be empty but cannot hold a comma or an asterisk, which would be taken for the end
    // of its field or of the fields.
    if (!hasShape(line, KR::Sentence::PortNames, R"([OI],[06](,[^,*]*){6}\*)"))
        return false;
    for (const KRConfig::PortName &name : KRConfig::parsePortNames(line)) {
        if (!applyPortName(config, name.output, name.port, name.name))
            return false;
    }
    return true;
}

struct EditKind {
    KR::Sentence sentence;
    Router::Edit apply;
};

// An address listed here never reaches the commands table, since hear() looks here first. A new
// kind of edit needs a row and a function that returns false for a bad line.
const EditKind editKinds[] = {
    {KR::Sentence::Rules,         editRules},
    {KR::Sentence::FilterMasks,   editFilterMasks},
    {KR::Sentence::Headers,       editHeaders},
    {KR::Sentence::PortSpeed,     editPortSpeed},
    {KR::Sentence::SentenceTable, editSentenceTable},
    {KR::Sentence::PortNames,     editPortNames},
};

QString hex(uint value, int digits)
{
    // Padded with zeros and never cut: hex(10, 2) gives 0A, and a value too wide for digits keeps
    // all its digits.
    return QString::number(value, 16).toUpper().rightJustified(digits, QLatin1Char('0'));
}

// What an edit or a reload changed, for the trace: numbers as on the wire.
QStringList changes(const RouterConfig &before, const RouterConfig &after)
{
    // An empty list means the two are the same in everything compared here. Each item shows the
    // new value only, and disconnect() uses just the number of items.
    QStringList items;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        const OutputPort &was = before.outputs[port];
        const OutputPort &is = after.outputs[port];
        const QString output = QStringLiteral("output %1").arg(port);
        for (int channel = 0; channel < Kl9::ChannelCount; ++channel) {
            const ChannelRule &a = was.rules[channel];
            const ChannelRule &b = is.rules[channel];
            const QString where = output + QStringLiteral(" channel %1").arg(channel);
            // Main, reserve and flags are reported together even if only one of them changed.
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
        // Being in use is compared as well as the text, because an entry can be switched off while
        // its text stays the same.
        if (before.table.inUse(index) != after.table.inUse(index)
            || before.table.entries[index] != after.table.entries[index])
            items << QStringLiteral("entry %1 %2")
                         .arg(index)
                         .arg(after.table.inUse(index) ? after.table.entries[index] : QStringLiteral("unused"));
    }
    return items;
}

const QString &storedAnswer = KR::line(KR::Sentence::Stored);
const QString &notStoredAnswer = KR::line(KR::Sentence::NotStored);
const QString &busyAnswer = KR::line(KR::Sentence::Busy);

// An answer with fields, closed as the catalogue says.
QString answer(KR::Sentence sentence, const QString &fields)
{
    return KR::compose(sentence, KR::Direction::ToTool, fields);
}

// The text between the address and the checksum of a sentence whose
// checksum is right; nothing for any other line.
std::optional<QString> checkedField(const QString &line)
{
    static const QRegularExpression shape(QStringLiteral("^\\$KR[A-Z]{3},([^*]*)\\*[0-9A-Fa-f]{2}\r\n$"));
    const QRegularExpressionMatch match = shape.match(line);
    // The shape is tested before the checksum is worked out. An empty field is still a result, so
    // a caller that needs text has to check for that itself.
    if (!match.hasMatch() || !checkCrs(line))
        return std::nullopt;
    return match.captured(1);
}

// These index the five counters of a port, and statusRequest() sends them in this order.
enum Counter { Print, Crs, Broken, Size, Full };

// 1 on every period-th poll.
uint every(uint poll, uint period)
{
    // The period must not be zero. With a period of 11, polls 11, 22 and 33 give 1 and those
    // between give 0.
    return poll % period == 0 ? 1 : 0;
}

// As if switched on a good while before the tool came: half an hour of polls.
const int pollsBeforeStart = 900;

// Laid out as a microcontroller's unique ID: wafer position, wafer number and
// lot in ASCII, then the part's flash size and device code.
const QByteArray defaultChipId = QByteArray::fromHex("23004A0011473337353130390004510A");

// The numbers go out as they are in the firmware error sentence, so they are part of the protocol.
enum FirmwareErrorCode : uint { NotExpected = 1, NotAnImage = 2, OutOfSequence = 3, MalformedData = 4, TooLarge = 5 };
// An image that names its version can be booted; its mode bytes may be missing.
const int firmwareShortest = FirmwareImage::minorOffset + 1;

} // namespace

// Always is heard in any state, Connected only once a tool has connected. FixedLine needs a
// connection too, and the line must end right behind the address, so one with a field or a
// checksum gets no answer.
const Router::Command Router::commands[] = {
    {KR::Sentence::ConnectRequest,  &Router::connectRequest,  Heard::Always},
    {KR::Sentence::ConnectionCheck, &Router::connectionCheck, Heard::Connected},
    {KR::Sentence::Disconnect,      &Router::disconnect,      Heard::Always},
    {KR::Sentence::RulesDownload,   &Router::rulesDownload,   Heard::Connected},
    {KR::Sentence::Version,         &Router::versionRequest,  Heard::Connected},
    {KR::Sentence::Store,           &Router::storeRequest,    Heard::Connected},
    {KR::Sentence::PortView,        &Router::viewRequest,     Heard::Connected},
    {KR::Sentence::StatusCounters,  &Router::statusRequest,   Heard::Connected},
    {KR::Sentence::StatusClear,     &Router::statusClear,     Heard::FixedLine},
    {KR::Sentence::ChipIdentity,    &Router::chipIdRequest,   Heard::FixedLine},
    {KR::Sentence::PasswordSet,     &Router::passwordSet,     Heard::Connected},
    {KR::Sentence::Unlock,          &Router::unlock,          Heard::Connected},
    {KR::Sentence::PasswordDelete,  &Router::passwordDelete,  Heard::FixedLine},
    {KR::Sentence::PasswordView,    &Router::passwordView,    Heard::FixedLine},
    {KR::Sentence::LogOut,          &Router::logOut,          Heard::FixedLine},
    {KR::Sentence::Mode,            &Router::modeRequest,     Heard::Connected},
    {KR::Sentence::AisTest,         &Router::aisTestSwitch,   Heard::Connected},
    {KR::Sentence::FirmwareStart,   &Router::firmwareStart,   Heard::FixedLine},
    {KR::Sentence::FirmwarePacket,  &Router::firmwarePacket,  Heard::Connected},
    {KR::Sentence::FirmwareFinish,  &Router::firmwareFinish,  Heard::FixedLine},
    {KR::Sentence::FirmwareWrite,   &Router::firmwareWrite,   Heard::FixedLine},
};

Router::Router(qint32 ownSpeed, int port, const RouterConfig &configuration)
    : m_speed(ownSpeed)
    , m_routerPort(port)
    , m_working(configuration)
    , m_stored(configuration)
    , m_chipId(defaultChipId)
{
    // Runs after both configurations are set, because countTraffic() looks at the working one for
    // the device on each input. After 900 polls port 0, with a device on it, has a Crs count of
    // about 900 / 11, or 81.
    for (int i = 0; i < Kl9::PortCount; ++i) {
        for (int poll = 0; poll < pollsBeforeStart; ++poll)
            countTraffic(i);
    }
}

bool Router::setMode(const QString &text)
{
    // A refused text leaves the mode as it was. The tool's mode request and a firmware image come
    // through here too, so one check serves them all.
    if (TextRules::checkMode(text) != TextRules::Check::Ok)
        return false;
    m_mode = text;
    return true;
}

bool Router::setChipId(const QByteArray &bytes)
{
    // Only the length is checked, so the answer to the chip identity request keeps its number of
    // hex digits.
    if (bytes.size() != defaultChipId.size())
        return false;
    m_chipId = bytes;
    return true;
}

bool Router::setPassword(const QString &text)
{
    // Empty text skips the check and leaves no password, the same state that passwordDelete()
    // leaves behind.
    if (!text.isEmpty() && TextRules::checkPassword(text) != TextRules::Check::Ok)
        return false;
    m_lockPassword = text;
    return true;
}

bool Router::setAccessCode(int code)
{
    // Zero is refused here because unlock() uses an access of 0 to mean a wrong password.
    if (code < 1 || code > Gates::HighestAccess)
        return false;
    m_grantedAccess = code;
    return true;
}

bool Router::setAccessOnConnect(int code)
{
    if (code < 0 || code > Gates::HighestAccess)
        return false;
    // Takes effect at the next forgetTool(), so a tool already connected keeps the access it has.
    // Zero is allowed and means a tool starts with none.
    m_connectAccess = code;
    return true;
}

qint32 Router::listenSpeed() const
{
    // The final speed applies while switching as well as when connected, so the tool's next line
    // is already read at the new speed.
    return m_state == Handshake::Idle ? m_speed : FinalSpeed;
}

QStringList Router::hear(const QString &line)
{
    // The address ends at the first field, checksum or line end.
    int end = 0;
    // The address is compared whole, so a longer one that merely begins like a known one does not
    // match.
    while (end < line.size() && line.at(end) != QLatin1Char(',') && line.at(end) != QLatin1Char('*')
           && line.at(end) != QLatin1Char('\r') && line.at(end) != QLatin1Char('\n'))
        ++end;
    const QStringView address = QStringView(line).left(end);

    // The tool relies on no answer to an edit.
    for (const EditKind &kind : editKinds) {
        // No state is tested here, as edit() itself ignores a line when no tool is connected.
        if (address == KR::address(kind.sentence)) {
            edit(line, kind.apply);
            return QStringList();
        }
    }
    for (const Command &command : commands) {
        if (address != KR::address(command.sentence))
            continue;
        // Taken before the handler runs, because the handler may connect or disconnect, and both
        // states are compared afterwards.
        const bool wasConnected = isConnected();
        if (command.heard != Heard::Always && !wasConnected)
            return QStringList();
        if (command.heard == Heard::FixedLine && QStringView(line).mid(end) != QLatin1String("\r\n"))
            return QStringList();
        // The handler runs even if the router has been told to go silent, so the request still
        // takes effect and only its answer is dropped. The answer to the connect request itself
        // gets through, as wasConnected is false then.
        QStringList answers = (this->*command.handler)(line);
        if (m_silentAfterConnect && wasConnected)
            return QStringList();
        // A router that has just taken a tool tells it its mode and error code unasked.
        if (!wasConnected && isConnected() && !m_silentAfterConnect)
            answers += stateReports();
        return answers;
    }
    return QStringList();
}

QString Router::lockStatusReport(bool locked, int code)
{
    return answer(KR::Sentence::LockStatus, QStringLiteral("%1,%2").arg(locked ? 1 : 0).arg(code));
}

QString Router::flashBankReport(int bank)
{
    return answer(KR::Sentence::FlashBank, QString::number(bank));
}

void Router::reset()
{
    // Unlike a disconnect this leaves the working rules alone. Access and any firmware transfer
    // also stay as they are until the next connect request calls forgetTool().
    m_state = Handshake::Idle;
    m_viewed = NothingViewed;
    m_aisTest = false;
}

void Router::switchTimedOut()
{
    // Only a switch still under way is given up, so a timeout that comes after the tool has
    // connected changes nothing.
    if (m_state == Handshake::Switching)
        m_state = Handshake::Idle;
}

QStringList Router::connectRequest(const QString &)
{
    // Answered before anything is touched, so a tool already connected keeps its session and its
    // access.
    if (m_busy)
        return {busyAnswer};
    const QString accepted = answer(KR::Sentence::ConnectAnswer, QString::number(m_routerPort));
    // Whoever connects now finds nothing left of the tool before.
    forgetTool();
    // From another speed the first request only starts the switch, and a second one, heard at the
    // final speed, completes the connection. If the router already runs at the final speed, one
    // request is enough.
    if (m_state == Handshake::Idle && m_speed != FinalSpeed)
        m_state = Handshake::Switching;
    else
        m_state = Handshake::Connected;
    return {accepted};
}

QStringList Router::connectionCheck(const QString &)
{
    return {KR::line(KR::Sentence::ConnectionCheck)};
}

QStringList Router::disconnect(const QString &)
{
    // The router reloads its stored rules and waits for the next tool.
    m_state = Handshake::Idle;
    forgetTool();
    // The undone changes have to be counted before the next statement overwrites them, and the
    // comparison is made only if there is a log to write to.
    if (m_log)
        note(QStringLiteral("store: reloaded on disconnect (changes undone: %1)").arg(changes(m_working, m_stored).size()));
    m_working = m_stored;
    return QStringList();
}

QStringList Router::rulesDownload(const QString &)
{
    QStringList lines;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        // Five sentences a port: rules, two groups of masks, headers and speed. Twelve ports make
        // 60, and the four table and four name sentences below bring it to 68.
        lines << buildRulSentence(m_working, port, true) << buildFltSentence(m_working, port, 0, true)
              << buildFltSentence(m_working, port, 6, true) << buildHdcSentence(m_working, port, true)
              << buildSpdSentence(uchar(port), m_working.outputs[port].speed);
    }
    for (const uchar first : {0, 8, 16, 24})
        lines << buildFlsSentence(m_working.table, first);
    for (const bool output : {true, false}) {
        for (const uchar first : {0, 6})
            lines << buildPnmSentence(m_working, output, first);
    }
    // A speed that is none of the seven has no sentence; the port is not reported.
    lines.removeAll(QString());
    // The order is shuffled, so the tool has to place each sentence by its own fields. GroupEnd is
    // added afterwards and so stays last, where it tells the tool that all has come.
    std::shuffle(lines.begin(), lines.end(), m_downloadOrder);
    lines << KR::line(KR::Sentence::GroupEnd);
    return lines;
}

QStringList Router::versionRequest(const QString &)
{
    return {answer(KR::Sentence::Version, QStringLiteral("%1.%2").arg(m_firmware.major).arg(m_firmware.minor))};
}

QStringList Router::viewRequest(const QString &line)
{
    if (m_silentAfterConnect)
        return QStringList();
    // This sentence carries no checksum: the digits run right up to the line end.
    static const QRegularExpression shape(QStringLiteral("(\\d{1,3})\r\n$"));
    const QRegularExpressionMatch match = matchFields(line, KR::Sentence::PortView, shape);
    if (!match.hasMatch())
        return QStringList();
    const uint code = match.captured(1).toUInt();
    // Three digits can reach 999, and the conversion to a byte would wrap, turning 256 into 0.
    // Such a line gets no answer.
    if (code > 255)
        return QStringList();
    const ViewCode view = ViewCode::fromByte(uchar(code));
    // A code that is no valid view ends the current one, and the answer then carries NothingViewed
    // so that the tool can see it.
    m_viewed = view.isValid() ? view.byte() : NothingViewed;
    return {answer(KR::Sentence::PortView, QString::number(m_viewed))};
}

void Router::edit(const QString &line, Edit apply)
{
    if (m_state != Handshake::Connected)
        return;
    // Skips the three characters $KR and takes the three letters of the sentence, for the log
    // only.
    const QString kind = line.mid(3, 3);
    // The checksum comes first, so a damaged line never reaches the parsers. Either failure leaves
    // only a note in the log, since edits have no answer.
    if (!checkCrs(line)) {
        note(QStringLiteral("edit: %1 dropped, wrong checksum").arg(kind));
        return;
    }
    // Applied to a copy, so that a sentence failing part-way leaves nothing behind.
    RouterConfig edited = m_working;
    if (!apply(edited, line)) {
        note(QStringLiteral("edit: %1 dropped, malformed").arg(kind));
        return;
    }
    if (m_log) {
        const QStringList items = changes(m_working, edited);
        note(QStringLiteral("edit: %1 %2").arg(kind, items.isEmpty() ? QStringLiteral("no change")
                                                                     : items.join(QLatin1String("; "))));
    }
    // Replaces the working rules in one step. They last until a disconnect or reboot unless a
    // store comes first.
    m_working = edited;
}

QStringList Router::storeRequest(const QString &)
{
    // The failures asked for are answered before anything is changed or written, so both
    // configurations stay as they were.
    if (m_saveFails) {
        note(QStringLiteral("store: failed, as told"));
        return {notStoredAnswer};
    }
    if (m_busyOnStore) {
        note(QStringLiteral("store: answered busy, as told"));
        return {busyAnswer};
    }
    if (m_storeAltered) {
        OutputPort &first = m_working.outputs[0];
        // Turns 4800 into 9600 and any other speed into 4800, so the result always differs from
        // what the tool sent. It happens before the save, so the rules file, the stored rules and
        // the next download all show it.
        first.speed = first.speed == 4800 ? 9600 : 4800;
        note(QStringLiteral("store: output 0 speed altered to %1, as told").arg(first.speed));
    }
    FileSave save;
    // Without a rules file nothing is written and the store lives in memory only. When writing
    // fails, the return comes before m_stored is set, so a disconnect still brings back the rules
    // of the last good store.
    if (!m_rulesFile.isEmpty() && saveRulesFile(m_rulesFile, m_working, &save) != RulesSaveResult::Saved) {
        note(QStringLiteral("store: failed, %1").arg(saveFailureText(m_rulesFile, save)));
        return {notStoredAnswer};
    }
    m_stored = m_working;
    note(m_rulesFile.isEmpty() ? QStringLiteral("store: saved") : QStringLiteral("store: saved to %1").arg(m_rulesFile));
    return {storedAnswer};
}

QStringList Router::statusRequest(const QString &line)
{
    // Ports 0 to 11 only, as the tool writes them: no sign, no leading zero.
    static const QRegularExpression shape(QStringLiteral("^(1[01]|\\d)$"));
    const std::optional<QString> field = checkedField(line);
    if (!field || !shape.match(*field).hasMatch())
        return QStringList();
    // The shape has limited the field to 0 to 11, so the conversion cannot fail and the number can
    // index the counters.
    const int port = field->toInt();
    // This refers to the live counters, so the answer must be composed before countTraffic() moves
    // them on. The tool therefore sees this poll's traffic at its next poll.
    const std::array<uint, 5> &count = m_counters[port];
    const QString counted = answer(KR::Sentence::StatusCounters, QStringLiteral("%1,%2,%3,%4,%5,%6")
                                                                     .arg(port)
                                                                     .arg(count[Print])
                                                                     .arg(count[Crs])
                                                                     .arg(count[Broken])
                                                                     .arg(count[Size])
                                                                     .arg(count[Full]));
    countTraffic(port);
    return {counted};
}

QStringList Router::statusClear(const QString &)
{
    // Clears every port at once. The poll numbers are left alone, so faults keep falling on the
    // polls they would have fallen on anyway.
    m_counters = {};
    note(QStringLiteral("status: counters cleared"));
    return QStringList();
}

QStringList Router::chipIdRequest(const QString &)
{
    return {answer(KR::Sentence::ChipIdentity, QString::fromLatin1(m_chipId.toHex().toUpper()))};
}

QStringList Router::passwordSet(const QString &line)
{
    const std::optional<QString> text = checkedField(line);
    // A wrong checksum is met with silence, while a readable password that is refused gets ERROR.
    if (!text)
        return QStringList();
    // With no password set, any connected tool may set the first one. Once locked, changing it
    // takes the access that manages passwords.
    if ((isLocked() && m_access < Gates::ManagesPassword) || TextRules::checkPassword(*text) != TextRules::Check::Ok) {
        note(QStringLiteral("lock: password \"%1\" refused, access %2").arg(*text).arg(m_access));
        return {answer(KR::Sentence::PasswordSet, QStringLiteral("ERROR"))};
    }
    m_lockPassword = *text;
    // Whoever sets the password may use it; setting one takes no access away.
    m_access = std::max(m_access, m_grantedAccess);
    note(QStringLiteral("lock: password set to \"%1\", access %2").arg(m_lockPassword).arg(m_access));
    // Two lines answer a success: the result, then the lock status, as setting a first password
    // also locks the router.
    return {answer(KR::Sentence::PasswordSet, QStringLiteral("OK")), lockStatus()};
}

QStringList Router::unlock(const QString &line)
{
    const std::optional<QString> text = checkedField(line);
    if (!text)
        return QStringList();
    if (isLocked()) {
        // The right password never lowers access the tool already has, but a wrong one takes all
        // of it away, including what it was given on connecting. If no password is set the text is
        // ignored and only the status goes back.
        m_access = *text == m_lockPassword ? std::max(m_access, m_grantedAccess) : 0;
        note(QStringLiteral("lock: %1, access %2")
                 .arg(m_access > 0 ? QLatin1String("unlocked") : QLatin1String("wrong password"))
                 .arg(m_access));
    }
    return {lockStatus()};
}

QStringList Router::passwordDelete(const QString &)
{
    // Without a lock or enough access nothing changes, and the status sent back is how the tool
    // finds that out.
    if (isLocked() && m_access >= Gates::ManagesPassword) {
        m_lockPassword.clear();
        m_access = 0;
        note(QStringLiteral("lock: password deleted"));
    }
    return {lockStatus()};
}

QStringList Router::passwordView(const QString &)
{
    // A tool without the access gets silence and no refusal, so it has to rely on a timeout.
    if (!isLocked() || m_access < Gates::ViewsPassword)
        return QStringList();
    return {answer(KR::Sentence::PasswordView, m_lockPassword)};
}

QStringList Router::logOut(const QString &)
{
    // Drops to 0 even if tools are given some access on connecting. That access comes back with
    // the next connection.
    m_access = 0;
    note(QStringLiteral("lock: logged out"));
    return {lockStatus()};
}

QStringList Router::modeRequest(const QString &line)
{
    const std::optional<QString> text = checkedField(line);
    if (!text)
        return QStringList();
    const bool allowed = !isLocked() || m_access >= Gates::ChangesMode;
    // setMode() both checks and makes the change, and it is not called at all unless access allows
    // it.
    if (allowed && setMode(*text))
        note(QStringLiteral("mode: set to %1").arg(m_mode));
    else
        note(QStringLiteral("mode: \"%1\" refused, access %2").arg(*text).arg(m_access));
    // The mode in force is sent back either way, so the tool learns of a refusal by seeing the old
    // one.
    return {modeReport()};
}

QStringList Router::aisTestSwitch(const QString &line)
{
    // As with a view: a router that has gone quiet forwards nothing.
    if (m_silentAfterConnect)
        return QStringList();
    // The whole line is compared with what the tool builds for on and for off, so any other form
    // changes nothing and leaves no note.
    if (line == KRService::aisTestSwitch(true))
        m_aisTest = true;
    else if (line == KRService::aisTestSwitch(false))
        m_aisTest = false;
    else
        return QStringList();
    note(QStringLiteral("ais test: %1").arg(m_aisTest ? QLatin1String("on") : QLatin1String("off")));
    return QStringList();
}

QStringList Router::firmwareStart(const QString &)
{
    // A new start drops whatever an earlier transfer left, even one still under way, and packet
    // numbers begin again at 1.
    m_image.clear();
    m_nextPacket = 1;
    m_loading = Loading::Receiving;
    note(QStringLiteral("firmware: ready for an image"));
    return {KR::line(KR::Sentence::FirmwareReady)};
}

QStringList Router::firmwarePacket(const QString &line)
{
    const std::optional<QString> fields = checkedField(line);
    // A damaged packet gets silence and the transfer goes on, so the tool can send it again. The
    // errors below end the transfer.
    if (!fields)
        return QStringList();
    if (m_loading != Loading::Receiving)
        return firmwareError(NotExpected);
    // Zero switches this off. The packet is not kept and m_nextPacket stays, so sending it again
    // meets the same silence.
    if (m_firmwareFaults.silentFrom != 0 && m_nextPacket >= m_firmwareFaults.silentFrom) {
        note(QStringLiteral("firmware: packet %1 unanswered, as told").arg(m_nextPacket));
        return QStringList();
    }
    static const QRegularExpression shape(QStringLiteral("^(\\d{1,10}),(.*)$"));
    // One to 32 bytes in capital hex digits; an odd number of digits or an empty field fails.
    static const QRegularExpression data(QStringLiteral("^([0-9A-F]{2}){1,32}$"));
    const QRegularExpressionMatch match = shape.match(*fields);
    if (!match.hasMatch())
        return firmwareError(MalformedData);
    bool ok = false;
    const uint number = match.captured(1).toUInt(&ok);
    // Ten digits can exceed what a uint holds, and ok is false then. A packet sent twice also ends
    // here: once 3 is accepted, 4 is expected, and a second 3 is out of sequence.
    if (!ok || number != m_nextPacket)
        return firmwareError(OutOfSequence);
    if (!data.match(match.captured(2)).hasMatch())
        return firmwareError(MalformedData);
    // Packets count from 1, so an errorAt of 0 never matches.
    if (number == m_firmwareFaults.errorAt)
        return firmwareError(m_firmwareFaults.errorCode);
    const QByteArray bytes = QByteArray::fromHex(match.captured(2).toLatin1());
    // Tested before the bytes are added, so the image never grows past the limit. Reaching it
    // exactly is allowed.
    if (m_image.size() + bytes.size() > FirmwareImage::maxSize)
        return firmwareError(TooLarge);
    m_image += bytes;
    ++m_nextPacket;
    // The packet has been kept all the same; only the acknowledgement is off by one, so with
    // wrongAckAt at 5 the fifth packet is answered with 4.
    const uint acknowledged = number == m_firmwareFaults.wrongAckAt ? number - 1 : number;
    return {answer(KR::Sentence::FirmwarePacket, QString::number(acknowledged))};
}

QStringList Router::firmwareFinish(const QString &)
{
    if (m_loading != Loading::Receiving)
        return firmwareError(NotExpected);
    // The length test makes sure the version bytes are there, which firmwareWrite() reads without
    // a test of its own.
    if (!m_image.startsWith(FirmwareImage::magic) || m_image.size() < firmwareShortest)
        return firmwareError(NotAnImage);
    // Only this state lets firmwareWrite() go ahead, and further packets are now refused as not
    // expected.
    m_loading = Loading::Received;
    note(QStringLiteral("firmware: image of %1 bytes accepted").arg(m_image.size()));
    return {KR::line(KR::Sentence::FirmwareOk)};
}

QStringList Router::firmwareWrite(const QString &)
{
    if (m_loading != Loading::Received)
        return firmwareError(NotExpected);
    using namespace FirmwareImage;
    const Gates::Version loaded = version(m_image);
    m_firmware = {loaded.major, loaded.minor};
    // The image names a mode in one or two characters, or none.
    QString named;
    // Stops at a zero byte, at the end of the header or at the end of the image, whichever comes
    // first, since an accepted image may end right behind its version.
    for (int at = modeOffset; at < std::min<qsizetype>(m_image.size(), headerSize) && m_image.at(at) != 0; ++at)
        named += QLatin1Char(m_image.at(at));
    // An image that names no mode, or one that setMode() refuses, leaves the present mode in
    // place.
    if (!named.isEmpty())
        setMode(named);
    note(QStringLiteral("firmware: rebooting into %1.%2, mode %3").arg(m_firmware.major).arg(m_firmware.minor).arg(m_mode));
    // Switched on again: nothing held in working memory survives.
    m_state = Handshake::Idle;
    forgetTool();
    m_working = m_stored;
    m_counters = {};
    m_rebooted = true;
    return QStringList();
}

QStringList Router::firmwareError(uint code)
{
    // Every error ends the transfer, so later packets are answered NotExpected until a new start.
    m_loading = Loading::None;
    note(QStringLiteral("firmware: error %1, transfer ended").arg(code));
    return {answer(KR::Sentence::FirmwareError, QString::number(code))};
}

void Router::forgetTool()
{
    // Called on connecting, disconnecting and rebooting. It leaves the handshake state and the
    // rules to the caller, and access goes to what a new tool is given, which need not be 0.
    m_viewed = NothingViewed;
    m_access = m_connectAccess;
    m_aisTest = false;
    m_loading = Loading::None;
}

QString Router::lockStatus() const
{
    // An unlocked router reports code 0, whatever access the tool was given on connecting.
    return lockStatusReport(isLocked(), isLocked() ? m_access : 0);
}

QString Router::modeReport() const
{
    return answer(KR::Sentence::Mode, m_mode);
}

// Every port at its own pace: its device's sentences, now and then a fault,
// and an output at 4800 baud or slower that falls behind; a port with
// nothing on it counts nothing.
void Router::countTraffic(int port)
{
    // The poll counts even if no device is on the input, so one named later joins at the current
    // poll number.
    const uint poll = ++m_polls[port];
    if (deviceKind(m_working.inputs[port].name) == DeviceKind::None)
        return;
    const uint p = uint(port);
    std::array<uint, 5> &count = m_counters[port];
    // Port 2 at poll 10 gains 8 + 12 % 5 + 2 % 3 * 4 = 8 + 2 + 8 = 18 sentences.
    count[Print] += 8 + (poll + p) % 5 + p % 3 * 4;
    // The periods grow with the port number, so the ports do not all show a fault at the same
    // poll: port 0 has one every 11 polls, port 11 every 22.
    count[Crs] += every(poll, 11 + p);
    count[Broken] += every(poll, 23 + 2 * p);
    count[Size] += every(poll, 47 + 3 * p);
    if (m_working.outputs[port].speed <= 4800)
        count[Full] += every(poll, 31 + p);
}

void Router::note(const QString &text) const
{
    // Does nothing without a log. The text has been built by then, so callers whose text is costly
    // test m_log themselves first.
    if (m_log)
        m_log(text);
}

QStringList Router::stateReports() const
{
    // Hex digits padded with zeros, in capitals: code 0x1a with fault 3 is sent as 001A,03.
    QStringList reports{
        modeReport(),
        answer(KR::Sentence::ErrorCode, QStringLiteral("%1,%2")
                                            .arg(uint(m_errorCode.code), 4, 16, QLatin1Char('0'))
                                            .arg(uint(m_errorCode.fault), 2, 16, QLatin1Char('0'))
                                            .toUpper()),
    };
    // Sent only when a password is set, so a tool that hears no lock status on connecting can take
    // the router as unlocked.
    if (isLocked())
        reports << lockStatus();
    return reports;
}

} // namespace Sim
