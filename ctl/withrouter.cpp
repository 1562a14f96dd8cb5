// The port a command talks on, and the session around its steps.
#include "ctl/command.h"
#include "protocol/linetrace.h"
#include "protocol/portlist.h"
#include "protocol/quitonsignal.h"
#include "ctl/session.h"

#include <QElapsedTimer>
#include <QTextStream>

namespace Ctl {

namespace {

// The port given, or the only one in the list; otherwise a usage error that
// names the candidates.
Outcome pickPort(const QString &given, QString *port)
{
    if (!given.isEmpty()) {
        *port = given;
        return {};
    }
    const QStringList names = PortList::availablePortNames();
    if (names.size() == 1) {
        *port = names.first();
        return {};
    }
    if (names.isEmpty())
        return Outcome::failure(Exit::Port, QStringLiteral("no serial port found; see kl9ctl ports"));
    return Outcome::failure(Exit::Usage, QStringLiteral("several ports, choose one with -p PORT:\n  ")
                                             + names.join(QLatin1String("\n  ")));
}

} // namespace

Outcome withRouter(const Invocation &call, const std::function<Outcome(Session &)> &steps)
{
    QString port;
    const Outcome picked = pickPort(call.port, &port);
    if (!picked.ok())
        return picked;

    Session session;
    session.setSpeed(call.speed);
    session.setQuiet(call.quiet);
    QTextStream err(stderr);
    if (!call.quiet)
        QObject::connect(&session, &Session::progress, &session,
                         [&err](const QString &text) { err << "kl9ctl: " << text << Qt::endl; });
    QElapsedTimer clock;
    clock.start();
    // A trace cut short by a full disk must not pass for a whole one; the
    // work on the router goes on, as it would without the trace.
    bool traceLost = false;
    if (call.trace)
        QObject::connect(&session.link(), &NmeaSerialPort::signalLineTraced, &session,
                         [&err, &clock, &traceLost](bool sent, const QByteArray &bytes, qint32 speed) {
                             if (traceLost)
                                 return;
                             err << LineTrace::stamped(clock.elapsed(),
                                                       LineTrace::entry(sent ? "tx" : "rx", speed,
                                                                        LineTrace::visible(LineTrace::withoutPassword(bytes))));
                             err.flush();
                             traceLost = err.status() != QTextStream::Ok;
                         });
    QuitOnSignal quit;
    QObject::connect(&quit, &QuitOnSignal::signalled, &session, &Session::interrupt);

    const Outcome outcome = session.closeWith(session.open(port) ? steps(session) : session.outcome());
    if (traceLost && outcome.ok())
        return Outcome::failure(Exit::File, QStringLiteral("cannot write the trace on stderr"));
    return outcome;
}

} // namespace Ctl
