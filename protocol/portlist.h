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
//
// A USB adapter with a link in /dev/serial/by-id is listed by that link's
// path, which stays the same when the adapter comes back as another ttyUSB
// after a replug, and shown with its device name and what the system knows
// of it:
//
//   /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0
//        shown as "ttyUSB0  FT232R USB UART, FTDI, A50285BI"
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace PortList {

// $XDG_RUNTIME_DIR/kl9-ports when XDG_RUNTIME_DIR is set, else /tmp/kl9-ports-<uid>.
QString virtualPortsDir();

// The folder of the stable names of USB serial adapters: /dev/serial/by-id.
QString serialByIdDir();

// A serial device as the system enumerates it; the facts may be empty.
struct Device {
    QString name; // ttyUSB0
    QString description;
    QString manufacturer;
    QString serialNumber;
};

QList<Device> devices();
// Names of the serial devices the system enumerates.
QStringList deviceNames();

// One entry of the port list.
struct Port {
    QString name;    // what is opened and remembered
    QString device;  // the enumerated device behind it; empty for a virtual port
    QStringList facts; // description, maker, serial number: those known

    // What the window shows: the device name and the facts, or the name.
    QString label() const;
    // A line of kl9ctl ports: the name, then what the label adds to it.
    QString listing() const;
};

// The port list, sorted by name.
QList<Port> availablePorts(const QList<Device> &devices = PortList::devices(),
                           const QString &byIdDir = serialByIdDir());

// The names of availablePorts(), in its order.
QStringList availablePortNames();

// The path to open for a name from the list: the link for a virtual port,
// otherwise the name itself (QSerialPort maps ttyUSB0 to /dev/ttyUSB0).
QString portLocation(const QString &name, const QStringList &devices = deviceNames());

// The device file behind a name, links followed (kl9-sim -> /dev/pts/5,
// ttyUSB0 -> /dev/ttyUSB0): what the port is locked and opened by, so that
// two names of one device are one port. A path that leads nowhere stays as
// it is, for the open to say so.
QString devicePath(const QString &name, const QStringList &devices = deviceNames());

// Group that owns the device behind a name, for the permission hint; empty
// when it cannot be told.
QString deviceGroup(const QString &name);

// What to do when the open of a name was refused: join the group that owns
// the device (dialout when it cannot be told).
QString permissionHint(const QString &name);

} // namespace PortList
