// The simulator's end of the serial line: a pseudo-terminal master, with the
// slave's symbolic link in the virtual-ports folder where the tool finds it.
//
//   <virtual-ports>/kl9-sim -> /dev/pts/3   the tool opens this
//   master                                  the simulator reads and writes here
//
// A name whose link leads to another running simulator is refused, one left
// behind by a simulator that has ended is replaced, and closing removes the
// link only while it still leads here.
//
// Every chunk read comes with the line speed the tool has set at that moment,
// so the router can lose what was sent at a speed it does not listen at.
// What the line does not take at once waits, in order, until the master is
// writable again.
#pragma once

#include <QString>

#include <functional>

class QSocketNotifier;

namespace Sim {

class SimLink
{
public:
    using Receiver = std::function<void(const char *data, qint64 size, qint32 speed)>;

    explicit SimLink(Receiver receiver);
    ~SimLink();
    SimLink(const SimLink &) = delete;
    SimLink &operator=(const SimLink &) = delete;

    bool open(const QString &linkName, QString *error);
    void close();
    bool isOpen() const { return m_master >= 0; }

    QString linkPath() const { return m_link; }
    QString devicePath() const { return m_device; }

    // Reads whatever the tool has written so far.
    void pump();
    // Queued behind what is still waiting; false when the line is closed or
    // so far behind that nobody can be reading it, and the bytes are dropped.
    bool write(const QByteArray &bytes);
    // Bytes written but not yet taken by the line.
    int waitingBytes() const { return m_waiting.size(); }

    // The speed the tool's side of the line is set to, in baud; 0 when unknown.
    qint32 lineSpeed() const;

private:
    bool fail(QString *error, const QString &what);
    bool placeLink(const QString &linkName, QString *error);
    void flush();

    Receiver m_receiver;
    int m_master = -1;
    int m_slaveKeeper = -1;
    QSocketNotifier *m_notifier = nullptr;
    QSocketNotifier *m_writable = nullptr;
    QByteArray m_waiting;
    bool m_reading = false;
    QString m_link;
    QString m_device;
    char m_chunk[4096];
};

} // namespace Sim
