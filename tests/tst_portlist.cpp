// The port list over a real virtual-ports folder and a fake by-id folder of
// links, with the enumerated devices given, so that a link can be named like
// a device whatever this machine has.
//
//   devices ttyS0 ttyUSB0, links ttyS0 kl9-sim
//        -> ttyS0, ttyUSB0, <folder>/ttyS0, kl9-sim
#include "protocol/portlist.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QList<PortList::Device> devices{{QStringLiteral("ttyS0"), {}, {}, {}}, {QStringLiteral("ttyUSB0"), {}, {}, {}}};

// "@name" stands for the path of the link name in the virtual-ports folder.
QString expanded(const QString &name)
{
    if (!name.startsWith(QLatin1Char('@')))
        return name;
    return PortList::virtualPortsDir() + QLatin1Char('/') + name.mid(1);
}

QStringList names(const QList<PortList::Port> &ports)
{
    QStringList list;
    for (const PortList::Port &port : ports)
        list << port.name;
    return list;
}

} // namespace

class tst_PortList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void names_data();
    void names();
    void devicePath_data();
    void devicePath();
    void stableNames_data();
    void stableNames();
};

void tst_PortList::initTestCase()
{
    const QString dir = PortList::virtualPortsDir();
    QDir(dir).removeRecursively();
    QVERIFY(QDir().mkpath(dir));
    for (const char *link : {"ttyS0", "kl9-sim"})
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir + QLatin1Char('/') + QLatin1String(link)));
    QVERIFY(QFile::link(dir + QStringLiteral("/kl9-sim"), dir + QStringLiteral("/via-kl9-sim")));
    QVERIFY(QFile::link(QStringLiteral("/nonexistent/kl9-device"), dir + QStringLiteral("/gone")));
}

void tst_PortList::names_data()
{
    QTest::addColumn<QString>("name");     // as listed
    QTest::addColumn<QString>("location"); // what is opened for it

    QTest::newRow("device named like a link opens the device") << "ttyS0" << "ttyS0";
    QTest::newRow("link named like a device is listed by its path") << "@ttyS0" << "@ttyS0";
    QTest::newRow("link apart from the devices keeps its name") << "kl9-sim" << "@kl9-sim";
    QTest::newRow("device without a link opens by name") << "ttyUSB0" << "ttyUSB0";
}

void tst_PortList::names()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    const QStringList deviceNames{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
    QCOMPARE(::names(PortList::availablePorts(devices, QStringLiteral("/nonexistent"))).count(expanded(name)), 1);
    QCOMPARE(PortList::portLocation(expanded(name), deviceNames), expanded(location));
}

// What the port is locked and opened by: the device at the end of the links.
void tst_PortList::devicePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("device");

    QTest::newRow("link leads to its device") << "kl9-sim" << "/dev/null";
    QTest::newRow("link to a link leads to the device at the end") << "via-kl9-sim" << "/dev/null";
    QTest::newRow("link path named like a device leads to its device") << "@ttyS0" << "/dev/null";
    QTest::newRow("device named like a link is the device") << "ttyS0" << "/dev/ttyS0";
    QTest::newRow("device name without a file stays below /dev") << "ttyUSB0" << "/dev/ttyUSB0";
    QTest::newRow("device path is itself") << "/dev/null" << "/dev/null";
    QTest::newRow("dangling link stays the link, for the open to refuse") << "gone" << "@gone";
}

void tst_PortList::devicePath()
{
    QFETCH(QString, name);
    QFETCH(QString, device);
    const QStringList deviceNames{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};
    QCOMPARE(PortList::devicePath(expanded(name), deviceNames), expanded(device));
}

// A by-id folder of links as udev makes them ("../../ttyUSB1"), and a
// dangling one; "#" stands for the folder. The adapter that came back as
// ttyUSB1 keeps its by-id name, so its place in the list.
void tst_PortList::stableNames_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("listing");

    const QString ftdi = QStringLiteral("#/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    QTest::newRow("adapter with a link and every fact")
        << "ttyUSB1" << QStringList{"FT232R USB UART", "FTDI", "A50285BI"} << ftdi
        << "ttyUSB1  FT232R USB UART, FTDI, A50285BI" << ftdi + "  ttyUSB1  FT232R USB UART, FTDI, A50285BI";
    QTest::newRow("adapter with a link and no serial number")
        << "ttyACM0" << QStringList{"CDC serial", "Maker", ""} << "#/usb-Maker_CDC_serial-if00"
        << "ttyACM0  CDC serial, Maker" << "#/usb-Maker_CDC_serial-if00  ttyACM0  CDC serial, Maker";
    QTest::newRow("device without a link, with facts")
        << "ttyUSB7" << QStringList{"CP2102", "", ""} << "ttyUSB7" << "ttyUSB7  CP2102" << "ttyUSB7  CP2102";
    QTest::newRow("device without facts or link") << "ttyS4" << QStringList{"", "", ""} << "ttyS4" << "ttyS4"
                                                  << "ttyS4";
    QTest::newRow("dangling link names the device it was made for")
        << "ttyUSB9" << QStringList{"", "", ""} << "#/usb-Gone_Adapter-if00-port0" << "ttyUSB9"
        << "#/usb-Gone_Adapter-if00-port0  ttyUSB9";
}

void tst_PortList::stableNames()
{
    QFETCH(QString, device);
    QFETCH(QStringList, facts);
    QFETCH(QString, name);
    QFETCH(QString, label);
    QFETCH(QString, listing);
    QTemporaryDir byId;
    QVERIFY(byId.isValid());
    const QString dir = byId.path();
    QVERIFY(QFile::link("../../ttyUSB1", dir + "/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"));
    QVERIFY(QFile::link("../../ttyACM0", dir + "/usb-Maker_CDC_serial-if00"));
    QVERIFY(QFile::link("/dev/nonexistent/ttyUSB9", dir + "/usb-Gone_Adapter-if00-port0"));

    const QList<PortList::Device> found{{device, facts[0], facts[1], facts[2]}};
    const QList<PortList::Port> ports = PortList::availablePorts(found, dir);
    const auto it = std::find_if(ports.begin(), ports.end(), [&](const PortList::Port &p) { return p.device == device; });
    QVERIFY(it != ports.end());
    name.replace('#', dir);
    listing.replace('#', dir);
    QCOMPARE(it->name, name);
    QCOMPARE(it->label(), label);
    QCOMPARE(it->listing(), listing);
    QVERIFY(std::is_sorted(ports.begin(), ports.end(),
                           [](const PortList::Port &a, const PortList::Port &b) { return a.name < b.name; }));
}

QTEST_GUILESS_MAIN(tst_PortList)
#include "tst_portlist.moc"
