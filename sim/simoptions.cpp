#include "sim/simoptions.h"

#include "protocol/commandlinehelp.h"
#include "model/firmwareimage.h"
#include "sim/fleet.h"
#include "model/gates.h"
#include "model/textrules.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <limits>
#include <vector>

namespace {

// A lock password for --locked when --password names none.
const char *const lockedPassword = "KL9LOCK";
const QLatin1String makeFirmwareOption("make-firmware");
constexpr int anyNumber = std::numeric_limits<int>::max();
constexpr uint anyVersion = std::numeric_limits<uint>::max();
// Nine digits, as --fw-error takes them.
constexpr int lastPacket = 999999999;
constexpr int lastByte = std::numeric_limits<quint8>::max();
const QLatin1String replayOption("replay");
constexpr double slowestReplay = 0.01;
constexpr double fastestReplay = 1000;

// How an option's value is taken: false when it is refused, with the words
// the complaint says the option wants.
template <typename Target>
struct Reading {
    QString wanted;
    bool (*read)(const QString &value, Target &into) = nullptr;
};

// An option of the router, of a --make-firmware image, or of both. A
// router's option given with --make-firmware means nothing and is ignored;
// an image's alone is refused.
struct Row {
    QString name;
    QString valueName; // none for a switch
    QString help;
    Reading<SimSettings> router = {};
    Reading<SimImage> image = {};
};

// Stores the value when it is good; whether it was.
template <typename Value>
bool takeIf(bool good, const Value &value, Value &into)
{
    if (good)
        into = value;
    return good;
}

// A whole number from lowest to highest, as QString::toInt reads it.
template <typename Number>
bool readNumber(const QString &text, int lowest, int highest, Number &into)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    return takeIf(ok && value >= lowest && value <= highest, Number(value), into);
}

QRegularExpressionMatch matchWhole(const char *pattern, const QString &text)
{
    return QRegularExpression(QLatin1Char('^') + QLatin1String(pattern) + QLatin1Char('$')).match(text);
}

// major.minor, each up to highest.
bool readVersion(const QString &text, uint highest, Sim::FirmwareVersion &into)
{
    const QRegularExpressionMatch match = matchWhole("(\\d{1,5})\\.(\\d{1,5})", text);
    const Sim::FirmwareVersion version{match.captured(1).toUInt(), match.captured(2).toUInt()};
    return takeIf(match.hasMatch() && version.major <= highest && version.minor <= highest, version, into);
}

QString versionText(const Sim::FirmwareVersion &version)
{
    return QStringLiteral("%1.%2").arg(version.major).arg(version.minor);
}

const std::vector<Row> &rows()
{
    static const std::vector<Row> table = [] {
        const SimSettings defaults;
        const SimImage image;
        const QString errorCode = QString::asprintf("%04X,%02X", defaults.errorCode.code, defaults.errorCode.fault);
        return std::vector<Row>{
            {"name", "name",
             QStringLiteral("Link name in the virtual-ports folder (default %1).").arg(defaults.router.linkName),
             {{}, [](const QString &v, SimSettings &s) { s.router.linkName = v; return true; }}},
            {"speed", "baud",
             QStringLiteral("The router's own line speed in baud (default %1).").arg(defaults.router.speed),
             {"a baud rate",
              [](const QString &v, SimSettings &s) { return readNumber(v, 1, anyNumber, s.router.speed); }}},
            {"port", "number",
             QStringLiteral("Router port number the tool is attached to (default %1).").arg(defaults.router.routerPort),
             {"a number from 0",
              [](const QString &v, SimSettings &s) { return readNumber(v, 0, anyNumber, s.router.routerPort); }}},
            {"busy", {}, "Answer every connect request with busy.",
             {{}, [](const QString &, SimSettings &s) { s.busy = true; return true; }}},
            {"silent-after-connect", {}, "Answer nothing once connected.",
             {{}, [](const QString &, SimSettings &s) { s.silentAfterConnect = true; return true; }}},
            {"wrong-checksums", {}, "Send every checksum off by one.",
             {{}, [](const QString &, SimSettings &s) { s.wrongChecksums = true; return true; }}},
            {"noise", {}, "Send random bytes between sentences.",
             {{}, [](const QString &, SimSettings &s) { s.noise = true; return true; }}},
            {"verbose", {},
             "Trace every line received and sent, with time and speed; of the forwarded traffic the changes of the "
             "view and of the AIS test, and a count a second.",
             {{}, [](const QString &, SimSettings &s) { s.router.verbose = true; return true; }}},
            {"firmware", "version",
             QStringLiteral("Firmware version reported, major.minor (default %1); of a --make-firmware image, 0 to %2 "
                            "each (default %3).")
                 .arg(versionText(defaults.firmware), QString::number(lastByte), versionText(image.version)),
             {"major.minor", [](const QString &v, SimSettings &s) { return readVersion(v, anyVersion, s.firmware); }},
             {QStringLiteral("major.minor of 0 to %1 each for an image").arg(lastByte),
              [](const QString &v, SimImage &i) { return readVersion(v, lastByte, i.version); }}},
            {"mode", "text",
             QStringLiteral("Mode reported after connect, 1 to %1 letters and digits (default %2); of a "
                            "--make-firmware image, 1 to %3 (default none).")
                 .arg(QString::number(TextRules::maxModeLength), defaults.mode,
                      QString::number(FirmwareImage::modeLength)),
             {QStringLiteral("1 to %1 letters and digits").arg(TextRules::maxModeLength),
              [](const QString &v, SimSettings &s) {
                  return takeIf(TextRules::checkMode(v) == TextRules::Check::Ok, v, s.mode);
              }},
             {QStringLiteral("1 to %1 letters and digits for an image").arg(FirmwareImage::modeLength),
              [](const QString &v, SimImage &i) {
                  const bool fits = v.size() <= FirmwareImage::modeLength;
                  return takeIf(TextRules::checkMode(v) == TextRules::Check::Ok && fits, v, i.mode);
              }}},
            {"error-code", "HHHH,HH",
             QStringLiteral("Error code and fault reported after connect, in hexadecimal (default %1).").arg(errorCode),
             {"HHHH,HH", [](const QString &v, SimSettings &s) {
                  const QRegularExpressionMatch match = matchWhole("([0-9A-Fa-f]{4}),([0-9A-Fa-f]{2})", v);
                  const Sim::ErrorCode code{quint16(match.captured(1).toUInt(nullptr, 16)),
                                            quint8(match.captured(2).toUInt(nullptr, 16))};
                  return takeIf(match.hasMatch(), code, s.errorCode);
              }}},
            {"rules", "file",
             "Keep the stored rules in this rules file (*.krr): loaded at start when it is there, else written with "
             "the ship installation; written on every store.",
             {{}, [](const QString &v, SimSettings &s) { s.router.rulesFile = v; return true; }}},
            {"start-rules", "file", "Start from this rules file without ever writing it.",
             {{}, [](const QString &v, SimSettings &s) {
                  s.router.rulesFile = v;
                  s.router.rulesFileReadOnly = true;
                  return true;
              }}},
            {"save-fails", {}, "Answer every store request with a failure.",
             {{}, [](const QString &, SimSettings &s) { s.saveFails = true; return true; }}},
            {"busy-on-store", {}, "Answer every store request with busy, storing nothing.",
             {{}, [](const QString &, SimSettings &s) { s.busyOnStore = true; return true; }}},
            {"rate", "lines|max",
             QStringLiteral("Lines a second of the traffic forwarded to a tool that views a port or runs its AIS test, "
                            "or max for as many as 115200 baud carries (default %1).")
                 .arg(defaults.trafficRate),
             {"lines a second or max", [](const QString &v, SimSettings &s) {
                  if (v != QLatin1String("max"))
                      return readNumber(v, 1, anyNumber, s.trafficRate);
                  s.trafficRate = SimRouter::FullLine;
                  return true;
              }}},
            {"bad-checksums", "percent",
             QStringLiteral("Percent of the instruments' lines that come with a wrong checksum; a channel that checks "
                            "checksums drops them (default %1).")
                 .arg(defaults.badChecksumShare),
             {"a percent 0 to 100",
              [](const QString &v, SimSettings &s) { return readNumber(v, 0, 100, s.badChecksumShare); }}},
            {"ais-targets", "count",
             QStringLiteral("Stations 1 to %1 heard on the AIS input during the AIS test, in place of the four "
                            "vessels of the scene: class A and B vessels moving around the own ship and, with "
                            "four or more, a base station, an aid to navigation and a SAR aircraft.")
                 .arg(Sim::Fleet::MaxVessels),
             {QStringLiteral("a count 1 to %1").arg(Sim::Fleet::MaxVessels),
              [](const QString &v, SimSettings &s) { return readNumber(v, 1, Sim::Fleet::MaxVessels, s.aisTargets); }}},
            {replayOption, "file",
             QStringLiteral("Play this traffic log on the router's inputs in place of their instruments, each line "
                            "at its recorded time after the file's first: a recording of the tool, time-stamped or "
                            "with tag blocks, on the input ports it names; plain NMEA lines, as a %1-baud line "
                            "carries them, with --replay-input. Files given after the options are played too.")
                 .arg(Sim::Replay::PlainLineBaud),
             {{}, [](const QString &v, SimSettings &s) { s.replay.files << v; return true; }}},
            {"replay-input", "input",
             QStringLiteral("Play every line of the --replay files on this input port, 0 to %1: for a plain NMEA "
                            "log, or a recording of an output port or a channel.")
                 .arg(Kl9::PortCount - 1),
             {QStringLiteral("an input port 0 to %1").arg(Kl9::PortCount - 1),
              [](const QString &v, SimSettings &s) { return readNumber(v, 0, Kl9::PortCount - 1, s.replay.input); }}},
            {"replay-speed", "factor",
             QStringLiteral("Play the --replay files this many times as fast, %1 to %2 (default 1).")
                 .arg(slowestReplay)
                 .arg(fastestReplay),
             {QStringLiteral("a factor from %1 to %2").arg(slowestReplay).arg(fastestReplay),
              [](const QString &v, SimSettings &s) {
                  bool ok = false;
                  const double factor = v.toDouble(&ok);
                  return takeIf(ok && factor >= slowestReplay && factor <= fastestReplay, factor, s.replay.speed);
              }}},
            {"loop", {}, "Play each --replay file again from its start when it ends.",
             {{}, [](const QString &, SimSettings &s) { s.replay.loop = true; return true; }}},
            {"chip-id", "hex", "Chip identity reported, 32 hexadecimal digits, first byte first.",
             {"32 hexadecimal digits", [](const QString &v, SimSettings &s) {
                  const bool hex = matchWhole("[0-9A-Fa-f]{32}", v).hasMatch();
                  return takeIf(hex, QByteArray::fromHex(v.toLatin1()), s.chipId);
              }}},
            {"password", "password",
             QStringLiteral("Lock password, 1 to %1 Latin letters and digits: the router reports itself locked after "
                            "every connect until a tool unlocks it with this password.")
                 .arg(TextRules::maxPasswordLength),
             {QStringLiteral("1 to %1 Latin letters and digits").arg(TextRules::maxPasswordLength),
              [](const QString &v, SimSettings &s) {
                  return takeIf(TextRules::checkPassword(v) == TextRules::Check::Ok, v, s.password);
              }}},
            {"access", "code",
             QStringLiteral("Access code 1 to %1 the lock password grants (default %2): 2 and 3 change and delete the "
                            "password, 4 the mode too, 5 shows the password too.")
                 .arg(Gates::HighestAccess)
                 .arg(defaults.accessCode),
             {QStringLiteral("an access code 1 to %1").arg(Gates::HighestAccess),
              [](const QString &v, SimSettings &s) {
                  return readNumber(v, 1, Gates::HighestAccess, s.accessCode);
              }}},
            {"locked", "code",
             QStringLiteral("Lock the router, with the password of --password or else %1, and let every tool connect "
                            "holding this access code 0 to %2 (0: no access); the router reports it after every "
                            "connect.")
                 .arg(QLatin1String(lockedPassword))
                 .arg(Gates::HighestAccess),
             {QStringLiteral("an access code 0 to %1").arg(Gates::HighestAccess),
              [](const QString &v, SimSettings &s) {
                  return readNumber(v, 0, Gates::HighestAccess, s.accessOnConnect);
              }}},
            {"flash-bank", "bank", "Report this flash bank, 0 to 2, after every connect.",
             {"0, 1 or 2", [](const QString &v, SimSettings &s) { return readNumber(v, 0, 2, s.flashBank); }}},
            {"fw-error", "CODE@PACKET",
             "Answer firmware packet PACKET with error CODE instead of its acknowledgement.",
             {"CODE@PACKET, packets from 1", [](const QString &v, SimSettings &s) {
                  const QRegularExpressionMatch match = matchWhole("(\\d{1,9})@([1-9]\\d{0,8})", v);
                  if (!match.hasMatch())
                      return false;
                  s.firmwareFaults.errorCode = match.captured(1).toUInt();
                  s.firmwareFaults.errorAt = match.captured(2).toUInt();
                  return true;
              }}},
            {"fw-silent-at", "PACKET", "Answer nothing from firmware packet PACKET of a transfer on.",
             {"a packet number from 1",
              [](const QString &v, SimSettings &s) {
                  return readNumber(v, 1, lastPacket, s.firmwareFaults.silentFrom);
              }}},
            {"fw-wrong-ack", "PACKET", "Acknowledge firmware packet PACKET with the number before it.",
             {"a packet number from 1",
              [](const QString &v, SimSettings &s) {
                  return readNumber(v, 1, lastPacket, s.firmwareFaults.wrongAckAt);
              }}},
            {makeFirmwareOption, "file",
             "Write a firmware image (*.efw) of the version of --firmware and the mode of --mode to this file for the "
             "firmware update, and exit.",
             {},
             {{}, [](const QString &v, SimImage &i) { i.path = v; return true; }}},
            {"size", "bytes",
             QStringLiteral("Size of the --make-firmware image in bytes, %1 to %2 (default %3).")
                 .arg(FirmwareImage::headerSize)
                 .arg(FirmwareImage::maxSize)
                 .arg(image.size),
             {},
             {QStringLiteral("a size in bytes from %1 to %2")
                  .arg(FirmwareImage::headerSize)
                  .arg(FirmwareImage::maxSize),
              [](const QString &v, SimImage &i) {
                  return readNumber(v, FirmwareImage::headerSize, FirmwareImage::maxSize, i.size);
              }}},
        };
    }();
    return table;
}

// Each given option of the table that has a reading for the target, in the
// table's order; the first refusal.
template <typename Target>
std::optional<SimOptionsError> readAll(const QCommandLineParser &parser, Reading<Target> Row::*reading, Target &into)
{
    for (const Row &row : rows()) {
        const Reading<Target> &how = row.*reading;
        if (!how.read || !parser.isSet(row.name))
            continue;
        // Each value of an option given again, in order: the last one holds, or all add up.
        const QStringList values = row.valueName.isEmpty() ? QStringList{QString()} : parser.values(row.name);
        for (const QString &value : values) {
            if (!how.read(value, into))
                return SimOptionsError{QStringLiteral("--%1 wants %2, not \"%3\"").arg(row.name, how.wanted, value)};
        }
    }
    return std::nullopt;
}

} // namespace

std::variant<SimSettings, SimAnswer, SimOptionsError> parseSimOptions(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a KL-9 NMEA router on a pseudo-terminal. The tool lists it under its link name.\n"
        "\n"
        "Exit status:\n"
        "  0  stopped by a signal, the image written, or this help shown\n"
        "  1  the router could not start, or the image or standard output could not be written\n"
        "  2  options, a rules file or a file to play it cannot take"));
    CommandLineHelp::addOptions(parser);
    const QCommandLineOption version = parser.addVersionOption();
    for (const Row &row : rows())
        parser.addOption(QCommandLineOption(row.name, row.help, row.valueName));
    if (!parser.parse(arguments))
        return SimOptionsError{parser.errorText()};
    if (parser.isSet(version))
        return SimAnswer{QCoreApplication::applicationName() + QLatin1Char(' ') + QCoreApplication::applicationVersion()
                         + QLatin1Char('\n')};
    if (CommandLineHelp::asked(parser))
        return SimAnswer{QStringLiteral("Usage: kl9-sim [options]\n") + CommandLineHelp::withoutUsage(parser)};

    SimSettings settings;
    if (parser.isSet(makeFirmwareOption)) {
        settings.image.emplace();
        if (std::optional<SimOptionsError> error = readAll(parser, &Row::image, *settings.image))
            return *error;
        return settings;
    }
    for (const Row &row : rows()) {
        if (!row.router.read && parser.isSet(row.name))
            return SimOptionsError{QStringLiteral("--%1 goes with --%2").arg(row.name, makeFirmwareOption)};
    }
    if (parser.isSet(QStringLiteral("rules")) && parser.isSet(QStringLiteral("start-rules")))
        return SimOptionsError{QStringLiteral("--rules and --start-rules exclude each other")};
    if (std::optional<SimOptionsError> error = readAll(parser, &Row::router, settings))
        return *error;
    const QStringList more = parser.positionalArguments();
    if (!parser.isSet(replayOption) && !more.isEmpty())
        return SimOptionsError{QStringLiteral("\"%1\": files to play go with --%2").arg(more.first(), replayOption)};
    settings.replay.files << more;
    for (const char *option : {"replay-input", "replay-speed", "loop"}) {
        if (!parser.isSet(replayOption) && parser.isSet(QLatin1String(option)))
            return SimOptionsError{QStringLiteral("--%1 goes with --%2").arg(QLatin1String(option), replayOption)};
    }
    if (parser.isSet(QStringLiteral("locked")) && !parser.isSet(QStringLiteral("password")))
        settings.password = QLatin1String(lockedPassword);
    return settings;
}
