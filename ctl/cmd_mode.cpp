// kl9ctl mode [MODE]: the mode the router reported on connecting, or a new
// one, under the service dialog's gates (firmware 4.0, access code 4).
//
//   kl9ctl  $KRPWU,<password>*HH     when locked without access
//   KL-9    $KRLCK,1,4*HH
//   kl9ctl  $KRMOD,NAV2*HH
//   KL-9    $KRMOD,NAV2*HH           the mode it runs in now
#include "ctl/command.h"
#include "protocol/krsentences.h"
#include "ctl/session.h"
#include "protocol/standardoutput.h"
#include "model/textrules.h"

namespace Ctl {

namespace {

Outcome showMode(Session &session)
{
    const std::optional<QString> &mode = session.identity().mode;
    if (!mode)
        return Outcome::failure(Exit::Refused, QStringLiteral("the router did not tell its mode"));
    StandardOutput::write(*mode + QLatin1Char('\n'));
    return {};
}

Outcome changeMode(Session &session, const QString &mode, QString &password)
{
    Outcome outcome = needFirmware(session, Gates::ModeChange, QStringLiteral("changes no mode"));
    if (outcome.ok())
        outcome = askPasswordIfLocked(session, &password);
    if (outcome.ok())
        outcome = unlockWithPassword(session, password);
    if (outcome.ok())
        outcome = needAccess(session, Gates::ChangesMode, QStringLiteral("changing the mode"));
    if (!outcome.ok())
        return outcome;
    QString running;
    QObject receiver;
    QObject::connect(&session.link(), &NmeaSerialPort::signalKRMode, &receiver,
                     [&running](const QString &reported) { running = reported; });
    if (session.exchange(KR::compose(KR::Sentence::Mode, KR::Direction::ToRouter, mode), &NmeaSerialPort::signalKRMode)
        < 0)
        return session.outcome();
    if (running != mode)
        return Outcome::failure(Exit::Refused, QStringLiteral("the router kept mode %1").arg(running));
    emit session.progress(QStringLiteral("mode %1").arg(running));
    return {};
}

} // namespace

Command modeCommand()
{
    return {QStringLiteral("mode"), QStringLiteral("[MODE]"),
            QStringLiteral("Print the router's mode, or change it to MODE (firmware 4.0 and later, access code 4 "
                           "or higher)."),
            {unlockPasswordOption()},
            true,
            [](const Invocation &call) {
                if (call.arguments.isEmpty())
                    return withRouter(call, showMode);
                const QString mode = call.arguments.at(0);
                if (TextRules::checkMode(mode) != TextRules::Check::Ok)
                    return Outcome::failure(Exit::Usage, QStringLiteral("'%1' is no mode: 1 to %2 Latin letters and "
                                                                        "digits")
                                                             .arg(mode)
                                                             .arg(TextRules::maxModeLength));
                QString password;
                const Outcome read = readPassword(call, &password);
                if (!read.ok())
                    return read;
                return withRouter(call, [&](Session &session) { return changeMode(session, mode, password); });
            }};
}

} // namespace Ctl
