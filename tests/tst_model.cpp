// The configuration model: start-up values, the rule and flags bytes, and
// the receivers that put the rules download into it.
#include "model/configreceiver.h"
#include "model/routerconfig.h"

#include <QtTest>

#include <functional>

using Receiver = std::function<bool(RouterConfig &)>;
// Data columns carry their values through the meta-type system, so the function wrapper is
// declared to it before a row can hold a receiver call and QFETCH can hand it back.
Q_DECLARE_METATYPE(Receiver)

class tst_Model : public QObject
{
    Q_OBJECT

private slots:
    void startup();
    // Qt Test pairs a slot with its rows by name: the one ending in _data runs first and fills the
    // table, then the plain one runs once for each row. Rename both together.
    void ruleAndFlags_data();
    void ruleAndFlags();
    void receiverRanges_data();
    void receiverRanges();
    void refusedTextEmptiesTheField_data();
    void refusedTextEmptiesTheField();
    void headerLeavesFlag();
    void deletedEntriesLeaveFilters();
    void filterString_data();
    void filterString();
    void portSpeed_data();
    void portSpeed();
    void portName_data();
    void portName();
};

void tst_Model::startup()
{
    const RouterConfig config = RouterConfig::startup();
    for (const OutputPort &output : config.outputs) {
        QCOMPARE(output.speed, quint32(4800));
        QVERIFY(output.name.isEmpty());
        for (const ChannelRule &rule : output.rules) {
            // A freshly cleared rule is the yardstick, so start-up and clear() have to agree in
            // every field the comparison covers. Such a rule encodes as 0xFF, both nibbles 15 for
            // no input, with no flag bit set.
            ChannelRule cleared;
            cleared.clear();
            QCOMPARE(rule, cleared);
            QVERIFY(rule.isEmpty());
            QCOMPARE(rule.ruleByte(), uchar(0xFF));
            QCOMPARE(rule.flagsByte(), uchar(0x00));
        }
    }
    for (const InputPort &input : config.inputs)
        QVERIFY(input.name.isEmpty());
    // One bit for each entry in use: the twelve defaults below fill bits 0 to 11, which gives
    // 0xFFF.
    QCOMPARE(config.table.validMask, quint32(0xFFF));
    const QStringList defaults = {"RMC", "GGA", "GLL", "ZDA", "VTG", "HDT", "HDM", "HDG", "TTM", "VDO", "VDM", "DBT"};
    // Runs over the whole table and not just the defaults, so the entries from 12 on are held to
    // be empty.
    for (int i = 0; i < Kl9::TableSize; ++i)
        QCOMPARE(config.table.entries[i], i < defaults.size() ? defaults[i] : QString());
}

// In the rule byte the low nibble is the main input and the high nibble the reserve. In the flags
// byte bits 0 to 3 are checksum check, filter, black list and header, and bits 4 to 6 the smart
// function. So 0x3A gives main 10 and reserve 3, and 0x5B, binary 0101 1011, gives checksum check,
// filter and header on, black list off and smart function 5.
void tst_Model::ruleAndFlags_data()
{
    QTest::addColumn<uchar>("rules");
    QTest::addColumn<uchar>("flags");
    QTest::addColumn<uchar>("mainInput");
    QTest::addColumn<uchar>("reserveInput");
    QTest::addColumn<bool>("crs");
    QTest::addColumn<bool>("filter");
    QTest::addColumn<bool>("blackList");
    QTest::addColumn<bool>("hdr");
    QTest::addColumn<uchar>("smart");
    // The bytes as they go out again after the decode.
    QTest::addColumn<uchar>("ruleByte");
    QTest::addColumn<uchar>("flagsByte");

    QTest::newRow("0xFF/0x00 empty, options off")
        << uchar(0xFF) << uchar(0x00) << uchar(15) << uchar(15) << false << false << false << false << uchar(0)
        << uchar(0xFF) << uchar(0x00);
    QTest::newRow("0x3A/0x5B main 10, reserve 3, CRS, filter, HDR, AIS")
        << uchar(0x3A) << uchar(0x5B) << uchar(10) << uchar(3) << true << true << false << true << uchar(5)
        << uchar(0x3A) << uchar(0x5B);
    QTest::newRow("0xF2/0x16 main 2, filter, black list, GPS")
        << uchar(0xF2) << uchar(0x16) << uchar(2) << uchar(15) << false << true << true << false << uchar(1)
        << uchar(0xF2) << uchar(0x16);
    // The high nibble 12 lies past the last input, 11, so it is stored as 15 and the byte goes out
    // as 0xF2, not as the 0xC2 that came in.
    QTest::newRow("nibble 0xC is no input")
        << uchar(0xC2) << uchar(0x00) << uchar(2) << uchar(15) << false << false << false << false << uchar(0)
        << uchar(0xF2) << uchar(0x00);
    QTest::newRow("nibbles 0xE and 0xD are no input")
        << uchar(0xED) << uchar(0x00) << uchar(15) << uchar(15) << false << false << false << false << uchar(0)
        << uchar(0xFF) << uchar(0x00);
    // The two ends of the valid range: input 0 is a real input and must not be mistaken for an
    // empty nibble.
    QTest::newRow("input 11 and 0 kept")
        << uchar(0x0B) << uchar(0x00) << uchar(11) << uchar(0) << false << false << false << false << uchar(0)
        << uchar(0x0B) << uchar(0x00);
    // Codes 6 and 7 decode to 0, and what goes out is built from that: 0x61 keeps its checksum bit
    // and leaves as 0x01.
    QTest::newRow("smart code 6 is OFF")
        << uchar(0x01) << uchar(0x61) << uchar(1) << uchar(0) << true << false << false << false << uchar(0)
        << uchar(0x01) << uchar(0x01);
    QTest::newRow("smart code 7 is OFF")
        << uchar(0x01) << uchar(0x70) << uchar(1) << uchar(0) << false << false << false << false << uchar(0)
        << uchar(0x01) << uchar(0x00);
    // 0xC4 is 1100 0100: bit 2 is the black list, bits 4 to 6 make 4, and the top bit is lost on
    // the way out, leaving 0x44.
    QTest::newRow("bit 7 ignored")
        << uchar(0x01) << uchar(0xC4) << uchar(1) << uchar(0) << false << false << true << false << uchar(4)
        << uchar(0x01) << uchar(0x44);
}

void tst_Model::ruleAndFlags()
{
    QFETCH(uchar, rules);
    QFETCH(uchar, flags);
    RouterConfig config = RouterConfig::startup();
    // Port and channel differ, so a receiver that swapped them would write to another rule and the
    // checks below would fail.
    QVERIFY(applyRule(config, 7, 11, rules, flags));
    const ChannelRule &rule = config.outputs[7].rules[11];
    QTEST(rule.mainInput, "mainInput");
    QTEST(rule.reserveInput, "reserveInput");
    QTEST(rule.checksumCheck, "crs");
    QTEST(rule.filterEnabled, "filter");
    QTEST(rule.blackList, "blackList");
    QTEST(rule.headerEnabled, "hdr");
    QTEST(rule.smartFunction, "smart");
    // Both bytes are built again from the decoded fields, which is why the rows list them apart
    // from the bytes received.
    QTEST(rule.ruleByte(), "ruleByte");
    QTEST(rule.flagsByte(), "flagsByte");
}

// A row holds a whole call with its arguments bound, so one test body can drive receivers whose
// parameters differ. The rows sit on both sides of each limit: ports and channels end at 11, table
// entries at 31.
void tst_Model::receiverRanges_data()
{
    QTest::addColumn<Receiver>("receiver");
    QTest::addColumn<bool>("accepted");
    using C = RouterConfig;

    // Accepted rows must write something other than the start-up value, because the test expects
    // the configuration to change. A rule byte of 0xFF here would be accepted and still fail.
    QTest::newRow("rule port 11 channel 11") << Receiver([](C &c) { return applyRule(c, 11, 11, 0x01, 0); }) << true;
    QTest::newRow("rule port 12") << Receiver([](C &c) { return applyRule(c, 12, 0, 0x01, 0); }) << false;
    QTest::newRow("rule port 255") << Receiver([](C &c) { return applyRule(c, 255, 0, 0x01, 0); }) << false;
    QTest::newRow("rule channel 12") << Receiver([](C &c) { return applyRule(c, 0, 12, 0x01, 0); }) << false;
    // The channel is passed as a signed number, so the lower end needs its own check.
    QTest::newRow("rule channel -1") << Receiver([](C &c) { return applyRule(c, 0, -1, 0x01, 0); }) << false;
    QTest::newRow("mask port 11 channel 11") << Receiver([](C &c) { return applyFilterMask(c, 11, 11, 1); }) << true;
    QTest::newRow("mask port 12") << Receiver([](C &c) { return applyFilterMask(c, 12, 0, 1); }) << false;
    QTest::newRow("mask channel 12") << Receiver([](C &c) { return applyFilterMask(c, 0, 12, 1); }) << false;
    QTest::newRow("header port 11 channel 11") << Receiver([](C &c) { return applyHeader(c, 11, 11, "GP"); }) << true;
    QTest::newRow("header port 12") << Receiver([](C &c) { return applyHeader(c, 12, 0, "GP"); }) << false;
    QTest::newRow("header channel 12") << Receiver([](C &c) { return applyHeader(c, 0, 12, "GP"); }) << false;
    QTest::newRow("entry index 31") << Receiver([](C &c) { return applyFilterStr(c, 31, "XDR"); }) << true;
    QTest::newRow("entry index 32") << Receiver([](C &c) { return applyFilterStr(c, 32, "XDR"); }) << false;
    // Empty text is valid for an entry, so this refusal can only come from the index.
    QTest::newRow("entry index 255") << Receiver([](C &c) { return applyFilterStr(c, 255, ""); }) << false;
    QTest::newRow("output name port 11") << Receiver([](C &c) { return applyPortName(c, true, 11, "A"); }) << true;
    QTest::newRow("input name port 11") << Receiver([](C &c) { return applyPortName(c, false, 11, "A"); }) << true;
    QTest::newRow("output name port 12") << Receiver([](C &c) { return applyPortName(c, true, 12, "A"); }) << false;
    QTest::newRow("input name port 12") << Receiver([](C &c) { return applyPortName(c, false, 12, "A"); }) << false;
    QTest::newRow("speed port 11") << Receiver([](C &c) { return applyPortSpeed(c, 11, 9600); }) << true;
    QTest::newRow("speed port 12") << Receiver([](C &c) { return applyPortSpeed(c, 12, 9600); }) << false;
    // Port 2 is in range, so in this row and the next it is the speed that is refused.
    QTest::newRow("speed 300") << Receiver([](C &c) { return applyPortSpeed(c, 2, 300); }) << false;
    QTest::newRow("speed 0") << Receiver([](C &c) { return applyPortSpeed(c, 2, 0); }) << false;
}

void tst_Model::receiverRanges()
{
    QFETCH(Receiver, receiver);
    QFETCH(bool, accepted);
    RouterConfig config = RouterConfig::startup();
    QCOMPARE(receiver(config), accepted);
    // One comparison covers both outcomes: an accepted call has to leave a trace, and a refused
    // one must leave the configuration exactly as it started.
    QCOMPARE(config == RouterConfig::startup(), !accepted);
}

// Port 3, channel 5 and entry 20 are all in range, so these rows are refused for their text alone.
// The targets must match those the test fills beforehand.
void tst_Model::refusedTextEmptiesTheField_data()
{
    QTest::addColumn<Receiver>("receiver");
    QTest::addColumn<bool>("header"); // else the table entry
    using C = RouterConfig;

    QTest::newRow("header of three letters") << Receiver([](C &c) { return applyHeader(c, 3, 5, "GPS"); }) << true;
    QTest::newRow("header in lower case") << Receiver([](C &c) { return applyHeader(c, 3, 5, "gp"); }) << true;
    QTest::newRow("header with a star") << Receiver([](C &c) { return applyHeader(c, 3, 5, "G*"); }) << true;
    QTest::newRow("entry of two letters") << Receiver([](C &c) { return applyFilterStr(c, 20, "GG"); }) << false;
    QTest::newRow("entry in lower case") << Receiver([](C &c) { return applyFilterStr(c, 20, "gga"); }) << false;
}

// What an earlier router or file left there must not go to this router on
// the next upload as if it had been its own: the field is emptied.
void tst_Model::refusedTextEmptiesTheField()
{
    QFETCH(Receiver, receiver);
    QFETCH(bool, header);
    RouterConfig config = RouterConfig::startup();
    // A reference into config, so the lines below fill the configuration that the receiver will
    // work on.
    ChannelRule &rule = config.outputs[3].rules[5];
    rule.headerEnabled = true;
    rule.header = QStringLiteral("II");
    config.table.setEntry(20, QStringLiteral("XDR"));
    // Copied after both fields are filled. Each branch then empties one of them, and the
    // comparison also proves that the other one survived.
    RouterConfig expected = config;
    if (header) {
        // Refused header text switches the header off as well as emptying it.
        expected.outputs[3].rules[5].headerEnabled = false;
        expected.outputs[3].rules[5].header.clear();
    } else {
        expected.table.setEntry(20, QString());
    }

    // False does not mean untouched here: unlike a call out of range, refused text still changes
    // the configuration.
    QVERIFY(!receiver(config));
    QCOMPARE(config, expected);
}

// Valid header text leaves the on/off flag alone in both directions: "GP" does not switch it on,
// and an empty text, which is accepted, does not switch it off.
void tst_Model::headerLeavesFlag()
{
    RouterConfig config = RouterConfig::startup();
    QVERIFY(applyHeader(config, 4, 2, "GP"));
    QCOMPARE(config.outputs[4].rules[2].header, QString("GP"));
    QVERIFY(!config.outputs[4].rules[2].headerEnabled);

    // Flags 0x08 is bit 3 alone, the header flag. It is set first so that the empty header has
    // something to leave standing.
    QVERIFY(applyRule(config, 4, 3, 0xF1, 0x08));
    QVERIFY(applyHeader(config, 4, 3, ""));
    QVERIFY(config.outputs[4].rules[3].header.isEmpty());
    QVERIFY(config.outputs[4].rules[3].headerEnabled);
}

// Only filters that are on lose the bits, and the halves that changed are told.
void tst_Model::deletedEntriesLeaveFilters()
{
    RouterConfig config = RouterConfig::startup();
    // Writes the two fields directly, so each case starts from an exact mask without going through
    // the receivers.
    const auto filter = [&config](int port, int channel, bool on, quint32 mask) {
        ChannelRule &rule = config.outputs[port].rules[channel];
        rule.filterEnabled = on;
        rule.filterMask = mask;
    };
    filter(0, 1, true, 0x13);   // entries 0, 1 and 4
    filter(5, 9, true, 0x10);   // entry 4 alone
    filter(5, 2, false, 0x10);  // off: keeps it
    filter(7, 3, true, 0x100);  // another entry

    // Indexed by port, then by half: channel 1 falls in half 0 and channel 9 in half 1. Port 5
    // keeps half 0 false because its channel 2 has the filter off.
    MaskHalves expected{};
    expected[0][0] = true;
    expected[5][1] = true;
    // 0x12 names entries 1 and 4. Taken out of 0x13 they leave 0x1, and taken out of 0x10 they
    // leave an empty mask on a filter that stays on.
    QCOMPARE(config.clearFilterEntries(0x12), expected);
    QCOMPARE(config.outputs[0].rules[1].filterMask, 0x1u);
    QCOMPARE(config.outputs[5].rules[9].filterMask, 0x0u);
    QCOMPARE(config.outputs[5].rules[2].filterMask, 0x10u);
    QCOMPARE(config.outputs[7].rules[3].filterMask, 0x100u);
    // The same call again finds nothing left to remove, so no half is reported: the result tells
    // what changed, not which filters are on.
    QCOMPARE(config.clearFilterEntries(0x12), MaskHalves{});
}

void tst_Model::filterString_data()
{
    QTest::addColumn<uchar>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<quint32>("validMask");

    // Bit 3 goes out of 0xFFF, which leaves 0xFF7.
    QTest::newRow("empty clears the bit") << uchar(3) << QString() << quint32(0xFF7);
    QTest::newRow("empty on an unused entry") << uchar(12) << QString() << quint32(0xFFF);
    // Bit 0 was already set by the default, so only the text changes.
    QTest::newRow("a default replaced") << uchar(0) << QString("GNS") << quint32(0xFFF);
    // Bit 20 is 0x100000 and joins the twelve default bits.
    QTest::newRow("beyond the defaults sets the bit") << uchar(20) << QString("MWV") << quint32(0x100FFF);
    QTest::newRow("last entry") << uchar(31) << QString("XDR") << quint32(0x80000FFF);
}

void tst_Model::filterString()
{
    QFETCH(uchar, index);
    QFETCH(QString, text);
    RouterConfig config = RouterConfig::startup();
    QVERIFY(applyFilterStr(config, index, text));
    QTEST(config.table.validMask, "validMask");
    QCOMPARE(config.table.entries[index], text);
    // An entry counts as in use exactly when its text is not empty, so text and mask have to be
    // changed together.
    QCOMPARE(config.table.inUse(index), !text.isEmpty());
}

// A refused speed leaves the start-up 4800 in place and has no selector index, given as -1. 4801
// shows that a near miss is not rounded to a known speed.
void tst_Model::portSpeed_data()
{
    QTest::addColumn<uint>("baud");
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<int>("selectorIndex");

    QTest::newRow("300 ignored") << 300u << quint32(4800) << -1;
    QTest::newRow("4801 ignored") << 4801u << quint32(4800) << -1;
    QTest::newRow("2400 stored") << 2400u << quint32(2400) << 0;
    QTest::newRow("9600 stored") << 9600u << quint32(9600) << 2;
    QTest::newRow("115200 stored") << 115200u << quint32(115200) << 6;
}

void tst_Model::portSpeed()
{
    QFETCH(uint, baud);
    QFETCH(quint32, stored);
    RouterConfig config = RouterConfig::startup();
    // The expected answer comes from the row: the stored speed equals the requested one only where
    // the request was taken.
    QCOMPARE(applyPortSpeed(config, 2, baud), stored == baud);
    QCOMPARE(config.outputs[2].speed, stored);
    QTEST(Kl9::speedIndex(baud), "selectorIndex");
}

void tst_Model::portName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");

    QTest::newRow("case kept") << QString("Gyro 2") << QString("Gyro 2");
    QTest::newRow("sentence characters dropped") << QString("A,B*C$D!E\r\nF") << QString("ABCDEF");
    QTest::newRow("cut at eight") << QString("ABCDEFGHIJ") << QString("ABCDEFGH");
    // Characters are dropped before the cut at eight. Cutting first would keep ",,,,ABCD" and end
    // up with "ABCD".
    QTest::newRow("dropped characters do not count") << QString(",,,,ABCDEFGH,") << QString("ABCDEFGH");
    // The two escaped bytes after the S are one non-ASCII letter in UTF-8. It goes, as do the tab
    // and the control character at the end.
    QTest::newRow("control and non-ASCII dropped") << QString::fromUtf8("S\xc3\xbc\td\x01") << QString("Sd");
    QTest::newRow("empty") << QString() << QString();
}

void tst_Model::portName()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    RouterConfig config = RouterConfig::startup();
    // Names are trimmed to fit, not refused, so both calls succeed for every row, even the empty
    // one. The output and the input have different numbers, so a mix-up of the two lists would
    // show.
    QVERIFY(applyPortName(config, true, 5, name));
    QVERIFY(applyPortName(config, false, 6, name));
    QCOMPARE(config.outputs[5].name, stored);
    QCOMPARE(config.inputs[6].name, stored);
    // The helper called on its own must give what the receivers stored, so other callers can rely
    // on the same result.
    QCOMPARE(sanitizedPortName(name), stored);
}

// The model needs no window, so this main starts the tests without a GUI application.
QTEST_GUILESS_MAIN(tst_Model)
#include "tst_model.moc"
