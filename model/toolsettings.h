// What the tool keeps between runs, and the checks that make a kept value
// harmless: one that is missing, of a foreign type or no longer valid reads
// as its default, so no setting can keep the tool from starting.
//
//   [port]     name=/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0
//              network=rfc2217://ship-gw.local:4001 tcp://192.168.1.20:4002
//   [window]   preset=short   x=120   y=80   height=802
//   [folders]  rules=/home/me/ships   firmware=/home/me/firmware
//   [share]    tcp=true   address=127.0.0.1   port=10110   udp=false   udpHost=192.168.1.255   udpPort=10110
#pragma once

#include "model/trafficserver.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QSettings;

struct ToolSettings {
    // How many network ports the list keeps.
    static constexpr int NetworkPortsKept = 8;

    QString port;                   // as the port list names it; empty: none
    QStringList networkPorts;       // used before, the latest first; valid addresses only
    bool shortPreset = false;       // the status area collapsed
    std::optional<QPoint> position; // of the window's frame
    std::optional<int> height;      // of the window with the monitor expanded
    QString rulesFolder;            // where the last rules file was chosen
    QString firmwareFolder;         // where the last firmware file was chosen
    ShareTarget share = ShareTarget::firstChoice(); // the Share Traffic dialog's last choices

    bool operator==(const ToolSettings &other) const;

    static ToolSettings read(QSettings &store);
    // False when the store could not be written (a folder without write
    // access, a full disk); the tool goes on without keeping them.
    bool write(QSettings &store) const;
    // Into the file at path through saveFile(), whole or not at all; the
    // failure's message in *error.
    bool save(const QString &path, QString *error) const;
};

// The tool's store: $XDG_CONFIG_HOME/kl9-config/kl9-config.conf, by default
// ~/.config/kl9-config/kl9-config.conf.
QString toolSettingsPath();
// None, with the message in *refusal, when that file is there and is not a
// regular file (a named pipe would hold the start for ever): the tool then
// starts with the defaults and keeps nothing.
std::unique_ptr<QSettings> openToolSettings(QString *refusal = nullptr);

// The position when a window of that size placed there shows a good part of
// its title bar on one of the screens (their available areas); otherwise
// none, and the window is placed as without a setting.
std::optional<QPoint> positionOnScreens(const std::optional<QPoint> &position, const QSize &size,
                                        const QList<QRect> &screens);

// The valid network addresses of names, each once, at most NetworkPortsKept.
QStringList keptNetworkPorts(const QStringList &names);

// The folder while it still is one; empty otherwise.
QString usableFolder(const QString &folder);
