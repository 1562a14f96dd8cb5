// The exit statuses of kl9ctl, one table for the code, --help and the
// README. A command ends with an Outcome: the status and, for a failure,
// the line it prints on stderr.
#pragma once

#include <QString>

namespace Ctl {

enum class Exit : int {
    Done = 0,
    Differ = 1,
    Usage = 2,
    NoRouter = 3,
    Busy = 4,
    Locked = 5,
    Refused = 6,
    File = 7,
    Port = 8,
};

struct ExitRow {
    Exit status;
    const char *meaning;
};

inline constexpr ExitRow exitTable[] = {
    {Exit::Done,     "done"},
    {Exit::Differ,   "diff: the two differ"},
    {Exit::Usage,    "usage error"},
    {Exit::NoRouter, "no router answered (the scan ran out, or the router stopped answering)"},
    {Exit::Busy,     "the router is busy with another control program"},
    {Exit::Locked,   "the router is locked and no (right) password was given"},
    {Exit::Refused,  "the router refused or failed (store error, firmware error, wrong acknowledgement, "
                      "rules download incomplete)"},
    {Exit::File,     "a file cannot be read, written or understood, or standard output cannot be written"},
    {Exit::Port,     "the port cannot be opened"},
};

// Ended by SIGINT, SIGTERM or SIGHUP, after disconnecting: 128 + the signal's number,
// as a shell reports it.
constexpr int InterruptedBase = 128;

// "Exit status:" and the table, for --help.
QString exitStatusHelp();

struct Outcome {
    int status = int(Exit::Done);
    QString message;

    bool ok() const { return status == int(Exit::Done); }
    static Outcome failure(Exit status, const QString &message) { return {int(status), message}; }
};

} // namespace Ctl
