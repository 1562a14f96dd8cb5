#include "toolsettings.h"

#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

const QString portKey = QStringLiteral("port/name");
const QString presetKey = QStringLiteral("window/preset");
const QString xKey = QStringLiteral("window/x");
const QString yKey = QStringLiteral("window/y");
const QString rulesKey = QStringLiteral("folders/rules");
const QString firmwareKey = QStringLiteral("folders/firmware");
const QString shortPresetName = QStringLiteral("short");
const QString tallPresetName = QStringLiteral("tall");

// Far beyond any screen: a larger number is no position but garbage.
const int farthest = 1000000;

// A text value; a list or a number written by another program reads as none.
QString text(const QSettings &store, const QString &key)
{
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

// How much of the title bar must be on a screen to grab the window.
const int gripWidth = 100;
const int gripHeight = 20;

} // namespace

bool ToolSettings::operator==(const ToolSettings &other) const
{
    return port == other.port && shortPreset == other.shortPreset && position == other.position
        && rulesFolder == other.rulesFolder && firmwareFolder == other.firmwareFolder;
}

ToolSettings ToolSettings::read(QSettings &store)
{
    ToolSettings settings;
    settings.port = text(store, portKey);
    settings.shortPreset = text(store, presetKey) == shortPresetName;
    const std::optional<int> x = coordinate(store, xKey);
    const std::optional<int> y = coordinate(store, yKey);
    if (x && y)
        settings.position = QPoint(*x, *y);
    settings.rulesFolder = usableFolder(text(store, rulesKey));
    settings.firmwareFolder = usableFolder(text(store, firmwareKey));
    return settings;
}

bool ToolSettings::write(QSettings &store) const
{
    store.clear();
    if (!port.isEmpty())
        store.setValue(portKey, port);
    store.setValue(presetKey, shortPreset ? shortPresetName : tallPresetName);
    if (position) {
        store.setValue(xKey, QString::number(position->x()));
        store.setValue(yKey, QString::number(position->y()));
    }
    if (!rulesFolder.isEmpty())
        store.setValue(rulesKey, rulesFolder);
    if (!firmwareFolder.isEmpty())
        store.setValue(firmwareKey, firmwareFolder);
    store.sync();
    return store.status() == QSettings::NoError;
}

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
    const QRect titleBar(*position, QSize(size.width(), gripHeight));
    for (const QRect &screen : screens) {
        const QRect shown = screen.intersected(titleBar);
        if (shown.width() >= qMin(gripWidth, size.width()) && shown.height() >= gripHeight)
            return position;
    }
    return std::nullopt;
}

QString usableFolder(const QString &folder)
{
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QString();
}
