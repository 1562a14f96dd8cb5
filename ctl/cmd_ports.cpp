// kl9ctl ports: the port list of the window, with what the system knows of
// each device, and a link whose target is gone (a simulator that ended
// without removing it) marked so.
//
//   /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0  ttyUSB0  FT232R USB UART, FTDI, A50285BI
//   kl9-sim
//   kl9-old  gone: /dev/pts/7 no longer exists
#include "ctl/command.h"
#include "protocol/orderedjson.h"
#include "protocol/portlist.h"
#include "protocol/standardoutput.h"

#include <QFileInfo>

namespace Ctl {

namespace {

const QString jsonOption = QStringLiteral("json");

// The target of a virtual port's link when it no longer exists; empty otherwise.
QString goneTarget(const PortList::Port &port)
{
    if (!port.device.isEmpty())
        return QString();
    const QFileInfo link(PortList::portLocation(port.name));
    return link.isSymLink() && !link.exists() ? link.symLinkTarget() : QString();
}

QByteArray portJson(const PortList::Port &port)
{
    QByteArrayList facts;
    for (const QString &fact : port.facts)
        facts += OrderedJson::value(fact);
    return OrderedJson::line({
        {QStringLiteral("name"), OrderedJson::value(port.name)},
        {QStringLiteral("device"), port.device.isEmpty() ? QByteArray("null") : OrderedJson::value(port.device)},
        {QStringLiteral("facts"), OrderedJson::lineArray(facts)},
        {QStringLiteral("gone"), OrderedJson::value(!goneTarget(port).isEmpty())},
    });
}

} // namespace

Outcome listPorts(bool json)
{
    const QList<PortList::Port> ports = PortList::availablePorts();
    if (json) {
        QByteArrayList items;
        for (const PortList::Port &port : ports)
            items += portJson(port);
        StandardOutput::write(OrderedJson::array(items, 0) + '\n');
        return {};
    }
    for (const PortList::Port &port : ports) {
        const QString gone = goneTarget(port);
        StandardOutput::write(port.listing()
                              + (gone.isEmpty() ? QString() : QStringLiteral("  gone: %1 no longer exists").arg(gone))
                              + QLatin1Char('\n'));
    }
    return {};
}

Command portsCommand()
{
    return {QStringLiteral("ports"), QString(),
            QStringLiteral("List the serial ports, as the window does; a link whose target is gone is marked so."),
            {QCommandLineOption(jsonOption, QStringLiteral("Print a JSON array, each port with name, device (null "
                                                           "for a link), facts and gone, in this order."))},
            false, [](const Invocation &call) { return listPorts(call.options.isSet(jsonOption)); }};
}

} // namespace Ctl
