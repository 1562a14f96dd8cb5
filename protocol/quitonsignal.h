// Tells a command-line program's event loop of SIGINT and SIGTERM, so that it
// ends cleanly: the simulator's link leaves the virtual-ports folder, kl9ctl
// disconnects first. The handler only writes a byte to a socket pair; the
// rest happens in the event loop.
#pragma once

#include <QObject>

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
    int readEnd = -1;
    QSocketNotifier *notifier = nullptr;
};
