#include "protocol/quitonsignal.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <iterator>
#include <sys/socket.h>
#include <unistd.h>

int QuitOnSignal::writeEnd = -1;

QuitOnSignal::QuitOnSignal(QObject *parent)
    : QObject(parent)
{
    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        return;
    writeEnd = pair[0];
    readEnd = pair[1];
    ::fcntl(writeEnd, F_SETFL, O_NONBLOCK);

    notifier = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        if (::read(readEnd, &number, 1) == 1)
            emit signalled(number);
    });

    struct sigaction action = {};
    action.sa_handler = &QuitOnSignal::handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(caught); ++i) {
        ::sigaction(caught[i], nullptr, &previous[i]);
        // Started under nohup: the terminal's hangup is none of ours.
        if (caught[i] == SIGHUP && previous[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(caught[i], &action, nullptr);
    }
}

QuitOnSignal::~QuitOnSignal()
{
    if (readEnd >= 0) {
        for (size_t i = 0; i < std::size(caught); ++i)
            ::sigaction(caught[i], &previous[i], nullptr);
    }
    delete notifier;
    if (readEnd >= 0)
        ::close(readEnd);
    if (writeEnd >= 0)
        ::close(writeEnd);
    writeEnd = -1;
}

void QuitOnSignal::handler(int number)
{
    const unsigned char byte = static_cast<unsigned char>(number);
    if (writeEnd >= 0 && ::write(writeEnd, &byte, 1) < 0) {
        // Nothing to do inside a signal handler; a second signal tries again.
    }
}
