// The output load estimate over small routing cases: what a survey saw on
// the inputs, through each channel's main or reserve input and its filter,
// against the output's line; and line by line, the estimate counts what the
// filter the simulator forwards through passes, and nothing else.
#include "model/channelfilter.h"
#include "protocol/checksum.h"
#include "model/outputload.h"

#include <QtTest>

#include <functional>

// The data tables below hold a RouterConfig in their columns, and Qt Test carries column values by
// metatype, so the type has to be declared before addColumn and QFETCH can name it.
Q_DECLARE_METATYPE(RouterConfig)

namespace {

// A sentence that takes bytes on the line, CR LF included.
QString sized(const QString &address, int bytes)
{
    // The head counts towards the size: for GPRMC and 50 bytes it takes 7 characters, 41 zeros
    // follow, and the string is 48 long, leaving 2 for the CR LF that is counted but not stored.
    // The size asked for must therefore be at least the head plus 2.
    const QString head = QLatin1Char('$') + address + QLatin1Char(',');
    return head + QString(bytes - 2 - head.size(), QLatin1Char('0'));
}

// The same with a checksum, right or wrong.
QString checked(const QString &address, bool right)
{
    QString line = finishSentence(QLatin1Char('$') + address + QStringLiteral(",1"));
    // The survey takes lines without their line end, so the CR LF goes. What stays, such as
    // $SDDBT,1 with * and two digits, is 11 characters, or 13 bytes on the line.
    line.chop(2);
    // Swapping the last digit for 0, or for 1 where it was 0 already, makes it differ in either
    // case. The length stays the same, so right and wrong lines weigh equally in the sums.
    if (!right)
        line[line.size() - 1] = line.endsWith(QLatin1Char('0')) ? QLatin1Char('1') : QLatin1Char('0');
    return line;
}

// One second of each input's traffic:
//   0 GPS    10 RMC of 50 bytes, 10 GGA of 30: 800 bytes/s
//   1 GYRO   20 HDT of 20 bytes: 400 bytes/s
//   2        viewed, silent
//   3 AIS    9 VDM of 48 bytes: 432 bytes/s, 90 % of a 4800-baud line
//   4 ECHO   5 DBT with a right checksum, 5 with a wrong one, 13 bytes each
//   5        not surveyed
//   6 AIS    11 VDM of 40 bytes: 440 bytes/s, past 90 % of 4800 baud
SurveyResult survey()
{
    // With 1000 ms per port, the bytes added to a port are its bytes per second, and the expected
    // values in the tests can be summed by hand from the line sizes.
    SurveyResult result;
    result.msPerPort = 1000;
    const auto port = [&result](int number, const QStringList &lines) {
        SurveyedPort surveyed;
        surveyed.port = number;
        surveyed.speed = 4800;
        surveyed.viewed = true;
        for (const QString &line : lines)
            surveyed.add(line);
        surveyed.endMs = 1000;
        result.ports.append(surveyed);
    };
    const auto times = [](int count, const QString &line) {
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << line;
        return lines;
    };
    port(0, times(10, sized("GPRMC", 50)) + times(10, sized("GPGGA", 30)));
    port(1, times(20, sized("HEHDT", 20)));
    // An empty list still appends a port that was viewed, which is how a silent input looks. Input
    // 5 gets no entry at all, and the estimate has to tell the two apart.
    port(2, {});
    port(3, times(9, sized("AIVDM", 48)));
    port(4, times(5, checked("SDDBT", true)) + times(5, checked("SDDBT", false)));
    port(6, times(11, sized("AIVDM", 40)));
    return result;
}

// Returns the first entry in use that holds the formatter, or -1. The test rows shift 1u by the
// result directly, so the formatters they name must be in the startup table; channel0 checks for
// -1 itself.
int entryOf(const RouterConfig &config, const char *formatter)
{
    for (int i = 0; i < Kl9::TableSize; ++i) {
        if (config.table.inUse(i) && config.table.entries[i] == QLatin1String(formatter))
            return i;
    }
    return -1;
}

// Output port 0 at 4800 baud with the channels given.
RouterConfig output0(const std::function<void(RouterConfig &, std::array<ChannelRule, 12> &)> &setUp)
{
    // The callback gets the whole config and, as a shortcut, the rules of its output 0. Both refer
    // to the same object, so a row can change the table or the speed along with the channels.
    RouterConfig config = RouterConfig::startup();
    setUp(config, config.outputs[0].rules);
    return config;
}

enum class List { None, White, Black };

// Channel 0 of output port 0 fed by input 0, with the checksum check and
// the list given; formatters not in the table are added to it.
RouterConfig channel0(bool crs, List list, const QStringList &formatters = {})
{
    return output0([&](RouterConfig &c, auto &rules) {
        rules[0].mainInput = 0;
        rules[0].checksumCheck = crs;
        // None leaves the filter off, whatever the mask says. White and Black both switch it on
        // and differ only in blackList, so an empty formatter list gives a white list that names
        // nothing or a black list that names nothing.
        rules[0].filterEnabled = list != List::None;
        rules[0].blackList = list == List::Black;
        for (const QString &formatter : formatters) {
            int entry = entryOf(c, formatter.toLatin1().constData());
            if (entry < 0) {
                // The lowest clear bit of validMask is the first free entry: with the low bits
                // 1011, the inverted mask has its lowest set bit at 2, so entry 2 is taken. This
                // needs at least one free entry in the table.
                entry = qCountTrailingZeroBits(~c.table.validMask);
                c.table.setEntry(entry, formatter);
            }
            rules[0].filterMask |= 1u << entry;
        }
    });
}

// One second of input 0, the lines given as they are counted.
SurveyResult surveyOf(const QStringList &lines)
{
    // The port number keeps its default here, unlike in survey(). It has to stand for input 0, the
    // one channel0 routes.
    SurveyedPort surveyed;
    surveyed.speed = 4800;
    surveyed.viewed = true;
    for (const QString &line : lines)
        surveyed.add(line);
    surveyed.endMs = 1000;
    SurveyResult result;
    result.msPerPort = 1000;
    result.ports.append(surveyed);
    return result;
}

} // namespace

// Qt Test calls a slot ending in _data first and then runs the slot of the same name once for each
// row. Each row carries its own config and the surveys are built afresh, so the tests share no
// state and their order does not matter.
class tst_OutputLoad : public QObject
{
    Q_OBJECT

private slots:
    void estimate_data();
    void estimate();
    void breakdown();
    void estimateAgreesWithFilter_data();
    void estimateAgreesWithFilter();
    void beyondTheKindsCounted_data();
    void beyondTheKindsCounted();
};

void tst_OutputLoad::estimate_data()
{
    QTest::addColumn<RouterConfig>("config");
    QTest::addColumn<double>("bytesPerSecond");
    QTest::addColumn<bool>("overloaded");

    // 20 lines of 20 bytes make 400 bytes/s, 83 % of the 480 that 4800 baud carries.
    QTest::newRow("one input to one output") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 1;
    }) << 400.0 << false;
    // Only the 10 RMC of 50 bytes pass. Their 500 bytes/s are already more than the line's 480.
    QTest::newRow("white list passes what it names") << output0([](RouterConfig &c, auto &rules) {
        rules[0].mainInput = 0;
        rules[0].filterEnabled = true;
        rules[0].filterMask = 1u << entryOf(c, "RMC");
    }) << 500.0 << true;
    QTest::newRow("black list drops what it names") << output0([](RouterConfig &c, auto &rules) {
        rules[0].mainInput = 0;
        rules[0].filterEnabled = true;
        rules[0].blackList = true;
        rules[0].filterMask = 1u << entryOf(c, "RMC");
    }) << 300.0 << false;
    QTest::newRow("an empty black list passes everything") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 0;
        rules[0].filterEnabled = true;
        rules[0].blackList = true;
    }) << 800.0 << true;
    // The mask bit is set first, as entryOf no longer finds RMC once the entry is cleared. The
    // white list then has a bit left that selects no sentence, so nothing passes.
    QTest::newRow("a deleted entry names nothing") << output0([](RouterConfig &c, auto &rules) {
        rules[0].mainInput = 0;
        rules[0].filterEnabled = true;
        rules[0].filterMask = 1u << entryOf(c, "RMC");
        c.table.setEntry(entryOf(c, "RMC"), QString());
    }) << 0.0 << false;
    // Input 0 would add 800 bytes/s. Since the main input has traffic, the reserve must stay out
    // of the sum.
    QTest::newRow("reserve not added to a live main input") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 1;
        rules[0].reserveInput = 0;
    }) << 400.0 << false;
    QTest::newRow("reserve stands in for a silent main input") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 2;
        rules[0].reserveInput = 1;
    }) << 400.0 << false;
    QTest::newRow("reserve alone") << output0([](RouterConfig &, auto &rules) {
        rules[0].reserveInput = 1;
    }) << 400.0 << false;
    // Unlike the silent input 2, input 5 has no survey entry, so it is not known whether the
    // reserve would step in. The channel counts as 0 rather than as the reserve's 400.
    QTest::newRow("main input not surveyed: unknown, reserve not counted") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 5;
        rules[0].reserveInput = 1;
    }) << 0.0 << false;
    // 400 from input 1 and 432 from input 3 add up; neither alone would overload the output.
    QTest::newRow("two channels feed one output") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 1;
        rules[1].mainInput = 3;
    }) << 832.0 << true;
    // The two letters II replace the two letters HE, so each line stays 20 bytes long.
    QTest::newRow("a new talker header keeps the size") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 1;
        rules[0].headerEnabled = true;
        rules[0].header = QStringLiteral("II");
    }) << 400.0 << false;
    QTest::newRow("checksum check drops the wrong ones") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 4;
        rules[0].checksumCheck = true;
    }) << 65.0 << false;
    QTest::newRow("without checksum check all pass") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 4;
    }) << 130.0 << false;
    // 432 of 480 is exactly 0.9, which pins the limit as exclusive: only a share above it is an
    // overload. The next row, with 440 of 480 or about 92 %, lies just past it.
    QTest::newRow("90 % of the line is not overloaded") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 3;
    }) << 432.0 << false;
    QTest::newRow("past 90 % is") << output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 6;
    }) << 440.0 << true;
    // 38400 baud carries 3840 bytes/s, so the same 440 are about 11 %.
    QTest::newRow("the same at 38400 baud is light") << output0([](RouterConfig &c, auto &rules) {
        rules[0].mainInput = 6;
        c.outputs[0].speed = 38400;
    }) << 440.0 << false;
}

void tst_OutputLoad::estimate()
{
    QFETCH(RouterConfig, config);
    QFETCH(double, bytesPerSecond);
    QFETCH(bool, overloaded);
    const OutputLoad load = estimateOutputLoad(config, survey(), 0);
    QCOMPARE(load.bytesPerSecond(), bytesPerSecond);
    QCOMPARE(load.isOverloaded(), overloaded);
    // A byte takes ten bits on the line with its start and stop bit, hence the speed divided by
    // 10. The speed is read from the row's config because one row changes it.
    QCOMPARE(load.share(), bytesPerSecond / (config.outputs[0].speed / 10.0));
}

void tst_OutputLoad::breakdown()
{
    // Four channels give the four wordings: a reserve standing in, an input not surveyed, a silent
    // input without reserve, and a live main input. Only the first and the last add bytes, 400 +
    // 440 = 840, which is 175 % of 480.
    RouterConfig config = output0([](RouterConfig &, auto &rules) {
        rules[0].mainInput = 2;
        rules[0].reserveInput = 1;
        rules[1].mainInput = 5;
        rules[2].mainInput = 2;
        rules[3].mainInput = 6;
    });
    config.inputs[1].name = QStringLiteral("GYRO");
    config.inputs[6].name = QStringLiteral("AIS");
    QCOMPARE(outputLoadText(estimateOutputLoad(config, survey(), 0), config),
             QString("Load: 840 bytes/s of 480 bytes/s (175 %), overloaded\n"
                     "channel 0: input 1 GYRO (reserve), 400 bytes/s\n"
                     "channel 1: input 5 not surveyed\n"
                     "channel 2: inputs silent\n"
                     "channel 3: input 6 AIS, 440 bytes/s"));
    // No channel of output 1 was set up, and its text is empty.
    QCOMPARE(outputLoadText(estimateOutputLoad(config, survey(), 1), config), QString());
    config.outputs[0].name = QStringLiteral("ECDIS");
    // mid(1, 2) picks the column heads and the row of output 0. The first line of the text and the
    // rows of the other outputs are not compared.
    QCOMPARE(outputLoadsText(config, survey()).split('\n').mid(1, 2),
             (QStringList{"port  name       speed  bytes/s   load   channels",
                          "0     ECDIS       4800      840  175 %!  channel 0: input 1 GYRO (reserve), 400 bytes/s; "
                          "channel 1: input 5 not surveyed; channel 2: inputs silent; channel 3: input 6 AIS, 440 bytes/s"}));
}

void tst_OutputLoad::estimateAgreesWithFilter_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<RouterConfig>("config");
    QTest::addColumn<bool>("passes");

    // This line has no checksum and is the stem for the rows below: *28 makes it right, *29 wrong.
    const QString gll = QStringLiteral("$GPGLL,5300.97914,N,00259.98174,E,125926,A");
    const QString right = gll + QStringLiteral("*28");
    const RouterConfig open = channel0(false, List::None);
    const RouterConfig crs = channel0(true, List::None);
    const RouterConfig whiteGll = channel0(false, List::White, {"GLL"});
    const RouterConfig blackGll = channel0(false, List::Black, {"GLL"});

    QTest::newRow("right checksum, CRS: passes") << right << crs << true;
    QTest::newRow("no checksum, CRS: dropped") << gll << crs << false;
    QTest::newRow("no checksum, no CRS: passes") << gll << open << true;
    QTest::newRow("wrong checksum, CRS: dropped") << gll + "*29" << crs << false;
    QTest::newRow("wrong checksum, no CRS: passes") << gll + "*29" << open << true;
    // Read leniently as a hexadecimal number, 0028, +28 and a blank with 28 all give the right
    // value 28. These three rows hold both sides to exactly two hex digits after the star.
    QTest::newRow("*0028, CRS: dropped") << gll + "*0028" << crs << false;
    QTest::newRow("*+28, CRS: dropped") << gll + "*+28" << crs << false;
    QTest::newRow("* 28, CRS: dropped") << gll + "* 28" << crs << false;
    // The checksum of this line is 0F, so F has the right value and only the missing digit makes
    // the check fail.
    QTest::newRow("one digit, CRS: dropped") << "$GPGLL,5300.108,N*F" << crs << false;
    QTest::newRow("one digit, no CRS: passes") << "$GPGLL,5300.108,N*F" << open << true;
    QTest::newRow("right checksum, CRS and white list: passes")
        << right << channel0(true, List::White, {"GLL"}) << true;
    // The black list alone would let GLL through. The line must pass the checksum check and the
    // list, so either one is enough to drop it.
    QTest::newRow("wrong checksum, CRS and black list of another: dropped")
        << gll + "*29" << channel0(true, List::Black, {"RMC"}) << false;

    // The list compares characters 3 to 5 of the address, here GLL. The talker before them, lower
    // case or not, has no say.
    const QString yPGll = QStringLiteral("$yPGLL,5300.97914,N,00259.98174,E,125926,A*16");
    QTest::newRow("$yPGLL, white list GLL: passes") << yPGll << whiteGll << true;
    QTest::newRow("$yPGLL, black list GLL: dropped") << yPGll << blackGll << false;
    // Characters after the fifth are not compared either, so this address still counts as GLL.
    const QString longAddress = QStringLiteral("$GPGLLEXTENDED,5300.97914,N*03");
    QTest::newRow("over-long address, white list GLL: passes") << longAddress << whiteGll << true;
    QTest::newRow("over-long address, black list GLL: dropped") << longAddress << blackGll << false;
    // The comparison is case-sensitive: gll is not the GLL in the table. A line that matches no
    // entry is dropped by a white list and passed by a black list.
    const QString lowerCase = QStringLiteral("$GPgll,5300.97914,N*24");
    QTest::newRow("lower-case gll, white list GLL: dropped") << lowerCase << whiteGll << false;
    QTest::newRow("lower-case gll, black list GLL: passes") << lowerCase << blackGll << true;
    // GPGL is too short to have characters 3 to 5. Such a line goes the way of one that matches no
    // entry.
    const QString shortAddress = QStringLiteral("$GPGL,5300.97914,N*48");
    QTest::newRow("four-letter address, empty white list: dropped")
        << shortAddress << channel0(false, List::White) << false;
    QTest::newRow("four-letter address, empty black list: passes")
        << shortAddress << channel0(false, List::Black) << true;

    // A proprietary address is cut at the same place as the others: PGRMZ gives RMZ, although it
    // has no two-letter talker. channel0 adds RMZ to the table if it is not there yet.
    const QString proprietary = QStringLiteral("$PGRMZ,246,f,3*1B");
    QTest::newRow("proprietary, white list of its characters 3 to 5: passes")
        << proprietary << channel0(false, List::White, {"RMZ"}) << true;
    QTest::newRow("proprietary, white list GLL: dropped") << proprietary << whiteGll << false;
    QTest::newRow("proprietary, black list GLL: passes") << proprietary << blackGll << true;

    // Lines that start with an exclamation mark go through the same checksum check and list as
    // those with a dollar sign.
    const QString ais = QStringLiteral("!AIVDM,1,1,,A,13aG?P0P00PD;88MD5MTDww@2<0L,0*71");
    QTest::newRow("AIS, white list VDM with CRS: passes") << ais << channel0(true, List::White, {"VDM"}) << true;
    QTest::newRow("AIS, black list VDM: dropped") << ais << channel0(false, List::Black, {"VDM"}) << false;
}

void tst_OutputLoad::estimateAgreesWithFilter()
{
    QFETCH(QString, line);
    QFETCH(RouterConfig, config);
    QFETCH(bool, passes);
    // The simulator judges the finished line; the survey counts it without its line end.
    const ChannelRule &rule = config.outputs[0].rules[0];
    // Both sides are held to the same expected value, the filter's verdict here and the estimate's
    // bytes below. If one of them changes its reading of a line, its own comparison fails and
    // shows which.
    QCOMPARE(ChannelFilter::passes(config.table, rule, line + QStringLiteral("\r\n")), passes);
    // The survey got the line without CR LF, and the estimate is expected to add those 2 bytes.
    const double bytes = line.size() + 2;
    QCOMPARE(estimateOutputLoad(config, surveyOf({line}), 0).bytesPerSecond(), passes ? bytes : 0.0);
}

void tst_OutputLoad::beyondTheKindsCounted_data()
{
    QTest::addColumn<RouterConfig>("config");
    QTest::addColumn<bool>("gllCounted");
    QTest::addColumn<bool>("othersCounted");

    // The two rows are mirror images: what one counts the other leaves out, so bytes booked under
    // the wrong kind show up in either.
    QTest::newRow("white list GLL: only GLL") << channel0(false, List::White, {"GLL"}) << true << false;
    QTest::newRow("black list GLL: all but GLL") << channel0(false, List::Black, {"GLL"}) << false << true;
}

void tst_OutputLoad::beyondTheKindsCounted()
{
    QFETCH(RouterConfig, config);
    QFETCH(bool, gllCounted);
    QFETCH(bool, othersCounted);
    // Kinds enough to fill the statistics' table before GLL comes.
    QStringList lines;
    double othersBytes = 0;
    for (int i = 0; i < TrafficStats::MaxKinds; ++i) {
        // Four digits in base 36 give a new address for each i: $GP0000,1 up to $GP000Z,1 for 35,
        // then $GP0010,1. Below 46656 the first digit stays 0, so characters 3 to 5 never spell
        // GLL.
        lines << QStringLiteral("$GP%1,1").arg(i, 4, 36, QLatin1Char('0')).toUpper();
        othersBytes += lines.last().size() + 2;
    }
    const QString gll = QStringLiteral("$GPGLL,5300.97914,N,00259.98174,E,125926,A*28");
    // GLL must come after the fillers. Were it first, it would get a place in the table, and the
    // test would not reach the case of a kind that finds it full.
    for (int i = 0; i < 10; ++i)
        lines << gll;
    const double gllBytes = 10 * (gll.size() + 2);
    // One GLL line is 45 characters plus 2, so the ten make 470 bytes. The estimate must still
    // give them to GLL exactly, neither losing them nor adding them to the others.
    const double expected = (gllCounted ? gllBytes : 0.0) + (othersCounted ? othersBytes : 0.0);
    QCOMPARE(estimateOutputLoad(config, surveyOf(lines), 0).bytesPerSecond(), expected);
}

// The tests only call functions and compare values, so no application object or event loop is set
// up.
QTEST_APPLESS_MAIN(tst_OutputLoad)
#include "tst_outputload.moc"
