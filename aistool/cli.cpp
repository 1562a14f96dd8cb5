#include "aistool/cli.h"

#include "ais/aisjson.h"
#include "ais/aislogdecoder.h"
#include "ais/aislogreader.h"
#include "ais/aislogsummary.h"
#include "protocol/commandlinehelp.h"
#include "protocol/standardoutput.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

#include <cerrno>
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
              "(input0 to input11) gives the port of plain sentences; --port the others. Prints one\n"
              "JSON object a line for each message of type 1, 2, 3 or 5, with \"time\" first (ISO 8601\n"
              "UTC, milliseconds) when its line had one; the counts of lines read, decoded and\n"
              "skipped, and why, go to stderr at the end. A pipe's messages are written as they come.\n"
              "\nExit status:\n");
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

// "240000 lines: 240000 decoded (220000 messages, 0 alarms, 0 own positions), 0 skipped (...)"
QString countsText(const AisLogCounts &counts)
{
    return QStringLiteral("%1 lines: %2 decoded (%3 messages, %4 alarms, %12 own positions), %5 skipped (%6 bad "
                          "checksum, %7 unsupported type, %8 incomplete message, %9 not a sentence, %10 other "
                          "sentence, %11 too long)")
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
        .arg(counts.ownPositions);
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

    // Writes what is pending once there is a piece of it, or all with force.
    void flush(bool force = false)
    {
        if (m_pending.size() < (force ? 1 : OutputPiece))
            return;
        StandardOutput::write(m_pending);
        m_pending.resize(0);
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
                       "their line has no tag word of a port; 0 without it."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption summary(
        QStringLiteral("summary"),
        QStringLiteral("Instead of the messages, one line per vessel at the end (its last fields and how "
                       "many messages it sent), and one per alarm as last reported; first the router's own "
                       "position, when it sent one."));
    parser.addOption(port);
    parser.addOption(summary);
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

    Output output;
    std::optional<AisLogSummary> vessels;
    if (parser.isSet(summary))
        vessels.emplace();
    AisLogDecoder decoder(
        plainPort,
        [&](const AisLogMessage &message) {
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
        const auto afterPiece = [&] {
            output.flush(true);
            return StandardOutput::flush();
        };
        const bool read =
            opened && (live ? reader.readDescriptor(file.handle(), decoder, afterPiece) : reader.read(file, decoder));
        if (!read) {
            const QString reason = live ? qt_error_string(errno) : file.errorString();
            QTextStream(stderr) << program << ": " << (standardInput ? QStringLiteral("standard input") : input)
                                << ": cannot read: " << reason << '\n';
            status = Exit::File;
        }
    }
    if (vessels)
        output.buffer() += vessels->text();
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
