// kl9ctl upload FILE.krr [--store]: a rules file to the router, as the
// window sends a loaded one, and with --store into its memory.
//
//   kl9ctl  $KRPWU,<password>*HH   only when locked without access, to store; the
//                                  password from a file, the environment or the terminal
//   KL-9    $KRLCK,1,<access>*HH
//   kl9ctl  $KRRUL,0,B,...  ...  $KRPNM,I,6,...   the 80 sentences of the upload
//   kl9ctl  $KRSVR\r\n
//   KL-9    $KRSRO\r\n, or $KRSRE\r\n when it failed, or $KRCNB\r\n when busy
//   kl9ctl  $KRRLD\r\n   with --verify: the download, compared with the file
//                        with --hold: $KRSTA,0 ... every 2 s, or the --monitor view,
//                        until Ctrl-C; then $KRDCN
#include "model/builders.h"
#include "ctl/command.h"
#include "protocol/krsentences.h"
#include "model/rulesfile.h"
#include "ctl/session.h"
#include "model/rulestext.h"
#include "protocol/standardoutput.h"
#include "model/textrules.h"

#include <QFile>

#include <optional>

namespace Ctl {

namespace {

const QString verifyOption = QStringLiteral("verify");
const QString holdOption = QStringLiteral("hold");
const QString monitorOption = QStringLiteral("monitor");

// The answers to the store, in the order the exchange waits for them.
enum StoreAnswer { Stored, NotStored, Busy };

// What the answer to the store says of the rules; after an interrupt with
// its status, and whether the store had gone out.
Outcome storeOutcome(Session &session, int answer)
{
    // Starts without a message or a failure. The branches fill it, and the end of the function
    // decides whether its status or that of the interrupt is returned.
    Outcome told;
    // The number is the place of the signal that came in the list given to exchangeToAnswer: 0
    // stored, 1 failed, 2 busy. Anything else means that none of the three arrived.
    switch (answer) {
    case Stored:
        // The one way to success. With an interrupt the same answer only leaves its text, which is
        // added to the interrupt's message at the end.
        if (!session.interrupted()) {
            emit session.progress(QStringLiteral("rules stored in the router"));
            return {};
        }
        told.message = QStringLiteral("the router stored the rules");
        break;
    case NotStored:
        told = Outcome::failure(Exit::Refused, QStringLiteral("the router failed to store the rules"));
        break;
    case Busy:
        // The busy answer has closed the link: no disconnect brings the
        // stored rules back.
        told = Outcome::failure(Exit::Busy, QStringLiteral("the router answered busy: the rules were not stored; the "
                                                           "router runs the uploaded rules until it is disconnected "
                                                           "or restarted. Upload them again with --store when no "
                                                           "other control program holds it, or restart it to go "
                                                           "back to its stored rules"));
        break;
    default:
        // Without an interrupt the session itself knows why no answer came, and its outcome is
        // passed on unchanged.
        if (!session.interrupted())
            return session.outcome();
        // A store command still among the unsent lines has not reached the router, so here it is
        // certain that nothing was stored. Once it has left the queue, a missing answer leaves
        // that open, and the message says so.
        if (session.unsent().contains(KR::line(KR::Sentence::Store)))
            return {session.outcome().status,
                    QStringLiteral("interrupted before the store command went out: the rules were not stored, and "
                                   "the router goes back to its stored rules at the disconnect")};
        told.message = QStringLiteral("the router did not answer it, so whether the rules were stored is not "
                                      "known; compare them with kl9ctl diff router:PORT FILE.krr");
    }
    // A failed or busy store without an interrupt keeps its own status and text.
    if (!session.interrupted())
        return told;
    // The interrupt decides the status even when an answer arrived, and the text tells what became
    // of the rules, for example "interrupted after the store command went out: the router stored
    // the rules".
    return {session.outcome().status, QStringLiteral("interrupted after the store command went out: ") + told.message};
}

} // namespace

Outcome readPasswordFile(const QString &path, QString *password)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Outcome::failure(Exit::File, QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
    // The longest password and CR LF, no further: /dev/zero or a wrong file
    // has no end to read to. readLine's size counts a terminating zero.
    QByteArray line = file.readLine(TextRules::maxPasswordLength + 2 + 1);
    // The LF goes before the CR, so "abc\r\n", "abc\n" and "abc" all give abc. Spaces are kept, as
    // they may belong to the password.
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
    // A line that was too long is refused here, not cut to fit. The read takes up to two bytes
    // more than the longest password, so even after a line end is removed an overlong line still
    // exceeds the limit. The limit counts bytes, before the text is converted.
    if (line.size() > TextRules::maxPasswordLength)
        return Outcome::failure(Exit::File, QStringLiteral("%1: the first line is longer than a password of the "
                                                           "router (at most %2 characters): put the password "
                                                           "alone on it")
                                                .arg(path)
                                                .arg(TextRules::maxPasswordLength));
    *password = QString::fromLocal8Bit(line);
    return {};
}

Outcome loadRules(const QString &path, RouterConfig *config)
{
    RulesLoadResult result = RulesLoadResult::OpenFailed;
    RulesFileContent content;
    QString why;
    // Both ways fill the same result, content and reason, so the switch below reports a bad rules
    // file alike from stdin and from disk.
    if (isStandardStream(path)) {
        // Read whole, then taken as a file's first bytes are.
        QByteArray bytes;
        // A failure to read stdin returns at once with its own message, so OpenFailed below comes
        // from a named file only.
        const Outcome read = readInput(path, &bytes);
        if (!read.ok())
            return read;
        std::optional<RulesFileContent> decoded = decodeRulesFile(bytes, RouterConfig::startup(), &why);
        // No value means that the bytes were read but are not a rules file; the decoder has then
        // put the reason into why.
        result = decoded ? RulesLoadResult::Loaded : RulesLoadResult::LoadFailed;
        if (decoded)
            content = std::move(*decoded);
    } else {
        result = loadRulesFile(path, RouterConfig::startup(), &content, &why);
    }
    // The caller's configuration is written only when the rules were loaded; after a failure it is
    // as it was.
    switch (result) {
    case RulesLoadResult::Loaded:
        // The speeds of the file are in the model where they are one of the
        // seven; the upload sends each port's.
        *config = content.config;
        return {};
    case RulesLoadResult::OpenFailed:
        return Outcome::failure(Exit::File, QStringLiteral("cannot open %1: %2").arg(path, why));
    case RulesLoadResult::LoadFailed:
        return Outcome::failure(Exit::File, QStringLiteral("%1 is not a rules file the router takes: %2")
                                                .arg(inputName(path), why));
    }
    return {};
}

Outcome uploadRules(Session &session, const RouterConfig &config, bool store, const QString &password)
{
    if (store) {
        // Comes before the first sentence of the rules, so a wrong password ends the command with
        // the router's rules untouched. Without store the password is not used.
        const Outcome unlocked = unlockWithPassword(session, password);
        if (!unlocked.ok())
            return unlocked;
    }
    // The sentences go out in the order built, without waiting for answers between them. The store
    // command has to follow the last, as it saves what the router has by then.
    for (const QString &sentence : buildUploadSentences(config))
        session.link().sendCommand(sentence);
    // Success here means only that the sentences were handed to the link. Whether the router took
    // them is what verifyRules finds out.
    if (!store) {
        emit session.progress(QStringLiteral("rules sent; the router goes back to its stored rules at the disconnect"));
        return {};
    }
    // The three signals stand in the order of StoreAnswer, because the position of the one that
    // arrives becomes the answer given to storeOutcome. Changing one order without the other would
    // report a failed store as done.
    return storeOutcome(session, session.exchangeToAnswer(KR::line(KR::Sentence::Store),
                                                          &NmeaSerialPort::signalKRSaveEepromOk,
                                                          &NmeaSerialPort::signalKRSaveEepromError,
                                                          &NmeaSerialPort::signalKRBusy));
}

// Has to run on the session that sent the rules: rules not stored are lost at the disconnect, and
// a new connection would compare the stored ones.
Outcome verifyRules(Session &session, const RouterConfig &config)
{
    RouterConfig held;
    const Outcome downloaded = downloadConfig(session, &held);
    if (!downloaded.ok())
        return downloaded;
    // The rules sent come first and those held second, so the differences read in the same
    // direction as a diff of the file against the router.
    const QStringList differences = rulesDiff(config, held);
    if (differences.isEmpty()) {
        emit session.progress(QStringLiteral("verified: the router holds the rules sent"));
        return {};
    }
    // The differences go to stdout and the summary into the outcome, so the list can be piped on
    // without the message in it.
    StandardOutput::write(differences.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    return Outcome::failure(Exit::Refused, QStringLiteral("verify: the router holds other rules than were sent (%1 "
                                                          "differences on stdout, as diff FILE router:PORT prints them)")
                                               .arg(differences.size()));
}

// Runs until the session ends, so it has to be the last step. It keeps the link open, and with it
// rules that were not stored.
Outcome holdRules(Session &session, bool stored, const std::optional<ViewCode> &view)
{
    emit session.progress(stored ? QStringLiteral("holding the connection until Ctrl-C")
                                 : QStringLiteral("holding the connection, and the rules sent, until Ctrl-C; then "
                                                  "the router goes back to its stored rules"));
    // A view takes the place of the counters. The 0 sets no time limit, and monitorTraffic ends
    // the view itself before it returns.
    if (view)
        return monitorTraffic(session, *view, MonitorLines::Plain, 0);
    const Gates::Version firmware = session.identity().firmware;
    // Only firmware that has the service functions is asked for its counters again and again; with
    // an older one the connection is held without printing anything.
    if (Gates::reaches(firmware.major, firmware.minor, Gates::ServiceFunctions))
        return printCounters(session, false, KRService::StatusPeriodMs);
    // Waits without a time limit; the outcome then tells whether an interrupt or a failure of the
    // link ended it.
    session.hold(0);
    return session.outcome();
}

Command uploadCommand()
{
    return {QStringLiteral("upload"), QStringLiteral("FILE.krr [input N | output P [channel C]]"),
            QStringLiteral("Send a rules file (- reads stdin) to the router; without --store the router goes back "
                           "to its stored rules at the disconnect."),
            {QCommandLineOption(QStringLiteral("store"), QStringLiteral("Store the rules in the router's memory.")),
             unlockPasswordOption(),
             QCommandLineOption(verifyOption, QStringLiteral("Download the rules once sent (and stored) and compare "
                                                             "them on the same connection: exit 6 and the "
                                                             "differences on stdout when the router holds others.")),
             QCommandLineOption(holdOption, QStringLiteral("Keep the connection, and so rules not stored, until "
                                                           "Ctrl-C or SIGTERM, printing the counters every %1 s; "
                                                           "then disconnect, and the router goes back to its "
                                                           "stored rules.")
                                                .arg(KRService::StatusPeriodMs / 1000)),
             QCommandLineOption(monitorOption, QStringLiteral("With --hold: print the traffic of input N, output P or "
                                                              "its channel C, as monitor does, instead of the "
                                                              "counters."))},
            true,
            [](const Invocation &call) {
                const bool hold = call.options.isSet(holdOption);
                // Stays empty without --monitor, and this is how holdRules knows to print the
                // counters.
                std::optional<ViewCode> view;
                if (call.options.isSet(monitorOption)) {
                    if (!hold)
                        return Outcome::failure(Exit::Usage, QStringLiteral("--monitor goes with --hold"));
                    // Makes the value that readView writes into; an empty optional must not be
                    // dereferenced.
                    view.emplace();
                    // The first argument is the file and is left out: from "rules.krr output 3
                    // channel 7" readView gets "output 3 channel 7". With --monitor but no further
                    // words it gives the usage error.
                    const Outcome read = readView(call.arguments.mid(1), &*view);
                    if (!read.ok())
                        return read;
                } else if (call.arguments.size() > 1) {
                    // Words after the file mean something only with --monitor. They are refused,
                    // so that a forgotten option does not go unnoticed.
                    return Outcome::failure(Exit::Usage,
                                            QStringLiteral("%1 goes with --hold --monitor").arg(call.arguments.mid(1).join(QLatin1Char(' '))));
                }
                RouterConfig config;
                // File and password are read before connecting, so a bad file or an unreadable
                // password leaves the router alone.
                Outcome outcome = loadRules(call.arguments.at(0), &config);
                QString password;
                if (outcome.ok())
                    outcome = readPassword(call, &password);
                if (!outcome.ok())
                    return outcome;
                const bool store = call.options.isSet(QStringLiteral("store"));
                const bool verify = call.options.isSet(verifyOption);
                return withRouter(call, [&](Session &session) {
                    // Asked only now because the session is needed to know whether the router is
                    // locked, and only to store, as the plain upload uses no password. The answer
                    // goes into the same variable that uploadRules is given below.
                    if (store) {
                        const Outcome asked = askPasswordIfLocked(session, &password);
                        if (!asked.ok())
                            return asked;
                    }
                    // Each step needs the one before: a failed upload is not verified, and rules
                    // that differ are not held, so the command ends with the differences instead
                    // of waiting for Ctrl-C.
                    Outcome steps = uploadRules(session, config, store, password);
                    if (steps.ok() && verify)
                        steps = verifyRules(session, config);
                    if (steps.ok() && hold)
                        steps = holdRules(session, store, view);
                    return steps;
                });
            }};
}

} // namespace Ctl
