// kl9ctl ports: the port list of the window, with what the system knows of
// each device.
//
//   /dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0  ttyUSB0  FT232R USB UART, FTDI, A50285BI
//   kl9-sim
#include "ctl/command.h"
#include "protocol/portlist.h"
#include "protocol/standardoutput.h"

namespace Ctl {

Outcome listPorts()
{
    for (const PortList::Port &port : PortList::availablePorts())
        StandardOutput::write(port.listing() + QLatin1Char('\n'));
    return {};
}

Command portsCommand()
{
    return {QStringLiteral("ports"), QString(), QStringLiteral("List the serial ports, as the window does."), {}, false,
            [](const Invocation &) { return listPorts(); }};
}

} // namespace Ctl
