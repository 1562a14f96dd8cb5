// The rules download end to end: the main window connects to the simulator
// over a pseudo-terminal, the router's configuration lands in the model and
// on the board, and the window says so.
#include "faultrelay.h"
#include "gui/board/board.h"
#include "gui/board/edithistory.h"
#include "gui/mainwindow.h"
#include "gui/routersession.h"
#include "modalboxes.h"
#include "model/configreceiver.h"
#include "protocol/nmeaserialport.h"
#include "sim/simrouter.h"
#include "windowdriver.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

Q_DECLARE_METATYPE(FaultRelay::Fault)

class tst_Download : public QObject
{
    Q_OBJECT

private slots:
    void downloadFillsModelAndBoard();
    void holedDownload_data();
    void holedDownload();
};

void tst_Download::downloadFillsModelAndBoard()
{
    SimRouter::Options options;
    options.speed = 9600;
    options.routerPort = 3;
    SimRouter sim(options);
    QVERIFY(sim.start());
    QVERIFY(sim.configuration() != RouterConfig::startup());

    MainWindow window(nullptr, 1.0);
    window.show();
    ModalBoxes boxes;
    pressConnectTo(&window, sim);

    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), 1, 8000);
    QCOMPARE(boxes.seen[0].title, QString("KL-9 Router"));
    QCOMPARE(boxes.seen[0].text, QString("Connected to the KL-9 router.\nThe rules download is complete."));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
    QVERIFY(window.session()->isConnected());
    QCOMPARE(window.board()->config(), sim.configuration());

    // The board shows it: names, speeds, the first channel of output port 0.
    const RouterConfig &config = sim.configuration();
    for (int k = 0; k < 12; ++k) {
        const QString name = config.outputs[k].name;
        const QString text = window.findChild<QPushButton *>(QString("pushButton_output_port_%1").arg(k))->text();
        QCOMPARE(text, name.isEmpty() ? QString(k < 10 ? "PORT   %1" : "PORT  %1").arg(k)
                                      : QString("%1. %2").arg(k).arg(name));
        QCOMPARE(window.findChild<QComboBox *>(QString("comboBox_output_port_%1").arg(k))->currentText(),
                 QString::number(config.outputs[k].speed));
    }
    const ChannelRule &first = config.outputs[0].rules[0];
    if (!first.isEmpty())
        QCOMPARE(window.board()->inputPlacement(first.mainInput), uchar(0x10));

    // The version was not known, so it was asked for once, and it is shown.
    QTRY_COMPARE(window.findChild<QLabel *>("label_firmware_version")->text(), QString("fw: v.4.1"));
    QCOMPARE(sim.receivedLines().count("$KRVER\r\n"), 1);
    QCOMPARE(window.findChild<QLabel *>("label_firmware_mode")->text(), QString("mode: NORM"));
    QCOMPARE(window.findChild<QLabel *>("label_kr40_port")->text(), QString("Port:3"));

    // A second download in the same connection does not ask again; the
    // speeds the first one moved on the board go out after it.
    waitUntilQuiet(sim);
    sim.clearReceived();
    window.session()->link()->sendCommand("$KRRLD\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), 2, 5000);
    QTest::qWait(100);
    QCOMPARE(sim.receivedLines(), QStringList{"$KRRLD\r\n"});
    QCOMPARE(window.board()->config(), sim.configuration());
}

void tst_Download::holedDownload_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<FaultRelay::Fault>("fault");
    QTest::addColumn<int>("times"); // 0: every time
    QTest::addColumn<QString>("missing"); // empty: whole at the second download

    QTest::newRow("a rules line spoiled once") << "^\\$KRRUL,0," << FaultRelay::Fault::Corrupt << 1 << QString();
    QTest::newRow("the end and a speed lost once")
        << "^\\$KRWBL|^\\$KRSPD,9," << FaultRelay::Fault::Drop << 2 << QString();
    QTest::newRow("a rules line spoiled every time")
        << "^\\$KRRUL,0," << FaultRelay::Fault::Corrupt << 0 << "$KRRUL (output port 0)";
    QTest::newRow("input port names lost every time")
        << "^\\$KRPNM,I,0," << FaultRelay::Fault::Drop << 0 << "$KRPNM (input ports 0-5)";
}

// A download with a hole is asked for again; one that stays incomplete
// leaves the board as it was and the router to its stored rules, and says
// what is missing: it is never shown, stored or saved as the router's.
void tst_Download::holedDownload()
{
    QFETCH(QString, pattern);
    QFETCH(FaultRelay::Fault, fault);
    QFETCH(int, times);
    QFETCH(QString, missing);
    SimRouter::Options options;
    options.speed = 4800;
    SimRouter sim(options);
    QVERIFY(sim.start());
    FaultRelay relay(sim.devicePath());
    QString error;
    QVERIFY2(relay.start(&error), qPrintable(error));
    relay.inject(FaultRelay::Way::ToTool, pattern, fault, 1, times);

    MainWindow window(nullptr, 1.0);
    window.show();
    applyPortName(window.board()->config(), false, 2, "BEFORE");
    applyRule(window.board()->config(), 0, 0, 0xF7, 0x00);
    window.board()->refresh();
    const RouterConfig before = window.board()->config();
    // As if loaded from a rules file: nothing to keep at Connect.
    window.history()->setSavedRules(before);
    ModalBoxes boxes;
    pressConnectTo(&window, relay.linkName());

    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), 1, 15000);
    auto *save = window.findChild<QPushButton *>("pushButton_SaveEEPROM");
    if (missing.isEmpty()) {
        QCOMPARE(boxes.seen[0].text, QString("Connected to the KL-9 router.\nThe rules download is complete."));
        QCOMPARE(sim.receivedLines().count("$KRRLD\r\n"), 2);
        QVERIFY(window.session()->isConnected());
        QCOMPARE(window.board()->config(), sim.configuration());
        QVERIFY(save->isEnabled());
        return;
    }
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen[0].text, QString("The rules download from the router is incomplete"));
    QVERIFY2(boxes.seen[0].informativeText.startsWith(
                 QString("After 3 downloads the router's rules still miss %1. ").arg(missing)),
             qPrintable(boxes.seen[0].informativeText));
    QCOMPARE(sim.receivedLines().count("$KRRLD\r\n"), 3);
    QTRY_VERIFY(sim.receivedLines().contains("$KRDCN\r\n"));
    QVERIFY(!window.session()->isConnected());
    QCOMPARE(window.board()->config(), before);
    QCOMPARE(window.findChild<QComboBox *>("comboBox_output_port_0")->currentText(),
             QString::number(before.outputs[0].speed));
    QVERIFY(!save->isEnabled());
}

QTEST_MAIN(tst_Download)
#include "tst_download.moc"
