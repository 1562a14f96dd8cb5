// The router's sentence addresses, each written once, with the shape its
// sentences take each way on the line.
//
//   $KRDCN\r\n               Line       the address alone
//   $KRVVW,18\r\n            Fields     address "," fields, no checksum
//   $KRSPD,4,38400*55\r\n    FieldsCrs  address "," fields "*" CS
//   ^^^^^^ "$KR" + three upper-case letters
//
// One address may go both ways, and in another shape each way: the tool asks
// "$KRVER\r\n", the router answers "$KRVER,4.1*5F\r\n".
#pragma once

#include <QLatin1String>
#include <QString>

namespace KR {

enum class Sentence : quint8 {
    ConnectRequest, ConnectAnswer, Busy, ConnectionCheck, Disconnect,
    RulesDownload, Rules, FilterMasks, Headers, PortSpeed, SentenceTable, PortNames, GroupEnd,
    Store, Stored, NotStored, PortView,
    Version, Mode, ErrorCode, FlashBank,
    StatusCounters, StatusClear, ChipIdentity,
    PasswordSet, Unlock, PasswordDelete, PasswordView, LogOut, LockStatus,
    FirmwareStart, FirmwareReady, FirmwarePacket, FirmwareError, FirmwareFinish, FirmwareOk, FirmwareWrite,
    AisTest, AisMessage, AisOwnMessage, AisAlarm, AisPosition,
};
constexpr int SentenceCount = int(Sentence::AisPosition) + 1;

enum class Direction : quint8 { ToRouter, ToTool };

enum class Shape : quint8 {
    None,      // not sent this way
    Line,      // the address and CR LF
    Fields,    // address "," fields CR LF
    FieldsCrs, // address "," fields "*" CS CR LF
};

struct Entry {
    Sentence sentence;
    const char *address;
    Shape toRouter;
    Shape toTool;
};

namespace Catalogue {
using S = Sentence;
constexpr Shape None = Shape::None;
constexpr Shape Line = Shape::Line;
constexpr Shape Fields = Shape::Fields;
constexpr Shape FieldsCrs = Shape::FieldsCrs;

inline constexpr Entry entries[] = {
    // sentence             address    to router   to tool
    {S::ConnectRequest,     "$KRCNT",  Line,       None},
    {S::ConnectAnswer,      "$KRCNU",  None,       FieldsCrs}, // the router port
    {S::Busy,               "$KRCNB",  None,       Line},
    {S::ConnectionCheck,    "$KRCNC",  Line,       Line},
    {S::Disconnect,         "$KRDCN",  Line,       None},

    {S::RulesDownload,      "$KRRLD",  Line,       None},
    {S::Rules,              "$KRRUL",  FieldsCrs,  FieldsCrs},
    {S::FilterMasks,        "$KRFLT",  FieldsCrs,  FieldsCrs},
    {S::Headers,            "$KRHDC",  FieldsCrs,  FieldsCrs},
    {S::PortSpeed,          "$KRSPD",  FieldsCrs,  FieldsCrs},
    {S::SentenceTable,      "$KRFLS",  FieldsCrs,  FieldsCrs},
    {S::PortNames,          "$KRPNM",  FieldsCrs,  FieldsCrs},
    {S::GroupEnd,           "$KRWBL",  Line,       Line},      // closes a port's upload, the download
    {S::Store,              "$KRSVR",  Line,       None},
    {S::Stored,             "$KRSRO",  None,       Line},
    {S::NotStored,          "$KRSRE",  None,       Line},
    {S::PortView,           "$KRVVW",  Fields,     Fields},

    {S::Version,            "$KRVER",  Line,       FieldsCrs},
    {S::Mode,               "$KRMOD",  FieldsCrs,  FieldsCrs},
    {S::ErrorCode,          "$KRERR",  None,       FieldsCrs},
    {S::FlashBank,          "$KRFBK",  None,       FieldsCrs},

    {S::StatusCounters,     "$KRSTA",  FieldsCrs,  FieldsCrs},
    {S::StatusClear,        "$KRSTC",  Line,       None},
    {S::ChipIdentity,       "$KRSER",  Line,       FieldsCrs},

    {S::PasswordSet,        "$KRPWS",  FieldsCrs,  FieldsCrs},
    {S::Unlock,             "$KRPWU",  FieldsCrs,  None},
    {S::PasswordDelete,     "$KRPWD",  Line,       None},
    {S::PasswordView,       "$KRPWV",  Line,       FieldsCrs},
    {S::LogOut,             "$KRLGO",  Line,       None},
    {S::LockStatus,         "$KRLCK",  None,       FieldsCrs},

    {S::FirmwareStart,      "$KRFWS",  Line,       None},
    {S::FirmwareReady,      "$KRFWR",  None,       Line},
    {S::FirmwarePacket,     "$KRFWP",  FieldsCrs,  FieldsCrs},
    {S::FirmwareError,      "$KRFWE",  None,       FieldsCrs},
    {S::FirmwareFinish,     "$KRFWF",  Line,       None},
    {S::FirmwareOk,         "$KRFWO",  None,       Line},
    {S::FirmwareWrite,      "$KRFWW",  Line,       None},

    {S::AisTest,            "$KRATM",  Fields,     None},      // ON or OFF
    {S::AisMessage,         "$KRAIM",  None,       FieldsCrs},
    {S::AisOwnMessage,      "$KRAIO",  None,       FieldsCrs},
    {S::AisAlarm,           "$KRAIA",  None,       FieldsCrs},
    {S::AisPosition,        "$KRAIP",  None,       FieldsCrs},
};

// Indexed by Sentence: a row for each, in its order.
constexpr bool inOrder()
{
    int i = 0;
    for (const Entry &entry : entries) {
        if (int(entry.sentence) != i++)
            return false;
    }
    return i == SentenceCount;
}
static_assert(inOrder(), "one row per Sentence, in its order");
} // namespace Catalogue

constexpr const Entry &entry(Sentence sentence)
{
    return Catalogue::entries[int(sentence)];
}

constexpr Shape shape(Sentence sentence, Direction direction)
{
    return direction == Direction::ToRouter ? entry(sentence).toRouter : entry(sentence).toTool;
}

inline QLatin1String address(Sentence sentence) // "$KRSPD"
{
    return QLatin1String(entry(sentence).address);
}

// "$KRCNT\r\n", for a sentence that is a Line one way or the other.
const QString &line(Sentence sentence);
// "$KRSPD,", for a sentence with fields one way or the other. The text ends
// in a NUL, so latin1() serves where a C string is taken.
QLatin1String fieldStart(Sentence sentence);
bool hasFieldStart(const QString &text, Sentence sentence);
// The field start, the fields and the close the shape that way asks for:
// "*" CS CR LF, or CR LF alone.
QString compose(Sentence sentence, Direction direction, const QString &fields);

} // namespace KR
