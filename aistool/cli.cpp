#include "aistool/cli.h"

#include "ais/aisjson.h"
#include "ais/aislogdecoder.h"
#include "ais/aislogreader.h"
#include "ais/aislogsummary.h"
#include "ais/aismessagelayouts.h"
#include "protocol/commandlinehelp.h"
#include "protocol/standardoutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cerrno>
#include <bitset>
#include <cstdio>
#include <optional>
#include <sys/stat.h>

namespace AisTool {

namespace {

const QString program = QStringLiteral("kl9-ais");

enum class Exit : int { Done = 0, Usage = 2, File = 7 };

struct ExitRow {
    Exit status;
    const char *meaning;
};

constexpr ExitRow exitTable[] = {
    {Exit::Done,  "done (whatever the inputs held)"},
    {Exit::Usage, "usage error"},
    {Exit::File,  "an input cannot be read, or the output cannot be written"},
};

// Output is written in pieces of about this size.
constexpr int OutputPiece = 1 << 16;

// The keys of each layout, from the tables themselves; layouts that share
// their fields (types 1 to 3, 4 and 11, 7 and 13) on one line.
QString keysHelp()
{
    using namespace AisMessageLayouts;
    QString text;
    for (int i = 0; i < layoutCount(); ++i) {
        const Layout &layout = layouts()[i];
        bool listed = false;
        for (int j = 0; j < i; ++j)
            listed = listed || layouts()[j].fields == layout.fields;
        if (listed)
            continue;
        QStringList types{QString::number(layout.type)};
        for (int j = i + 1; j < layoutCount(); ++j) {
            if (layouts()[j].fields == layout.fields)
                types << QString::number(layouts()[j].type);
        }
        QStringList keys;
        for (int f = 3; f < layout.fieldCount; ++f) {
            const Field &field = layout.fields[f];
            if (field.kind == Kind::Spare || field.kind == Kind::Extension)
                continue;
            keys << QLatin1String(field.key);
            if (field.kind == Kind::Data)
                keys << QStringLiteral("dataBits");
        }
        if (layout.block.key) {
            QStringList members;
            for (int f = 0; f < layout.block.fieldCount; ++f)
                members << QLatin1String(layout.block.fields[f].key);
            keys << QStringLiteral("%1 [{%2}]").arg(QLatin1String(layout.block.key), members.join(QStringLiteral(", ")));
        }
        const QString form = *layout.form ? QStringLiteral(" ") + QLatin1String(layout.form) : QString();
        text += QStringLiteral("  %1%2: %3\n").arg(types.join(QLatin1Char(',')), form, keys.join(QStringLiteral(", ")));
    }
    return text;
}

QString help(const QCommandLineParser &parser)
{
    QString text = QStringLiteral("Usage: %1 [OPTIONS] [FILE|-]...\n").arg(program)
        + CommandLineHelp::withoutUsage(parser)
        + QStringLiteral(
              "\nReads the files in order, standard input for none or for \"-\", and decodes their AIS\n"
              "sentences as the AIS test does: the router's forwarded $KRAIM, $KRAIO and $KRAIA lines\n"
              "(the port from the sentence), its $KRAIP own position, and plain !AIVDM and !AIVDO\n"
              "sentences (!AIVDO: the own vessel), a station suffix after their checksum passed over,\n"
              "after a time stamp, a tag word or an NMEA 4 tag block if any. A traffic log's tag word\n"
              "or a tag block's source (input0 to input11, \"\\s:input5,c:1766091901123*49\\\") gives the\n"
              "port of plain sentences; --port the others. A tag block's time (c:, seconds or\n"
              "milliseconds) stands when the line has no time stamp; a line whose tag block's checksum\n"
              "is missing or wrong is skipped as a bad tag block. Prints one JSON object a line for\n"
              "each message of type 1 to 27 (ITU-R M.1371-5): \"time\" first (ISO 8601 UTC,\n"
              "milliseconds) when its line had one, type, port, kind, mmsi and repeat, then\n"
              "the fields of the type in their order in the message, positions in signed decimal\n"
              "degrees, speeds in knots, courses in degrees, \"not available\" values as sent (latitude\n"
              "91, longitude 181), flags true or false, texts cut at their first \"@\", binary data as\n"
              "hexadecimal digits with dataBits for its length. The counts of lines read, decoded and\n"
              "skipped, and why, and of the messages of each type go to stderr at the end. A pipe's\n"
              "messages are written as they come.\n\nKeys after repeat, by type:\n")
        + keysHelp() + QStringLiteral("\nExit status:\n");
    for (const ExitRow &row : exitTable)
        text += QStringLiteral("  %1  %2\n").arg(int(row.status)).arg(QLatin1String(row.meaning));
    return text;
}

bool regularFile(int descriptor)
{
    struct stat status;
    return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

int usageError(const QString &message)
{
    QTextStream(stderr) << program << ": " << message << "\nTry '" << program << " --help'.\n";
    return int(Exit::Usage);
}

// "; by type: 1: 120, 5: 10, 18: 31", the types heard only.
QString typeCountsText(const AisLogCounts &counts)
{
    QStringList parts;
    for (int type = 1; type < int(counts.byType.size()); ++type) {
        if (counts.byType[size_t(type)])
            parts << QStringLiteral("%1: %2").arg(type).arg(counts.byType[size_t(type)]);
    }
    return parts.isEmpty() ? QString() : QStringLiteral("; by type: ") + parts.join(QStringLiteral(", "));
}

// The types of a --types list, "1,2,3,18"; empty for a bad list.
std::bitset<28> typeList(const QString &list)
{
    std::bitset<28> types;
    for (const QString &item : list.split(QLatin1Char(','))) {
        bool ok = false;
        const int type = item.trimmed().toInt(&ok);
        if (!ok || type < 1 || type > 27)
            return {};
        types.set(size_t(type));
    }
    return types;
}

// "240000 lines: 240000 decoded (220000 messages, 0 alarms, 0 own positions), 0 skipped (...)"
QString countsText(const AisLogCounts &counts)
{
    return QStringLiteral("%1 lines: %2 decoded (%3 messages, %4 alarms, %12 own positions), %5 skipped (%6 bad "
                          "checksum, %7 unsupported type, %8 incomplete message, %9 not a sentence, %10 other "
                          "sentence, %11 too long, %13 bad tag block)")
        .arg(counts.lines)
        .arg(counts.decoded)
        .arg(counts.messages)
        .arg(counts.alarms)
        .arg(counts.skipped())
        .arg(counts.badChecksum)
        .arg(counts.unsupportedType)
        .arg(counts.incomplete)
        .arg(counts.notSentence)
        .arg(counts.otherSentence)
        .arg(counts.tooLong)
        .arg(counts.ownPositions)
        .arg(counts.badTagBlock)
        + typeCountsText(counts);
}

// Checked by StandardOutput; main tells a failed write.
class Output
{
public:
    Output()
    {
        // Kept through every flush: a piece and the record that ends it.
        m_pending.reserve(2 * OutputPiece);
    }

    QByteArray &buffer() { return m_pending; }

    // Writes what is pending once there is a piece of it, or all with
    // force; false once a write has failed.
    bool flush(bool force = false)
    {
        if (m_pending.size() < (force ? 1 : OutputPiece))
            return true;
        const bool written = StandardOutput::write(m_pending);
        m_pending.resize(0);
        return written;
    }

private:
    QByteArray m_pending;
};

int decode(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Decodes logs of AIS traffic."));
    CommandLineHelp::addOptions(parser);
    const QCommandLineOption version = parser.addVersionOption();
    const QCommandLineOption port(
        QStringLiteral("port"),
        QStringLiteral("The router input port (0-11) that plain !AIVDM and !AIVDO sentences stand for when "
                       "their line has no tag word or tag block source of a port; 0 without it."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption summary(
        QStringLiteral("summary"),
        QStringLiteral("Instead of the messages, one line per vessel at the end (its last fields and how "
                       "many messages it sent, positions in degrees), one per alarm as last reported, and a "
                       "last line counting the messages of each type; first the router's own position, when "
                       "it sent one."));
    const QCommandLineOption types(
        QStringLiteral("types"),
        QStringLiteral("Only the messages of these types, 1 to 27, separated by commas (1,2,3,18,19): the "
                       "lines printed, and the vessels of --summary. The counts on stderr cover every type."),
        QStringLiteral("LIST"));
    parser.addOption(port);
    parser.addOption(summary);
    parser.addOption(types);
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("A log to read; \"-\" or none: stdin."));

    if (!parser.parse(arguments.isEmpty() ? QStringList{program} : arguments))
        return usageError(parser.errorText());
    if (CommandLineHelp::asked(parser)) {
        StandardOutput::write(help(parser));
        return int(Exit::Done);
    }
    if (parser.isSet(version)) {
        StandardOutput::write(program + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n'));
        return int(Exit::Done);
    }
    bool portOk = false;
    const uint plainPort = parser.value(port).toUInt(&portOk);
    if (!portOk || plainPort >= KRAis::AisPortCount)
        return usageError(QStringLiteral("--port takes 0 to %1, not '%2'")
                              .arg(KRAis::AisPortCount - 1)
                              .arg(parser.value(port)));

    std::bitset<28> wanted;
    wanted.set().reset(0);
    if (parser.isSet(types)) {
        wanted = typeList(parser.value(types));
        if (wanted.none())
            return usageError(QStringLiteral("--types takes message types 1 to 27 separated by commas, not '%1'")
                                  .arg(parser.value(types)));
    }

    Output output;
    std::optional<AisLogSummary> vessels;
    if (parser.isSet(summary))
        vessels.emplace();
    AisLogDecoder decoder(
        plainPort,
        [&](const AisLogMessage &message) {
            if (!wanted.test(message.type))
                return;
            if (vessels) {
                vessels->addMessage(message);
            } else {
                AisJson::appendMessage(output.buffer(), message);
                output.flush();
            }
        },
        [&](const KRAis::AisAlarmReport &alarm) {
            if (vessels)
                vessels->addAlarm(alarm);
        });
    decoder.setPositionSink([&](const GeoPosition &position) {
        if (vessels)
            vessels->addOwnPosition(position);
    });

    decoder.setStoreRecords(vessels.has_value());

    Exit status = Exit::Done;
    QStringList inputs = parser.positionalArguments();
    if (inputs.isEmpty())
        inputs << QStringLiteral("-");
    for (const QString &input : qAsConst(inputs)) {
        QFile file(input);
        const bool standardInput = input == QLatin1String("-");
        const bool opened = standardInput ? file.open(fileno(stdin), QIODevice::ReadOnly | QIODevice::Unbuffered)
                                          : file.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        AisLogReader reader;
        // A pipe or a terminal may stay open for hours: what it gave goes
        // out before the next wait for more, and a reader gone ends the
        // reading. A file is read and written in large pieces.
        const bool live = opened && !regularFile(file.handle());
        const auto afterPiece = [&] { return output.flush(true) && StandardOutput::flush(); };
        const bool read =
            opened && (live ? reader.readDescriptor(file.handle(), decoder, afterPiece) : reader.read(file, decoder));
        if (!read) {
            const QString reason = live ? qt_error_string(errno) : file.errorString();
            QTextStream(stderr) << program << ": " << (standardInput ? QStringLiteral("standard input") : input)
                                << ": cannot read: " << reason << '\n';
            status = Exit::File;
        }
    }
    if (vessels) {
        output.buffer() += vessels->text();
        AisJson::appendTypeCounts(output.buffer(), decoder.counts());
    }
    // A failed write is kept by StandardOutput and told by finish().
    output.flush(true);
    QTextStream(stderr) << program << ": " << countsText(decoder.counts()) << '\n';
    return int(status);
}

} // namespace

int run(const QStringList &arguments)
{
    return StandardOutput::finish("kl9-ais", decode(arguments), int(Exit::File));
}

} // namespace AisTool
