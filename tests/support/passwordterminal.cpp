#include "passwordterminal.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

PasswordTerminal::PasswordTerminal()
    : m_fd(posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC))
{
    if (m_fd < 0 || grantpt(m_fd) != 0 || unlockpt(m_fd) != 0 || !ptsname(m_fd))
        return;
    fcntl(m_fd, F_SETFL, O_NONBLOCK);
    m_device = QString::fromLocal8Bit(ptsname(m_fd));
}

PasswordTerminal::~PasswordTerminal()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool PasswordTerminal::typeLine(const QByteArray &text)
{
    const QByteArray line = text + '\n';
    return isOpen() && ::write(m_fd, line.constData(), size_t(line.size())) == ssize_t(line.size());
}

QByteArray PasswordTerminal::shown()
{
    QByteArray all;
    char buffer[256];
    ssize_t got = 0;
    while (isOpen() && (got = ::read(m_fd, buffer, sizeof buffer)) > 0)
        all.append(buffer, int(got));
    return all;
}
