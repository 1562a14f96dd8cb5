#include "ctl/session.h"

#include "protocol/krsentences.h"
#include "protocol/portlist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace Ctl {

Session::Session(const NmeaSerialPort::Timing &timing)
    : m_periods(timing)
{
    m_engine.setTiming(m_periods);
    // Every way the link ends; each ends a wait.
    connect(&m_engine, &NmeaSerialPort::signalErrorOpenPort, this, &Session::failOpen);
    connect(&m_engine, &NmeaSerialPort::signalErrorWritePort, this,
            [this] { fail(Exit::Port, tr("writing to %1 failed").arg(m_portName)); });
    connect(&m_engine, &NmeaSerialPort::signalKRBusy, this,
            [this] { fail(Exit::Busy, tr("the router is busy with another control program")); });
    connect(&m_engine, &NmeaSerialPort::signalKRTimeOutConnect, this,
            [this] { fail(Exit::NoRouter, timeoutText()); });

    followIdentity(m_engine, m_router, *this);
}

Session::~Session()
{
    close();
    // The engine hands its port and timers to the event loop, which has
    // run for the last time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void Session::setSpeed(qint32 baud)
{
    m_speed = baud;
    m_engine.setOnlySpeed(baud);
}

QString Session::timeoutText() const
{
    const NmeaSerialPort::TimeoutReason reason = m_engine.timeoutReason();
    if (m_speed && reason == NmeaSerialPort::TimeoutReason::NoAnswer)
        return tr("No router answered at %1 baud. Check the speed, or leave out --speed to try every one.")
            .arg(m_speed);
    return NmeaSerialPort::timeoutReasonText(reason);
}

bool Session::open(const QString &name)
{
    m_portName = name;
    emit progress(tr("connecting on %1").arg(name));
    m_engine.openPort(name);
    // The scan bounds the wait: it ends in a connect answer or a time-out.
    if (await(&m_engine, 0, &NmeaSerialPort::signalKRConnect) < 0)
        return false;
    emit progress(tr("connected to router port %1").arg(m_router.port));
    // The router tells its mode, error code and lock status right after the
    // handshake, so they are in before the version answer.
    return exchange(KR::line(KR::Sentence::Version), &NmeaSerialPort::signalKRVersion) >= 0;
}

bool Session::hold(int ms)
{
    const int none = -1;
    wait(none, ms);
    return m_result.ok();
}

void Session::close()
{
    if (m_engine.isEstablished()) {
        m_disconnecting = true;
        m_engine.sendCommand(KR::line(KR::Sentence::Disconnect));
        // The engine says so once the line is out; closing before that would
        // garble it.
        const int out = await(&m_engine, answerTimeoutMs(), &NmeaSerialPort::signalKRSendDisconnect);
        m_disconnecting = false;
        emit progress(out < 0 ? tr("disconnect not confirmed") : tr("disconnected"));
    }
    m_engine.closePort();
}

Outcome Session::closeWith(const Outcome &steps)
{
    close();
    return m_result.ok() || steps.status == m_result.status ? steps : m_result;
}

void Session::release()
{
    const int limitMs = answerTimeoutMs();
    QElapsedTimer waited;
    waited.start();
    int never = -1;
    while (m_engine.queuedCommands() > 0 && m_result.ok() && waited.elapsed() < limitMs)
        wait(never, m_periods.sendMs);
    // Closing restores the port's former settings at once, under bytes still
    // on their way; and the router takes a while before it listens again.
    wait(never, m_periods.confirmMs);
    m_engine.closePort();
}

bool Session::reconnect()
{
    m_router = RouterIdentity();
    return open(m_portName);
}

void Session::interrupt(int signalNumber)
{
    if (m_result.ok())
        m_result = {InterruptedBase + signalNumber, tr("interrupted")};
    // The router goes back to its stored rules at the disconnect, not after
    // an upload and a store still queued ahead of it.
    m_dropped += m_engine.dropUnsent();
    if (m_disconnecting)
        return;
    if (!m_awaitedAnswer.isEmpty() && !m_dropped.contains(m_awaitedAnswer)) {
        emit progress(tr("interrupted; waiting for the answer to %1").arg(m_awaitedAnswer.trimmed()));
        return;
    }
    if (m_waiting)
        m_waiting->quit();
}

void Session::wait(const int &which, int timeoutMs)
{
    // Once failed, only the disconnect is still waited for.
    if (which >= 0 || (!m_result.ok() && !m_disconnecting))
        return;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeoutMs > 0)
        timeout.start(timeoutMs);
    QEventLoop *outer = m_waiting;
    m_waiting = &loop;
    loop.exec();
    m_waiting = outer;
}

void Session::answered()
{
    if (m_waiting)
        m_waiting->quit();
}

void Session::fail(Exit status, const QString &message)
{
    if (m_result.ok())
        m_result = Outcome::failure(status, message);
    if (m_waiting)
        m_waiting->quit();
}

void Session::failOpen()
{
    QString reason = tr("cannot open %1: %2").arg(m_portName, m_engine.openErrorString());
    if (m_engine.openErrorIsPermission())
        reason += QLatin1Char('\n') + PortList::permissionHint(m_portName);
    fail(Exit::Port, reason);
}

int Session::answerTimeoutMs() const
{
    return (m_engine.queuedCommands() + 1) * m_periods.sendMs + 2 * m_periods.confirmMs;
}

} // namespace Ctl
