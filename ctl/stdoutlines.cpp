/*
 * Keeps SIGPIPE ignored for as long as the object lives and restores the previous action
 * afterwards.
 */
#include "ctl/stdoutlines.h"

#include "protocol/standardoutput.h"

namespace Ctl {

StdoutLines::StdoutLines()
{
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &m_previous);
}

StdoutLines::~StdoutLines()
{
    // Flushed while SIGPIPE is still ignored: afterwards leftover bytes could raise it.
    StandardOutput::flush();
    ::sigaction(SIGPIPE, &m_previous, nullptr);
}

bool StdoutLines::write(const QString &text)
{
    return StandardOutput::write(text) && StandardOutput::flush();
}

} // namespace Ctl
