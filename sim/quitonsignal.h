// Ends the event loop on SIGINT and SIGTERM, so that destructors run and the
// simulator's link leaves the virtual-ports folder. The handler only writes a
// byte to a socket pair; the quit happens in the event loop.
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
