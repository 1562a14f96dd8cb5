// The sentences the tool sends, character for character, and the firmware
// packets cut from an image.
#include "model/builders.h"
#include "protocol/checksum.h"
#include "model/routerconfig.h"

#include <QtTest>

class tst_Builders : public QObject
{
    Q_OBJECT

private slots:
    void sentences_data();
    void sentences();
    void firmwarePackets_data();
    void firmwarePackets();
    void uploadOrder();
};

static QString repeated(const char *text, int times)
{
    return QString(QLatin1String(text)).repeated(times);
}

void tst_Builders::sentences_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<QString>("expected");
    const RouterConfig startup = RouterConfig::startup();

    QTest::newRow("RUL port 0 all empty W")
        << buildRulSentence(startup, 0, false) << "$KRRUL,0,W," + repeated("FF00", 12) + "*19\r\n";
    {
        RouterConfig c = startup;
        ChannelRule &rule = c.outputs[2].rules[0];
        rule.mainInput = 2;
        rule.filterEnabled = true;
        rule.blackList = true;
        rule.smartFunction = 1;
        QTest::newRow("RUL reserve none, main 2, black list filter, smart 1 is F216")
            << buildRulSentence(c, 2, true) << "$KRRUL,2,B,F216" + repeated("FF00", 11) + "*7D\r\n";
    }
    {
        RouterConfig c = startup;
        c.outputs[3].rules[0].setRuleByte(0x3A);
        c.outputs[3].rules[0].setFlagsByte(0x5B);
        QTest::newRow("RUL group 3A5B B")
            << buildRulSentence(c, 3, true) << "$KRRUL,3,B,3A5B" + repeated("FF00", 11) + "*0A\r\n";
    }
    {
        RouterConfig c = startup;
        c.outputs[5].rules[10].mainInput = 3;
        c.outputs[5].rules[10].reserveInput = 13;
        c.outputs[5].rules[11].smartFunction = 7;
        c.outputs[5].rules[11].checksumCheck = true;
        QTest::newRow("RUL input above 11 as none, smart 7 as OFF")
            << buildRulSentence(c, 5, false) << "$KRRUL,5,W," + repeated("FF00", 10) + "F300FF01*68\r\n";
    }
    QTest::newRow("RUL port 12 nothing") << buildRulSentence(startup, 12, false) << QString();
    QTest::newRow("RUL port -1 nothing") << buildRulSentence(startup, -1, false) << QString();

    QTest::newRow("FLT port 11 first 6 all 0 W")
        << buildFltSentence(startup, 11, 6, false) << "$KRFLT,11,W,6," + repeated("0", 48) + "*26\r\n";
    {
        RouterConfig c = startup;
        const quint32 masks[] = {0xABC, 0xFFFFFFFF, 0, 1, 0x80000000, 0x12340ABC};
        for (int k = 0; k < 6; ++k)
            c.outputs[0].rules[k].filterMask = masks[k];
        c.outputs[0].rules[6].filterMask = 0xFFFF;
        QTest::newRow("FLT masks zero-filled upper-case, channels 0-5 only")
            << buildFltSentence(c, 0, 0, true)
            << QString("$KRFLT,0,B,0,00000ABCFFFFFFFF00000000000000018000000012340ABC*08\r\n");
    }
    QTest::newRow("FLT first 3 nothing") << buildFltSentence(startup, 0, 3, false) << QString();
    QTest::newRow("FLT port 12 nothing") << buildFltSentence(startup, 12, 0, false) << QString();

    QTest::newRow("HDC port 0 no header W") << buildHdcSentence(startup, 0, false)
                                            << "$KRHDC,0,W," + repeated(",", 11) + "*31\r\n";
    {
        RouterConfig c = startup;
        c.outputs[0].rules[0].headerEnabled = true;
        c.outputs[0].rules[0].header = "GP";
        c.outputs[0].rules[1].header = "HE";
        c.outputs[0].rules[11].headerEnabled = true;
        c.outputs[0].rules[11].header = "II";
        QTest::newRow("HDC header only where enabled")
            << buildHdcSentence(c, 0, true) << "$KRHDC,0,B,GP" + repeated(",", 11) + "II*33\r\n";
    }
    {
        RouterConfig c = startup;
        c.outputs[1].rules[0].headerEnabled = true;
        c.outputs[1].rules[0].header = "g,";
        c.outputs[1].rules[1].headerEnabled = true;
        QTest::newRow("HDC malformed or empty header as empty field")
            << buildHdcSentence(c, 1, false) << "$KRHDC,1,W," + repeated(",", 11) + "*30\r\n";
    }
    QTest::newRow("HDC port 12 nothing") << buildHdcSentence(startup, 12, false) << QString();

    QTest::newRow("SPD port 4 38400") << buildSpdSentence(4, 38400) << QString("$KRSPD,4,38400*55\r\n");
    QTest::newRow("SPD port 3 4800") << buildSpdSentence(3, 4800) << QString("$KRSPD,3,4800*61\r\n");
    QTest::newRow("SPD port 11 115200") << buildSpdSentence(11, 115200) << QString("$KRSPD,11,115200*59\r\n");
    QTest::newRow("SPD 300 nothing") << buildSpdSentence(4, 300) << QString();
    QTest::newRow("SPD port 12 nothing") << buildSpdSentence(12, 4800) << QString();

    QTest::newRow("FLS from 0 defaults") << buildFlsSentence(startup.table, 0)
                                         << QString("$KRFLS,0,RMC,GGA,GLL,ZDA,VTG,HDT,HDM,HDG*4E\r\n");
    QTest::newRow("FLS from 8 defaults: 4 entries, 4 empty")
        << buildFlsSentence(startup.table, 8) << QString("$KRFLS,8,TTM,VDO,VDM,DBT,,,,*49\r\n");
    {
        SentenceTable t = startup.table;
        t.setEntry(31, "XDR");
        t.entries[30] = "MWV";
        QTest::newRow("FLS entry only where its bit is set")
            << buildFlsSentence(t, 24) << QString("$KRFLS,24,,,,,,,,XDR*24\r\n");
    }
    QTest::newRow("FLS from 4 nothing") << buildFlsSentence(startup.table, 4) << QString();
    QTest::newRow("FLS from 32 nothing") << buildFlsSentence(startup.table, 32) << QString();

    {
        RouterConfig c = startup;
        c.outputs[0].name = "GPS";
        c.outputs[1].name = "Gyro";
        c.inputs[2].name = "Log";
        QTest::newRow("PNM O 0 case kept, empty names empty fields")
            << buildPnmSentence(c, true, 0) << QString("$KRPNM,O,0,GPS,Gyro,,,,*52\r\n");
    }
    {
        RouterConfig c = startup;
        c.inputs[6].name = "Echo";
        c.inputs[11].name = "AIS";
        c.outputs[7].name = "Radar";
        QTest::newRow("PNM I 6") << buildPnmSentence(c, false, 6) << QString("$KRPNM,I,6,Echo,,,,,AIS*4F\r\n");
    }
    {
        RouterConfig c = startup;
        c.outputs[6].name = "A,B*C";
        c.outputs[7].name = "$!\r\n";
        QTest::newRow("PNM sentence characters dropped, six fields kept")
            << buildPnmSentence(c, true, 6) << QString("$KRPNM,O,6,ABC,,,,,*73\r\n");
    }
    QTest::newRow("PNM first 3 nothing") << buildPnmSentence(startup, true, 3) << QString();

    QTest::newRow("VVW output 1 channel 2") << buildVvwSentence(1, 2) << QString("$KRVVW,18\r\n");
    QTest::newRow("VVW whole output 3") << buildVvwSentence(3, 15) << QString("$KRVVW,63\r\n");
    QTest::newRow("VVW input 5") << buildVvwSentence(15, 5) << QString("$KRVVW,245\r\n");
    QTest::newRow("VVW nothing viewed") << buildVvwSentence(15, 15) << QString("$KRVVW,255\r\n");
    QTest::newRow("VVW output 0 channel 0") << buildVvwSentence(0, 0) << QString("$KRVVW,0\r\n");
    QTest::newRow("VVW half 16 nothing") << buildVvwSentence(16, 0) << QString();
}

void tst_Builders::sentences()
{
    QFETCH(QString, built);
    QFETCH(QString, expected);
    QCOMPARE(built, expected);
}

void tst_Builders::firmwarePackets_data()
{
    QTest::addColumn<QByteArray>("image");
    QTest::addColumn<bool>("noImage");
    QTest::addColumn<uint>("packet");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("body");

    QByteArray image70;
    for (int i = 0; i < 70; ++i)
        image70 += char(i);
    const QByteArray image64 = image70.left(64);
    const QString first = "000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F";
    const QString second = "202122232425262728292A2B2C2D2E2F303132333435363738393A3B3C3D3E3F";

    QTest::newRow("70 bytes, packet 1 full") << image70 << false << 1u << int(FwpBuilt) << "$KRFWP,1," + first;
    QTest::newRow("70 bytes, packet 2 full") << image70 << false << 2u << int(FwpBuilt) << "$KRFWP,2," + second;
    QTest::newRow("70 bytes, packet 3 six bytes")
        << image70 << false << 3u << int(FwpBuilt) << QString("$KRFWP,3,404142434445");
    QTest::newRow("70 bytes, packet 4 past the end") << image70 << false << 4u << int(FwpPastEnd) << QString();
    QTest::newRow("64 bytes, packet 2 full") << image64 << false << 2u << int(FwpBuilt) << "$KRFWP,2," + second;
    QTest::newRow("64 bytes, packet 3 past the end") << image64 << false << 3u << int(FwpPastEnd) << QString();
    QTest::newRow("packet 0 past the end") << image70 << false << 0u << int(FwpPastEnd) << QString();
    QTest::newRow("largest packet past the end") << image70 << false << 0xFFFFFFFFu << int(FwpPastEnd) << QString();
    QTest::newRow("empty image") << QByteArray() << false << 1u << int(FwpNoImage) << QString();
    QTest::newRow("no image") << QByteArray() << true << 1u << int(FwpNoImage) << QString();
}

void tst_Builders::firmwarePackets()
{
    QFETCH(QByteArray, image);
    QFETCH(bool, noImage);
    QFETCH(uint, packet);
    QFETCH(QString, body);
    QString out = QStringLiteral("$KRFWP,9,FF*00\r\n");
    QTEST(buildFwpSentence(noImage ? nullptr : &image, out, packet), "result");
    if (body.isEmpty()) {
        QVERIFY(out.isEmpty());
        return;
    }
    QCOMPARE(out.left(out.indexOf('*')), body);
    QVERIFY(out.endsWith("\r\n"));
    QVERIFY(checkCrs(out));
}


// The full upload: per output port its rules, masks 0-5 and 6-11, headers,
// the group's end and the speed; then the table and the names.
void tst_Builders::uploadOrder()
{
    RouterConfig config = RouterConfig::startup();
    config.outputs[4].rules[1].setRuleByte(0x23);
    config.outputs[4].name = QStringLiteral("AIS");
    config.outputs[9].speed = 38400;
    QStringList expected;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        expected << buildRulSentence(config, port, true) << buildFltSentence(config, port, 0, true)
                 << buildFltSentence(config, port, 6, true) << buildHdcSentence(config, port, true)
                 << QStringLiteral("$KRWBL\r\n") << buildSpdSentence(uchar(port), config.outputs[port].speed);
    }
    for (const uchar first : {0, 8, 16, 24})
        expected << buildFlsSentence(config.table, first);
    for (const bool output : {true, false}) {
        for (const uchar first : {0, 6})
            expected << buildPnmSentence(config, output, first);
    }
    const QStringList upload = buildUploadSentences(config);
    QCOMPARE(upload.size(), 80);
    QCOMPARE(upload, expected);
    QVERIFY(upload.first().startsWith("$KRRUL,0,B,"));
    QVERIFY(upload.last().startsWith("$KRPNM,I,6,"));
}

QTEST_GUILESS_MAIN(tst_Builders)
#include "tst_builders.moc"
