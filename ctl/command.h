// The commands of kl9ctl: each a row of the command table, with its options,
// and a step function over an open session that the tests call in-process.
#pragma once

#include "exitstatus.h"
#include "firmwaretransfer.h"
#include "routerconfig.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace Ctl {

class Session;

struct Invocation {
    const QCommandLineParser &options;
    QStringList arguments; // the command's own, after its name
    QString port;          // as given with -p; empty for the only one in the list
};

struct Command {
    QString name;
    QString arguments; // as the usage line shows them: "FILE.krr"
    QString summary;
    QList<QCommandLineOption> options;
    bool usesPort; // takes -p
    Outcome (*run)(const Invocation &call);
};

// Every command, in the order --help lists them.
const QList<Command> &commands();

// Picks the port, connects with the router's own timing, runs the steps and
// disconnects, also on SIGINT and SIGTERM.
Outcome withRouter(const Invocation &call, const std::function<Outcome(Session &)> &steps);

// The steps of the commands.
Outcome listPorts();
Outcome showInfo(Session &session, bool json);
Outcome downloadRules(Session &session, const QString &path);
// A rules file over the start-up model, as the window loads one.
Outcome loadRules(const QString &path, RouterConfig *config);
// Written as the window saves one: whole, or the former file left as it was.
Outcome saveRules(const QString &path, const RouterConfig &config);
// password empty: none given.
Outcome uploadRules(Session &session, const RouterConfig &config, bool store, const QString &password);
// image as FirmwareFile::load() read it; then connects again.
Outcome installFirmware(Session &session, const QByteArray &image, int watchdogMs = FirmwareTransfer::WatchdogMs);

// jsonPath's rules, as export prints them, into the rules file rulesPath.
Outcome importRules(const QString &jsonPath, const QString &rulesPath);
// Prints the differences; Differ when there are any.
Outcome diffRules(const QString &a, const QString &b);

Command portsCommand();
Command infoCommand();
Command downloadCommand();
Command uploadCommand();
Command showCommand();
Command exportCommand();
Command importCommand();
Command diffCommand();
Command firmwareCommand();

} // namespace Ctl
