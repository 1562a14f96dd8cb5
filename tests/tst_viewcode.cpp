// The view code of "$KRVVW,": what each byte names, whether the router has
// it, the monitor's caption and the one-word tag of logs; built from ports
// and read back.
#include "model/viewcode.h"

#include <QtTest>

class tst_ViewCode : public QObject
{
    Q_OBJECT

private slots:
    void bytes_data();
    void bytes();
    void builtFromPorts();
};

void tst_ViewCode::bytes_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("output");
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("input");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("tag");

    QTest::newRow("output 1, channel 2") << 0x12 << 1 << 2 << -1 << true << "OUTPUT PORT 1 - CHANNEL 2" << "output1-channel2";
    QTest::newRow("output 0, channel 0") << 0x00 << 0 << 0 << -1 << true << "OUTPUT PORT 0 - CHANNEL 0" << "output0-channel0";
    QTest::newRow("whole output 3") << 0x3F << 3 << -1 << -1 << true << "OUTPUT PORT 3" << "output3";
    QTest::newRow("input 5") << 0xF5 << -1 << -1 << 5 << true << "INPUT PORT 5" << "input5";
    QTest::newRow("input 11") << 0xFB << -1 << -1 << 11 << true << "INPUT PORT 11" << "input11";
    QTest::newRow("nothing") << 0xFF << -1 << -1 << -1 << true << "" << "";
    QTest::newRow("channel 12 is none") << 0x1C << 1 << 12 << -1 << false << "OUTPUT PORT 1 - CHANNEL 12" << "output1-channel12";
    QTest::newRow("output 12 is none") << 0xC5 << 12 << 5 << -1 << false << "OUTPUT PORT 12 - CHANNEL 5" << "output12-channel5";
    QTest::newRow("input 12 is none") << 0xFC << -1 << -1 << 12 << false << "INPUT PORT 12" << "input12";
}

void tst_ViewCode::bytes()
{
    QFETCH(int, byte);
    const ViewCode code = ViewCode::fromByte(uchar(byte));
    QCOMPARE(int(code.byte()), byte);
    QTEST(code.outputPortNumber(), "output");
    QTEST(code.channelNumber(), "channel");
    QTEST(code.inputPortNumber(), "input");
    QTEST(code.isValid(), "valid");
    QTEST(code.caption(), "caption");
    QTEST(code.tag(), "tag");
    QCOMPARE(code.isNothing(), byte == 0xFF);
}

void tst_ViewCode::builtFromPorts()
{
    QCOMPARE(ViewCode::channel(1, 2).byte(), uchar(0x12));
    QCOMPARE(ViewCode::outputPort(11).byte(), uchar(0xBF));
    QCOMPARE(ViewCode::inputPort(0).byte(), uchar(0xF0));
    QCOMPARE(ViewCode().byte(), ViewCode::nothing().byte());
    QVERIFY(ViewCode::outputPort(3).isOutputPort());
    QVERIFY(!ViewCode::outputPort(3).isChannel());
}

QTEST_GUILESS_MAIN(tst_ViewCode)
#include "tst_viewcode.moc"
