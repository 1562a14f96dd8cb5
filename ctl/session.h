// One connection to the router as a sequence of steps: open and wait for the
// handshake, send a sentence and wait for its answer or a time-out, and
// disconnect. Each step returns at once once an earlier one has failed, so a
// command reads like the exchange it performs and checks once, at the end
// of a group of steps:
//
//   kl9ctl  $KRCNT ... handshake        open()      -> the connect answer
//   kl9ctl  $KRVER\r\n                              -> $KRVER,4.1*5F (mode, error
//                                                      code, lock, flash bank before it)
//   kl9ctl  $KRRLD\r\n                  exchange()  -> ... $KRWBL\r\n
//   kl9ctl  $KRDCN\r\n                  close()     once it is out on the line
//
// Waits run a local event loop; the link ending (time-out, busy, open or
// write error) or interrupt() ends a wait and becomes the outcome. An
// interrupt drops what has not gone out, so that the disconnect follows at
// once.
#pragma once

#include "ctl/exitstatus.h"
#include "model/routeridentity.h"
#include "protocol/nmeaserialport.h"

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QStringList>

class QEventLoop;

namespace Ctl {

class Session : public QObject
{
    Q_OBJECT

public:
    // The router's own periods unless told otherwise.
    explicit Session(const NmeaSerialPort::Timing &timing = {});
    ~Session() override;

    // Connects at baud only instead of scanning the speeds (0: scan).
    void setSpeed(qint32 baud);
    // No progress for stderr: progress() goes unconnected, and the steps
    // that draw their own (the firmware's bar) leave it out.
    void setQuiet(bool on) { m_quiet = on; }
    bool quiet() const { return m_quiet; }

    // Opens the port (a name of the port list, a device path or a network
    // port), waits for the handshake and asks the firmware version.
    bool open(const QString &portName);
    // Queues sentence and waits for the first of the answer signals: its
    // index, or -1 with outcome() saying why.
    template <typename... Answers>
    int exchange(const QString &sentence, Answers... answers);
    // The same, but a time-out leaves outcome() as it was: for a sentence
    // the command asks again.
    template <typename... Answers>
    int ask(const QString &sentence, Answers... answers);
    // exchange() for a sentence whose answer tells what the router did: once
    // it has gone out, an interrupt waits for the answer all the same, within
    // the same time-out.
    template <typename... Answers>
    int exchangeToAnswer(const QString &sentence, Answers... answers);
    // Waits, the link working meanwhile, for the first of sender's signals
    // (timeoutMs 0: no time-out): its index, or -1 with outcome() saying
    // why, or on the time-out.
    template <typename Sender, typename... Ends>
    int await(const Sender *sender, int timeoutMs, Ends... ends);
    // Keeps the link for ms (0: without end) while the engine's signals
    // deliver what comes, until endHold(), a failure or an interrupt; false
    // for the last two.
    bool hold(int ms);
    void endHold() { answered(); }
    // Sends "$KRDCN" and waits until it is out, after whatever is still
    // queued; then closes the port. Also after a failure.
    void close();
    // close(), and the command's outcome: a failure or interrupt of the
    // session wins over what the steps made of it, unless they said more
    // under the same status.
    Outcome closeWith(const Outcome &steps);
    // The router reboots: waits until the queue is out and a check period
    // more, then closes the port without a disconnect nobody would hear.
    void release();
    // After release(): open() on the same port, with the identity told afresh.
    bool reconnect();

    // The first failure, or Done.
    const Outcome &outcome() const { return m_result; }
    bool interrupted() const { return m_result.status > InterruptedBase; }
    // What interrupts kept from going out, in order.
    const QStringList &unsent() const { return m_dropped; }
    const RouterIdentity &identity() const { return m_router; }
    NmeaSerialPort &link() { return m_engine; }

signals:
    // What the technician may like to follow, for stderr.
    void progress(const QString &text);

public slots:
    // SIGINT, SIGTERM or SIGHUP: what has not gone out is dropped and the
    // wait ends, but for the answer of exchangeToAnswer() and the
    // disconnect; the session closes.
    void interrupt(int signalNumber);

private:
    // Runs the loop until an answer came (which >= 0), the time-out (0: none)
    // or a failure.
    void wait(const int &which, int timeoutMs);
    void answered();
    void fail(Exit status, const QString &message);
    void failOpen();
    // Why the handshake or the link timed out, for the technician.
    QString timeoutText() const;
    // Long enough for the queue ahead to go out and the router to answer.
    int answerTimeoutMs() const;

    NmeaSerialPort m_engine;
    NmeaSerialPort::Timing m_periods;
    qint32 m_speed = 0;
    bool m_quiet = false;
    QString m_portName;
    RouterIdentity m_router;
    Outcome m_result;
    QEventLoop *m_waiting = nullptr;
    bool m_disconnecting = false;
    QString m_awaitedAnswer; // the sentence of an exchangeToAnswer() under way
    QStringList m_dropped;
};

template <typename... Answers>
int Session::ask(const QString &sentence, Answers... answers)
{
    if (!m_result.ok())
        return -1;
    m_engine.sendCommand(sentence);
    return await(&m_engine, answerTimeoutMs(), answers...);
}

template <typename... Answers>
int Session::exchange(const QString &sentence, Answers... answers)
{
    const int which = ask(sentence, answers...);
    if (which < 0 && m_result.ok())
        fail(Exit::NoRouter, tr("the router did not answer %1").arg(sentence.trimmed()));
    return which;
}

template <typename... Answers>
int Session::exchangeToAnswer(const QString &sentence, Answers... answers)
{
    m_awaitedAnswer = sentence;
    const int which = exchange(sentence, answers...);
    m_awaitedAnswer.clear();
    return which;
}

template <typename Sender, typename... Ends>
int Session::await(const Sender *sender, int timeoutMs, Ends... ends)
{
    int which = -1;
    int index = 0;
    QList<QMetaObject::Connection> connections;
    (connections.append(connect(sender, ends, this, [this, &which, i = index++] {
         if (which < 0)
             which = i;
         answered();
     })),
     ...);
    wait(which, timeoutMs);
    for (const QMetaObject::Connection &c : qAsConst(connections))
        disconnect(c);
    return which;
}

} // namespace Ctl
