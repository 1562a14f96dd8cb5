// kl9ctl ais: the window's AIS test without the window. The router forwards
// its AIS traffic between the two switches; kl9ctl prints each line as it
// comes, for kl9-ais or a file:
//
//   kl9ctl  $KRATM,ON\r\n
//   KL-9    $KRAIM,1,1,,A,15M67FC000G?ufbE`FepT@3n00Sa,0*HH\r\n   -> printed as received, or with
//   KL-9    $KRAIP,4807.0380,N,01131.0000,E*HH\r\n                   --timestamps "2027-01-03T21:05:01.123Z
//                                                                    aistest $KRAIM,..."
//   kl9ctl  $KRATM,OFF\r\n          at the end, whatever ended it, then $KRDCN
#include "ctl/command.h"
#include "ctl/session.h"
#include "protocol/standardoutput.h"
#include "ctl/stdoutlines.h"
#include "model/trafficlog.h"

namespace Ctl {

namespace {

const QString timestampsOption = QStringLiteral("timestamps");
const QString secondsOption = QStringLiteral("seconds");

Outcome aisTest(Session &session, bool timestamps, int ms)
{
    const Outcome gated = needFirmware(session, Gates::AisFunctions, QStringLiteral("has no AIS test"));
    if (!gated.ok())
        return gated;
    NmeaSerialPort &link = session.link();
    link.sendCommand(KRService::aisTestSwitch(true));
    emit session.progress(QStringLiteral("AIS test running; Ctrl-C ends"));
    StdoutLines out;
    bool writeFailed = false;
    const auto print = [&](const QString &received) {
        const QString line = TrafficLog::withoutLineEnd(received);
        if (writeFailed
            || out.write((timestamps ? TrafficLog::line(QDateTime::currentDateTimeUtc(), TrafficLog::aisTestTag, line)
                                     : line)
                         + QLatin1Char('\n')))
            return;
        writeFailed = true;
        session.endHold();
    };
    QObject receiver;
    QObject::connect(&link, &NmeaSerialPort::signalKRAISMessage, &receiver, print);
    QObject::connect(&link, &NmeaSerialPort::signalKRAISPosition, &receiver, print);
    session.hold(ms);
    // Any other failure main tells, with its status.
    if (StandardOutput::readerGone())
        emit session.progress(QStringLiteral("standard output closed"));
    // Also after Ctrl-C: the router would go on forwarding to nobody.
    if (link.isEstablished())
        link.sendCommand(KRService::aisTestSwitch(false));
    return session.outcome();
}

} // namespace

Command aisCommand()
{
    return {QStringLiteral("ais"), QString(),
            QStringLiteral("Run the AIS test (firmware 3.5 and later) and print the AIS lines the router forwards, "
                           "one each, until Ctrl-C: kl9ctl ais | kl9-ais decodes them."),
            {QCommandLineOption(timestampsOption,
                                QStringLiteral("Begin each line with its time of receipt (UTC) and the word %1, as "
                                               "a traffic log.")
                                    .arg(TrafficLog::aisTestTag)),
             QCommandLineOption(secondsOption, QStringLiteral("Stop after S seconds."), QStringLiteral("S"))},
            true,
            [](const Invocation &call) {
                int ms = 0;
                if (call.options.isSet(secondsOption)) {
                    const Outcome read =
                        readSeconds(call.options.value(secondsOption), QLatin1String("--") + secondsOption, &ms);
                    if (!read.ok())
                        return read;
                }
                const bool timestamps = call.options.isSet(timestampsOption);
                return withRouter(call, [=](Session &session) { return aisTest(session, timestamps, ms); });
            }};
}

} // namespace Ctl
