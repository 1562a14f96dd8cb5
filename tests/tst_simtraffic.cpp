// The traffic the router simulator forwards for a view, as the tool's link
// engine hears it over the pseudo-terminal: the instruments its input port
// names stand for, what a channel's list, checksum check and header make of
// them, AIS sentences, a share of wrong checksums; and the lock status and
// flash bank reports.
#include "protocol/checksum.h"
#include "protocol/nmeaserialport.h"
#include "sim/router.h"
#include "sim/scene.h"
#include "sim/shipconfig.h"
#include "simlinkrig.h"
#include "sim/simrouter.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>


namespace {

// These constants carry their CR LF because heard lines are compared whole: Rig drops a keep-alive
// by exact match, and the router tests pass the connect and disconnect lines straight to
// Sim::Router::hear().
const QString keepAlive = QStringLiteral("$KRCNC\r\n");
const QString versionRequest = QStringLiteral("$KRVER\r\n");
const QString disconnectRequest = QStringLiteral("$KRDCN\r\n");
const QString connectRequest = QStringLiteral("$KRCNT\r\n");
// The longest sentence NMEA 0183 allows, CR LF apart.
const int maxSentence = 82;

// The code goes out in decimal and without a checksum, so viewCommand(0xF2) is "$KRVVW,242". The
// high hex digit is the output port and the low one the channel: 18 is 0x12, port 1 channel 2. F
// as the low digit means the whole port, F as the high digit an input port, and 255 no view. The
// router confirms with the same text, so this builds the expected answers too.
QString viewCommand(int code)
{
    return QStringLiteral("$KRVVW,%1\r\n").arg(code);
}

// "$GPRMC" of "$GPRMC,...", "!AIVDM" of "!AIVDM,...".
QString addressOf(const QString &line)
{
    // Without a comma indexOf() gives -1 and left(-1) the whole line, which then matches none of
    // the expected addresses.
    return line.left(line.indexOf(QLatin1Char(',')));
}

// The ship installation with its spare output port 9 fed: the gyro under
// header II, the echo sounder as the reserve of the unnamed input 9, and the
// recorder's input, which sends nothing, alone.
RouterConfig trafficShip()
{
    // The rows for codes 0x90, 0x91, 0x92 and 0x9F depend on these three rules of output 9; change
    // them together. The reserve gets its turn because input 9 sends nothing, as the row for 0xF9
    // checks.
    RouterConfig config = shipInstallation();
    ChannelRule &renamed = config.outputs[9].rules[0];
    renamed.mainInput = 2;
    renamed.header = QStringLiteral("II");
    renamed.headerEnabled = true;
    ChannelRule &reserve = config.outputs[9].rules[1];
    reserve.mainInput = 9;
    reserve.reserveInput = 3;
    config.outputs[9].rules[2].mainInput = 10;
    return config;
}

SimRouter::Options simOptions()
{
    SimRouter::Options options = SimLinkRig::options();
    options.configuration = trafficShip();
    return options;
}

// The tool's engine on one end, the simulator on the other; every line the
// tool hears, router sentences and forwarded traffic, in the order heard.
struct Rig : SimLinkRig {
    // Both receive signals append to the one list, so a router answer and the traffic around it
    // keep their order, which after() and afterQuietly() rely on. Keep-alives are left out because
    // they would upset the line counts and the comparisons with an exact list.
    Rig()
        : SimLinkRig(simOptions())
    {
        sim.setTrafficRate(SimRouter::FullLine);
        QObject::connect(&link, &NmeaSerialPort::signalKRNMEA_receive, [this](const QString &line) {
            if (line != keepAlive)
                heard << line;
        });
        QObject::connect(&link, &NmeaSerialPort::signalNMEA_receive, [this](const QString &line) { heard << line; });
        QObject::connect(&link, &NmeaSerialPort::signalCommandCRSError, [this] { ++crsErrors; });
    }

    // Connected, with the router's own reports heard and put aside.
    bool connectTool()
    {
        // Waits for the link to be established and for a "$KRERR," report, then empties the list.
        // A report arriving after that would land among a test's own lines; reports(), for one,
        // compares the whole list with a single sentence. The error count is not reset here.
        if (!open())
            return false;
        const bool reported = QTest::qWaitFor(
            [this] { return link.isEstablished() && heard.filter(QStringLiteral("$KRERR,")).size() > 0; }, 4500);
        heard.clear();
        return reported;
    }

    // Finds the first occurrence, or -1. When the same answer may have been heard before, clear
    // the list first, as view() does.
    int indexOf(const QString &line) const { return heard.indexOf(line); }

    // What came after the line, once at least count lines have.
    QStringList after(const QString &line, int count)
    {
        // With the answer at index 0 and count 40 the wait ends at 41 lines heard. When time runs
        // out after the answer came, the shorter list is still returned, so callers check its
        // size; an empty list can also mean that the answer never came. More than count lines may
        // be returned.
        if (!QTest::qWaitFor([&] { return indexOf(line) >= 0 && heard.size() - indexOf(line) > count; }, 3000)
            && indexOf(line) < 0)
            return QStringList();
        return heard.mid(indexOf(line) + 1);
    }

    // What came after the line until a version answer the tool asked for
    // later: with nothing on a view, only that answer.
    QStringList afterQuietly(const QString &line)
    {
        // Failures come back as a line of text, not as an empty list, because callers take an
        // empty list for success; the text then shows up in the failed comparison.
        if (!QTest::qWaitFor([&] { return indexOf(line) >= 0; }, 2000))
            return {QStringLiteral("(not heard) ") + line};
        // Traffic that still arrives in this pause falls behind the answer and is returned, so a
        // view that goes on sending is caught.
        QTest::qWait(200);
        const int from = indexOf(line) + 1;
        // The version answer marks the end: it proves that the simulator was still answering and
        // the link still carrying lines, so that silence before it means nothing was forwarded.
        link.sendCommand(versionRequest);
        if (!QTest::qWaitFor([&] { return !heard.mid(from).filter(QStringLiteral("$KRVER,")).isEmpty(); }, 2000))
            return {QStringLiteral("(no version answer)")};
        QStringList lines = heard.mid(from);
        // Removes just the answer for version 4.1; any other version stays in the list and fails
        // the caller's comparison.
        lines.removeAll(finishSentence(QStringLiteral("$KRVER,4.1")));
        return lines;
    }

    // The traffic of a view: count lines after its answer.
    QStringList view(int code, int count)
    {
        // Clearing first makes the answer to this command the one after() finds, even if the same
        // view was asked for earlier, and lets callers expect it as the first line heard.
        heard.clear();
        link.sendCommand(viewCommand(code));
        return after(viewCommand(code), count).mid(0, count);
    }

    QStringList heard;
    // Counts from the construction of the rig and is never reset, so it also covers lines outside
    // the list a test looks at.
    int crsErrors = 0;
};

// Returns an empty string for a well-formed line, otherwise the reason with the line. The CR LF
// check comes first because the length check takes two characters off for it: a size of 84 passes,
// 85 does not.
QString shapeError(const QString &line)
{
    if (!line.endsWith(QLatin1String("\r\n")))
        return QStringLiteral("no CR LF: ") + line;
    if (line.size() - 2 > maxSentence)
        return QStringLiteral("longer than %1: ").arg(maxSentence) + line;
    if (!checkCrs(line))
        return QStringLiteral("wrong checksum: ") + line;
    return QString();
}

// 0-39 as "0" to "W", 40-63 as "`" to "w".
const QRegularExpression armoured(QStringLiteral("^[0-9:;<=>?@A-W`a-w]+$"));

// The defaults describe a rejected fragment: an empty payload, and a fill of -1, outside the valid
// 0 to 5.
struct AisFragment {
    int total = 0;
    int number = 0;
    QString sequence;
    QString payload;
    int fill = -1;
};

// The fields of "!AIVDM,2,1,3,A,<payload>,0*hh", checked as far as they go
// without decoding the payload; an empty payload when they do not hold.
AisFragment aisFragment(const QString &line, QString *error)
{
    // Cutting at the asterisk leaves seven fields for a good sentence. split() keeps empty ones,
    // so a single-sentence message with no sequence number, "!AIVDM,1,1,,A,<payload>,0", still has
    // seven. The error text is written on failure and otherwise left alone, so callers pass in an
    // empty string.
    const QStringList fields = line.left(line.indexOf(QLatin1Char('*'))).split(QLatin1Char(','));
    AisFragment fragment;
    if (fields.size() != 7) {
        *error = QStringLiteral("%1 fields: ").arg(fields.size()) + line;
        return fragment;
    }
    // toInt() gives 0 for text that is no number, which the range check below rejects.
    fragment.total = fields[1].toInt();
    fragment.number = fields[2].toInt();
    fragment.sequence = fields[3];
    // Matched as text because 0 is a valid fill: toInt() would turn a field such as "x" into 0 and
    // let it pass.
    const bool fillOk = QRegularExpression(QStringLiteral("^[0-5]$")).match(fields[6]).hasMatch();
    // A sequence number must be there exactly when the message has more than one sentence, and
    // fill bits other than 0 may stand only in the last one: part 1 of 2 with a fill of 2 is
    // refused.
    if (fragment.total < 1 || fragment.total > 9 || fragment.number < 1 || fragment.number > fragment.total
        || (fragment.total == 1) != fragment.sequence.isEmpty() || (fields[4] != "A" && fields[4] != "B")
        || !armoured.match(fields[5]).hasMatch() || !fillOk || (fragment.number < fragment.total && fields[6] != "0")) {
        *error = QStringLiteral("fields: ") + line;
        return fragment;
    }
    fragment.payload = fields[5];
    fragment.fill = fields[6].toInt();
    return fragment;
}

} // namespace

// Qt Test runs each private slot as a test, once for each row its _data partner adds. The tests
// that need a link build a Rig of their own, so no view, line or error count carries over from row
// to row.
class tst_SimTraffic : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void viewAnswers_data();
    void viewAnswers();
    void viewedTraffic_data();
    void viewedTraffic();
    void viewChange_data();
    void viewChange();
    void aisSentences_data();
    void aisSentences();
    void badChecksums_data();
    void badChecksums();
    void reports_data();
    void reports();
    void sceneMoves();
};

void tst_SimTraffic::cleanup()
{
    // Runs after each row, when that row's Rig is gone, and carries out pending deleteLater()
    // calls at once, so that they do not wait for the event loop of a later row.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The column lastAnswers holds what the router says to the last line alone, and view the code it
// is left with, 255 when nothing is viewed.
void tst_SimTraffic::viewAnswers_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("lastAnswers");
    QTest::addColumn<int>("view");

    const auto answer = [](int code) { return QStringList{viewCommand(code)}; };
    QTest::newRow("input port 2") << true << QStringList{viewCommand(0xF2)} << answer(0xF2) << 0xF2;
    QTest::newRow("output port 1 channel 2") << true << QStringList{viewCommand(18)} << answer(18) << 18;
    QTest::newRow("whole output port 3") << true << QStringList{viewCommand(63)} << answer(63) << 63;
    QTest::newRow("nothing after input port 2")
        << true << QStringList{viewCommand(0xF2), viewCommand(255)} << answer(255) << 255;
    // 0x3C is output port 3 with channel 12. A code that fits the range but names nothing ends the
    // view, and the answer carries 255 in place of the code asked for.
    QTest::newRow("channel 12 names nothing: 255") << true << QStringList{viewCommand(0x3C)} << answer(255) << 255;
    QTest::newRow("input port 12 names nothing: 255") << true << QStringList{viewCommand(0xFC)} << answer(255) << 255;
    QTest::newRow("output port 12 names nothing: 255") << true << QStringList{viewCommand(0xCF)} << answer(255) << 255;
    // Unlike a code that names nothing, 300 must leave the view as it was. Cut down to a byte it
    // would be 44, or 0x2C, and look like port 2 channel 12.
    QTest::newRow("above 255: no answer, the view kept")
        << true << QStringList{viewCommand(0xF2), viewCommand(300)} << QStringList() << 0xF2;
    QTest::newRow("not a number: no answer")
        << true << QStringList{QStringLiteral("$KRVVW,x2\r\n")} << QStringList() << 255;
    QTest::newRow("with a checksum field: no answer")
        << true << QStringList{finishSentence(QStringLiteral("$KRVVW,18"))} << QStringList() << 255;
    QTest::newRow("no tool connected: no answer") << false << QStringList{viewCommand(0xF2)} << QStringList() << 255;
    QTest::newRow("disconnect ends the view")
        << true << QStringList{viewCommand(0xF2), disconnectRequest} << QStringList() << 255;
    QTest::newRow("a tool connecting anew has viewed nothing")
        << true << QStringList{viewCommand(0xF2), connectRequest} << QStringList{finishSentence("$KRCNU,0")} << 255;
}

void tst_SimTraffic::viewAnswers()
{
    QFETCH(bool, connected);
    QFETCH(QStringList, lines);
    QFETCH(QStringList, lastAnswers);
    QFETCH(int, view);

    // The router is driven directly, without pseudo-terminal or waiting. The reply to the connect
    // request is dropped, and the loop overwrites answers, so earlier replies go unchecked.
    Sim::Router router(Sim::Router::FinalSpeed, 0, trafficShip());
    if (connected)
        router.hear(connectRequest);
    QStringList answers;
    for (const QString &line : lines)
        answers = router.hear(line);
    QCOMPARE(answers, lastAnswers);
    QCOMPARE(int(router.view()), view);
}

void tst_SimTraffic::viewedTraffic_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QStringList>("addresses"); // every one seen, nothing else; none: nothing forwarded

    const QStringList gnss{"$GPRMC", "$GPGGA", "$GPGLL", "$GPVTG", "$GPZDA"};
    const QStringList gyro{"$HEHDT", "$HEHDG", "$HEROT"};
    const QStringList echo{"$SDDBT", "$SDDPT", "$SDMTW"};
    const QStringList ais{"!AIVDO", "!AIVDM"};
    QTest::newRow("input 0 GPS1") << 0xF0 << gnss;
    QTest::newRow("input 1 GPS2") << 0xF1 << gnss;
    QTest::newRow("input 2 GYRO") << 0xF2 << gyro;
    QTest::newRow("input 3 ECHO") << 0xF3 << echo;
    QTest::newRow("input 4 AIS") << 0xF4 << ais;
    QTest::newRow("input 5 RADAR") << 0xF5 << QStringList{"$RATTM"};
    QTest::newRow("input 6 AUTOPLT") << 0xF6 << QStringList{"$AGRSA"};
    QTest::newRow("input 7 WIND") << 0xF7 << QStringList{"$WIMWV"};
    QTest::newRow("input 8 LOG") << 0xF8 << QStringList{"$VWVHW"};
    QTest::newRow("input 9, no name: nothing") << 0xF9 << QStringList();
    QTest::newRow("input 10 VDR: nothing") << 0xFA << QStringList();
    QTest::newRow("input 11 ECDIS") << 0xFB << QStringList{"$ECXTE", "$ECAPB"};

    // Of the five GPS sentences GLL and VTG are not on this channel's white list, so seeing either
    // of them fails the row.
    QTest::newRow("DSC channel 0: GPS1 through white list RMC GGA ZDA")
        << 0x00 << QStringList{"$GPRMC", "$GPGGA", "$GPZDA"};
    QTest::newRow("CONNING channel 2: ECHO through black list DBT") << 0x32 << QStringList{"$SDDPT", "$SDMTW"};
    QTest::newRow("RADAR channel 1: GYRO through white list HDT") << 0x51 << QStringList{"$HEHDT"};
    QTest::newRow("ECDIS channel 3: AIS, no list") << 0xB3 << ais;
    // The header replaces the talker letters and leaves the sentence type: "$HEHDT" is heard as
    // "$IIHDT".
    QTest::newRow("spare channel 0: GYRO under header II") << 0x90 << QStringList{"$IIHDT", "$IIHDG", "$IIROT"};
    QTest::newRow("spare channel 1: the reserve ECHO, nothing on the main") << 0x91 << echo;
    QTest::newRow("spare channel 2: nothing on the main, no reserve") << 0x92 << QStringList();
    QTest::newRow("whole CONNING port: six inputs in turn")
        << 0x3F
        << QStringList{"$GPRMC", "$GPGGA", "$GPVTG", "$HEHDT", "$HEHDG", "$HEROT",
                       "$SDDPT", "$SDMTW", "$WIMWV", "$VWVHW", "$AGRSA"};
    // Rule 0 gives the gyro under II, rule 1 the echo sounder, rule 2 nothing. The + binds tighter
    // than <<, so the two lists are joined before they enter the row.
    QTest::newRow("whole spare port") << 0x9F << QStringList{"$IIHDT", "$IIHDG", "$IIROT"} + echo;
}

void tst_SimTraffic::viewedTraffic()
{
    QFETCH(int, code);
    QFETCH(QStringList, addresses);

    Rig rig;
    QVERIFY(rig.connectTool());
    if (addresses.isEmpty()) {
        rig.link.sendCommand(viewCommand(code));
        QCOMPARE(rig.afterQuietly(viewCommand(code)), QStringList());
        // first() needs a list that is not empty; the comparison above has already shown that the
        // answer was heard.
        QCOMPARE(rig.heard.first(), viewCommand(code));
        return;
    }
    // Must be long enough for each address of a row to turn up; the longest row, the whole CONNING
    // port, has eleven.
    const int count = 40;
    const QStringList lines = rig.view(code, count);
    QCOMPARE(rig.heard.first(), viewCommand(code));
    QCOMPARE(lines.size(), count);
    QSet<QString> seen;
    for (const QString &line : lines) {
        QVERIFY2(shapeError(line).isEmpty(), qPrintable(shapeError(line)));
        QVERIFY2(addresses.contains(addressOf(line)), qPrintable(line));
        seen << addressOf(line);
    }
    // Each line's address was found in the expected list, which has no duplicates, so equal sizes
    // mean that none of them stayed unheard.
    QCOMPARE(seen.size(), addresses.size());
    QCOMPARE(rig.crsErrors, 0);
}

void tst_SimTraffic::viewChange_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("answer");
    QTest::addColumn<QStringList>("addresses"); // none: nothing after the answer

    QTest::newRow("255 stops the traffic") << 255 << 255 << QStringList();
    QTest::newRow("a code naming nothing stops it too") << 0x3C << 255 << QStringList();
    QTest::newRow("input 2: the gyro only") << 0xF2 << 0xF2 << QStringList{"$HEHDT", "$HEHDG", "$HEROT"};
}

void tst_SimTraffic::viewChange()
{
    QFETCH(int, code);
    QFETCH(int, answer);
    QFETCH(QStringList, addresses);

    Rig rig;
    QVERIFY(rig.connectTool());
    // GPS traffic must be running before the change, or the rows that expect silence would prove
    // nothing.
    QCOMPARE(rig.view(0xF0, 10).size(), 10);
    // The list is not cleared here: GPS lines sent before the answer are allowed, and after() and
    // afterQuietly() look past the answer, where one more GPS line fails the test.
    rig.link.sendCommand(viewCommand(code));
    const QString confirmed = viewCommand(answer);
    if (addresses.isEmpty()) {
        QCOMPARE(rig.afterQuietly(confirmed), QStringList());
        return;
    }
    const QStringList lines = rig.after(confirmed, 12);
    QVERIFY(lines.size() >= 12);
    for (const QString &line : lines)
        QVERIFY2(addresses.contains(addressOf(line)), qPrintable(line));
}

// The first payload character carries the message type, "1" to "3" or "5". At six bits a character
// 168 bits fill 28 characters exactly, while 424 need 71, which hold 426 and leave 2 fill bits.
void tst_SimTraffic::aisSentences_data()
{
    QTest::addColumn<QString>("types");  // first payload characters of the row's messages
    QTest::addColumn<int>("bits");
    QTest::addColumn<int>("sentences");
    QTest::addColumn<int>("wanted");     // messages of the row's kind to see

    QTest::newRow("position reports, types 1 to 3: 168 bits in one sentence") << "123" << 168 << 1 << 10;
    QTest::newRow("static data, type 5: 424 bits in two, 2 fill bits") << "5" << 424 << 2 << 3;
}

void tst_SimTraffic::aisSentences()
{
    QFETCH(QString, types);
    QFETCH(int, bits);
    QFETCH(int, sentences);
    QFETCH(int, wanted);

    Rig rig;
    QVERIFY(rig.connectTool());
    const QStringList lines = rig.view(0xF4, 60);
    QCOMPARE(lines.size(), 60);

    // Collects the fragments of the message being read. It is emptied after the last one, whatever
    // the type, so its size also tells which fragment number must come next. A message cut off by
    // the end of the 60 lines is not judged.
    QList<AisFragment> message;
    int seen = 0;
    for (const QString &line : lines) {
        QVERIFY2(shapeError(line).isEmpty(), qPrintable(shapeError(line)));
        QVERIFY2(line.startsWith(QLatin1String("!AIVDM,")) || line.startsWith(QLatin1String("!AIVDO,")),
                 qPrintable(line));
        QString error;
        const AisFragment fragment = aisFragment(line, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // Fragments come in order, one message after another.
        QCOMPARE(fragment.number, message.size() + 1);
        if (!message.isEmpty())
            QCOMPARE(fragment.sequence, message.first().sequence);
        message << fragment;
        if (fragment.number < fragment.total)
            continue;
        if (types.contains(message.first().payload.at(0))) {
            int payloadBits = 0;
            for (const AisFragment &part : message)
                payloadBits += part.payload.size() * 6;
            QCOMPARE(message.size(), sentences);
            // This point is reached with the last fragment, the one allowed to have fill bits, so
            // taking off its fill alone is enough: 71 * 6 - 2 = 424.
            QCOMPARE(payloadBits - fragment.fill, bits);
            ++seen;
        }
        message.clear();
    }
    // Without this minimum a row would pass when no message of its kind was heard at all.
    QVERIFY2(seen >= wanted, qPrintable(QStringLiteral("%1 of %2").arg(seen).arg(wanted)));
}

void tst_SimTraffic::badChecksums_data()
{
    QTest::addColumn<int>("percent");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("fewest"); // lines of 100 with a wrong checksum; -1: nothing forwarded
    QTest::addColumn<int>("most");

    QTest::newRow("none") << 0 << 0xF0 << 0 << 0;
    QTest::newRow("every line") << 100 << 0xF0 << 100 << 100;
    // Thirty wrong lines are expected in a hundred; the limits leave 15 either way.
    QTest::newRow("about a third") << 30 << 0xF0 << 15 << 45;
    QTest::newRow("every line, on a channel that checks checksums: nothing") << 100 << 0x00 << -1 << -1;
    // Output 9 channel 0 also puts its own header on the sentences, so this row shows that
    // rewriting a line does not mend its checksum.
    QTest::newRow("every line, on a channel that does not: all, header or not")
        << 100 << 0x90 << 100 << 100;
}

void tst_SimTraffic::badChecksums()
{
    QFETCH(int, percent);
    QFETCH(int, code);
    QFETCH(int, fewest);
    QFETCH(int, most);

    Rig rig;
    rig.sim.setBadChecksumShare(percent);
    QVERIFY(rig.connectTool());
    if (fewest < 0) {
        rig.link.sendCommand(viewCommand(code));
        QCOMPARE(rig.afterQuietly(viewCommand(code)), QStringList());
        return;
    }
    const QStringList lines = rig.view(code, 100);
    QCOMPARE(lines.size(), 100);
    // Wrong lines must reach the list too, as the row with all 100 wrong requires; they are
    // counted here from the text, independently of the engine's error signal.
    const int wrong = int(std::count_if(lines.begin(), lines.end(), [](const QString &l) { return !checkCrs(l); }));
    QVERIFY2(wrong >= fewest && wrong <= most, qPrintable(QString::number(wrong)));
    // The tool counts what it hears; the count may be past the 100 by now.
    QVERIFY(rig.crsErrors >= wrong);
}

// In the lock rows value is the access code, in the others the flash bank, and locked is then not
// used. The checksums are written out, so they do not depend on the code that makes them. The
// checksum is an XOR, so going from "0" to "3" turns 5C into 5F.
void tst_SimTraffic::reports_data()
{
    QTest::addColumn<bool>("lock");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("line");

    QTest::newRow("locked, no access") << true << true << 0 << "$KRLCK,1,0*5C\r\n";
    QTest::newRow("locked, access code 3") << true << true << 3 << "$KRLCK,1,3*5F\r\n";
    QTest::newRow("not locked") << true << false << 0 << "$KRLCK,0,0*5D\r\n";
    QTest::newRow("code 7, as given") << true << true << 7 << "$KRLCK,1,7*5B\r\n";
    QTest::newRow("flash bank 0") << false << false << 0 << "$KRFBK,0*4A\r\n";
    QTest::newRow("flash bank 1") << false << false << 1 << "$KRFBK,1*4B\r\n";
    QTest::newRow("flash bank 2") << false << false << 2 << "$KRFBK,2*48\r\n";
    QTest::newRow("flash bank 3, as given") << false << false << 3 << "$KRFBK,3*49\r\n";
}

void tst_SimTraffic::reports()
{
    QFETCH(bool, lock);
    QFETCH(bool, locked);
    QFETCH(int, value);
    QFETCH(QString, line);

    Rig rig;
    QVERIFY(rig.connectTool());
    if (lock)
        rig.sim.sendLockStatus(locked, value);
    else
        rig.sim.sendFlashBank(value);
    // Compares the whole list, so any further line apart from a keep-alive fails the row. The
    // retries keep the event loop running, which the sentence needs to arrive.
    QTRY_COMPARE_WITH_TIMEOUT(rig.heard, QStringList{line}, 2000);
    QVERIFY(checkCrs(line));
    QCOMPARE(rig.crsErrors, 0);
}

// Works on the scene alone, in simulated time, so an hour passes without waiting.
void tst_SimTraffic::sceneMoves()
{
    Sim::Scene scene;
    const Sim::Position start = scene.ownShip().position;
    const QDateTime startTime = scene.utc();
    // Starting values beyond the range checked at the end, so that the first depth within it
    // replaces both.
    double shallowest = 1000;
    double deepest = 0;
    for (int minute = 1; minute <= 60; ++minute) {
        // The argument is seconds since the start, not a step: 60, 120, up to 3600.
        scene.advanceTo(minute * 60);
        const Sim::OwnShip &ship = scene.ownShip();
        shallowest = std::min(shallowest, scene.weather().depth);
        deepest = std::max(deepest, scene.weather().depth);
        // The difference must be wrapped: a heading of 355 on a course of 5 differs by 350 as
        // numbers but by 10 degrees at sea.
        const double offCourse = Sim::wrap180(ship.heading - scene.leg().course);
        QVERIFY2(std::abs(offCourse) < 15, qPrintable(QString::number(ship.heading)));
        QVERIFY2(std::abs(scene.crossTrackError()) < 0.5, qPrintable(QString::number(scene.crossTrackError())));
        for (const Sim::Vessel &vessel : scene.vessels())
            QVERIFY(Sim::distanceBetween(ship.position, vessel.position) < 16);
    }
    // An hour at 12.5 knots, near enough on her leg.
    const double run = Sim::distanceBetween(start, scene.ownShip().position);
    QVERIFY2(run > 11.5 && run < 13.5, qPrintable(QString::number(run)));
    QCOMPARE(startTime.secsTo(scene.utc()), 3600);
    // Besides keeping within 15 to 46 m the depth must vary by more than 5 m, so a constant depth
    // fails.
    QVERIFY2(shallowest >= 15 && deepest <= 46 && deepest - shallowest > 5,
             qPrintable(QStringLiteral("%1 to %2 m").arg(shallowest).arg(deepest)));
}

// Supplies main() with an application object, whose event loop the waits need. The moc file is
// included after it because the class with Q_OBJECT is declared in a source file, not a header.
QTEST_MAIN(tst_SimTraffic)
#include "tst_simtraffic.moc"
