#include "ctl/session.h"

#include "protocol/krsentences.h"
#include "protocol/portlist.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace Ctl {

Session::Session(const NmeaSerialPort::Timing &timing)
    : periods(timing)
{
    engine.setTiming(periods);
    // Every way the link ends; each ends a wait.
    connect(&engine, &NmeaSerialPort::signalErrorOpenPort, this, &Session::failOpen);
    connect(&engine, &NmeaSerialPort::signalErrorWritePort, this,
            [this] { fail(Exit::Port, tr("writing to %1 failed").arg(portName)); });
    connect(&engine, &NmeaSerialPort::signalKRBusy, this,
            [this] { fail(Exit::Busy, tr("the router is busy with another control program")); });
    connect(&engine, &NmeaSerialPort::signalKRTimeOutConnect, this,
            [this] { fail(Exit::NoRouter, NmeaSerialPort::timeoutReasonText(engine.timeoutReason())); });

    // The identity, whenever the router tells it.
    connect(&engine, &NmeaSerialPort::signalKRConnect, this, [this](uchar port) { router.port = port; });
    connect(&engine, &NmeaSerialPort::signalKRVersion, this,
            [this](uint major, uint minor) { router.firmware = {major, minor}; });
    connect(&engine, &NmeaSerialPort::signalKRMode, this, [this](const QString &mode) { router.mode = mode; });
    connect(&engine, &NmeaSerialPort::signalKRErrorsCode, this, [this](uint code, uint fault) {
        router.errorCode = code;
        router.fault = fault;
    });
    connect(&engine, &NmeaSerialPort::signalKRLockStatus, this, [this](bool locked, uchar code) {
        router.locked = locked;
        router.accessCode = code;
    });
    connect(&engine, &NmeaSerialPort::signalKRUsedFlashBank, this, [this](uint bank) { router.flashBank = bank; });
}

Session::~Session()
{
    close();
    // The engine hands its port and timers to the event loop, which has
    // run for the last time.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool Session::open(const QString &name)
{
    portName = name;
    emit progress(tr("connecting on %1").arg(name));
    engine.openPort(name);
    // The scan bounds the wait: it ends in a connect answer or a time-out.
    if (await(&engine, 0, &NmeaSerialPort::signalKRConnect) < 0)
        return false;
    emit progress(tr("connected to router port %1").arg(router.port));
    // The router tells its mode, error code and lock status right after the
    // handshake, so they are in before the version answer.
    return exchange(KR::line(KR::Sentence::Version), &NmeaSerialPort::signalKRVersion) >= 0;
}

bool Session::hold(int ms)
{
    const int none = -1;
    wait(none, ms);
    return result.ok();
}

void Session::close()
{
    if (engine.isEstablished()) {
        disconnecting = true;
        engine.sendCommand(KR::line(KR::Sentence::Disconnect));
        // The engine says so once the line is out; closing before that would
        // garble it.
        const int out = await(&engine, answerTimeoutMs(), &NmeaSerialPort::signalKRSendDisconnect);
        disconnecting = false;
        emit progress(out < 0 ? tr("disconnect not confirmed") : tr("disconnected"));
    }
    engine.closePort();
}

Outcome Session::closeWith(const Outcome &steps)
{
    close();
    return result.ok() || steps.status == result.status ? steps : result;
}

void Session::release()
{
    const int limitMs = answerTimeoutMs();
    QElapsedTimer waited;
    waited.start();
    int never = -1;
    while (engine.queuedCommands() > 0 && result.ok() && waited.elapsed() < limitMs)
        wait(never, periods.sendMs);
    // Closing restores the port's former settings at once, under bytes still
    // on their way; and the router takes a while before it listens again.
    wait(never, periods.confirmMs);
    engine.closePort();
}

bool Session::reconnect()
{
    router = RouterIdentity();
    return open(portName);
}

void Session::interrupt(int signalNumber)
{
    if (result.ok())
        result = {InterruptedBase + signalNumber, tr("interrupted")};
    // The router goes back to its stored rules at the disconnect, not after
    // an upload and a store still queued ahead of it.
    dropped += engine.dropUnsent();
    if (disconnecting)
        return;
    if (!awaitedAnswer.isEmpty() && !dropped.contains(awaitedAnswer)) {
        emit progress(tr("interrupted; waiting for the answer to %1").arg(awaitedAnswer.trimmed()));
        return;
    }
    if (waiting)
        waiting->quit();
}

void Session::wait(const int &which, int timeoutMs)
{
    // Once failed, only the disconnect is still waited for.
    if (which >= 0 || (!result.ok() && !disconnecting))
        return;
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    if (timeoutMs > 0)
        timeout.start(timeoutMs);
    QEventLoop *outer = waiting;
    waiting = &loop;
    loop.exec();
    waiting = outer;
}

void Session::answered()
{
    if (waiting)
        waiting->quit();
}

void Session::fail(Exit status, const QString &message)
{
    if (result.ok())
        result = Outcome::failure(status, message);
    if (waiting)
        waiting->quit();
}

void Session::failOpen()
{
    QString reason = tr("cannot open %1: %2").arg(portName, engine.openErrorString());
    if (engine.openErrorIsPermission())
        reason += QLatin1Char('\n') + PortList::permissionHint(portName);
    fail(Exit::Port, reason);
}

int Session::answerTimeoutMs() const
{
    return (engine.queuedCommands() + 1) * periods.sendMs + 2 * periods.confirmMs;
}

} // namespace Ctl
