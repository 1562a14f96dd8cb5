// The commands of kl9ctl: each a row of the command table, with its options,
// and a step function over an open session that the tests call in-process.
#pragma once

#include "ctl/exitstatus.h"
#include "model/inputsurvey.h"
#include "model/firmwaretransfer.h"
#include "model/gates.h"
#include "model/routerconfig.h"
#include "protocol/orderedjson.h"
#include "protocol/servicesentences.h"
#include "ctl/texttable.h"
#include "model/trafficlog.h"
#include "model/viewcode.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class TrafficServer;

namespace Ctl {

class Session;

struct Invocation {
    const QCommandLineParser &options;
    QStringList arguments; // the command's own, after its name
    QString port;          // as given with -p; empty for the only one in the list
    qint32 speed = 0;      // --speed BAUD; 0 scans the speeds
    bool quiet = false;    // --quiet: no progress on stderr
    bool trace = false;    // --trace: every line sent and received on stderr
};

struct Command {
    QString name;
    QString arguments; // as the usage line shows them: "FILE.krr"
    QString summary;
    QList<QCommandLineOption> options;
    bool usesPort; // takes -p
    Outcome (*run)(const Invocation &call);
    // What its --help says after the options; null for nothing.
    QString (*notes)() = nullptr;
};

// Every command, in the order --help lists them.
const QList<Command> &commands();

// --speed, --quiet and --trace: taken by every command that connects, those
// with -p by themselves and the others that may read router:PORT in their
// own options.
QList<QCommandLineOption> linkOptions();

// "-" for a file: standard input or output.
bool isStandardStream(const QString &path);
// How a file is named in messages: its path, or "standard input" and
// "standard output" for "-".
QString inputName(const QString &path);
QString outputName(const QString &path);
// A file, or standard input for "-", read whole: refused when unreadable or
// larger than 1 MiB (the JSON of any rules is some 60 kB).
Outcome readInput(const QString &path, QByteArray *bytes);
// bytes to the file at path as saveFile() writes one (whole, or the former
// file left as it was), or to standard output for "-".
Outcome writeOutput(const QString &path, const QByteArray &bytes);

// Picks the port, connects with the router's own timing, runs the steps and
// disconnects, also on SIGINT, SIGTERM and SIGHUP.
Outcome withRouter(const Invocation &call, const std::function<Outcome(Session &)> &steps);

// A time given on the command line, in seconds with decimals, as whole
// milliseconds; a usage error naming option for anything else, or a time
// shorter than a millisecond or too long for a timer.
Outcome readSeconds(const QString &text, const QString &option, int *ms);

// One thing info tells about the router.
struct Fact {
    QString key;   // in JSON
    QString label; // in text
    QJsonValue value;
};
// The facts as JSON members, in their order.
OrderedJson::Members factMembers(const QList<Fact> &list);
// "yes" and "no" for a flag, the value itself otherwise.
QString factText(const QJsonValue &value);
// "4.2".
QString versionText(const Gates::Version &version);

// The steps of the commands.
Outcome listPorts(bool json);
// What info shows: the identity and, where the firmware has it, the chip id.
Outcome routerFacts(Session &session, QList<Fact> *facts);
Outcome showInfo(Session &session, bool json);
// The rules download into the start-up model, as the window receives it.
Outcome downloadConfig(Session &session, RouterConfig *config);
Outcome downloadRules(Session &session, const QString &path);
// A rules file over the start-up model, as the window loads one.
Outcome loadRules(const QString &path, RouterConfig *config);
// Written as the window saves one: whole, or the former file left as it was.
Outcome saveRules(const QString &path, const RouterConfig &config);
// Whether a file could be saved at path now; tried before connecting, so
// that a place it cannot go is told before the router's time is taken.
Outcome checkOutputPlace(const QString &path);
// The password on the file's first line, without its end; a first line
// longer than any password is refused.
Outcome readPasswordFile(const QString &path, QString *password);
// A failure saying what firmware below gate lacks: "firmware 2.9 has no AIS
// test (3.5 and later do)" for lacking "has no AIS test".
Outcome needFirmware(Session &session, Gates::Version gate, const QString &lacking);
// --password-file FILE, for the password that unlocks a locked router.
QCommandLineOption unlockPasswordOption();
// The new lock password's: --password-file FILE for lock, --new-password-file
// FILE for a change.
QCommandLineOption newPasswordOption(bool lock);
// The unlock password from --password-file or KL9_PASSWORD; empty: neither
// gave one.
Outcome readPassword(const Invocation &call, QString *password);
// The new password from newPasswordOption(lock)'s file or its variable,
// refused unless the router takes it; empty when it is to be typed, which
// takes a terminal.
Outcome readNewPassword(const Invocation &call, bool lock, QString *password);
// Typed twice on the terminal when nothing gave it.
Outcome askNewPassword(Session &session, QString *password);
// Typed on the terminal, when the router is locked without access and
// nothing gave it.
Outcome askPasswordIfLocked(Session &session, QString *password);
// Sends the password to a router locked without access; Locked unless it
// grants access.
Outcome unlockWithPassword(Session &session, const QString &password);
// Refused unless the router is locked with at least access code (Gates::Access).
Outcome needAccess(Session &session, int code, const QString &what);
// The new lock password, refused unless the router takes it.
Outcome setPassword(Session &session, const QString &password);
// password empty: none given.
Outcome uploadRules(Session &session, const RouterConfig &config, bool store, const QString &password);
// Downloads the rules and compares them with config: Refused, the
// differences on stdout, when the router holds others.
Outcome verifyRules(Session &session, const RouterConfig &config);
// Keeps the link until an interrupt, printing the counters, or view's
// traffic when given.
Outcome holdRules(Session &session, bool stored, const std::optional<ViewCode> &view);
// image as FirmwareFile::load() read it; then connects again.
Outcome installFirmware(Session &session, const QByteArray &image, int watchdogMs = FirmwareTransfer::WatchdogMs);

// jsonPath's rules, as export prints them, into the rules file rulesPath.
Outcome importRules(const QString &jsonPath, const QString &rulesPath);
// Prints the differences of the two arguments, rules files or router:PORT;
// Differ when there are any.
Outcome diffRules(const Invocation &call);

// The view of words "input N", "output P" or "output P channel C", or a usage error.
Outcome readView(const QStringList &words, ViewCode *view);
// Has the router serve view and waits for its confirmation.
Outcome viewTraffic(Session &session, ViewCode view);
// Queues the view of nothing, which goes out before the disconnect.
void viewNothing(Session &session);
// Every input port's traffic for msPerPort, through the window's survey;
// the router views nothing afterwards.
Outcome surveyInputs(Session &session, const RouterConfig &config, int msPerPort, SurveyResult *result);
// How monitor prints a sentence: as received, after its time and view
// as the window records it, after a tag block of both, or decoded as one
// JSON object.
enum class MonitorLines { Plain, Timestamped, TagBlocks, Decoded };
// Forwards view's traffic to stdout, one line each, and to share if any,
// for ms (0: until Ctrl-C or the reader goes away); then views nothing.
Outcome monitorTraffic(Session &session, ViewCode view, MonitorLines lines, int ms, TrafficServer *share = nullptr);

// The counters on stdout once, or every ms until Ctrl-C or the reader goes
// away: a table, or JSON (one line each when watched).
Outcome printCounters(Session &session, bool json, int ms);
// Has the router clear its counters; it does not answer.
Outcome clearCounters(Session &session);
// The counters of the twelve ports, in port order.
Outcome readCounters(Session &session, QList<KRService::StatusCounters> *counters);
// The counters as kl9ctl prints them.
TextTable countersTable(const QList<KRService::StatusCounters> &counters);
// Each port's as one JSON object: port, then the counters by name.
QByteArrayList countersJson(const QList<KRService::StatusCounters> &counters);

// The report of the router into the file at path (- for stdout), written
// when whole, sampleMs of traffic from each input port.
enum class ReportForm { Markdown, Text, Json };
Outcome writeReport(Session &session, const QString &path, ReportForm form, int sampleMs);

Command portsCommand();
Command infoCommand();
Command downloadCommand();
Command uploadCommand();
Command showCommand();
Command exportCommand();
Command importCommand();
Command diffCommand();
Command firmwareCommand();
Command monitorCommand();
Command countersCommand();
Command reportCommand();
Command lockCommand();
Command unlockCommand();
Command passwordCommand();
Command modeCommand();
Command aisCommand();

} // namespace Ctl
