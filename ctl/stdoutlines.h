// Standard output for the commands that run until stopped (monitor,
// counters --watch): every write goes out at once, so a slow reader holds
// kl9ctl back instead of a buffer growing, and a reader that went away
// (EPIPE) shows as a failed write instead of a SIGPIPE that would end
// kl9ctl before it disconnects. StandardOutput keeps the failure, which
// main tells once kl9ctl has disconnected.
#pragma once

#include <QString>

#include <csignal>

namespace Ctl {

class StdoutLines
{
public:
    StdoutLines();
    ~StdoutLines();
    StdoutLines(const StdoutLines &) = delete;
    StdoutLines &operator=(const StdoutLines &) = delete;

    // text as UTF-8, the bytes as the line brought them (the window's
    // recording writes them so too); false once a write has failed.
    bool write(const QString &text);

private:
    struct sigaction m_previous = {};
};

} // namespace Ctl
