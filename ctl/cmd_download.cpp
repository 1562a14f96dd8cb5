// kl9ctl download FILE.krr: the rules download of the window into a rules file.
//
//   kl9ctl  $KRRLD\r\n
//   KL-9    $KRRUL,0,B,...*HH  $KRFLT,...  $KRHDC,...  $KRSPD,...  $KRFLS,...  $KRPNM,...
//   KL-9    $KRWBL\r\n          the download is complete
#include "command.h"
#include "configreceiver.h"
#include "krsentences.h"
#include "session.h"

namespace Ctl {

Outcome downloadConfig(Session &session, RouterConfig *config)
{
    // Lands in a start-up model as in the window's, through the same receivers.
    *config = RouterConfig::startup();
    QObject receiver;
    receiveDownload(session.link(), *config, receiver);
    if (session.exchange(KR::line(KR::Sentence::RulesDownload), &NmeaSerialPort::signalKRUpdateKRData) < 0)
        return session.outcome();
    return {};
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
    emit session.progress(QStringLiteral("rules written to %1").arg(path));
    return {};
}

Command downloadCommand()
{
    return {QStringLiteral("download"), QStringLiteral("FILE.krr"),
            QStringLiteral("Download the router's rules into a rules file, as the window saves them."), {}, true,
            [](const Invocation &call) {
                const QString path = call.arguments.at(0);
                return withRouter(call, [&path](Session &session) { return downloadRules(session, path); });
            }};
}

} // namespace Ctl
