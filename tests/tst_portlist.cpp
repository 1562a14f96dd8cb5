// The port list over a real virtual-ports folder, with the enumerated devices
// given, so that a link can be named like a device whatever this machine has.
//
//   devices ttyS0 ttyUSB0, links ttyS0 kl9-sim
//        -> ttyS0, ttyUSB0, <folder>/ttyS0, kl9-sim
#include "portlist.h"

#include <QDir>
#include <QFile>
#include <QtTest>

namespace {

const QStringList devices{QStringLiteral("ttyS0"), QStringLiteral("ttyUSB0")};

// "@name" stands for the path of the link name in the virtual-ports folder.
QString expanded(const QString &name)
{
    if (!name.startsWith(QLatin1Char('@')))
        return name;
    return PortList::virtualPortsDir() + QLatin1Char('/') + name.mid(1);
}

} // namespace

class TstPortList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void names_data();
    void names();
};

void TstPortList::initTestCase()
{
    const QString dir = PortList::virtualPortsDir();
    QDir(dir).removeRecursively();
    QVERIFY(QDir().mkpath(dir));
    for (const char *link : {"ttyS0", "kl9-sim"})
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), dir + QLatin1Char('/') + QLatin1String(link)));
}

void TstPortList::names_data()
{
    QTest::addColumn<QString>("name");     // as listed
    QTest::addColumn<QString>("location"); // what is opened for it

    QTest::newRow("device named like a link opens the device") << "ttyS0" << "ttyS0";
    QTest::newRow("link named like a device is listed by its path") << "@ttyS0" << "@ttyS0";
    QTest::newRow("link apart from the devices keeps its name") << "kl9-sim" << "@kl9-sim";
    QTest::newRow("device without a link opens by name") << "ttyUSB0" << "ttyUSB0";
}

void TstPortList::names()
{
    QFETCH(QString, name);
    QFETCH(QString, location);
    QCOMPARE(PortList::availablePortNames(devices).count(expanded(name)), 1);
    QCOMPARE(PortList::portLocation(expanded(name), devices), expanded(location));
}

QTEST_GUILESS_MAIN(TstPortList)
#include "tst_portlist.moc"
