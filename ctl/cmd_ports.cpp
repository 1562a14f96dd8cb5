// kl9ctl ports: the port list of the window, with what the system knows of
// each device.
//
//   kl9-sim
//   ttyUSB0    FT232R USB UART, FTDI, A50285BI
#include "command.h"
#include "portlist.h"

#include <QSerialPortInfo>
#include <QTextStream>

#include <algorithm>

namespace Ctl {

Outcome listPorts()
{
    QStringList names = PortList::availablePortNames();
    std::sort(names.begin(), names.end());
    const auto devices = QSerialPortInfo::availablePorts();
    QTextStream out(stdout);
    for (const QString &name : qAsConst(names)) {
        QStringList facts;
        for (const QSerialPortInfo &info : devices) {
            if (info.portName() == name)
                facts = QStringList{info.description(), info.manufacturer(), info.serialNumber()};
        }
        facts.removeAll(QString());
        out << (facts.isEmpty() ? name : name.leftJustified(10) + QLatin1Char(' ') + facts.join(QLatin1String(", ")))
            << '\n';
    }
    return {};
}

Command portsCommand()
{
    return {QStringLiteral("ports"), QString(), QStringLiteral("List the serial ports, as the window does."), {}, false,
            [](const Invocation &) { return listPorts(); }};
}

} // namespace Ctl
