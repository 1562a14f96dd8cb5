// The help options of the command-line programs, and their help without
// the usage line Qt writes, which names the path the program was started
// from ("Usage: /home/me/build/sim/kl9-sim [options]").
#pragma once

#include <QCommandLineParser>
#include <QString>

namespace CommandLineHelp {

// -h and --help; and --help-all, offered with allHelp as its description,
// or taken as --help without being offered when allHelp is empty. Qt's
// addHelpOption() would offer it for Qt's own options, which a program
// without a window has none of.
void addOptions(QCommandLineParser &parser, const QString &allHelp = QString());

// Any of them was given.
bool asked(const QCommandLineParser &parser);
// --help-all was.
bool allAsked(const QCommandLineParser &parser);

// The parser's help after its usage line.
QString withoutUsage(const QCommandLineParser &parser);

} // namespace CommandLineHelp
