// kl9ctl upload FILE.krr [--store]: a rules file to the router, as the
// window sends a loaded one, and with --store into its memory.
//
//   kl9ctl  $KRPWU,<password>*HH   only when locked without access, to store; the
//                                  password from a file, the environment or the terminal
//   KL-9    $KRLCK,1,<access>*HH
//   kl9ctl  $KRRUL,0,B,...  ...  $KRPNM,I,6,...   the 80 sentences of the upload
//   kl9ctl  $KRSVR\r\n
//   KL-9    $KRSRO\r\n, or $KRSRE\r\n when it failed, or $KRCNB\r\n when busy
#include "model/builders.h"
#include "ctl/command.h"
#include "protocol/krsentences.h"
#include "model/rulesfile.h"
#include "ctl/session.h"
#include "model/textrules.h"

#include <QFile>

namespace Ctl {

namespace {

// The answers to the store, in the order the exchange waits for them.
enum StoreAnswer { Stored, NotStored, Busy };

// What the answer to the store says of the rules; after an interrupt with
// its status, and whether the store had gone out.
Outcome storeOutcome(Session &session, int answer)
{
    Outcome told;
    switch (answer) {
    case Stored:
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
        if (!session.interrupted())
            return session.outcome();
        if (session.unsent().contains(KR::line(KR::Sentence::Store)))
            return {session.outcome().status,
                    QStringLiteral("interrupted before the store command went out: the rules were not stored, and "
                                   "the router goes back to its stored rules at the disconnect")};
        told.message = QStringLiteral("the router did not answer it, so whether the rules were stored is not "
                                      "known; compare them with kl9ctl diff router:PORT FILE.krr");
    }
    if (!session.interrupted())
        return told;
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
    if (line.endsWith('\n'))
        line.chop(1);
    if (line.endsWith('\r'))
        line.chop(1);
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
    RulesFileContent content;
    switch (loadRulesFile(path, RouterConfig::startup(), &content)) {
    case RulesLoadResult::Loaded:
        // The speeds of the file are in the model where they are one of the
        // seven; the upload sends each port's.
        *config = content.config;
        return {};
    case RulesLoadResult::OpenFailed:
        return Outcome::failure(Exit::File, QStringLiteral("cannot open %1").arg(path));
    case RulesLoadResult::LoadFailed:
        return Outcome::failure(Exit::File, QStringLiteral("%1 is not a rules file the router takes").arg(path));
    }
    return {};
}

Outcome uploadRules(Session &session, const RouterConfig &config, bool store, const QString &password)
{
    if (store) {
        const Outcome unlocked = unlockWithPassword(session, password);
        if (!unlocked.ok())
            return unlocked;
    }
    for (const QString &sentence : buildUploadSentences(config))
        session.link().sendCommand(sentence);
    if (!store) {
        emit session.progress(QStringLiteral("rules sent; the router goes back to its stored rules at the disconnect"));
        return {};
    }
    return storeOutcome(session, session.exchangeToAnswer(KR::line(KR::Sentence::Store),
                                                          &NmeaSerialPort::signalKRSaveEepromOk,
                                                          &NmeaSerialPort::signalKRSaveEepromError,
                                                          &NmeaSerialPort::signalKRBusy));
}

Command uploadCommand()
{
    return {QStringLiteral("upload"), QStringLiteral("FILE.krr"),
            QStringLiteral("Send a rules file to the router; without --store the router goes back to its stored "
                           "rules at the disconnect."),
            {QCommandLineOption(QStringLiteral("store"), QStringLiteral("Store the rules in the router's memory.")),
             unlockPasswordOption()},
            true,
            [](const Invocation &call) {
                RouterConfig config;
                Outcome outcome = loadRules(call.arguments.at(0), &config);
                QString password;
                if (outcome.ok())
                    outcome = readPassword(call, &password);
                if (!outcome.ok())
                    return outcome;
                const bool store = call.options.isSet(QStringLiteral("store"));
                return withRouter(call, [&](Session &session) {
                    if (store) {
                        const Outcome asked = askPasswordIfLocked(session, &password);
                        if (!asked.ok())
                            return asked;
                    }
                    return uploadRules(session, config, store, password);
                });
            }};
}

} // namespace Ctl
