// The main window's connection workflow against the router simulator over a
// pseudo-terminal: every outcome, its message, the widget states and the
// teardown.
#include "linktiming.h"
#include "gui/mainwindow.h"
#include "gui/routersession.h"
#include "gui/connectionbar.h"
#include "model/toolsettings.h"
#include "modalboxes.h"
#include "protocol/nmeaserialport.h"
#include "protocol/portlist.h"
#include "ser2netrig.h"
#include "sim/simrouter.h"
#include "windowdriver.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QInputDialog>
#include <QTcpServer>
#include <QLabel>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QSerialPortInfo>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

class tst_Connection : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rescan_data();
    void rescan();
    void noPortsDisablesConnect();
    void connectShowsProgressAndIdentity();
    void failures_data();
    void failures();
    void openErrorGivesReason();
    void refusedPortGivesReason_data();
    void refusedPortGivesReason();
    void disconnectCancelAndOk();
    void keepAliveTimeoutAndUnplug_data();
    void keepAliveTimeoutAndUnplug();
    void portGoneOffersRescan_data();
    void portGoneOffersRescan();
    void identityLabels();
    void addNetworkPort_data();
    void addNetworkPort();
    void networkPortConnectsAndGoes();
    void networkPortRefused();

private:
    template<typename W>
    W *child(const char *name) const { return namedChild<W>(m_window, QLatin1String(name)); }
    SimRouter *startSim(SimRouter::Options options);
    void pressConnect();
    void shortenLinkPeriods();
    bool waitConnected(int ms = 6000);
    bool waitIdle(int ms = 8000);
    void verifyIdle();
    void verifyConnected();

    MainWindow *m_window = nullptr;
    QList<SimRouter *> m_sims;
};

// What the router's status labels say while not connected: a text, or nothing.
static const struct {
    const char *name;
    const char *idle;
} statusLabels[] = {{"label_3", "KL-9 Router:"},       {"label_kr40_status", "Not connected"},
                    {"label_kr40_port", ""},           {"label_firmware_version", ""},
                    {"label_firmware_mode", ""},       {"label_kr40_errors", ""},
                    {"label_kr40_flash_page", ""}};

void tst_Connection::init()
{
    QDir(PortList::virtualPortsDir()).removeRecursively();
    m_window = new MainWindow;
    m_window->show();
}

void tst_Connection::cleanup()
{
    delete m_window;
    m_window = nullptr;
    qDeleteAll(m_sims);
    m_sims.clear();
    QDir(PortList::virtualPortsDir()).removeRecursively();
}

SimRouter *tst_Connection::startSim(SimRouter::Options options)
{
    auto *sim = new SimRouter(options);
    QString error;
    if (!sim->start(&error))
        qFatal("simulator did not start: %s", qPrintable(error));
    m_sims << sim;
    return sim;
}

void tst_Connection::pressConnect()
{
    child<QPushButton>("pushButton_connect")->click();
}

// The engine Connect has just opened runs on short periods from now on.
void tst_Connection::shortenLinkPeriods()
{
    NmeaSerialPort *link = m_window->session()->link();
    QVERIFY(link);
    link->setTiming(shortLinkTiming());
}

bool tst_Connection::waitConnected(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!m_window->session()->isConnected() && clock.elapsed() < ms)
        QTest::qWait(10);
    return m_window->session()->isConnected();
}

bool tst_Connection::waitIdle(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while ((m_window->session()->link() || m_window->session()->isConnected()) && clock.elapsed() < ms)
        QTest::qWait(10);
    return !m_window->session()->link() && !m_window->session()->isConnected();
}

void tst_Connection::verifyIdle()
{
    QVERIFY(!m_window->session()->isConnected());
    QVERIFY(!m_window->session()->link());
    QVERIFY(child<QComboBox>("comboBox_connect_port")->isEnabled());
    QVERIFY(child<QPushButton>("pushButton_rescan_ports")->isEnabled());
    QVERIFY(child<QPushButton>("pushButton_connect")->isEnabled());
    QCOMPARE(child<QPushButton>("pushButton_connect")->text(), QString("Connect"));
    QVERIFY(!child<QPushButton>("pushButton_SaveEEPROM")->isEnabled());
    for (const auto &label : statusLabels)
        QCOMPARE(child<QLabel>(label.name)->text(), QString(label.idle));
    QVERIFY(child<QLabel>("label_receive_port")->text().isEmpty());
    QCOMPARE(child<QListWidget>("listWidget")->count(), 0);
    QVERIFY(!child<QLabel>("label_lock")->isVisible());
    QVERIFY(!child<QLabel>("labelCrsErrorsCount")->isVisible());
    QVERIFY(!m_window->findChild<QProgressDialog *>());
}

void tst_Connection::verifyConnected()
{
    QVERIFY(m_window->session()->isConnected());
    QVERIFY(!child<QComboBox>("comboBox_connect_port")->isEnabled());
    QVERIFY(!child<QPushButton>("pushButton_rescan_ports")->isEnabled());
    QVERIFY(child<QPushButton>("pushButton_connect")->isEnabled());
    QCOMPARE(child<QPushButton>("pushButton_connect")->text(), QString("Disconnect"));
    QVERIFY(child<QPushButton>("pushButton_SaveEEPROM")->isEnabled());
    QCOMPARE(child<QLabel>("label_3")->text(), QString("KL-9 Router:"));
    QCOMPARE(child<QLabel>("label_kr40_status")->text(), QString("Connected"));
}

void tst_Connection::rescan_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QStringList>("linksAfter");
    QTest::newRow("selection kept") << QStringList{"b-port", "a-port", "c-port"} << "c-port"
                                    << QStringList{"c-port", "d-port"};
    QTest::newRow("selection gone") << QStringList{"b-port", "a-port"} << "b-port" << QStringList{"B-port", "A-port"};
    QTest::newRow("case-sensitive order") << QStringList{"port10", "port2", "Port3"} << "port2"
                                          << QStringList{"port10", "port2", "Port3"};
}

// The port list's last entry, which asks for a network port.
static const QString addEntry = QStringLiteral("Add Network Port...");

static void makeLinks(const QStringList &names)
{
    const QString dir = PortList::virtualPortsDir();
    QDir(dir).removeRecursively();
    QDir().mkpath(dir);
    for (const QString &name : names)
        QVERIFY(QFile::link("/dev/null", dir + '/' + name));
}

static QStringList comboItems(const QComboBox *combo)
{
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

void tst_Connection::rescan()
{
    QFETCH(QStringList, links);
    QFETCH(QString, selected);
    QFETCH(QStringList, linksAfter);
    auto *combo = child<QComboBox>("comboBox_connect_port");
    auto *rescan = child<QPushButton>("pushButton_rescan_ports");

    // The links and whatever serial ports this machine has, in plain
    // case-sensitive order.
    makeLinks(links);
    rescan->click();
    QStringList expected = PortList::availablePortNames();
    std::sort(expected.begin(), expected.end());
    QCOMPARE(comboItems(combo), expected + QStringList{addEntry});
    for (const QString &name : links)
        QVERIFY(expected.contains(name));
    QVERIFY(child<QPushButton>("pushButton_connect")->isEnabled());

    // The selection stays when it still exists, else the first name is taken.
    combo->setCurrentText(selected);
    QCOMPARE(combo->currentText(), selected);
    makeLinks(linksAfter);
    rescan->click();
    QStringList after = comboItems(combo);
    QCOMPARE(after.takeLast(), addEntry);
    QCOMPARE(combo->currentText(), after.contains(selected) ? selected : after.first());
    QVERIFY(std::is_sorted(after.begin(), after.end()));
}

void tst_Connection::noPortsDisablesConnect()
{
    if (!QSerialPortInfo::availablePorts().isEmpty())
        QSKIP("this machine has serial ports of its own");
    child<QPushButton>("pushButton_rescan_ports")->click();
    QCOMPARE(comboItems(child<QComboBox>("comboBox_connect_port")), QStringList{addEntry});
    QVERIFY(!child<QPushButton>("pushButton_connect")->isEnabled());
    makeLinks({"kl9-sim"});
    child<QPushButton>("pushButton_rescan_ports")->click();
    QVERIFY(child<QPushButton>("pushButton_connect")->isEnabled());
}

void tst_Connection::connectShowsProgressAndIdentity()
{
    SimRouter::Options options;
    options.speed = 19200;
    options.routerPort = 0;
    SimRouter *sim = startSim(options);
    ModalBoxes boxes;
    child<QPushButton>("pushButton_rescan_ports")->click();
    child<QComboBox>("comboBox_connect_port")->setCurrentText(sim->linkName());
    QCOMPARE(child<QComboBox>("comboBox_connect_port")->currentText(), sim->linkName());

    pressConnect();
    QVERIFY(!child<QPushButton>("pushButton_connect")->isEnabled());
    auto *progress = m_window->findChild<QProgressDialog *>();
    QVERIFY(progress);
    QCOMPARE(progress->labelText(), QString("Connecting to the KL-9...       "));
    QCOMPARE(progress->windowModality(), Qt::WindowModal);
    QCOMPARE(progress->maximum(), 100);
    QVERIFY(progress->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(progress->value() >= 15, 2000);

    QVERIFY(waitConnected());
    QCOMPARE(child<QLabel>("label_kr40_port")->text(), QString("Port:0"));
    QTRY_VERIFY(!m_window->findChild<QProgressDialog *>());
    QTRY_VERIFY(sim->receivedLines().contains("$KRRLD\r\n"));
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.lastText(), QString("Connected to the KL-9 router.\nThe rules download is complete."));
    // Storing waits for the router's whole rules.
    verifyConnected();
}

void tst_Connection::failures_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("routerPort");
    QTest::addColumn<bool>("wrongChecksums");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("informative");
    QTest::newRow("busy") << true << 4800 << 0 << false
                          << "The KL-9 router is busy: another program is connected to it."
                          << "End the other program's connection, then connect again.";
    QTest::newRow("no answer at any speed")
        << false << 1200 << 0 << false << "Connection timeout"
        << "No router answered at any line speed. Check the router's power, the cable and the selected port.";
    QTest::newRow("port number above 11")
        << false << 4800 << 12 << false << "Connection timeout"
        << "A device answered, but named a router port the tool does not know.";
    QTest::newRow("every answer with a wrong checksum")
        << false << 4800 << 0 << true << "Connection timeout"
        << "The router answered, but every answer failed its checksum. Check the line's wiring and speed.";
}

void tst_Connection::failures()
{
    QFETCH(bool, busy);
    QFETCH(int, speed);
    QFETCH(int, routerPort);
    QFETCH(bool, wrongChecksums);
    QFETCH(QString, message);
    QFETCH(QString, informative);
    SimRouter::Options options;
    options.speed = speed;
    options.routerPort = routerPort;
    SimRouter *sim = startSim(options);
    sim->setBusy(busy);
    sim->setWrongChecksums(wrongChecksums);
    ModalBoxes boxes;
    child<QPushButton>("pushButton_rescan_ports")->click();
    child<QComboBox>("comboBox_connect_port")->setCurrentText(sim->linkName());

    pressConnect();
    shortenLinkPeriods();
    QVERIFY(waitIdle());
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QString("COM Port"));
    QCOMPARE(boxes.seen[0].text, message);
    QCOMPARE(boxes.seen[0].informativeText, informative);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
    QTest::qWait(50);
    verifyIdle();

    // The window can try again at once.
    sim->setBusy(false);
    pressConnect();
    QVERIFY(m_window->session()->link());
}

void tst_Connection::openErrorGivesReason()
{
    makeLinks({"gone"});
    QFile::remove(PortList::virtualPortsDir() + "/gone");
    QVERIFY(QFile::link("/nonexistent/kl9-device", PortList::virtualPortsDir() + "/gone"));
    ModalBoxes boxes;
    child<QPushButton>("pushButton_rescan_ports")->click();
    child<QComboBox>("comboBox_connect_port")->setCurrentText("gone");
    QCOMPARE(child<QComboBox>("comboBox_connect_port")->currentText(), QString("gone"));

    pressConnect();
    QVERIFY(waitIdle());
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QString("COM Port"));
    QCOMPARE(boxes.seen[0].text, QString("Could not open the port gone"));
    QVERIFY(!boxes.seen[0].informativeText.isEmpty());
    QTest::qWait(50);
    verifyIdle();
}

// A port another program holds is said to be in use, by that program's
// process; only a device the user may not open asks for the group.
void tst_Connection::refusedPortGivesReason_data()
{
    QTest::addColumn<bool>("held");

    QTest::newRow("held by another program") << true;
    QTest::newRow("not the user's to open") << false;
}

void tst_Connection::refusedPortGivesReason()
{
    QFETCH(bool, held);
    if (!held && ::geteuid() == 0)
        QSKIP("root opens a device whatever its mode; the test command runs this as an ordinary user too");
    SimRouter::Options options;
    options.speed = 4800;
    SimRouter *sim = startSim(options);
    NmeaSerialPort holder;
    if (held) {
        holder.openPort(sim->devicePath());
        QTRY_VERIFY(holder.isEstablished());
    } else {
        QCOMPARE(::chmod(QFile::encodeName(sim->devicePath()).constData(), 0), 0);
    }
    ModalBoxes boxes;
    child<QPushButton>("pushButton_rescan_ports")->click();
    child<QComboBox>("comboBox_connect_port")->setCurrentText(sim->linkName());

    pressConnect();
    QVERIFY(waitIdle());
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QString("COM Port"));
    QCOMPARE(boxes.seen[0].text, QString("Could not open the port %1").arg(sim->linkName()));
    const QString reason =
        held ? QString("%1 is in use by another program (process %2); end that program or choose another port.")
                   .arg(sim->devicePath())
                   .arg(QCoreApplication::applicationPid())
             : QString::fromLocal8Bit(std::strerror(EACCES)) + "\n" + PortList::permissionHint(sim->linkName());
    QCOMPARE(boxes.seen[0].informativeText, reason);
    QTest::qWait(50);
    verifyIdle();
    QCOMPARE(holder.isEstablished(), held);
}

void tst_Connection::disconnectCancelAndOk()
{
    SimRouter::Options options;
    options.speed = 4800;
    SimRouter *sim = startSim(options);
    ModalBoxes boxes(QMessageBox::Cancel);
    child<QPushButton>("pushButton_rescan_ports")->click();
    child<QComboBox>("comboBox_connect_port")->setCurrentText(sim->linkName());
    verifyIdle();
    pressConnect();
    QVERIFY(waitConnected());
    QTRY_COMPARE(boxes.seen.size(), 1); // the download is complete

    // Only an edit the router has not stored makes the disconnect ask.
    auto *speed = child<QComboBox>("comboBox_output_port_9");
    speed->setCurrentText(speed->currentText() == "57600" ? "2400" : "57600");
    pressConnect();
    QCOMPARE(boxes.seen.size(), 2);
    QCOMPARE(boxes.seen[1].icon, QMessageBox::Question);
    QCOMPARE(boxes.seen[1].title, QString("KL-9 Router"));
    QCOMPARE(boxes.seen[1].text,
             QString("Disconnect from the KL-9 router? The router goes back to the rules stored in its memory."));
    QTest::qWait(100);
    verifyConnected();
    QVERIFY(!sim->receivedLines().contains("$KRDCN\r\n"));

    // Ok: nothing changes on screen until the line has been written.
    boxes.setAnswer(QMessageBox::Ok);
    pressConnect();
    QCOMPARE(boxes.seen.size(), 3);
    verifyConnected();
    QVERIFY(waitIdle(1000));
    sim->pump();
    QVERIFY(sim->receivedLines().contains("$KRDCN\r\n"));
    QTest::qWait(50);
    verifyIdle();
    QCOMPARE(boxes.seen.size(), 3);
    QVERIFY(!sim->isConnected());

    // And the router takes a new connection, the edit left behind.
    boxes.setAnswer(QMessageBox::Discard);
    pressConnect();
    QVERIFY(waitConnected());
}

void tst_Connection::keepAliveTimeoutAndUnplug_data()
{
    QTest::addColumn<bool>("unplug");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("informative");
    QTest::newRow("silent router") << false << "Connection timeout"
                                   << "The router stopped answering after it was connected. Check its power and the "
                                      "cable.";
    QTest::newRow("adapter pulled") << true << "The device on %1 went away (unplugged?)"
                                    << "The serial device disappeared. Was the adapter unplugged?\n"
                                       "Plug it in again, rescan the ports and connect.";
}

void tst_Connection::keepAliveTimeoutAndUnplug()
{
    QFETCH(bool, unplug);
    QFETCH(QString, message);
    QFETCH(QString, informative);
    SimRouter::Options options;
    options.speed = 4800;
    options.routerPort = 7;
    SimRouter *sim = startSim(options);
    sim->setSilentAfterConnect(!unplug);
    ModalBoxes boxes;
    child<QPushButton>("pushButton_rescan_ports")->click();
    child<QComboBox>("comboBox_connect_port")->setCurrentText(sim->linkName());
    pressConnect();
    shortenLinkPeriods();
    QVERIFY(waitConnected());
    QCOMPARE(child<QLabel>("label_kr40_port")->text(), QString("Port:7"));
    emit m_window->session()->link()->signalCommandCRSError();
    QVERIFY(child<QLabel>("labelCrsErrorsCount")->isVisible());

    if (unplug)
        sim->stop();
    QVERIFY(waitIdle(6000));
    QTRY_VERIFY(!boxes.seen.isEmpty());
    QCOMPARE(boxes.lastText(), message.arg(sim->linkName()));
    QCOMPARE(boxes.seen.last().informativeText, informative);
    QTest::qWait(50);
    verifyIdle();

    if (unplug) {
        // The adapter comes back: Connect works again.
        SimRouter *again = startSim(options);
        child<QPushButton>("pushButton_rescan_ports")->click();
        child<QComboBox>("comboBox_connect_port")->setCurrentText(again->linkName());
        pressConnect();
        QVERIFY(waitConnected());
    }
}

// The port list still offers a port whose device is gone; the box names the
// port, says why, and its Rescan button lists the ports there are now.
void tst_Connection::portGoneOffersRescan_data()
{
    QTest::addColumn<bool>("connectFirst");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("informative");
    QTest::newRow("gone before Connect")
        << false << "Could not open the port %1"
        << QString::fromLocal8Bit(std::strerror(ENOENT))
               + "\nThe port is no longer there (a device unplugged, or a simulator ended?). Rescan the ports, "
                 "then choose the router's port.";
    QTest::newRow("unplugged while connected")
        << true << "The device on %1 went away (unplugged?)"
        << "The serial device disappeared. Was the adapter unplugged?\nPlug it in again, rescan the ports and "
           "connect.";
}

void tst_Connection::portGoneOffersRescan()
{
    QFETCH(bool, connectFirst);
    QFETCH(QString, message);
    QFETCH(QString, informative);
    SimRouter::Options options;
    options.speed = 4800;
    SimRouter *sim = startSim(options);
    const QString port = sim->linkName();
    auto *ports = child<QComboBox>("comboBox_connect_port");
    child<QPushButton>("pushButton_rescan_ports")->click();
    ports->setCurrentText(port);
    ModalBoxes boxes;
    if (connectFirst) {
        pressConnect();
        QVERIFY(waitConnected());
        QTRY_COMPARE(boxes.seen.size(), 1); // the download is complete
    }
    boxes.setHolding(true);
    SeenBox seen{};
    bool offered = false;
    onNextDialog<QMessageBox>([&](QMessageBox *box) {
        seen = {box->icon(), box->windowTitle(), box->text(), box->informativeText()};
        const QList<QAbstractButton *> buttons = box->buttons();
        for (QAbstractButton *button : buttons) {
            if (button->text() == "Rescan Ports") {
                offered = true;
                button->click();
                return;
            }
        }
        box->accept();
    });
    sim->stop();
    QVERIFY(ports->findData(port) >= 0);
    if (!connectFirst)
        pressConnect();
    QTRY_VERIFY_WITH_TIMEOUT(!seen.text.isEmpty(), 6000);
    QCOMPARE(seen.title, QString("COM Port"));
    QCOMPARE(seen.text, message.arg(port));
    QCOMPARE(seen.informativeText, informative);
    QVERIFY(offered);
    QCOMPARE(ports->findData(port), -1);
    QVERIFY(waitIdle());
}

void tst_Connection::identityLabels()
{
    SimRouter::Options options;
    options.speed = 4800;
    SimRouter *sim = startSim(options);
    ModalBoxes boxes;
    child<QPushButton>("pushButton_rescan_ports")->click();
    child<QComboBox>("comboBox_connect_port")->setCurrentText(sim->linkName());
    pressConnect();
    // A version that arrives before the handshake is done is kept but not shown.
    NmeaSerialPort *link = m_window->session()->link();
    QVERIFY(link);
    QVERIFY(!m_window->session()->isConnected());
    emit link->signalKRVersion(4, 1);
    QVERIFY(child<QLabel>("label_firmware_version")->text().isEmpty());
    emit link->signalKRMode("NORM");
    QVERIFY(waitConnected());
    QCOMPARE(child<QLabel>("label_firmware_version")->text(), QString("fw: v.4.1"));
    QCOMPARE(child<QLabel>("label_firmware_mode")->text(), QString("mode: NORM"));

    emit link->signalKRVersion(10, 12);
    QCOMPARE(child<QLabel>("label_firmware_version")->text(), QString("fw: v.10.12"));
    emit link->signalKRErrorsCode(163, 5);
    QCOMPARE(child<QLabel>("label_kr40_errors")->text(), QString("s:00a3"));
    emit link->signalKRErrorsCode(0x1BEEF, 0);
    QCOMPARE(child<QLabel>("label_kr40_errors")->text(), QString("s:1beef"));

    // Every teardown forgets the version.
    sim->stop();
    QVERIFY(waitIdle(6000));
    SimRouter *again = startSim(options);
    child<QPushButton>("pushButton_rescan_ports")->click();
    child<QComboBox>("comboBox_connect_port")->setCurrentText(again->linkName());
    pressConnect();
    QVERIFY(waitConnected());
    QVERIFY(child<QLabel>("label_firmware_version")->text().isEmpty());
}

// The last entry asks for an address; a valid one joins the list, chosen
// and kept in the settings; a wrong one is refused with the reason, and the
// choice before stays.
void tst_Connection::addNetworkPort_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("listed"); // empty: refused
    QTest::addColumn<QString>("refusal");
    QTest::newRow("RFC 2217, spaces around") << " rfc2217://Ship-GW.local:4001 " << "rfc2217://Ship-GW.local:4001"
                                             << QString();
    QTest::newRow("raw, IPv6") << "tcp://[::1]:4002" << "tcp://[::1]:4002" << QString();
    QTest::newRow("port out of range") << "rfc2217://gw:70000" << QString()
                                       << "rfc2217://gw:70000: the port must be 1 to 65535.";
    QTest::newRow("port 0") << "tcp://gw:0" << QString() << "tcp://gw:0: the port must be 1 to 65535.";
    QTest::newRow("no port") << "tcp://gw" << QString() << "tcp://gw is no network address: give tcp://HOST:PORT.";
    QTest::newRow("no scheme") << "gw:4001" << QString()
                               << "gw:4001 is no network address: give rfc2217://HOST:PORT or tcp://HOST:PORT.";
}

void tst_Connection::addNetworkPort()
{
    QFETCH(QString, typed);
    QFETCH(QString, listed);
    QFETCH(QString, refusal);
    makeLinks({"kl9-sim"});
    child<QPushButton>("pushButton_rescan_ports")->click();
    auto *combo = child<QComboBox>("comboBox_connect_port");
    combo->setCurrentText("kl9-sim");
    ModalBoxes boxes;
    const bool refused = listed.isEmpty();
    onNextDialog<QInputDialog>([typed, refused](QInputDialog *dialog) {
        dialog->setTextValue(typed);
        dialog->accept();
        // A refused address is asked again: cancelled here.
        if (refused)
            onNextDialog<QInputDialog>([](QInputDialog *again) { again->reject(); });
    });
    combo->setCurrentIndex(combo->count() - 1);
    emit combo->activated(combo->count() - 1);
    if (refused) {
        QCOMPARE(boxes.lastText(), refusal);
        QCOMPARE(combo->currentText(), QString("kl9-sim"));
        QVERIFY(m_window->settings().networkPorts.isEmpty());
        return;
    }
    QVERIFY(boxes.seen.isEmpty());
    QCOMPARE(combo->currentText(), listed);
    QCOMPARE(combo->itemText(combo->count() - 1), addEntry);
    QCOMPARE(m_window->settings().networkPorts, QStringList{listed});
    QCOMPARE(m_window->settings().port, listed);
    QVERIFY(child<QPushButton>("pushButton_connect")->isEnabled());
}

// Through ser2net: connected as on a serial port; ser2net gone, the unplug
// message and the teardown.
void tst_Connection::networkPortConnectsAndGoes()
{
    SimRouter::Options options;
    options.speed = 9600;
    options.routerPort = 3;
    SimRouter *sim = startSim(options);
    Ser2NetRig server;
    QVERIFY(server.start(PortList::devicePath(sim->linkName())));
    ModalBoxes boxes;
    m_window->connectionBar()->setNetworkPorts({server.comPortName()});
    m_window->connectionBar()->choosePort(server.comPortName());
    pressConnect();
    QVERIFY(waitConnected());
    QCOMPARE(child<QLabel>("label_kr40_port")->text(), QString("Port:3"));
    QTRY_VERIFY(sim->receivedLines().contains("$KRRLD\r\n"));
    QTRY_COMPARE(boxes.seen.size(), 1);
    verifyConnected();

    server.stop();
    QVERIFY(waitIdle(6000));
    QTRY_COMPARE(boxes.seen.size(), 2);
    QCOMPARE(boxes.lastText(), QString("The device on %1 went away (unplugged?)").arg(server.comPortName()));
    QCOMPARE(boxes.seen.last().informativeText, QString("The serial device disappeared. Was the adapter unplugged?\n"
                                                        "Plug it in again, rescan the ports and connect."));
    QTest::qWait(50);
    verifyIdle();
}

void tst_Connection::networkPortRefused()
{
    quint16 port = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    }
    const QString name = QString("tcp://127.0.0.1:%1").arg(port);
    ModalBoxes boxes;
    m_window->connectionBar()->setNetworkPorts({name});
    m_window->connectionBar()->choosePort(name);
    pressConnect();
    QVERIFY(waitIdle());
    QTRY_COMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].text, QString("Could not open the port %1").arg(name));
    QCOMPARE(boxes.seen[0].informativeText,
             QString("127.0.0.1:%1 refused the connection. Check the address and that the device server runs.").arg(port));
    QTest::qWait(50);
    verifyIdle();
}

QTEST_MAIN(tst_Connection)
#include "tst_connection.moc"
