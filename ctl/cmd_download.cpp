// kl9ctl download FILE.krr: the rules download of the window into a rules file.
//
//   kl9ctl  $KRRLD\r\n
//   KL-9    $KRRUL,0,B,...*HH  $KRFLT,...  $KRHDC,...  $KRSPD,...  $KRFLS,...  $KRPNM,...
//   KL-9    $KRWBL\r\n          the end of the download
//
// The download is complete only when every sentence of it has arrived;
// otherwise the router is asked again, up to DownloadAttempts times.
#include "ctl/command.h"
#include "model/configreceiver.h"
#include "protocol/krsentences.h"
#include "ctl/session.h"

namespace Ctl {

namespace {

QString incompleteDownloadText(const DownloadTally &tally)
{
    return QStringLiteral("the rules download was still incomplete after %1 attempts (missing %2); nothing was "
                          "written: check the cable, then try again")
        .arg(DownloadAttempts)
        .arg(tally.missing());
}

} // namespace

Outcome downloadConfig(Session &session, RouterConfig *config)
{
    const QString request = KR::line(KR::Sentence::RulesDownload);
    for (int attempt = 1;; ++attempt) {
        // Lands in a start-up model as in the window's, through the same receivers.
        *config = RouterConfig::startup();
        DownloadTally tally;
        QObject receiver;
        receiveDownload(session.link(), *config, tally, receiver);
        // A lost "$KRWBL" is a hole like any other.
        session.ask(request, &NmeaSerialPort::signalKRUpdateKRData);
        if (!session.outcome().ok())
            return session.outcome();
        if (tally.isComplete())
            return {};
        if (attempt == DownloadAttempts)
            return Outcome::failure(Exit::Refused, incompleteDownloadText(tally));
        emit session.progress(QStringLiteral("the rules download was incomplete (missing %1); asking again")
                                  .arg(tally.missing()));
    }
}

Outcome downloadRules(Session &session, const QString &path)
{
    RouterConfig config;
    const Outcome downloaded = downloadConfig(session, &config);
    if (!downloaded.ok())
        return downloaded;
    const Outcome saved = saveRules(path, config);
    if (!saved.ok())
        return saved;
    emit session.progress(QStringLiteral("rules written to %1").arg(outputName(path)));
    return {};
}

Command downloadCommand()
{
    return {QStringLiteral("download"), QStringLiteral("FILE.krr"),
            QStringLiteral("Download the router's rules into a rules file, as the window saves them; - writes them "
                           "to stdout."),
            {}, true,
            [](const Invocation &call) {
                const QString path = call.arguments.at(0);
                const Outcome place = checkOutputPlace(path);
                if (!place.ok())
                    return place;
                return withRouter(call, [&path](Session &session) { return downloadRules(session, path); });
            }};
}

} // namespace Ctl
