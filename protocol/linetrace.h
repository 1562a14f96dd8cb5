// The lines of a protocol trace, as kl9-sim --verbose prints them on stdout
// and kl9ctl --trace on stderr: the time since the start, the direction,
// the line speed and the bytes, control characters escaped so that line
// ends and noise show.
//
//        523 ms  rx    9600  $KRCNT\r\n
//        524 ms  tx    9600  $KRCNU,0*5D\r\n
//       1391 ms              edit: SPD output 4 speed 38400
#pragma once

#include <QByteArray>
#include <QString>

namespace LineTrace {

// Control characters and bytes above 0x7E as escapes: \r, \n, \x8f.
QString visible(const QByteArray &bytes);
// The line with the password of a lock password sentence, and its
// checksum, which would give it away, as "***": "$KRPWU,***\r\n". A trace
// of a real router goes into logs and bug reports.
QByteArray withoutPassword(const QByteArray &line);
// "rx    9600  " and the text: direction "rx" or "tx".
QString entry(const char *direction, qint32 speed, const QString &text);
// Under the entries' text, past the direction and speed columns.
QString note(const QString &text);
// The whole line, its end included.
QString stamped(qint64 ms, const QString &columns);

} // namespace LineTrace
