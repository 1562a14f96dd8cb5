#include "stdoutlines.h"

#include <QByteArray>

#include <cstdio>

namespace Ctl {

StdoutLines::StdoutLines()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous);
}

StdoutLines::~StdoutLines()
{
    std::fflush(stdout);
    ::sigaction(SIGPIPE, &previous, nullptr);
}

bool StdoutLines::write(const QString &text)
{
    const QByteArray bytes = text.toLatin1();
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size())
        && std::fflush(stdout) == 0;
}

} // namespace Ctl
