// kl9ctl lock, unlock and password: the lock password of the service
// dialog, under the same access codes. A locked router asks for it at every
// connect; the access code it then grants decides what may change.
//
//   lock      kl9ctl  $KRPWS,<new>*HH          an unlocked router
//             KL-9    $KRPWS,OK*HH, then $KRLCK,1,<access>*HH
//   unlock    kl9ctl  $KRPWU,<password>*HH     access 2 or higher
//             KL-9    $KRLCK,1,<access>*HH
//             kl9ctl  $KRPWD\r\n
//             KL-9    $KRLCK,0,0*HH
//   password  kl9ctl  $KRPWU,<password>*HH, then $KRPWS,<new>*HH   access 2 or higher
#include "ctl/command.h"
#include "protocol/krsentences.h"
#include "ctl/session.h"

namespace Ctl {

namespace {

const QString lockFunctions = QStringLiteral("has no lock password");

Outcome lockRouter(Session &session, QString &password)
{
    Outcome outcome = needFirmware(session, Gates::ServiceFunctions, lockFunctions);
    if (outcome.ok() && session.identity().locked)
        outcome = Outcome::failure(Exit::Refused, QStringLiteral("the router is locked already; change its password "
                                                                 "with kl9ctl password"));
    if (outcome.ok())
        outcome = askNewPassword(session, &password);
    if (outcome.ok())
        outcome = setPassword(session, password);
    if (outcome.ok())
        emit session.progress(QStringLiteral("locked: the router asks for the password at every connect"));
    return outcome;
}

Outcome removeLock(Session &session, QString &password)
{
    Outcome outcome = needFirmware(session, Gates::ServiceFunctions, lockFunctions);
    if (!outcome.ok())
        return outcome;
    const RouterIdentity &router = session.identity();
    if (!router.locked) {
        emit session.progress(QStringLiteral("the router is not locked"));
        return {};
    }
    outcome = askPasswordIfLocked(session, &password);
    if (outcome.ok())
        outcome = unlockWithPassword(session, password);
    if (outcome.ok())
        outcome = needAccess(session, Gates::ManagesPassword, QStringLiteral("removing the lock"));
    if (!outcome.ok())
        return outcome;
    if (session.exchange(KR::line(KR::Sentence::PasswordDelete), &NmeaSerialPort::signalKRLockStatus) < 0)
        return session.outcome();
    if (router.locked)
        return Outcome::failure(Exit::Refused, QStringLiteral("the router kept its lock"));
    emit session.progress(QStringLiteral("lock removed: the router no longer asks for a password"));
    return {};
}

Outcome changePassword(Session &session, QString &current, QString &password)
{
    Outcome outcome = needFirmware(session, Gates::ServiceFunctions, lockFunctions);
    if (outcome.ok() && !session.identity().locked)
        outcome = Outcome::failure(Exit::Refused, QStringLiteral("the router is not locked; lock it with kl9ctl lock"));
    if (outcome.ok())
        outcome = askPasswordIfLocked(session, &current);
    if (outcome.ok())
        outcome = unlockWithPassword(session, current);
    if (outcome.ok())
        outcome = needAccess(session, Gates::ManagesPassword, QStringLiteral("changing the password"));
    if (outcome.ok())
        outcome = askNewPassword(session, &password);
    if (outcome.ok())
        outcome = setPassword(session, password);
    if (outcome.ok())
        emit session.progress(QStringLiteral("password changed"));
    return outcome;
}

} // namespace

Command lockCommand()
{
    return {QStringLiteral("lock"), QString(),
            QStringLiteral("Lock the router with a new password, which it then asks for at every connect."),
            {newPasswordOption(true)},
            true,
            [](const Invocation &call) {
                QString password;
                const Outcome read = readNewPassword(call, true, &password);
                if (!read.ok())
                    return read;
                return withRouter(call, [&password](Session &session) { return lockRouter(session, password); });
            }};
}

Command unlockCommand()
{
    return {QStringLiteral("unlock"), QString(),
            QStringLiteral("Remove the lock: delete the lock password (its access code 2 or higher)."),
            {unlockPasswordOption()},
            true,
            [](const Invocation &call) {
                QString password;
                const Outcome read = readPassword(call, &password);
                if (!read.ok())
                    return read;
                return withRouter(call, [&password](Session &session) { return removeLock(session, password); });
            }};
}

Command passwordCommand()
{
    return {QStringLiteral("password"), QString(),
            QStringLiteral("Change the lock password of a locked router (its access code 2 or higher)."),
            {unlockPasswordOption(), newPasswordOption(false)},
            true,
            [](const Invocation &call) {
                QString current;
                QString password;
                Outcome read = readPassword(call, &current);
                if (read.ok())
                    read = readNewPassword(call, false, &password);
                if (!read.ok())
                    return read;
                return withRouter(call, [&](Session &session) { return changePassword(session, current, password); });
            }};
}

} // namespace Ctl
