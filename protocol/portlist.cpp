#include "protocol/portlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSerialPortInfo>

#include <algorithm>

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

QString serialByIdDir()
{
    return QStringLiteral("/dev/serial/by-id");
}

QList<Device> devices()
{
    QList<Device> found;
    const auto ports = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : ports)
        found << Device{info.portName(), info.description(), info.manufacturer(), info.serialNumber()};
    return found;
}

QStringList deviceNames()
{
    QStringList names;
    for (const Device &device : devices())
        names << device.name;
    return names;
}

QString Port::label() const
{
    if (device.isEmpty())
        return name;
    return facts.isEmpty() ? device : device + QLatin1String("  ") + facts.join(QLatin1String(", "));
}

QString Port::listing() const
{
    if (label() == name)
        return name;
    return name + QLatin1String("  ") + (device == name ? facts.join(QLatin1String(", ")) : label());
}

// The by-id links by the device file they lead to; a link is trusted only
// for the name of its target, so a dangling one or one into another folder
// names nothing that is not enumerated.
static QHash<QString, QString> stableNames(const QString &byIdDir)
{
    QHash<QString, QString> byDevice;
    const QDir dir(byIdDir);
    const QFileInfoList entries = dir.entryInfoList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!entry.isSymLink())
            continue;
        const QString device = QFileInfo(entry.symLinkTarget()).fileName();
        // Two links to one device (a stale one beside the new): the first by name.
        if (!device.isEmpty() && !byDevice.contains(device))
            byDevice.insert(device, entry.absoluteFilePath());
    }
    return byDevice;
}

QList<Port> availablePorts(const QList<Device> &devices, const QString &byIdDir)
{
    const QHash<QString, QString> stable = stableNames(byIdDir);
    QList<Port> ports;
    QStringList names;
    for (const Device &device : devices) {
        QStringList facts{device.description, device.manufacturer, device.serialNumber};
        facts.removeAll(QString());
        ports << Port{stable.value(device.name, device.name), device.name, facts};
        names << device.name;
    }
    for (const QString &name : virtualPortNames())
        ports << Port{names.contains(name) ? linkPath(name) : name, QString(), {}};
    std::sort(ports.begin(), ports.end(), [](const Port &a, const Port &b) { return a.name < b.name; });
    return ports;
}

QStringList availablePortNames()
{
    QStringList names;
    for (const Port &port : availablePorts())
        names << port.name;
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

QString devicePath(const QString &name, const QStringList &devices)
{
    QString path = portLocation(name, devices);
    // A bare name is a device under /dev, as the serial port takes it.
    if (!path.isEmpty() && !path.contains(QLatin1Char('/')))
        path = QStringLiteral("/dev/") + path;
    const QString resolved = QFileInfo(path).canonicalFilePath();
    return resolved.isEmpty() ? path : resolved;
}

QString deviceGroup(const QString &name)
{
    struct stat st;
    if (::stat(QFile::encodeName(devicePath(name)).constData(), &st) != 0)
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
