// The commands on rules files alone, no router needed:
//
//   kl9ctl show ship.krr                 the rules as readable text
//   kl9ctl export ship.krr > ship.json   the rules as JSON
//   kl9ctl import ship.json ship.krr     back to a rules file, the same bytes
//   kl9ctl diff old.krr new.krr          what differs, one line each; exit 1 when anything does
#include "command.h"
#include "rulesfile.h"
#include "rulesjson.h"
#include "rulestext.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace Ctl {

namespace {

Outcome withRulesFile(const QString &path, const std::function<Outcome(const RouterConfig &)> &use)
{
    RouterConfig config;
    const Outcome loaded = loadRules(path, &config);
    return loaded.ok() ? use(config) : loaded;
}

} // namespace

Outcome importRules(const QString &jsonPath, const QString &rulesPath)
{
    QFile file(jsonPath);
    if (!QFileInfo(jsonPath).isFile() || !file.open(QIODevice::ReadOnly))
        return Outcome::failure(Exit::File, QStringLiteral("cannot open %1").arg(jsonPath));
    const auto parsed = rulesFromJson(file.readAll());
    if (const QString *error = std::get_if<QString>(&parsed))
        return Outcome::failure(Exit::File, QStringLiteral("%1: %2").arg(jsonPath, *error));
    return saveRules(rulesPath, std::get<RouterConfig>(parsed));
}

Outcome saveRules(const QString &path, const RouterConfig &config)
{
    switch (saveRulesFile(path, config)) {
    case RulesSaveResult::Saved:
        return {};
    case RulesSaveResult::OpenFailed:
        return Outcome::failure(Exit::File, QStringLiteral("cannot open %1").arg(path));
    case RulesSaveResult::WriteFailed:
        return Outcome::failure(Exit::File, QStringLiteral("cannot write the rules to %1").arg(path));
    }
    return {};
}

Outcome diffRules(const QString &a, const QString &b)
{
    return withRulesFile(a, [&b](const RouterConfig &first) {
        return withRulesFile(b, [&first](const RouterConfig &second) {
            const QStringList lines = rulesDiff(first, second);
            QTextStream out(stdout);
            for (const QString &line : lines)
                out << line << '\n';
            return lines.isEmpty() ? Outcome() : Outcome{int(Exit::Differ), QString()};
        });
    });
}

Command showCommand()
{
    return {QStringLiteral("show"), QStringLiteral("FILE.krr"),
            QStringLiteral("Print the rules of a rules file as readable text."), {}, false,
            [](const Invocation &call) {
                return withRulesFile(call.arguments.at(0), [](const RouterConfig &config) {
                    QTextStream(stdout) << rulesText(config);
                    return Outcome();
                });
            }};
}

Command exportCommand()
{
    return {QStringLiteral("export"), QStringLiteral("FILE.krr"),
            QStringLiteral("Print the rules of a rules file as JSON, which import turns back into the same file."),
            {}, false, [](const Invocation &call) {
                return withRulesFile(call.arguments.at(0), [](const RouterConfig &config) {
                    QTextStream(stdout) << rulesToJson(config);
                    return Outcome();
                });
            }};
}

Command importCommand()
{
    return {QStringLiteral("import"), QStringLiteral("FILE.json OUT.krr"),
            QStringLiteral("Write the rules of a JSON file, as export prints them, to a rules file."), {}, false,
            [](const Invocation &call) { return importRules(call.arguments.at(0), call.arguments.at(1)); }};
}

Command diffCommand()
{
    return {QStringLiteral("diff"), QStringLiteral("A.krr B.krr"),
            QStringLiteral("Print what differs between two rules files, one line each; exit 1 when anything does."),
            {}, false, [](const Invocation &call) { return diffRules(call.arguments.at(0), call.arguments.at(1)); }};
}

} // namespace Ctl
