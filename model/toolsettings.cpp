/*
 * Carries the tool's choices between a ToolSettings value and an INI store. read() starts from the
 * defaults and checks the type, range or existence of what it finds; write() puts values in as
 * text, because text() accepts nothing else. save() runs write() on a scratch file, proves that
 * the bytes read back whole, and then hands those same bytes to saveFile(). toolSettingsPath() and
 * openToolSettings() must name the same file.
 */
#include "model/toolsettings.h"

#include "protocol/networkaddress.h"
#include "protocol/savefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>

namespace {

// The part before the slash becomes the INI section. read() and write() share these keys; renaming
// one makes a value kept earlier read as missing.
const QString portKey = QStringLiteral("port/name");
const QString networkKey = QStringLiteral("port/network");
const QString presetKey = QStringLiteral("window/preset");
const QString xKey = QStringLiteral("window/x");
const QString yKey = QStringLiteral("window/y");
const QString heightKey = QStringLiteral("window/height");
const QString rulesKey = QStringLiteral("folders/rules");
const QString firmwareKey = QStringLiteral("folders/firmware");
const QString shareTcpKey = QStringLiteral("share/tcp");
const QString shareAddressKey = QStringLiteral("share/address");
const QString sharePortKey = QStringLiteral("share/port");
const QString shareUdpKey = QStringLiteral("share/udp");
const QString shareUdpHostKey = QStringLiteral("share/udpHost");
const QString shareUdpPortKey = QStringLiteral("share/udpPort");
const QString shortPresetName = QStringLiteral("short");
const QString tallPresetName = QStringLiteral("tall");

// Far beyond any screen: a larger number is no position but garbage.
const int farthest = 1000000;

// A text value; a list or a number written by another program reads as none.
QString text(const QSettings &store, const QString &key)
{
    // QSettings returns an INI value with an unquoted comma as a string list, so name=a,b reads as
    // an empty text here.
    const QVariant value = store.value(key);
    return value.userType() == QMetaType::QString ? value.toString() : QString();
}

std::optional<int> coordinate(const QSettings &store, const QString &key)
{
    bool ok = false;
    const int value = text(store, key).toInt(&ok);
    if (!ok || value < -farthest || value > farthest)
        return std::nullopt;
    return value;
}

bool flag(const QSettings &store, const QString &key, bool otherwise)
{
    const QString value = text(store, key);
    return value == QLatin1String("true") ? true : value == QLatin1String("false") ? false : otherwise;
}

// The range is checked on the int, before the cast: 65537 would wrap round to port 1 in a quint16.
quint16 portNumber(const QSettings &store, const QString &key, quint16 otherwise)
{
    bool ok = false;
    const int value = text(store, key).toInt(&ok);
    return ok && value >= 1 && value <= 65535 ? quint16(value) : otherwise;
}

// The longest name a host can have (RFC 1035).
const int longestHost = 253;

// Taller than any screen: a larger height is garbage too.
const int tallest = 100000;

// How much of the title bar must be on a screen to grab the window.
const int gripWidth = 100;
const int gripHeight = 20;

} // namespace

// Names each field by hand: one added to the struct but not here would let two differing settings
// compare as equal.
bool ToolSettings::operator==(const ToolSettings &other) const
{
    return port == other.port && networkPorts == other.networkPorts && shortPreset == other.shortPreset
        && position == other.position && height == other.height && rulesFolder == other.rulesFolder
        && firmwareFolder == other.firmwareFolder && share == other.share;
}

ToolSettings ToolSettings::read(QSettings &store)
{
    ToolSettings settings;
    settings.port = text(store, portKey);
    settings.networkPorts = keptNetworkPorts(text(store, networkKey).split(QLatin1Char(' '), Qt::SkipEmptyParts));
    settings.shortPreset = text(store, presetKey) == shortPresetName;
    const std::optional<int> x = coordinate(store, xKey);
    const std::optional<int> y = coordinate(store, yKey);
    // Both or neither: x=120 beside an unreadable y leaves the position unset.
    if (x && y)
        settings.position = QPoint(*x, *y);
    // coordinate() lets through negatives and numbers up to a million, so the height has its own
    // bounds: 802 is kept, 0 and 200000 are not.
    if (const std::optional<int> kept = coordinate(store, heightKey); kept && *kept > 0 && *kept <= tallest)
        settings.height = kept;
    // Looked up on the disk at each read: a folder that is away for now reads as empty, and a
    // later write() of these settings leaves its key out.
    settings.rulesFolder = usableFolder(text(store, rulesKey));
    settings.firmwareFolder = usableFolder(text(store, firmwareKey));
    ShareTarget &share = settings.share;
    share.tcp = flag(store, shareTcpKey, share.tcp);
    if (const QHostAddress address(text(store, shareAddressKey)); !address.isNull())
        share.tcpAddress = address;
    share.tcpPort = portNumber(store, sharePortKey, share.tcpPort);
    share.udp = flag(store, shareUdpKey, share.udp);
    if (const QString host = text(store, shareUdpHostKey); host.size() <= longestHost)
        share.udpHost = host;
    share.udpPort = portNumber(store, shareUdpPortKey, share.udpPort);
    return settings;
}

bool ToolSettings::write(QSettings &store) const
{
    // Cleared first, because empty or unset values are skipped below and would otherwise leave
    // their old keys in the store.
    store.clear();
    if (!port.isEmpty())
        store.setValue(portKey, port);
    if (!networkPorts.isEmpty())
        store.setValue(networkKey, networkPorts.join(QLatin1Char(' ')));
    store.setValue(presetKey, shortPreset ? shortPresetName : tallPresetName);
    if (position) {
        // Numbers go in as text: until the file is read afresh, the store holds the type it was
        // given, and text() would turn an int away.
        store.setValue(xKey, QString::number(position->x()));
        store.setValue(yKey, QString::number(position->y()));
    }
    if (height)
        store.setValue(heightKey, QString::number(*height));
    if (!rulesFolder.isEmpty())
        store.setValue(rulesKey, rulesFolder);
    if (!firmwareFolder.isEmpty())
        store.setValue(firmwareKey, firmwareFolder);
    const auto word = [](bool on) { return on ? QStringLiteral("true") : QStringLiteral("false"); };
    store.setValue(shareTcpKey, word(share.tcp));
    store.setValue(shareAddressKey, share.tcpAddress.toString());
    store.setValue(sharePortKey, QString::number(share.tcpPort));
    store.setValue(shareUdpKey, word(share.udp));
    if (!share.udpHost.isEmpty())
        store.setValue(shareUdpHostKey, share.udpHost);
    store.setValue(shareUdpPortKey, QString::number(share.udpPort));
    // setValue() alone changes memory; sync() writes the file now, so that status() can tell how
    // it went.
    store.sync();
    return store.status() == QSettings::NoError;
}

// error must not be null, as each failing path writes through it.
bool ToolSettings::save(const QString &path, QString *error) const
{
    // QSettings writes its own file, through a commit that accepts a refused
    // flush (a file size limit left a short file, reported as written). So it
    // writes a scratch file, whose bytes, copied through saveFile() and read
    // back, must give every value again before they go to path.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        *error = QStringLiteral("no scratch folder for the settings: %1; free some space").arg(scratch.errorString());
        return false;
    }
    const QString written = scratch.filePath(QStringLiteral("written.conf"));
    const QString copy = scratch.filePath(QStringLiteral("copy.conf"));
    QSettings store(written, QSettings::IniFormat);
    write(store);
    QFile file(written);
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    FileSave saved = saveFile(copy, bytes);
    if (!saved.ok()) {
        *error = saveFailureText(copy, saved);
        return false;
    }
    // Opened on the copy, not on the first file: QSettings objects for one file share their values
    // within a process, so a second look at that file could be answered from memory and hide a
    // short write.
    const QSettings check(copy, QSettings::IniFormat);
    const QStringList keys = store.allKeys();
    // The key lists show when entries are lost, the values when one is cut in the middle.
    const bool whole = check.allKeys() == keys
        && std::all_of(keys.cbegin(), keys.cend(),
                       [&](const QString &key) { return check.value(key) == store.value(key); });
    if (!whole) {
        *error = QStringLiteral("cannot write the settings whole in %1; free some space").arg(scratch.path());
        return false;
    }
    QDir().mkpath(QFileInfo(path).path());
    saved = saveFile(path, bytes);
    if (!saved.ok())
        *error = saveFailureText(path, saved);
    return saved.ok();
}

// Must follow the organisation and application names given to QSettings in openToolSettings();
// otherwise the check there looks at another file than the one opened.
QString toolSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/kl9-config/kl9-config.conf");
}

std::unique_ptr<QSettings> openToolSettings(QString *refusal)
{
    // QSettings reads its file as it opens it.
    const QFileInfo file(toolSettingsPath());
    if (file.exists() && !file.isFile()) {
        if (refusal)
            *refusal = QStringLiteral("%1: not a regular file; starting with the default settings, which are not "
                                      "kept (remove it, or put a regular file there)")
                           .arg(file.filePath());
        return nullptr;
    }
    return std::make_unique<QSettings>(QSettings::UserScope, QStringLiteral("kl9-config"), QStringLiteral("kl9-config"));
}

std::optional<QPoint> positionOnScreens(const std::optional<QPoint> &position, const QSize &size,
                                        const QList<QRect> &screens)
{
    if (!position)
        return std::nullopt;
    // Each screen is judged alone. A window 800 wide at x=-700 shows 100 pixels of this strip on a
    // screen that starts at 0 and is kept; at x=-750 it shows 50 and is not. The strip must show
    // in its full height, and a window narrower than gripWidth in its full width.
    const QRect titleBar(*position, QSize(size.width(), gripHeight));
    for (const QRect &screen : screens) {
        const QRect shown = screen.intersected(titleBar);
        if (shown.width() >= qMin(gripWidth, size.width()) && shown.height() >= gripHeight)
            return position;
    }
    return std::nullopt;
}

QStringList keptNetworkPorts(const QStringList &names)
{
    QStringList kept;
    for (const QString &name : names) {
        // The order is kept, so with the latest first the limit drops the oldest. Duplicates are
        // found by exact text, and invalid names take up no place.
        if (NetworkAddress::parse(name) && !kept.contains(name) && kept.size() < ToolSettings::NetworkPortsKept)
            kept << name;
    }
    return kept;
}

QString usableFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}
