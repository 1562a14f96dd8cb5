#include "ctl/cli.h"

#include "ctl/command.h"
#include "model/routerconfig.h"
#include "protocol/commandlinehelp.h"
#include "protocol/standardoutput.h"

#include <QCoreApplication>
#include <QTextStream>

#include <utility>

namespace Ctl {

namespace {

const QString program = QStringLiteral("kl9ctl");

QCommandLineOption portOption()
{
    return QCommandLineOption({QStringLiteral("p"), QStringLiteral("port")},
                              QStringLiteral("The port, as kl9ctl ports lists it, a device path, or a network port "
                                             "rfc2217://HOST:PORT or tcp://HOST:PORT; without it, the only port "
                                             "in the list."),
                              QStringLiteral("PORT"));
}

const QString speedName = QStringLiteral("speed");
const QString quietName = QStringLiteral("quiet");
const QString traceName = QStringLiteral("trace");

// Where the command's own parser has them, and the global one otherwise.
struct LinkValues {
    QString port;
    QString speed;
    bool quiet = false;
    bool trace = false;
};

LinkValues linkValues(const QCommandLineParser &parser, const LinkValues &global)
{
    const QStringList given = parser.optionNames();
    const auto has = [&given](const QString &name) { return given.contains(name); };
    LinkValues values = global;
    if (has(QStringLiteral("p")) || has(QStringLiteral("port")))
        values.port = parser.value(QStringLiteral("port"));
    if (has(speedName))
        values.speed = parser.value(speedName);
    values.quiet = values.quiet || has(quietName);
    values.trace = values.trace || has(traceName);
    return values;
}

// One of the seven speeds of the router, or 0 for none given.
bool readSpeed(const QString &text, qint32 *baud)
{
    *baud = 0;
    if (text.isEmpty())
        return true;
    bool ok = false;
    const uint value = text.toUInt(&ok, 10);
    if (!ok || Kl9::speedIndex(value) < 0)
        return false;
    *baud = qint32(value);
    return true;
}

QString speedsText()
{
    QStringList speeds;
    for (const quint32 speed : Kl9::PortSpeeds)
        speeds += QString::number(speed);
    return speeds.join(QLatin1String(", "));
}

int usageError(const QString &message, const QString &helpCommand = QString())
{
    QTextStream(stderr) << program << ": " << message << "\nTry '" << program
                        << (helpCommand.isEmpty() ? QString() : QLatin1Char(' ') + helpCommand) << " --help'.\n";
    return int(Exit::Usage);
}

QString mainHelp(const QCommandLineParser &parser)
{
    QString text = QStringLiteral("Usage: %1 [-p PORT] COMMAND [OPTIONS] [ARGUMENTS]\n").arg(program)
        + CommandLineHelp::withoutUsage(parser) + QStringLiteral("\nCommands:\n");
    for (const Command &command : commands())
        text += QStringLiteral("  %1%2\n").arg(command.name.leftJustified(10), command.summary);
    text += QStringLiteral("\n'%1 COMMAND --help' describes a command. Results go to stdout, progress and "
                           "errors to stderr. A file named - is stdin or stdout.\n\n")
                .arg(program);
    return text + exitStatusHelp();
}

// How many arguments a usage text such as "input N | output P [channel C]"
// allows: the words of each alternative, those in brackets optional.
std::pair<int, int> argumentCounts(const QString &usage)
{
    int fewest = -1;
    int most = 0;
    for (const QString &alternative : usage.split(QLatin1Char('|'))) {
        int required = 0;
        int optional = 0;
        int depth = 0;
        for (const QString &word : alternative.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            depth += int(word.count(QLatin1Char('[')));
            (depth > 0 ? optional : required) += 1;
            depth -= int(word.count(QLatin1Char(']')));
        }
        fewest = fewest < 0 ? required : qMin(fewest, required);
        most = qMax(most, required + optional);
    }
    return {fewest, most};
}

// The command's options. Its arguments are left to the usage line: Qt
// would list them again, cut to the width of the options' names.
void addOptions(QCommandLineParser &parser, const Command &command)
{
    parser.setApplicationDescription(command.summary);
    CommandLineHelp::addOptions(parser);
    if (command.usesPort) {
        parser.addOption(portOption());
        parser.addOptions(linkOptions());
    }
    parser.addOptions(command.options);
}

// "Usage: kl9ctl [-p PORT] info [OPTIONS]" and the options.
QString commandHelp(const QCommandLineParser &parser, const Command &command)
{
    QStringList usage{QStringLiteral("Usage:"), program};
    if (command.usesPort)
        usage << QStringLiteral("[-p PORT]");
    usage << command.name << QStringLiteral("[OPTIONS]");
    if (!command.arguments.isEmpty())
        usage << command.arguments;
    return usage.join(QLatin1Char(' ')) + QLatin1Char('\n') + CommandLineHelp::withoutUsage(parser)
        + (command.notes ? QLatin1Char('\n') + command.notes() : QString());
}

// The main help and every command's.
QString allHelp(const QCommandLineParser &parser)
{
    QString text = mainHelp(parser);
    for (const Command &command : commands()) {
        QCommandLineParser commandParser;
        addOptions(commandParser, command);
        text += QLatin1Char('\n') + commandHelp(commandParser, command);
    }
    return text;
}

int runCommand(const Command &command, const QStringList &rest, const LinkValues &global)
{
    QCommandLineParser parser;
    addOptions(parser, command);
    if (!parser.parse(QStringList{program} + rest))
        return usageError(parser.errorText(), command.name);
    if (CommandLineHelp::asked(parser)) {
        StandardOutput::write(commandHelp(parser, command)
                              + QStringLiteral("\nExit statuses: see %1 --help.\n").arg(program));
        return int(Exit::Done);
    }
    const auto [fewest, most] = argumentCounts(command.arguments);
    const int given = int(parser.positionalArguments().size());
    if (given < fewest || given > most)
        return usageError(most ? QStringLiteral("%1 takes %2").arg(command.name, command.arguments)
                               : QStringLiteral("%1 takes no arguments").arg(command.name),
                          command.name);

    const LinkValues link = linkValues(parser, global);
    qint32 speed = 0;
    if (!readSpeed(link.speed, &speed))
        return usageError(QStringLiteral("--speed: '%1' is no line speed of the router (%2)").arg(link.speed, speedsText()),
                          command.name);
    const Outcome outcome =
        command.run({parser, parser.positionalArguments(), link.port, speed, link.quiet, link.trace});
    // A diff that found differences has printed them already.
    if (!outcome.message.isEmpty())
        QTextStream(stderr) << program << ": " << outcome.message << '\n';
    return outcome.status;
}

} // namespace

QList<QCommandLineOption> linkOptions()
{
    return {QCommandLineOption(speedName,
                               QStringLiteral("Connect at BAUD only (%1) instead of trying every speed; a wrong "
                                              "one fails after one handshake step.")
                                   .arg(speedsText()),
                               QStringLiteral("BAUD")),
            QCommandLineOption(quietName, QStringLiteral("No progress on stderr; errors still.")),
            QCommandLineOption(traceName, QStringLiteral("Every line sent to and received from the router on "
                                                         "stderr, with its time and line speed."))};
}

int run(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Reads and writes the rules of a KL-9 NMEA router."));
    // Everything from the command on is the command's.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsPositionalArguments);
    CommandLineHelp::addOptions(parser, QStringLiteral("Displays this help and every command's."));
    const QCommandLineOption version = parser.addVersionOption();
    parser.addOption(portOption());
    parser.addOptions(linkOptions());
    parser.addPositionalArgument(QStringLiteral("COMMAND"), QStringLiteral("What to do (below)."));

    if (!parser.parse(arguments.isEmpty() ? QStringList{program} : arguments))
        return usageError(parser.errorText());
    if (parser.isSet(version)) {
        StandardOutput::write(program + QLatin1Char(' ') + QCoreApplication::applicationVersion() + QLatin1Char('\n'));
        return int(Exit::Done);
    }
    const QStringList rest = parser.positionalArguments();
    if (CommandLineHelp::asked(parser)) {
        StandardOutput::write(CommandLineHelp::allAsked(parser) ? allHelp(parser) : mainHelp(parser));
        return int(Exit::Done);
    }
    if (rest.isEmpty())
        return usageError(QStringLiteral("no command given"));
    for (const Command &command : commands()) {
        if (command.name == rest.first())
            return runCommand(command, rest.mid(1), linkValues(parser, {}));
    }
    return usageError(QStringLiteral("unknown command '%1'").arg(rest.first()));
}

} // namespace Ctl
