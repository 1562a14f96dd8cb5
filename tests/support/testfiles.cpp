#include "testfiles.h"

#include <QFile>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace TestFiles {

QByteArray read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

mode_t type(const QString &path)
{
    struct stat st = {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & S_IFMT : 0;
}

QByteArray makeNode(const QString &path, mode_t type)
{
    const QByteArray name = QFile::encodeName(path);
    if (type == S_IFIFO)
        return ::mkfifo(name.constData(), 0600) == 0 ? QByteArray() : QByteArray("mkfifo failed");
    if (geteuid() != 0 || ::mknod(name.constData(), S_IFCHR | 0666, makedev(1, 3)) != 0)
        return "a device node can be made only by root";
    return QByteArray();
}

} // namespace TestFiles
