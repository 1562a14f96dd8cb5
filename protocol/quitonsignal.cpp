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
    m_readEnd = pair[1];
    ::fcntl(writeEnd, F_SETFL, O_NONBLOCK);

    m_notifier = new QSocketNotifier(m_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        if (::read(m_readEnd, &number, 1) == 1)
            emit signalled(number);
    });

    struct sigaction action = {};
    action.sa_handler = &QuitOnSignal::handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(caught); ++i) {
        ::sigaction(caught[i], nullptr, &m_previous[i]);
        // Started under nohup: the terminal's hangup is none of ours.
        if (caught[i] == SIGHUP && m_previous[i].sa_handler == SIG_IGN)
            continue;
        ::sigaction(caught[i], &action, nullptr);
    }
}

QuitOnSignal::~QuitOnSignal()
{
    if (m_readEnd >= 0) {
        for (size_t i = 0; i < std::size(caught); ++i)
            ::sigaction(caught[i], &m_previous[i], nullptr);
    }
    delete m_notifier;
    if (m_readEnd >= 0)
        ::close(m_readEnd);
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
