#include "protocol/commandlinehelp.h"

namespace CommandLineHelp {

namespace {

const QString helpName = QStringLiteral("help");
const QString allName = QStringLiteral("help-all");

} // namespace

void addOptions(QCommandLineParser &parser, const QString &allHelp)
{
    parser.addOption(
        QCommandLineOption({QStringLiteral("h"), helpName}, QStringLiteral("Displays help on commandline options.")));
    QCommandLineOption all(allName, allHelp);
    if (allHelp.isEmpty())
        all.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(all);
}

bool asked(const QCommandLineParser &parser)
{
    return parser.isSet(helpName) || allAsked(parser);
}

bool allAsked(const QCommandLineParser &parser)
{
    return parser.isSet(allName);
}

QString withoutUsage(const QCommandLineParser &parser)
{
    return parser.helpText().section(QLatin1Char('\n'), 1);
}

} // namespace CommandLineHelp
