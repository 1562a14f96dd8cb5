#include "portlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PortList {

QString virtualPortsDir()
{
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty())
        return QString::fromLocal8Bit(runtime) + QStringLiteral("/kl9-ports");
    return QStringLiteral("/tmp/kl9-ports-%1").arg(getuid());
}

static QString linkPath(const QString &name)
{
    return virtualPortsDir() + QLatin1Char('/') + name;
}

static QStringList virtualPortNames()
{
    QStringList names;
    const QDir dir(virtualPortsDir());
    const QFileInfoList entries = dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink())
            names << entry.fileName();
    }
    return names;
}

QStringList deviceNames()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names << info.portName();
    return names;
}

QStringList availablePortNames(const QStringList &devices)
{
    QStringList names = devices;
    for (const QString &name : virtualPortNames())
        names << (devices.contains(name) ? linkPath(name) : name);
    return names;
}

QString portLocation(const QString &name, const QStringList &devices)
{
    // A path is opened as it is; a device name is the device even beside a
    // link of that name, which the list shows by its path.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || devices.contains(name))
        return name;
    const QString link = linkPath(name);
    if (QFileInfo(link).isSymLink())
        return link;
    return name;
}

QString deviceGroup(const QString &name)
{
    QString path = portLocation(name);
    if (!path.startsWith(QLatin1Char('/')))
        path = QStringLiteral("/dev/") + path;
    struct stat st;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QString();
    const struct group *gr = ::getgrgid(st.st_gid);
    return gr ? QString::fromLocal8Bit(gr->gr_name) : QString();
}

QString permissionHint(const QString &name)
{
    QString group = deviceGroup(name);
    if (group.isEmpty())
        group = QStringLiteral("dialout");
    return QCoreApplication::translate("PortList",
                                       "Your user must belong to the group \"%1\" that owns %2 (for example: sudo "
                                       "usermod -aG %1 $USER, then log in again).")
        .arg(group, name);
}

} // namespace PortList
