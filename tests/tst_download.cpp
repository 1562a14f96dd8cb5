// The rules download end to end: the main window connects to the simulator
// over a pseudo-terminal, the router's configuration lands in the model and
// on the board, and the window says so.
#include "mainwindow.h"
#include "modalboxes.h"
#include "nmeaserialport.h"
#include "simrouter.h"
#include "windowdriver.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

class tst_Download : public QObject
{
    Q_OBJECT

private slots:
    void downloadFillsModelAndBoard();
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
    QCOMPARE(boxes.seen[0].text, QString("NMEA Router KL-9 connected\n   Download rules complete"));
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Information);
    QVERIFY(window.isConnected());
    QCOMPARE(window.configuration(), sim.configuration());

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
        QCOMPARE(window.inputPlacement(first.mainInput), uchar(0x10));

    // The version was not known, so it was asked for once, and it is shown.
    QTRY_COMPARE(window.findChild<QLabel *>("label_firmware_version")->text(), QString("fw: v.4.1"));
    QCOMPARE(sim.receivedLines().count("$KRVER\r\n"), 1);
    QCOMPARE(window.findChild<QLabel *>("label_firmware_mode")->text(), QString("mode: NORM"));
    QCOMPARE(window.findChild<QLabel *>("label_kr40_port")->text(), QString("Port:3"));

    // A second download in the same connection does not ask again.
    sim.clearReceived();
    window.linkEngine()->sendCommand("$KRRLD\r\n");
    QTRY_COMPARE_WITH_TIMEOUT(boxes.seen.size(), 2, 5000);
    QTest::qWait(100);
    QCOMPARE(sim.receivedLines(), QStringList{"$KRRLD\r\n"});
    QCOMPARE(window.configuration(), sim.configuration());
}

QTEST_MAIN(tst_Download)
#include "tst_download.moc"
