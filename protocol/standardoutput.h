// Standard output of the command-line programs (kl9ctl, kl9-ais, kl9-sim),
// every write and the last flush checked: a full disk, /dev/full or a closed
// stdout ends the program with a message and its status for a failed
// write, never as if all had gone out. A reader that went away (EPIPE,
// where SIGPIPE is ignored) is no failure of the program's and is told
// apart.
//
//   int main(...) { StandardOutput::guard(); ... return StandardOutput::finish("kl9ctl", status, 7); }
#pragma once

#include <QByteArray>
#include <QString>

namespace StandardOutput {

// First thing in main: a closed stdout gets a descriptor that refuses
// writes, so that no file the program opens later takes its number.
void guard();

// Through stdio's buffer; false once a write has failed.
bool write(const QByteArray &bytes);
// As UTF-8.
bool write(const QString &text);
// What is buffered, out now; false once a write has failed.
bool flush();

// errno of the first write that failed; 0 while none did.
int failure();
bool readerGone();
// "cannot write standard output: No space left on device; free some space"
QString failureText();

// At the end of main: the last flush; status when everything went out or
// only the reader went away, else the failure on stderr as
// "program: text" and writeError.
int finish(const char *program, int status, int writeError);

} // namespace StandardOutput
