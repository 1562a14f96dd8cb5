// Why a serial device the user may open was refused: another program holds
// it. The serial port takes a lock file in the UUCP manner before it opens a
// device, and opens it exclusively (TIOCEXCL); it reports a refusal by either
// as a permission error, as it does a device the user may not open.
//
//   /dev/ttyUSB0 -> /var/lock/LCK..ttyUSB0
//   /dev/pts/5   -> /var/lock/LCK..pts_5
//
// The file begins with the holder's process id, alone on its line:
// "      4711\n" (HDB UUCP) or "4711\nkl9ctl\nhostname\n..." (Qt's).
#pragma once

#include <QString>
#include <QStringList>

namespace PortLock {

// "LCK.." and the device's path below /dev, its slashes as underscores.
QString lockFileName(const QString &devicePath);

// The folders where lock files are kept, where programs look first.
QStringList lockFolders();

// The user may read and write the device, so a refusal is no matter of rights.
bool mayOpen(const QString &devicePath);

// What to tell of a device that was refused though the user may open it:
// in use, by the process its lock file names when it names a running one;
// or locked by a file left behind by a process that has ended.
QString inUseText(const QString &devicePath, const QStringList &folders = lockFolders());

} // namespace PortLock
