#include "protocol/portlock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <limits>
#include <signal.h>
#include <unistd.h>

namespace PortLock {

namespace {

struct Holder {
    QString lockFile; // empty when no folder holds one for the device
    qint64 pid = 0;   // 0 when the file names none that can be a process
};

Holder holder(const QString &devicePath, const QStringList &folders)
{
    for (const QString &folder : folders) {
        QFile file(folder + QLatin1Char('/') + lockFileName(devicePath));
        if (!file.exists())
            continue;
        Holder found{file.fileName(), 0};
        if (!file.open(QIODevice::ReadOnly))
            return found;
        // Whatever the file says, only a number a process can have is taken.
        bool ok = false;
        const qint64 pid = file.readLine(64).trimmed().toLongLong(&ok);
        if (ok && pid > 0 && pid <= std::numeric_limits<pid_t>::max())
            found.pid = pid;
        return found;
    }
    return {};
}

bool running(qint64 pid)
{
    // EPERM: there, but another user's.
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

} // namespace

QString lockFileName(const QString &devicePath)
{
    QString name = devicePath;
    const QLatin1String dev("/dev/");
    if (name.startsWith(dev))
        name.remove(0, dev.size());
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    return QLatin1String("LCK..") + name;
}

QStringList lockFolders()
{
    // The system's folder, the older places, and the temporary folders
    // programs fall back to where the system's is not theirs to write.
    QStringList folders{QStringLiteral("/var/lock"), QStringLiteral("/run/lock"), QStringLiteral("/var/spool/locks"),
                        QStringLiteral("/var/spool/uucp"), QStringLiteral("/tmp"), QDir::tempPath()};
    folders.removeDuplicates();
    return folders;
}

bool mayOpen(const QString &devicePath)
{
    return ::access(QFile::encodeName(devicePath).constData(), R_OK | W_OK) == 0;
}

QString inUseText(const QString &devicePath, const QStringList &folders)
{
    const Holder lock = holder(devicePath, folders);
    if (lock.pid > 0 && running(lock.pid))
        return QCoreApplication::translate("PortLock",
                                           "%1 is in use by another program (process %2); end that program or "
                                           "choose another port.")
            .arg(devicePath)
            .arg(lock.pid);
    if (lock.pid > 0)
        return QCoreApplication::translate("PortLock",
                                           "%1 is locked by %2, left by process %3, which has ended; remove that "
                                           "file and try again.")
            .arg(devicePath, lock.lockFile)
            .arg(lock.pid);
    return QCoreApplication::translate("PortLock",
                                       "%1 is in use by another program; end that program or choose another port.")
        .arg(devicePath);
}

} // namespace PortLock
