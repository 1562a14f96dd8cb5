// kl9ctl download FILE.krr: the rules download of the window into a rules file.
//
//   kl9ctl  $KRRLD\r\n
//   KL-9    $KRRUL,0,B,...*HH  $KRFLT,...  $KRHDC,...  $KRSPD,...  $KRFLS,...  $KRPNM,...
//   KL-9    $KRWBL\r\n          the download is complete
#include "command.h"
#include "configreceiver.h"
#include "krsentences.h"
#include "rulesfile.h"
#include "session.h"

namespace Ctl {

Outcome downloadRules(Session &session, const QString &path)
{
    // Lands in a start-up model as in the window's, through the same receivers.
    RouterConfig config = RouterConfig::startup();
    {
        QObject receiver;
        const NmeaSerialPort *link = &session.link();
        QObject::connect(link, &NmeaSerialPort::signalKRNewRule, &receiver,
                         [&config](uchar port, int channel, uchar rules, uchar flags) {
                             applyRule(config, port, channel, rules, flags);
                         });
        QObject::connect(link, &NmeaSerialPort::signalKRNewFilterMask, &receiver,
                         [&config](uchar port, int channel, uint mask) { applyFilterMask(config, port, channel, mask); });
        QObject::connect(link, &NmeaSerialPort::signalKRNewHdr, &receiver,
                         [&config](uchar port, int channel, const QString &hdr) { applyHeader(config, port, channel, hdr); });
        QObject::connect(link, &NmeaSerialPort::signalKRNewFilterStr, &receiver,
                         [&config](uchar index, const QString &flt) { applyFilterStr(config, index, flt); });
        QObject::connect(link, &NmeaSerialPort::signalKRNewPortName, &receiver,
                         [&config](bool output, uchar port, const QString &name) {
                             applyPortName(config, output, port, name);
                         });
        QObject::connect(link, &NmeaSerialPort::signalKRNewPortSpeed, &receiver,
                         [&config](uchar port, uint baud) { applyPortSpeed(config, port, baud); });
        if (session.exchange(KR::line(KR::Sentence::RulesDownload), &NmeaSerialPort::signalKRUpdateKRData) < 0)
            return session.outcome();
    }
    switch (saveRulesFile(path, config)) {
    case RulesSaveResult::Saved:
        break;
    case RulesSaveResult::OpenFailed:
        return Outcome::failure(Exit::File, QStringLiteral("cannot open %1").arg(path));
    case RulesSaveResult::WriteFailed:
        return Outcome::failure(Exit::File, QStringLiteral("cannot write the rules to %1").arg(path));
    }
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
