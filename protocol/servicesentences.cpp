#include "protocol/servicesentences.h"

#include "protocol/krsentences.h"
#include "protocol/sentencefields.h"

using namespace SentenceFields;
using KR::hasFieldStart;
using KR::Sentence;

namespace KRService {

namespace {

// Every address is "$KR" + command + ",": seven characters, the fields follow.
constexpr int FieldsStart = 7;

// The decimal number up to the first "*" after the address.
std::optional<uint> starTerminated(const QString &line, Sentence sentence)
{
    if (!hasFieldStart(line, sentence))
        return std::nullopt;
    FieldCursor fields(line, FieldsStart);
    const auto field = fields.next(QLatin1Char('*'));
    if (!field)
        return std::nullopt;
    return readDecimal(*field);
}

} // namespace

std::optional<uint> parseFwPacket(const QString &line)
{
    return starTerminated(line, Sentence::FirmwarePacket);
}

std::optional<uint> parseFwError(const QString &line)
{
    return starTerminated(line, Sentence::FirmwareError);
}

// "$KRSTA," port "," print "," crs "," broken "," size "," full "*" CS.
// A missing separator ignores the whole line: counters of a half-read line
// would be shown as if the router had sent them.
std::optional<StatusCounters> parseStatusCounters(const QString &line)
{
    if (!hasFieldStart(line, Sentence::StatusCounters))
        return std::nullopt;
    FieldCursor fields(line, FieldsStart);
    uint values[6];
    for (int k = 0; k < 6; ++k) {
        const auto field = fields.next(QLatin1Char(k < 5 ? ',' : '*'));
        if (!field)
            return std::nullopt;
        values[k] = readDecimal(*field);
    }
    return StatusCounters{values[0], values[1], values[2], values[3], values[4], values[5]};
}

// "$KRSER," 32 hex digits "*" CS: the "*" right behind the 32nd digit, and
// every pair a hexadecimal number.
std::optional<QByteArray> parseChipIdentity(const QString &line)
{
    constexpr int Digits = 32;
    if (!hasFieldStart(line, Sentence::ChipIdentity) || line.indexOf(QLatin1Char('*')) != FieldsStart + Digits)
        return std::nullopt;
    QByteArray identity(Digits / 2, Qt::Uninitialized);
    for (int k = 0; k < Digits / 2; ++k) {
        const auto byte = readNumber(clip(line, FieldsStart + 2 * k, 2), 16);
        if (!byte)
            return std::nullopt;
        identity[k] = char(*byte);
    }
    return identity;
}

// "$KRPWS," answer "*" CS: only the beginning of the answer counts.
std::optional<bool> parsePasswordAnswer(const QString &line)
{
    if (!hasFieldStart(line, Sentence::PasswordSet))
        return std::nullopt;
    const QStringView answer = QStringView(line).mid(FieldsStart);
    if (answer.startsWith(QLatin1String("OK")))
        return true;
    if (answer.startsWith(QLatin1String("ERROR")))
        return false;
    return std::nullopt;
}

// "$KRLCK," state "," code "*" CS: each exactly one character; state "1"
// locked, "0" not; code 0-5 (a character that is no digit reads 0).
std::optional<LockStatus> parseLockStatus(const QString &line)
{
    if (!hasFieldStart(line, Sentence::LockStatus))
        return std::nullopt;
    FieldCursor fields(line, FieldsStart);
    const auto state = fields.next(QLatin1Char(','));
    if (!state || state->size() != 1)
        return std::nullopt;
    const QChar s = state->front();
    if (s != QLatin1Char('0') && s != QLatin1Char('1'))
        return std::nullopt;
    const auto code = fields.next(QLatin1Char('*'));
    if (!code || code->size() != 1)
        return std::nullopt;
    const uint c = readDecimal(*code);
    if (c > 5)
        return std::nullopt;
    return LockStatus{s == QLatin1Char('1'), uchar(c)};
}

// "$KRPWV," password "*" CS: the password may hold any character but "*".
std::optional<QString> parseLockPassword(const QString &line)
{
    if (!hasFieldStart(line, Sentence::PasswordView))
        return std::nullopt;
    FieldCursor fields(line, FieldsStart);
    const auto password = fields.next(QLatin1Char('*'));
    if (!password)
        return std::nullopt;
    return password->toString();
}

// "$KRFBK," bank "*" CS: the router boots from bank 0, 1 or 2.
std::optional<uint> parseFlashBank(const QString &line)
{
    const auto bank = starTerminated(line, Sentence::FlashBank);
    if (!bank || *bank > 2)
        return std::nullopt;
    return bank;
}

QString statusRequest(uint port)
{
    return KR::compose(Sentence::StatusCounters, KR::Direction::ToRouter, QString::number(port));
}

QString aisTestSwitch(bool on)
{
    return KR::compose(Sentence::AisTest, KR::Direction::ToRouter, on ? QStringLiteral("ON") : QStringLiteral("OFF"));
}

} // namespace KRService
