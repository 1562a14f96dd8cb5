// The commands on rules files; show, export and diff also read a router's
// rules, downloaded, where a file's name would stand:
//
//   kl9ctl show ship.krr                 the rules as readable text
//   kl9ctl export ship.krr > ship.json   the rules as JSON
//   kl9ctl import ship.json ship.krr     back to a rules file, the same bytes
//   kl9ctl diff old.krr new.krr          what differs, one line each; exit 1 when anything does
//   kl9ctl diff router:ttyUSB0 ship.krr  the router's rules against a file
#include "ctl/command.h"
#include "model/rulesfile.h"
#include "model/rulesjson.h"
#include "model/rulestext.h"
#include "protocol/orderedjson.h"
#include "protocol/standardoutput.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace Ctl {

namespace {

const QString routerPrefix = QStringLiteral("router:");

// A rules file, or "router:PORT": that router's rules, downloaded.
Outcome readRules(const Invocation &call, const QString &source, RouterConfig *config)
{
    if (!source.startsWith(routerPrefix))
        return loadRules(source, config);
    const QString port = source.mid(routerPrefix.size());
    if (port.isEmpty())
        return Outcome::failure(Exit::Usage, QStringLiteral("%1 names no port: router:PORT").arg(source));
    return withRouter({call.options, {}, port, call.speed, call.quiet, call.trace}, [config](Session &session) { return downloadConfig(session, config); });
}

// The rules of the command's first argument.
Outcome withRules(const Invocation &call, const std::function<Outcome(const RouterConfig &)> &use)
{
    RouterConfig config;
    const Outcome read = readRules(call, call.arguments.at(0), &config);
    return read.ok() ? use(config) : read;
}

// A rules file, "-" or router:PORT.
const QString sourceText = QStringLiteral("RULES");

const QString standardStream = QStringLiteral("-");
const QString jsonOption = QStringLiteral("json");
const QString briefOption = QStringLiteral("brief");

constexpr qint64 longestInput = 1 << 20;

Outcome readStandardInput(QByteArray *bytes)
{
    bytes->clear();
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Outcome::failure(Exit::File,
                                    QStringLiteral("cannot read standard input: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        if (got == 0)
            return {};
        bytes->append(chunk, int(got));
        if (bytes->size() > longestInput)
            return Outcome::failure(Exit::File, QStringLiteral("standard input: more than %1 bytes, far more than "
                                                               "any rules take")
                                                    .arg(longestInput));
    }
}

} // namespace

bool isStandardStream(const QString &path)
{
    return path == standardStream;
}

QString inputName(const QString &path)
{
    return isStandardStream(path) ? QStringLiteral("standard input") : path;
}

QString outputName(const QString &path)
{
    return isStandardStream(path) ? QStringLiteral("standard output") : path;
}

Outcome readInput(const QString &path, QByteArray *bytes)
{
    if (isStandardStream(path))
        return readStandardInput(bytes);
    // A named pipe or a device would hold the open, or the read, for ever.
    QFile file(path);
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return Outcome::failure(Exit::File, QStringLiteral("cannot open %1: not a regular file").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(Exit::File, QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    if (file.size() > longestInput)
        return Outcome::failure(Exit::File, QStringLiteral("%1: more than %2 bytes, far more than any rules take")
                                                .arg(path)
                                                .arg(longestInput));
    *bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Outcome::failure(Exit::File, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    return {};
}

Outcome writeOutput(const QString &path, const QByteArray &bytes)
{
    if (isStandardStream(path)) {
        // main tells the failure once, after the disconnect.
        if (!StandardOutput::write(bytes) || !StandardOutput::flush())
            return {int(Exit::File), QString()};
        return {};
    }
    const FileSave save = saveFile(path, bytes);
    return save.ok() ? Outcome() : Outcome::failure(Exit::File, saveFailureText(path, save));
}

Outcome importRules(const QString &jsonPath, const QString &rulesPath)
{
    QByteArray json;
    const Outcome read = readInput(jsonPath, &json);
    if (!read.ok())
        return read;
    const auto parsed = rulesFromJson(json);
    if (const QString *error = std::get_if<QString>(&parsed))
        return Outcome::failure(Exit::File, QStringLiteral("%1: %2").arg(inputName(jsonPath), *error));
    return saveRules(rulesPath, std::get<RouterConfig>(parsed));
}

Outcome checkOutputPlace(const QString &path)
{
    if (isStandardStream(path))
        return {};
    const FileSave place = checkSavePlace(path);
    return place.ok() ? Outcome() : Outcome::failure(Exit::File, saveFailureText(path, place));
}

Outcome saveRules(const QString &path, const RouterConfig &config)
{
    if (isStandardStream(path)) {
        bool ok = false;
        const QByteArray bytes = encodeRulesFile(config, &ok);
        if (!ok)
            return Outcome::failure(Exit::File, QStringLiteral("the rules hold a header or table entry a rules file "
                                                               "cannot hold"));
        return writeOutput(path, bytes);
    }
    FileSave save;
    if (saveRulesFile(path, config, &save) == RulesSaveResult::Saved)
        return {};
    return Outcome::failure(Exit::File, saveFailureText(path, save));
}

Outcome diffRules(const Invocation &call)
{
    if (isStandardStream(call.arguments.at(0)) && isStandardStream(call.arguments.at(1)))
        return Outcome::failure(Exit::Usage, QStringLiteral("diff reads standard input for one side only"));
    // Each read whole before the other, so that one router may stand on both sides.
    RouterConfig first;
    RouterConfig second;
    Outcome read = readRules(call, call.arguments.at(0), &first);
    if (read.ok())
        read = readRules(call, call.arguments.at(1), &second);
    if (!read.ok())
        return read;
    bool differ = false;
    if (call.options.isSet(jsonOption)) {
        QByteArrayList items;
        for (const RulesChange &change : rulesChanges(first, second))
            items += OrderedJson::line({{QStringLiteral("path"), OrderedJson::value(change.path)},
                                        {QStringLiteral("old"), change.before},
                                        {QStringLiteral("new"), change.after}});
        differ = !items.isEmpty();
        StandardOutput::write(OrderedJson::array(items, 0) + '\n');
    } else {
        const QStringList lines = rulesDiff(first, second);
        for (const QString &line : lines)
            StandardOutput::write(line + QLatin1Char('\n'));
        differ = !lines.isEmpty();
    }
    return differ ? Outcome{int(Exit::Differ), QString()} : Outcome();
}

Command showCommand()
{
    return {QStringLiteral("show"), sourceText,
            QStringLiteral("Print the rules of RULES, a rules file, - or router:PORT, as readable text."),
            linkOptions()
                << QCommandLineOption(briefOption, QStringLiteral("One line for each channel in use, its output "
                                                                  "port's name beside the number.")),
            false, [](const Invocation &call) {
                const bool brief = call.options.isSet(briefOption);
                return withRules(call, [brief](const RouterConfig &config) {
                    StandardOutput::write(brief ? rulesBrief(config) : rulesText(config));
                    return Outcome();
                });
            }};
}

Command exportCommand()
{
    return {QStringLiteral("export"), sourceText,
            QStringLiteral("Print the rules of RULES, a rules file, - or router:PORT, as JSON, which import turns "
                           "back into the same file."),
            linkOptions(), false, [](const Invocation &call) {
                return withRules(call, [](const RouterConfig &config) {
                    StandardOutput::write(rulesToJson(config));
                    return Outcome();
                });
            }};
}

Command importCommand()
{
    return {QStringLiteral("import"), QStringLiteral("FILE.json OUT.krr"),
            QStringLiteral("Write the rules of a JSON file, as export prints them, to a rules file; - for either "
                           "is stdin or stdout."),
            {}, false,
            [](const Invocation &call) { return importRules(call.arguments.at(0), call.arguments.at(1)); }};
}

Command diffCommand()
{
    return {QStringLiteral("diff"), QStringLiteral("RULES RULES"),
            QStringLiteral("Print what differs between two RULES, each a rules file, - or router:PORT, one line "
                           "each; exit 1 when anything does."),
            linkOptions()
                << QCommandLineOption(jsonOption,
                                      QStringLiteral("Print a JSON array of the changes, each with path (of the "
                                                     "field, as in the rules JSON), old and new, in this order.")),
            false, [](const Invocation &call) { return diffRules(call); }};
}

} // namespace Ctl
