// kl9ctl counters: the status counters of the twelve ports, asked as the
// service dialog asks them, one port after the other:
//
//   kl9ctl  $KRSTA,0*43\r\n
//   KL-9    $KRSTA,0,118,0,0,0,0*HH\r\n     port, print, crs, broken, size, tx_full
//   kl9ctl  $KRSTA,1*42\r\n  ...  $KRSTA,11*73\r\n
//
// --clear sends what the service dialog's Clear Status button sends first;
// the router does not answer it, so the counters read after it show it:
//
//   kl9ctl  $KRSTC\r\n
#include "ctl/command.h"
#include "model/gates.h"
#include "protocol/krsentences.h"
#include "ctl/session.h"
#include "ctl/stdoutlines.h"
#include "model/trafficlog.h"

#include <QDateTime>

#include <optional>

namespace Ctl {

namespace {

using KRService::StatusCounters;

const QString watchOption = QStringLiteral("watch");
const QString jsonOption = QStringLiteral("json");
const QString clearOption = QStringLiteral("clear");

// Guards both clearing and reading. Clearing needs it most: the router sends no answer to it, so a
// firmware that does not know the sentence would go unnoticed.
Outcome countersKept(Session &session)
{
    const Gates::Version firmware = session.identity().firmware;
    if (!Gates::reaches(firmware.major, firmware.minor, Gates::ServiceFunctions))
        return Outcome::failure(Exit::Refused, QStringLiteral("firmware %1 keeps no status counters (3.0 and later do)")
                                                   .arg(versionText(firmware)));
    return {};
}

// {"time", "routerPort", "ports": [{"port", then the counters by name}]};
// on one line when watched.
QByteArray printedJson(const QList<StatusCounters> &counters, const QDateTime &time, uint routerPort, bool oneLine)
{
    // With oneLine each reading is a complete JSON object ending in a newline, so a reader can
    // take a watched stream line by line.
    const QByteArrayList ports = countersJson(counters);
    const OrderedJson::Members whole{
        {QStringLiteral("time"), OrderedJson::value(TrafficLog::timestamp(time))},
        {QStringLiteral("routerPort"), QByteArray::number(routerPort)},
        {QStringLiteral("ports"), oneLine ? OrderedJson::lineArray(ports) : OrderedJson::array(ports, 1)},
    };
    return (oneLine ? OrderedJson::line(whole) : OrderedJson::object(whole, 0)) + '\n';
}

} // namespace

// ms is the pause between readings, and 0 means print once. The session stays open for the whole
// watch, and a failed reading ends it with that failure.
Outcome printCounters(Session &session, bool json, int ms)
{
    StdoutLines out;
    for (bool first = true;; first = false) {
        QList<StatusCounters> counters;
        const Outcome read = readCounters(session, &counters);
        if (!read.ok())
            return read;
        // Taken after the last port has answered, so it marks the end of a reading that needs one
        // exchange per port.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        QString text;
        // Plain text gets a time line only when watched, and a blank line before each table but
        // the first. A single reading is the bare table.
        if (json)
            text = QString::fromUtf8(printedJson(counters, now, session.identity().port, ms > 0));
        else
            text = (ms ? (first ? QString() : QStringLiteral("\n")) + TrafficLog::timestamp(now) + QLatin1Char('\n')
                       : QString())
                + countersTable(counters).plain();
        // The order matters: a failed write stops before any waiting, and ms is tested before
        // hold(), because hold(0) would wait until interrupted, as the AIS test uses it. A false
        // hold() ends the watch, and the session's outcome tells how.
        if (!out.write(text) || !ms || !session.hold(ms))
            return session.outcome();
    }
}

Outcome clearCounters(Session &session)
{
    const Outcome kept = countersKept(session);
    if (!kept.ok())
        return kept;
    // Sent without waiting, as there is nothing to wait for. The progress line therefore reports
    // what was sent, not what the router confirmed.
    session.link().sendCommand(KR::line(KR::Sentence::StatusClear));
    emit session.progress(QStringLiteral("counters cleared"));
    return {};
}

// Asks one port at a time and sends the next request only after the previous answer. On failure
// *counters holds the ports read so far, so callers must check the outcome before using the list.
Outcome readCounters(Session &session, QList<StatusCounters> *counters)
{
    const Outcome kept = countersKept(session);
    if (!kept.ok())
        return kept;
    std::optional<StatusCounters> answer;
    // Declared after answer and so destroyed first: the slot can no longer write to answer once
    // that is gone.
    QObject receiver;
    // One connection serves all ports. It is made before the first request, so answer is filled
    // whenever exchange() returns for this signal.
    QObject::connect(&session.link(), &NmeaSerialPort::signalKRStatusErrors, &receiver,
                     [&answer](uint port, uint print, uint crs, uint broken, uint size, uint full) {
                         answer = StatusCounters{port, print, crs, broken, size, full};
                     });
    counters->clear();
    for (uint port = 0; port < uint(Kl9::PortCount); ++port) {
        // Emptied before each request, so that what the previous port answered cannot pass for
        // this one's.
        answer.reset();
        if (session.exchange(KRService::statusRequest(port), &NmeaSerialPort::signalKRStatusErrors) < 0)
            return session.outcome();
        // The answer is matched by signal, not by port, so its port is compared too. An answer for
        // port 2 to the request for port 3 ends the reading instead of putting counts in the wrong
        // row.
        if (answer->port != port)
            return Outcome::failure(Exit::Refused, QStringLiteral("asked for the counters of port %1, the router "
                                                                  "answered those of port %2")
                                                       .arg(port)
                                                       .arg(answer->port));
        counters->append(*answer);
    }
    return {};
}

// The sample answer 0,118,0,0,0,0 becomes port 0, print 118 and zeros for the rest. port is added
// by hand because counts() covers only the counters.
QByteArrayList countersJson(const QList<StatusCounters> &counters)
{
    QByteArrayList ports;
    for (const StatusCounters &port : counters) {
        OrderedJson::Members members{{QStringLiteral("port"), QByteArray::number(port.port)}};
        const auto counts = port.counts();
        // Name and count are paired by index alone, so counterNames and counts() must keep the
        // same order; countersTable() relies on that as well.
        for (int k = 0; k < KRService::CounterCount; ++k)
            members.push_back({QLatin1String(KRService::counterNames[k]), QByteArray::number(counts[size_t(k)])});
        ports += OrderedJson::line(members);
    }
    return ports;
}

// Each row has one cell for the port and one per counter, under a header built the same way, so a
// new counter widens both.
TextTable countersTable(const QList<StatusCounters> &counters)
{
    TextTable table;
    table.header << QStringLiteral("port");
    for (const char *name : KRService::counterNames)
        table.header << QLatin1String(name);
    for (const StatusCounters &port : counters) {
        QStringList row{QString::number(port.port)};
        for (const uint count : port.counts())
            row << QString::number(count);
        table.rows << row;
    }
    return table;
}

Command countersCommand()
{
    return {QStringLiteral("counters"), QStringLiteral("[SECONDS]"),
            QStringLiteral("Print the status counters of the twelve ports (print, crs, broken, size, tx_full)."),
            {QCommandLineOption(watchOption, QStringLiteral("Ask again every SECONDS (default %1) until Ctrl-C; "
                                                            "each time with its time, as one JSON line with --json.")
                                                 .arg(KRService::StatusPeriodMs / 1000)),
             QCommandLineOption(clearOption, QStringLiteral("Clear the counters first, as the service dialog's Clear "
                                                            "Status does; then print them.")),
             QCommandLineOption(jsonOption, QStringLiteral("Print JSON: time, routerPort and ports, each port with "
                                                           "port, print, crs, broken, size and tx_full, in this "
                                                           "order."))},
            true,
            [](const Invocation &call) {
                // --watch takes no value of its own: in "--watch 5" the 5 arrives as the
                // positional SECONDS. Alone, --watch uses the default period, and SECONDS without
                // it is refused.
                const bool watch = call.options.isSet(watchOption);
                int ms = watch ? KRService::StatusPeriodMs : 0;
                if (!call.arguments.isEmpty()) {
                    if (!watch)
                        return Outcome::failure(Exit::Usage, QStringLiteral("SECONDS goes with --watch"));
                    // Replaces the default period. A number that cannot be read fails here, before
                    // withRouter() is called.
                    const Outcome read = readSeconds(call.arguments.at(0), QStringLiteral("--watch"), &ms);
                    if (!read.ok())
                        return read;
                }
                const bool json = call.options.isSet(jsonOption);
                const bool clear = call.options.isSet(clearOption);
                // Captures copies of the three settings, so the function does not depend on this
                // scope's variables.
                return withRouter(call, [=](Session &session) {
                    // If clearing fails nothing is printed, as the counts would look like those
                    // since a clear that never took place.
                    const Outcome cleared = clear ? clearCounters(session) : Outcome();
                    return cleared.ok() ? printCounters(session, json, ms) : cleared;
                });
            }};
}

} // namespace Ctl
