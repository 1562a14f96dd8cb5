// Which serial ports the tool offers, and where each one is opened.
//
// Two sources: the serial devices the system enumerates (ttyS0, ttyUSB0,
// ttyACM0 ...), listed by device name, and every symbolic link in the
// virtual-ports folder, listed by link name and opened through the link.
// Pseudo-terminals of the router simulator, socat or ser2net put their links
// there, so they appear after a rescan like a real port. A link named like
// an enumerated device is listed by its path instead, so that neither hides
// the other:
//
//   devices ttyS0, links ttyS0 kl9-sim
//        -> ttyS0, /run/user/1000/kl9-ports/ttyS0, kl9-sim
#pragma once

#include <QString>
#include <QStringList>

namespace PortList {

// $XDG_RUNTIME_DIR/kl9-ports when XDG_RUNTIME_DIR is set, else /tmp/kl9-ports-<uid>.
QString virtualPortsDir();

// Names of the serial devices the system enumerates.
QStringList deviceNames();

// Names to show in the port list, unsorted.
QStringList availablePortNames(const QStringList &devices = deviceNames());

// The path to open for a name from the list: the link for a virtual port,
// otherwise the name itself (QSerialPort maps ttyUSB0 to /dev/ttyUSB0).
QString portLocation(const QString &name, const QStringList &devices = deviceNames());

// Group that owns the device behind a name, for the permission hint; empty
// when it cannot be told.
QString deviceGroup(const QString &name);

// What to do when the open of a name was refused: join the group that owns
// the device (dialout when it cannot be told).
QString permissionHint(const QString &name);

} // namespace PortList
