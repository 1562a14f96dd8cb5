// What the commands need before the router does what they ask: the
// firmware's gates and the lock password, given in a file, the environment
// or on the terminal, never on the command line where every user can read
// it. A password goes out in its sentence only: no message names it.
#include "ctl/command.h"
#include "protocol/krsentences.h"
#include "ctl/passwordprompt.h"
#include "ctl/session.h"
#include "model/textrules.h"

#include <optional>

namespace Ctl {

namespace {

const QString passwordFileOption = QStringLiteral("password-file");
const QString newPasswordFileOption = QStringLiteral("new-password-file");
const char passwordVariable[] = "KL9_PASSWORD";
const char newPasswordVariable[] = "KL9_NEW_PASSWORD";

// Where a new password comes from: lock takes it where the others take the
// current one, password beside that.
struct Source {
    QString option;
    // Views one of the static arrays above, so it stays valid after the Source is gone, and its
    // data() is the null-terminated name that readGiven() needs.
    QLatin1String variable;
};
// With lock true, --password-file and KL9_PASSWORD carry the new password. With false,
// --new-password-file and KL9_NEW_PASSWORD do, which leaves the first pair free for the current
// one.
Source newPasswordSource(bool lock)
{
    return lock ? Source{passwordFileOption, QLatin1String(passwordVariable)}
                : Source{newPasswordFileOption, QLatin1String(newPasswordVariable)};
}

// The option wins over the environment: once it is set, the variable is not looked at, even if the
// file yields an empty password. With neither given, *password ends up empty and the outcome is
// still ok, so callers must take an empty password as "none given".
Outcome readGiven(const Invocation &call, const QString &option, const char *variable, QString *password)
{
    if (!call.options.isSet(option)) {
        *password = qEnvironmentVariable(variable);
        return {};
    }
    return readPasswordFile(call.options.value(option), password);
}

// One line typed on the terminal; empty at the end of its input.
Outcome typed(Session &session, const QString &prompt, QString *password)
{
    // The slot is connected before await() starts, so the line is stored by the time await()
    // returns for the same signal. If await() comes back negative, the session's own outcome tells
    // why.
    PasswordPrompt asked(prompt);
    QObject::connect(&asked, &PasswordPrompt::entered, &asked, [password](const QString &line) { *password = line; });
    return session.await(&asked, 0, &PasswordPrompt::entered) < 0 ? session.outcome() : Outcome();
}

} // namespace

// lacking is the middle of a sentence, verb included: "has no AIS test" gives "firmware X has no
// AIS test (Y and later do)", X being the router's version and Y the gate's.
Outcome needFirmware(Session &session, Gates::Version gate, const QString &lacking)
{
    const Gates::Version firmware = session.identity().firmware;
    if (Gates::reaches(firmware.major, firmware.minor, gate))
        return {};
    return Outcome::failure(Exit::Refused, QStringLiteral("firmware %1 %2 (%3 and later do)")
                                               .arg(versionText(firmware), lacking, versionText(gate)));
}

// Shares its name with newPasswordOption(true), and QCommandLineParser refuses a second option of
// the same name, so a command can offer only one of the two.
QCommandLineOption unlockPasswordOption()
{
    return QCommandLineOption(passwordFileOption,
                              QStringLiteral("Unlock a locked router with the password on the first line of FILE "
                                             "(else from the environment variable %1, else typed on the terminal "
                                             "of stdin, not echoed).")
                                  .arg(QLatin1String(passwordVariable)),
                              QStringLiteral("FILE"));
}

QCommandLineOption newPasswordOption(bool lock)
{
    const Source source = newPasswordSource(lock);
    return QCommandLineOption(source.option,
                              QStringLiteral("The new lock password on the first line of FILE (else from the "
                                             "environment variable %1, else typed twice on the terminal of "
                                             "stdin, not echoed): 1 to %2 Latin letters and digits.")
                                  .arg(source.variable)
                                  .arg(TextRules::maxPasswordLength),
                              QStringLiteral("FILE"));
}

// Applies none of the password rules, unlike readNewPassword(). An ok outcome with an empty
// password leaves it to askPasswordIfLocked() to ask for one.
Outcome readPassword(const Invocation &call, QString *password)
{
    return readGiven(call, passwordFileOption, passwordVariable, password);
}

// Checks the new password without needing a session, so a bad one fails early. An ok outcome may
// still leave *password empty, when nothing was given but a terminal is there; askNewPassword()
// has to follow and fill it.
Outcome readNewPassword(const Invocation &call, bool lock, QString *password)
{
    const auto [option, variable] = newPasswordSource(lock);
    const bool fromFile = call.options.isSet(option);
    const Outcome read = readGiven(call, option, variable.data(), password);
    if (!read.ok())
        return read;
    // Messages name the file or the variable as the place to look, which tells the user enough
    // without the password itself.
    const QString source = fromFile ? call.options.value(option) : QString(variable);
    // What a file holds is the file's fault; the environment's, the caller's.
    const Exit status = fromFile ? Exit::File : Exit::Usage;
    // An empty first line in a named file is an error even where a terminal could ask, since the
    // user chose the file. An empty variable counts the same as an unset one.
    switch (TextRules::checkPassword(*password)) {
    case TextRules::Check::Empty:
        if (fromFile)
            return Outcome::failure(status, QStringLiteral("%1: the first line holds no password").arg(source));
        // Typed once connected.
        if (PasswordPrompt::available())
            return {};
        return Outcome::failure(status, QStringLiteral("no new password: give it with --%1 FILE or %2, or type it "
                                                       "on a terminal")
                                            .arg(option, source));
    case TextRules::Check::TooLong:
        return Outcome::failure(status, QStringLiteral("%1: the router takes a password of at most %2 characters")
                                            .arg(source)
                                            .arg(TextRules::maxPasswordLength));
    case TextRules::Check::BadCharacter:
        return Outcome::failure(status,
                                QStringLiteral("%1: the router takes a password of Latin letters and digits only").arg(source));
    case TextRules::Check::Ok:
        break;
    }
    return {};
}

// Returns at once if readNewPassword() has already found and checked a password. After a failure
// *password may still hold the first line typed, so callers must go by the outcome.
Outcome askNewPassword(Session &session, QString *password)
{
    if (!password->isEmpty())
        return {};
    // Typed a second time because nothing is echoed, and a slip would lock the router with a
    // password nobody knows.
    QString again;
    Outcome outcome = typed(session, QStringLiteral("New lock password: "), password);
    if (outcome.ok())
        outcome = typed(session, QStringLiteral("The new lock password again: "), &again);
    if (!outcome.ok())
        return outcome;
    // The comparison comes first: "abc" and "abd" are reported as different. Two empty lines are
    // equal and get past it, then fail checkPassword().
    if (*password != again)
        outcome = Outcome::failure(Exit::Usage, QStringLiteral("the two passwords typed differ; nothing changed"));
    else if (TextRules::checkPassword(*password) != TextRules::Check::Ok)
        outcome = Outcome::failure(Exit::Usage, QStringLiteral("the router takes a password of 1 to %1 Latin "
                                                               "letters and digits; nothing changed")
                                                    .arg(TextRules::maxPasswordLength));
    return outcome;
}

// Asks only if no password was given, the router is locked without access and a terminal is there.
// Otherwise it succeeds and changes nothing, and unlockWithPassword() reports a password that is
// still missing.
Outcome askPasswordIfLocked(Session &session, QString *password)
{
    if (!password->isEmpty() || !session.identity().lockedWithoutAccess() || !PasswordPrompt::available())
        return {};
    return typed(session, QStringLiteral("Password of the router: "), password);
}

// Succeeds without sending anything when the router is open or access is already granted, so
// commands can call it for any router.
Outcome unlockWithPassword(Session &session, const QString &password)
{
    // Held by reference because it is read again after the answer: the later check relies on the
    // session updating this object when the lock status arrives.
    const RouterIdentity &router = session.identity();
    if (!router.lockedWithoutAccess())
        return {};
    if (password.isEmpty())
        return Outcome::failure(Exit::Locked, QStringLiteral("the router is locked: give its password with "
                                                             "--password-file FILE or KL9_PASSWORD, or type it "
                                                             "on a terminal"));
    // ask(): a time-out's own message would name the sentence, and so the password.
    if (session.ask(KR::compose(KR::Sentence::Unlock, KR::Direction::ToRouter, password),
                    &NmeaSerialPort::signalKRLockStatus)
        < 0)
        return session.outcome().ok()
            ? Outcome::failure(Exit::NoRouter, QStringLiteral("the router did not answer the password"))
            : session.outcome();
    // An answer alone does not mean success. The router answers a wrong password too, and only the
    // lock state now held shows whether access was granted.
    if (router.lockedWithoutAccess())
        return Outcome::failure(Exit::Locked, QStringLiteral("the router refused the password"));
    emit session.progress(QStringLiteral("unlocked, access code %1").arg(router.accessCode));
    return {};
}

// To be called after unlockWithPassword(), so that accessCode is what the password granted. With
// code 2, a locked router that granted 1 is refused, and so is an unlocked one, because only a
// password grants a code.
Outcome needAccess(Session &session, int code, const QString &what)
{
    const RouterIdentity &router = session.identity();
    if (router.locked && router.accessCode >= code)
        return {};
    if (!router.locked)
        return Outcome::failure(Exit::Refused, QStringLiteral("%1 takes access code %2 or higher, which the password "
                                                              "of a locked router grants; this router is not locked")
                                                   .arg(what)
                                                   .arg(code));
    return Outcome::failure(Exit::Refused, QStringLiteral("%1 takes access code %2 or higher; the password grants %3")
                                               .arg(what)
                                               .arg(code)
                                               .arg(router.accessCode));
}

// Sends the password as it stands; readNewPassword() and askNewPassword() apply the rules
// beforehand. It uses ask() for the same reason as unlockWithPassword(): the sentence contains the
// password.
Outcome setPassword(Session &session, const QString &password)
{
    std::optional<bool> taken;
    // Declared after taken and so destroyed before it, which ends the connection while the
    // variable the slot writes to still exists.
    QObject receiver;
    QObject::connect(&session.link(), &NmeaSerialPort::signalKRSetPasswordAnswer, &receiver,
                     [&taken](bool ok) { taken = ok; });
    if (session.ask(KR::compose(KR::Sentence::PasswordSet, KR::Direction::ToRouter, password),
                    &NmeaSerialPort::signalKRSetPasswordAnswer)
        < 0)
        return session.outcome().ok()
            ? Outcome::failure(Exit::NoRouter, QStringLiteral("the router did not answer the new password"))
            : session.outcome();
    // Dereferencing relies on ask() returning 0 or more only once the signal has come, by which
    // time the slot connected above has filled taken.
    if (!*taken)
        return Outcome::failure(Exit::Refused, QStringLiteral("the router refused the new password"));
    return {};
}

} // namespace Ctl
