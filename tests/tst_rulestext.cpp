// The rules as text for people, and the differences of two models in the
// same terms.
#include "model/rulestext.h"

#include <QtTest>

#include <functional>

using ConfigEdit = std::function<void(RouterConfig &)>;
Q_DECLARE_METATYPE(ConfigEdit)

namespace {

// Output 3 carries a full channel and a channel that only keeps a black
// list over an entry not in use; the default table.
RouterConfig shipConfig()
{
    RouterConfig config;
    config.inputs[2].name = QStringLiteral("GPS");
    config.inputs[7].name = QStringLiteral("GY\"RO");
    OutputPort &vdr = config.outputs[3];
    vdr.name = QStringLiteral("VDR");
    vdr.speed = 38400;
    ChannelRule &gps = vdr.rules[5];
    gps.mainInput = 2;
    gps.reserveInput = 7;
    gps.filterEnabled = true;
    gps.filterMask = 0x3;
    gps.checksumCheck = true;
    gps.headerEnabled = true;
    gps.header = QStringLiteral("GP");
    gps.smartFunction = 1;
    vdr.rules[6].blackList = true;
    vdr.rules[6].filterMask = 1u << 20;
    return config;
}

} // namespace

class tst_RulesText : public QObject
{
    Q_OBJECT

private slots:
    void text();
    void diff_data();
    void diff();
    void brief();
};

void tst_RulesText::text()
{
    const QString expected = QStringLiteral(R"(output 0: name ""
output 0: speed 4800
output 1: name ""
output 1: speed 4800
output 2: name ""
output 2: speed 4800
output 3: name "VDR"
output 3: speed 38400
output 3 channel 5: main input 2 "GPS"
output 3 channel 5: reserve input 7 "GY\"RO"
output 3 channel 5: filter white RMC,GGA
output 3 channel 5: checksum check on
output 3 channel 5: header GP
output 3 channel 5: smart function GPS
output 3 channel 6: main input none
output 3 channel 6: reserve input none
output 3 channel 6: filter off (kept black #20)
output 3 channel 6: checksum check off
output 3 channel 6: header off
output 3 channel 6: smart function OFF
output 4: name ""
output 4: speed 4800
output 5: name ""
output 5: speed 4800
output 6: name ""
output 6: speed 4800
output 7: name ""
output 7: speed 4800
output 8: name ""
output 8: speed 4800
output 9: name ""
output 9: speed 4800
output 10: name ""
output 10: speed 4800
output 11: name ""
output 11: speed 4800
input 0: name ""
input 1: name ""
input 2: name "GPS"
input 3: name ""
input 4: name ""
input 5: name ""
input 6: name ""
input 7: name "GY\"RO"
input 8: name ""
input 9: name ""
input 10: name ""
input 11: name ""
table 0: RMC
table 1: GGA
table 2: GLL
table 3: ZDA
table 4: VTG
table 5: HDT
table 6: HDM
table 7: HDG
table 8: TTM
table 9: VDO
table 10: VDM
table 11: DBT
)");
    QCOMPARE(rulesText(shipConfig()), expected);
}

void tst_RulesText::brief()
{
    QCOMPARE(rulesBrief(shipConfig()),
             QStringLiteral("output 3 \"VDR\" channel 5: main input 2 \"GPS\", reserve input 7 \"GY\\\"RO\", filter white "
                            "RMC,GGA, checksum check on, header GP, smart function GPS\n"
                            "output 3 \"VDR\" channel 6: main input none, reserve input none, filter off (kept black "
                            "#20), checksum check off, header off, smart function OFF\n"));
}

void tst_RulesText::diff_data()
{
    QTest::addColumn<ConfigEdit>("edit");
    QTest::addColumn<QStringList>("expected");

    const auto gps = [](const std::function<void(ChannelRule &)> &change) {
        return ConfigEdit([change](RouterConfig &c) { change(c.outputs[3].rules[5]); });
    };
    const QString channel = QStringLiteral("output 3 channel 5: ");
    QTest::newRow("nothing changed") << ConfigEdit([](RouterConfig &) {}) << QStringList();
    QTest::newRow("output name") << ConfigEdit([](RouterConfig &c) { c.outputs[3].name = QStringLiteral("ECDIS"); })
                                 << QStringList{"output 3: name \"VDR\" -> \"ECDIS\""};
    QTest::newRow("speed") << ConfigEdit([](RouterConfig &c) { c.outputs[9].speed = 38400; })
                           << QStringList{"output 9: speed 4800 -> 38400"};
    QTest::newRow("main input") << gps([](ChannelRule &r) { r.mainInput = 11; })
                                << QStringList{channel + "main input 2 (GPS) -> 11"};
    QTest::newRow("reserve input removed") << gps([](ChannelRule &r) { r.reserveInput = Kl9::NoInput; })
                                           << QStringList{channel + "reserve input 7 (GY\"RO) -> none"};
    QTest::newRow("filter list") << gps([](ChannelRule &r) { r.filterMask = 0x801; })
                                 << QStringList{channel + "filter white RMC,GGA -> white RMC,DBT"};
    QTest::newRow("black list") << gps([](ChannelRule &r) { r.blackList = true; })
                                << QStringList{channel + "filter white RMC,GGA -> black RMC,GGA"};
    QTest::newRow("filter off keeps its list")
        << gps([](ChannelRule &r) { r.filterEnabled = false; })
        << QStringList{channel + "filter white RMC,GGA -> off (kept white RMC,GGA)"};
    QTest::newRow("checksum check") << gps([](ChannelRule &r) { r.checksumCheck = false; })
                                    << QStringList{channel + "checksum check on -> off"};
    QTest::newRow("header text") << gps([](ChannelRule &r) { r.header = QStringLiteral("II"); })
                                 << QStringList{channel + "header GP -> II"};
    QTest::newRow("header on without text reads off") << gps([](ChannelRule &r) { r.header.clear(); })
                                                      << QStringList{channel + "header GP -> off"};
    QTest::newRow("smart function") << gps([](ChannelRule &r) { r.smartFunction = 5; })
                                    << QStringList{channel + "smart function GPS -> AIS"};
    QTest::newRow("smart code 6 reads OFF")
        << ConfigEdit([](RouterConfig &c) { c.outputs[0].rules[0].smartFunction = 6; }) << QStringList();
    QTest::newRow("unused channel gets an input")
        << ConfigEdit([](RouterConfig &c) { c.outputs[0].rules[11].mainInput = 4; })
        << QStringList{"output 0 channel 11: main input none -> 4"};
    QTest::newRow("main input, named on each side")
        << ConfigEdit([](RouterConfig &c) {
               c.outputs[3].rules[5].mainInput = 7;
               c.inputs[7].name = QStringLiteral("GYRO");
           })
        << QStringList{channel + "main input 2 (GPS) -> 7 (GYRO)", "input 7: name \"GY\\\"RO\" -> \"GYRO\""};
    QTest::newRow("input rename shows once")
        << ConfigEdit([](RouterConfig &c) { c.inputs[2].name = QStringLiteral("GNSS"); })
        << QStringList{"input 2: name \"GPS\" -> \"GNSS\""};
    QTest::newRow("table entry added, in the filters too")
        << ConfigEdit([](RouterConfig &c) { c.table.setEntry(20, QStringLiteral("XDR")); })
        << QStringList{"output 3 channel 6: filter off (kept black #20) -> off (kept black XDR)",
                       "table 20: unused -> XDR"};
    QTest::newRow("table entry removed") << ConfigEdit([](RouterConfig &c) { c.table.setEntry(11, QString()); })
                                         << QStringList{"table 11: DBT -> unused"};
    QTest::newRow("two fields, in text order")
        << ConfigEdit([](RouterConfig &c) {
               c.inputs[0].name = QStringLiteral("AIS");
               c.outputs[11].speed = 115200;
           })
        << QStringList{"output 11: speed 4800 -> 115200", "input 0: name \"\" -> \"AIS\""};
}

void tst_RulesText::diff()
{
    QFETCH(ConfigEdit, edit);
    QFETCH(QStringList, expected);
    RouterConfig changed = shipConfig();
    edit(changed);
    QCOMPARE(rulesDiff(shipConfig(), changed), expected);
}

QTEST_GUILESS_MAIN(tst_RulesText)
#include "tst_rulestext.moc"
