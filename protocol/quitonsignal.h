// Tells a command-line program's event loop of SIGINT, SIGTERM and SIGHUP
// (a dropped ssh session), so that it ends cleanly: the simulator's link
// leaves the virtual-ports folder, kl9ctl disconnects first. The handler
// only writes a byte to a socket pair; the rest happens in the event loop.
// A SIGHUP ignored from the start (nohup) stays ignored.
#pragma once

#include <QObject>

#include <csignal>

class QSocketNotifier;

class QuitOnSignal : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

signals:
    void signalled(int number);

private:
    static void handler(int number);
    static int writeEnd;
    int m_readEnd = -1;
    QSocketNotifier *m_notifier = nullptr;
    static constexpr int caught[] = {SIGINT, SIGTERM, SIGHUP};
    struct sigaction m_previous[sizeof caught / sizeof caught[0]] = {};
};
