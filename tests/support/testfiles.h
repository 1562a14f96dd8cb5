// Files for the tests: whole reads and writes, what a path is, and the
// nodes that are no regular file.
#pragma once

#include <QByteArray>
#include <QString>

#include <sys/types.h>

namespace TestFiles {

// Empty when it cannot be read.
QByteArray read(const QString &path);
bool write(const QString &path, const QByteArray &bytes);
// S_IFREG, S_IFIFO, ... of the path itself (a link is S_IFLNK); 0 for nothing there.
mode_t type(const QString &path);
// A named pipe (S_IFIFO), or a character device (S_IFCHR) with the numbers
// of /dev/null, which only root can make; empty when made, else why not.
QByteArray makeNode(const QString &path, mode_t type);

} // namespace TestFiles
