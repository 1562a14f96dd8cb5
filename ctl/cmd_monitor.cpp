// kl9ctl monitor: the traffic the router forwards for one port or channel,
// as the window's monitor shows it, on stdout.
//
//   kl9ctl  $KRVVW,245\r\n          input 5
//   KL-9    $KRVVW,245\r\n          the view served, then its traffic:
//   KL-9    $GPRMC,...*6F\r\n       -> "$GPRMC,...*6F", or with --timestamps
//                                      "2026-12-18T21:05:01.123Z input5 $GPRMC,...*6F",
//                                      with --tag-blocks
//                                      "\s:input5,c:1766091901123*49\$GPRMC,...*6F",
//                                      or with --decode {"time":...,"fields":{...},...}
//   kl9ctl  $KRVVW,255\r\n          at the end, whatever ended it, then $KRDCN
//
// With --serve the same sentences, as received, also go to TCP clients and
// a UDP destination (trafficserver.h).
#include "model/builders.h"
#include "ctl/command.h"
#include "ctl/session.h"
#include "protocol/standardoutput.h"
#include "ctl/stdoutlines.h"
#include "model/sentencejson.h"
#include "model/sentencelayouts.h"
#include "model/trafficlog.h"
#include "model/trafficserver.h"

#include <memory>

namespace Ctl {

namespace {

const QString timestampsOption = QStringLiteral("timestamps");
const QString decodeOption = QStringLiteral("decode");
const QString tagBlocksOption = QStringLiteral("tag-blocks");
const QString secondsOption = QStringLiteral("seconds");
const QString serveOption = QStringLiteral("serve");

// Every --serve value into one target: a TCP one and a UDP one at most.
Outcome readServe(const QStringList &values, ShareTarget *target)
{
    // An empty list leaves the target with neither place set, which monitor takes as running
    // without a server.
    for (const QString &value : values) {
        ShareTarget one;
        QString error;
        // Each value is parsed into a target of its own, so the values taken so far stay as they
        // were until the new one has passed both checks.
        if (!ShareTarget::parse(value, &one, &error))
            return Outcome::failure(Exit::Usage, QLatin1String("--serve: ") + error);
        // The test comes before the copy, so a second place of one kind is refused instead of
        // replacing the first: one tcp: and one udp: value pass in either order, while tcp:4000
        // followed by tcp:4001 fails at the second.
        if ((one.tcp && target->tcp) || (one.udp && target->udp))
            return Outcome::failure(Exit::Usage, QStringLiteral("--serve takes one tcp: and one udp: place at most"));
        // The else branch takes whatever is not TCP as UDP, so this relies on a successful parse
        // having set one of the two.
        if (one.tcp) {
            target->tcp = true;
            target->tcpAddress = one.tcpAddress;
            target->tcpPort = one.tcpPort;
        } else {
            target->udp = true;
            target->udpHost = one.udpHost;
            target->udpPort = one.udpPort;
        }
    }
    return {};
}

// "12" as one of the router's ports or channels, or a usage error.
Outcome readNumber(const QString &text, const QString &what, int *number)
{
    // The whole text must be a decimal number: "12" gives 12, while "5a", "0x5" and an empty text
    // fail. A failed conversion still writes 0 to the caller's number, so the outcome has to be
    // looked at before the number is used.
    bool ok = false;
    *number = text.toInt(&ok, 10);
    if (!ok || !Kl9::isPort(*number))
        return Outcome::failure(Exit::Usage, QStringLiteral("'%1' is no %2 (0-%3)").arg(text, what).arg(Kl9::PortCount - 1));
    return {};
}

// Gives viewTraffic a word for its message also when the router answers that it serves no view at
// all.
QString named(ViewCode view)
{
    return view.isNothing() ? QStringLiteral("nothing") : view.tag();
}

} // namespace

// input N | output P [channel C]
Outcome readView(const QStringList &words, ViewCode *view)
{
    const auto usage = [] {
        return Outcome::failure(Exit::Usage, QStringLiteral("monitor takes input N, output P or output P channel C"));
    };
    // readNumber checks a channel with the same isPort as a port. Should the two counts ever
    // differ, this stops the build, and the channel then needs a range check of its own.
    static_assert(Kl9::PortCount == Kl9::ChannelCount, "one range for ports and channels");
    int port = 0;
    Outcome read;
    // The size is tested before at(0), which must not be called on an empty list. The output
    // branch uses value(0) instead, which gives an empty string there, so no words at all end in
    // the usage error.
    if (words.size() == 2 && words.at(0) == QLatin1String("input")) {
        read = readNumber(words.at(1), QStringLiteral("input port"), &port);
        *view = ViewCode::inputPort(port);
    } else if (words.value(0) == QLatin1String("output") && (words.size() == 2 || words.size() == 4)) {
        read = readNumber(words.at(1), QStringLiteral("output port"), &port);
        *view = ViewCode::outputPort(port);
        // The channel is read only once the port is good, so the first wrong number is the one
        // reported. "output 3 channel 7" first gives the view of output 3, which is then replaced
        // by that of channel 7 on it.
        if (read.ok() && words.size() == 4) {
            if (words.at(2) != QLatin1String("channel"))
                return usage();
            int channel = 0;
            read = readNumber(words.at(3), QStringLiteral("channel"), &channel);
            *view = ViewCode::channel(port, channel);
        }
    } else {
        return usage();
    }
    // The view has been written even when a number was wrong, made from whatever readNumber left,
    // so a caller must drop it unless the outcome is ok.
    return read;
}

Outcome viewTraffic(Session &session, ViewCode view)
{
    // The lambda below holds a reference to this local. The receiver is the context of the
    // connection and is declared after it, so it is destroyed first and no later answer can write
    // to a variable that is gone.
    ViewCode served;
    QObject receiver;
    QObject::connect(&session.link(), &NmeaSerialPort::signalKRPortView, &receiver,
                     [&served](uchar code) { served = ViewCode::fromByte(code); });
    // The connection above has to exist before the exchange, which waits for the same signal: once
    // it returns, the code of the answer is already in served. A negative result means no answer
    // came, and the session knows why.
    if (session.exchange(buildVvwSentence(view), &NmeaSerialPort::signalKRPortView) < 0)
        return session.outcome();
    // An answer alone is not success, as the router may name another view than the one asked for.
    // Asking for input 5 and being told nothing is viewed ends as Refused, with both views in the
    // message.
    if (served != view)
        return Outcome::failure(Exit::Refused,
                                QStringLiteral("the router serves %1 instead of %2").arg(named(served), named(view)));
    return {};
}

void viewNothing(Session &session)
{
    // Callers come here on their way out, also after a failure, so the link may be gone already
    // and there is then nothing to send. No answer is waited for.
    if (session.link().isEstablished())
        session.link().sendCommand(buildVvwSentence(ViewCode::nothing()));
}

Outcome surveyInputs(Session &session, const RouterConfig &config, int msPerPort, SurveyResult *result)
{
    NmeaSerialPort &link = session.link();
    // The survey gets the link only as a function that sends a view request, and hears the answers
    // and the traffic through the connections below. The view of nothing passed here is the one it
    // puts back when it has finished.
    InputSurvey survey(config, ViewCode::nothing(), msPerPort,
                       [&link](ViewCode view) { link.sendCommand(buildVvwSentence(view)); });
    // The survey is the context or receiver of the connections from the link, so they end with it
    // when this function returns. They are made before start(), so that the answer to its first
    // request is not missed.
    QObject::connect(&link, &NmeaSerialPort::signalKRPortView, &survey,
                     [&survey](uchar code) { survey.viewServed(ViewCode::fromByte(code)); });
    QObject::connect(&link, &NmeaSerialPort::signalNMEA_receive, &survey, &InputSurvey::lineReceived);
    QObject::connect(&survey, &InputSurvey::portStarted, &session,
                     [&session](int port) { emit session.progress(QStringLiteral("sampling input %1").arg(port)); });
    survey.start();
    // On a negative result the survey is told that the link ended, and the caller's result stays
    // untouched. It is filled in only after finished.
    if (session.await(&survey, 0, &InputSurvey::finished) < 0) {
        survey.linkEnded();
        return session.outcome();
    }
    *result = survey.result();
    return {};
}

namespace {

// The line monitor prints for a sentence received, without its line end.
QString monitorLine(const QString &received, ViewCode view, MonitorLines lines)
{
    // The line end goes first because the sentence is set into a longer line or a JSON object
    // below, and the caller adds its own newline in every form.
    const QString sentence = TrafficLog::withoutLineEnd(received);
    // Plain leaves the switch and returns the bare sentence. The other forms take the time at this
    // call, which is made from the slot for the received line, so it stands for the time of
    // receipt.
    switch (lines) {
    case MonitorLines::Plain:
        break;
    case MonitorLines::Timestamped:
        return TrafficLog::line(QDateTime::currentDateTimeUtc(), view, sentence, TrafficLog::Form::TimeStamped);
    case MonitorLines::TagBlocks:
        return TrafficLog::line(QDateTime::currentDateTimeUtc(), view, sentence, TrafficLog::Form::TagBlock);
    case MonitorLines::Decoded:
        return SentenceJson::line(QDateTime::currentDateTimeUtc(), view, DecodedSentence::decode(sentence));
    }
    return sentence;
}

} // namespace

Outcome monitorTraffic(Session &session, ViewCode view, MonitorLines lines, int ms, TrafficServer *share)
{
    // When the view is refused nothing is printed or shared, but the request for no view at the
    // end still goes out, as the router may be serving some other view by then.
    Outcome outcome = viewTraffic(session, view);
    if (outcome.ok()) {
        emit session.progress(QStringLiteral("forwarding %1; Ctrl-C ends").arg(view.tag()));
        StdoutLines out;
        // The slot below uses this flag and the output by reference. The receiver is declared
        // after both and so destroyed before them, which cuts the connections while the two still
        // exist.
        bool writeFailed = false;
        QObject receiver;
        if (share) {
            // Used for the count at the start and for each later change, so both read the same.
            const auto tellClients = [&session](int clients) {
                emit session.progress(clients == 1 ? QStringLiteral("sharing with 1 TCP client")
                                                   : QStringLiteral("sharing with %1 TCP clients").arg(clients));
            };
            emit session.progress(QStringLiteral("sharing on %1").arg(share->where()));
            // Some may have come while the tool connected.
            if (share->clients() > 0)
                tellClients(share->clients());
            QObject::connect(share, &TrafficServer::clientsChanged, &receiver, tellClients);
            QObject::connect(share, &TrafficServer::udpFailed, &receiver, [&session](const QString &error) {
                emit session.progress(QStringLiteral("a line was not sent by UDP: %1").arg(error));
            });
        }
        // Clients are served before stdout, and with the sentence as received whatever form the
        // lines take: with --decode stdout shows JSON while the clients still get the NMEA
        // sentence.
        QObject::connect(&session.link(), &NmeaSerialPort::signalNMEA_receive, &receiver,
                         [&](const QString &received) {
                             if (share)
                                 share->send(TrafficLog::withoutLineEnd(received));
                             // The flag is tested first, so after one failed write no other is
                             // tried. A write that succeeded returns here as well, and only the
                             // first failure reaches the lines below.
                             if (writeFailed || out.write(monitorLine(received, view, lines) + QLatin1Char('\n')))
                                 return;
                             // Set before the hold is ended, since further lines may still arrive
                             // until hold() has returned.
                             writeFailed = true;
                             session.endHold();
                         });
        // The traffic is handled by the slots while this call waits. It returns after ms, or
        // earlier through endHold() or an interrupt; 0 sets no time limit.
        session.hold(ms);
        // Any other failure main tells, with its status.
        if (StandardOutput::readerGone())
            emit session.progress(QStringLiteral("standard output closed"));
        // Read before the last request to the router, so the status returned is that of the
        // monitoring itself.
        outcome = session.outcome();
    }
    // Also after Ctrl-C: the router would go on forwarding to nobody.
    viewNothing(session);
    return outcome;
}

Command monitorCommand()
{
    return {QStringLiteral("monitor"), QStringLiteral("input N | output P [channel C]"),
            QStringLiteral("Print the traffic of an input port, an output port or one of its channels, one line "
                           "each, until Ctrl-C."),
            {QCommandLineOption(timestampsOption,
                                QStringLiteral("Begin each line with its time of receipt (UTC) and the port or "
                                               "channel, as the window's recording does.")),
             QCommandLineOption(decodeOption,
                                QStringLiteral("Print each sentence decoded, as one JSON object of its time, view, "
                                               "talker, formatter, checksumOk, valid, fields and sentence.")),
             QCommandLineOption(tagBlocksOption,
                                QStringLiteral("Begin each line with an NMEA 4 tag block of the time of receipt "
                                               "and the port or channel (\\s:input5,c:MILLISECONDS*hh\\), as "
                                               "the window's recording can.")),
             QCommandLineOption(secondsOption, QStringLiteral("Stop after S seconds."), QStringLiteral("S")),
             QCommandLineOption(serveOption,
                                QStringLiteral("Also serve each sentence as received, ended by CR LF, to TCP clients "
                                               "(tcp:PORT on 127.0.0.1, tcp:ADDRESS:PORT, 0.0.0.0 for every "
                                               "interface) or as one UDP datagram a line (udp:HOST:PORT); one "
                                               "of each at most."),
                                QStringLiteral("PLACE"))},
            true,
            [](const Invocation &call) {
                ViewCode view;
                // Each check below runs only while the outcome is still ok, so the first mistake
                // is the one told, and all of them come before the router is connected.
                Outcome outcome = readView(call.arguments, &view);
                // Stays 0 without --seconds, which means until Ctrl-C.
                int ms = 0;
                if (outcome.ok() && call.options.isSet(secondsOption))
                    outcome = readSeconds(call.options.value(secondsOption), QLatin1String("--") + secondsOption, &ms);
                const bool decode = call.options.isSet(decodeOption);
                const bool timestamps = call.options.isSet(timestampsOption);
                const bool tagBlocks = call.options.isSet(tagBlocksOption);
                ShareTarget target;
                if (outcome.ok())
                    outcome = readServe(call.options.values(serveOption), &target);
                // Each option set counts as 1: --timestamps alone gives 1 and passes, --timestamps
                // with --decode gives 2 and fails.
                if (outcome.ok() && int(decode) + int(timestamps) + int(tagBlocks) > 1)
                    outcome = Outcome::failure(Exit::Usage, QStringLiteral("--timestamps, --tag-blocks and --decode "
                                                                           "exclude each other"));
                if (!outcome.ok())
                    return outcome;
                // At most one of the three is set by now, so the order of the tests has no effect.
                const MonitorLines lines = decode       ? MonitorLines::Decoded
                    : timestamps                        ? MonitorLines::Timestamped
                    : tagBlocks                         ? MonitorLines::TagBlocks
                                                        : MonitorLines::Plain;
                // Bound before connecting: a port in use ends the command at once.
                std::shared_ptr<TrafficServer> share;
                // Without --serve the pointer stays null, and monitorTraffic takes a null server
                // as not sharing.
                if (target.tcp || target.udp) {
                    share = std::make_shared<TrafficServer>();
                    if (!share->start(target))
                        return Outcome::failure(Exit::Port, share->error());
                }
                // The captures are copies, so the function holds its own share of the server and
                // keeps it alive for as long as the plain pointer it hands on is in use.
                return withRouter(call, [=](Session &session) {
                    return monitorTraffic(session, view, lines, ms, share.get());
                });
            },
            SentenceLayouts::helpText};
}

} // namespace Ctl
