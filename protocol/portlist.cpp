#include "portlist.h"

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

QStringList availablePortNames()
{
    QStringList names;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        names << info.portName();
    for (const QString &name : virtualPortNames()) {
        if (!names.contains(name))
            names << name;
    }
    return names;
}

QString portLocation(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return name;
    const QString link = virtualPortsDir() + QLatin1Char('/') + name;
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

} // namespace PortList
