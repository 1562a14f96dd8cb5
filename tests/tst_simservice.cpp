// The simulated router's service, lock, mode and firmware answers: heard by
// the router itself, and once over its pseudo-terminal by the tool's link
// engine, which must understand every kind of answer.
#include "model/builders.h"
#include "protocol/checksum.h"
#include "sim/devices.h"
#include "model/firmwareimage.h"
#include "protocol/nmeaserialport.h"
#include "sim/router.h"
#include "protocol/servicesentences.h"
#include "sim/shipconfig.h"
#include "sim/simrouter.h"

#include <QSet>
#include <QtTest>

#include <array>
#include <optional>
#include <unistd.h>

Q_DECLARE_METATYPE(Sim::FirmwareFaults)

namespace {

// The fixed lines carry no checksum and are heard just as they stand, CR LF included; with a
// comma, a field or a checksum added the router ignores them, as unheard() checks.
const QString connectRequest = QStringLiteral("$KRCNT\r\n");
const QString disconnectRequest = QStringLiteral("$KRDCN\r\n");
const QString firmwareStart = QStringLiteral("$KRFWS\r\n");
const QString firmwareReady = QStringLiteral("$KRFWR\r\n");
const QString firmwareFinish = QStringLiteral("$KRFWF\r\n");
const QString firmwareWrite = QStringLiteral("$KRFWW\r\n");
const QString aisOn = QStringLiteral("$KRATM,ON\r\n");
// Upper and lower case both occur, so that a row can offer the same letters in another case and be
// refused.
const QString password = QStringLiteral("Secret7");
const QByteArray defaultChipId = QByteArray::fromHex("23004A0011473337353130390004510A");

QString sentence(const QString &text)
{
    return finishSentence(text);
}

// The router's own builder makes the text, so the rows check which status is sent and not how it
// is spelt; whether the tool can read it is left to overTheLine().
QString lockStatus(bool locked, int code)
{
    return Sim::Router::lockStatusReport(locked, code);
}

// Inverts all eight bits of the checksum, so the result differs from the right one whatever that
// was: 3A becomes C5. The line must have a star with two hex digits after it.
QString withWrongChecksum(const QString &line)
{
    const int star = line.indexOf(QLatin1Char('*'));
    const uint crs = line.mid(star + 1, 2).toUInt(nullptr, 16) ^ 0xFF;
    return line.left(star) + QString::asprintf("*%02X\r\n", crs);
}

// What the router says when a tool has just connected, with the lock status when it has one.
QStringList connectReports(const QString &mode, const QString &lock = QString())
{
    // The list is compared as a whole, so the order counts: $KRCNU, the mode, $KRERR and then the
    // lock status. A router without a password sends no lock status, and an empty lock leaves it
    // out here.
    QStringList reports{sentence(QStringLiteral("$KRCNU,0")), sentence(QLatin1String("$KRMOD,") + mode),
                        sentence(QStringLiteral("$KRERR,0000,00"))};
    if (!lock.isEmpty())
        reports << lock;
    return reports;
}

// Asking has an effect: the router's counts move on with each poll, so two calls in a row give
// different numbers for a port with a device on it. Without an answer, value(0) is an empty string
// and not an access out of range.
std::optional<KRService::StatusCounters> counters(Sim::Router &router, int port)
{
    return KRService::parseStatusCounters(router.hear(sentence(QStringLiteral("$KRSTA,%1").arg(port))).value(0));
}

// "fwKR40", eight bytes not looked at, the version, the mode bytes, then data.
QByteArray firmwareImage(int size, uchar major, uchar minor, char mode0 = 0, char mode1 = 0)
{
    // The mark takes bytes 0 to 5, the filling 6 to 13, the version 14 and 15, the mode 16 and 17,
    // and data follows from 18. A data byte is its own offset modulo 251, so the packets of a test
    // image differ and a swapped or repeated one shows. The cut at the end allows sizes below 18:
    // 16 leaves out the mode, 15 the minor version too.
    QByteArray image = QByteArrayLiteral("fwKR40") + QByteArray(8, 'x');
    image += char(major);
    image += char(minor);
    image += mode0;
    image += mode1;
    for (int i = image.size(); i < size; ++i)
        image += char(i % 251);
    return image.left(size);
}

// The builder's result is not looked at, so number must lie within the image: with 32 bytes to a
// packet, 1 to 4 for 100 bytes.
QString packet(const QByteArray &image, uint number)
{
    QString out;
    buildFwpSentence(&image, out, number);
    return out;
}

QString packetAnswer(uint number)
{
    return sentence(QStringLiteral("$KRFWP,%1").arg(number));
}

// The codes as firmwareFaults_data() expects them from the router itself: 1 for a step out of
// turn, 2 for an image not accepted at the finish, 3 for a packet number out of sequence, 4 for a
// malformed packet.
QString firmwareError(uint code)
{
    return sentence(QStringLiteral("$KRFWE,%1").arg(code));
}

// The answers to the last of the lines.
QStringList hearAll(Sim::Router &router, const QStringList &lines)
{
    QStringList answers;
    for (const QString &line : lines)
        answers = router.hear(line);
    return answers;
}

} // namespace

class tst_SimService : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void statusAnswer_data();
    void statusAnswer();
    void countersLiveAndClear();
    void chipIdentity_data();
    void chipIdentity();
    void lockAndMode_data();
    void lockAndMode();
    void unheard_data();
    void unheard();
    void aisTestSwitch_data();
    void aisTestSwitch();
    void firmwareRun_data();
    void firmwareRun();
    void firmwareFaults_data();
    void firmwareFaults();
    void overTheLine();
};

void tst_SimService::cleanup()
{
    // deleteLater() takes effect in an event loop, and the tests that talk to the router directly
    // run none; sending the deferred deletions by hand after each row frees such objects before
    // the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_SimService::statusAnswer_data()
{
    QTest::addColumn<QString>("request");
    QTest::addColumn<int>("port"); // -1: no answer

    QTest::newRow("port 0") << sentence("$KRSTA,0") << 0;
    QTest::newRow("port 11") << sentence("$KRSTA,11") << 11;
    QTest::newRow("port 12") << sentence("$KRSTA,12") << -1;
    QTest::newRow("port 259, which is 3 in 8 bits") << sentence("$KRSTA,259") << -1;
    QTest::newRow("a leading zero") << sentence("$KRSTA,03") << -1;
    QTest::newRow("no port") << sentence("$KRSTA,") << -1;
    QTest::newRow("two fields") << sentence("$KRSTA,3,4") << -1;
    QTest::newRow("wrong checksum") << withWrongChecksum(sentence("$KRSTA,3")) << -1;
    QTest::newRow("no checksum") << QStringLiteral("$KRSTA,3\r\n") << -1;
}

void tst_SimService::statusAnswer()
{
    QFETCH(QString, request);
    QFETCH(int, port);

    Sim::Router router(Sim::Router::FinalSpeed, 0, shipInstallation());
    // Without a connection the router would answer nothing, and the rows that expect silence would
    // pass for the wrong reason.
    router.hear(connectRequest);
    const QStringList answers = router.hear(request);
    if (port < 0) {
        QCOMPARE(answers, QStringList());
        return;
    }
    QCOMPARE(answers.size(), 1);
    // Five counts follow the port, and the checksum is in upper-case digits. The pattern checks
    // the spelling, checkCrs() the value of the checksum, and parseStatusCounters() that the tool
    // reads the same port from the line.
    const QRegularExpression shape(QStringLiteral("^\\$KRSTA,%1(,\\d+){5}\\*[0-9A-F]{2}\r\n$").arg(port));
    QVERIFY2(shape.match(answers.at(0)).hasMatch(), qPrintable(answers.at(0)));
    QVERIFY(checkCrs(answers.at(0)));
    const std::optional<KRService::StatusCounters> heard = KRService::parseStatusCounters(answers.at(0));
    QVERIFY(heard);
    QCOMPARE(heard->port, uint(port));
}

void tst_SimService::countersLiveAndClear()
{
    const RouterConfig ship = shipInstallation();
    Sim::Router router(Sim::Router::FinalSpeed, 0, ship);
    router.hear(connectRequest);
    std::array<bool, Kl9::PortCount> quiet;
    for (int port = 0; port < Kl9::PortCount; ++port)
        quiet[port] = Sim::deviceKind(ship.inputs[port].name) == Sim::DeviceKind::None;
    // Guards the test itself: with no quiet port, or with nothing but quiet ones, half of the
    // checks below would not run.
    QCOMPARE(std::count(quiet.begin(), quiet.end(), true), 2);

    // Ten rounds of the tool's polling: every port with a device on it counts
    // on, each at its own pace; a port with nothing on it counts nothing.
    std::array<KRService::StatusCounters, Kl9::PortCount> first{};
    std::array<KRService::StatusCounters, Kl9::PortCount> last{};
    for (int round = 0; round < 10; ++round) {
        for (int port = 0; port < Kl9::PortCount; ++port) {
            const std::optional<KRService::StatusCounters> now = counters(router, port);
            QVERIFY(now);
            // The first round has nothing to compare with and just sets the starting values; the
            // nine rounds after it each have to raise a live port's count above the last one.
            if (round == 0)
                first[port] = *now;
            else
                QVERIFY2(quiet[port] ? now->print == 0 : now->print > last[port].print,
                         qPrintable(QString::number(port)));
            last[port] = *now;
        }
    }
    QSet<uint> printed;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        // The growth over the nine later polls. The quiet ports add one shared value, 0, to the
        // set, so more than four values means at least four different paces among the live ports.
        printed << last[port].print - first[port].print;
        const KRService::StatusCounters &c = last[port];
        if (quiet[port])
            QCOMPARE(c.print + c.crs + c.broken + c.size + c.full, 0u);
        else
            QVERIFY(c.crs > 0 && c.broken > 0);
    }
    QVERIFY(printed.size() > 4);

    // Cleared only by the fixed line, and then all at 0 until asked again.
    QCOMPARE(router.hear(QStringLiteral("$KRSTC,0\r\n")), QStringList());
    QVERIFY(counters(router, 0)->print > 0);
    // Even the right line gets no answer, so its effect shows in the next poll: that one reports 0
    // for live ports too, and by the poll after it port 0 has counted on.
    QCOMPARE(router.hear(QStringLiteral("$KRSTC\r\n")), QStringList());
    for (int port = 0; port < Kl9::PortCount; ++port) {
        const std::optional<KRService::StatusCounters> now = counters(router, port);
        QVERIFY(now);
        QCOMPARE(now->print + now->crs + now->broken + now->size + now->full, 0u);
    }
    QVERIFY(counters(router, 0)->print > 0);
}

void tst_SimService::chipIdentity_data()
{
    QTest::addColumn<QByteArray>("set"); // null: left as it is
    QTest::addColumn<bool>("taken");
    QTest::addColumn<QByteArray>("reported");

    const QByteArray counting = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F");
    QTest::newRow("the router's own") << QByteArray() << false << defaultChipId;
    QTest::newRow("16 bytes set") << counting << true << counting;
    QTest::newRow("15 bytes refused") << counting.left(15) << false << defaultChipId;
    QTest::newRow("17 bytes refused") << counting + '\x10' << false << defaultChipId;
}

void tst_SimService::chipIdentity()
{
    QFETCH(QByteArray, set);
    QFETCH(bool, taken);
    QFETCH(QByteArray, reported);

    Sim::Router router(Sim::Router::FinalSpeed, 0, shipInstallation());
    // A null array skips the setter, so that row sees the identity the router starts with; taken
    // is then not looked at.
    if (!set.isNull())
        QCOMPARE(router.setChipId(set), taken);
    router.hear(connectRequest);
    const QStringList answers = router.hear(QStringLiteral("$KRSER\r\n"));
    const QString hex = QString::fromLatin1(reported.toHex().toUpper());
    QCOMPARE(answers, QStringList{sentence(QLatin1String("$KRSER,") + hex)});
    QCOMPARE(KRService::parseChipIdentity(answers.at(0)).value_or(QByteArray()), reported);
}

// What the rows establish about access codes on a locked router: 2 is enough to change or delete
// the password and 1 is not, 4 is enough to set the mode and 3 is not, and showing the password
// takes 5. Code 0 is a tool that is locked out. An open router lets the password and the mode be
// set without a code.
void tst_SimService::lockAndMode_data()
{
    QTest::addColumn<QString>("lockPassword"); // the router's to start with
    // The code that a right password brings; onConnect below is the one a tool holds from the
    // moment it connects, without giving a password.
    QTest::addColumn<int>("grants");
    QTest::addColumn<int>("onConnect");
    QTest::addColumn<QStringList>("sentences"); // once connected
    QTest::addColumn<QStringList>("answers");   // to the last of them
    QTest::addColumn<QString>("passwordAfter");

    const QString none;
    const QString set = sentence("$KRPWS,New1");
    const QString unlock = sentence(QLatin1String("$KRPWU,") + password);
    const QString wrong = sentence("$KRPWU,SECRET7");
    const QString remove = QStringLiteral("$KRPWD\r\n");
    const QString view = QStringLiteral("$KRPWV\r\n");
    const QString logOut = QStringLiteral("$KRLGO\r\n");
    const QString ok = sentence("$KRPWS,OK");
    // A refused change is answered with ERROR, while a refused deletion is answered with the lock
    // status as it stands and a refused view with nothing.
    const QString error = sentence("$KRPWS,ERROR");
    // A refused mode is answered with the mode in force, which is NORM on a fresh router.
    const QString norm = sentence("$KRMOD,NORM");
    // A mode taken is answered with the very sentence that set it.
    const QString serv = sentence("$KRMOD,SERV");

    QTest::newRow("lock: set on an open router, the tool holding the access")
        << none << 2 << 0 << QStringList{set} << QStringList{ok, lockStatus(true, 2)} << "New1";
    QTest::newRow("lock: set, granting 5") << none << 5 << 0 << QStringList{set} << QStringList{ok, lockStatus(true, 5)}
                                           << "New1";
    QTest::newRow("lock: set, 20 letters and digits")
        << none << 2 << 0 << QStringList{sentence("$KRPWS,abcdefghij0123456789")}
        << QStringList{ok, lockStatus(true, 2)} << "abcdefghij0123456789";
    QTest::newRow("lock: set, 21 characters refused")
        << none << 2 << 0 << QStringList{sentence("$KRPWS,abcdefghij0123456789X")} << QStringList{error} << none;
    QTest::newRow("lock: set, a space refused") << none << 2 << 0 << QStringList{sentence("$KRPWS,New 1")}
                                                << QStringList{error} << none;
    QTest::newRow("lock: set, empty refused") << none << 2 << 0 << QStringList{sentence("$KRPWS,")}
                                              << QStringList{error} << none;
    QTest::newRow("lock: set while locked refused") << password << 2 << 0 << QStringList{set} << QStringList{error}
                                                    << password;
    QTest::newRow("lock: unlock, right password") << password << 2 << 0 << QStringList{unlock}
                                                  << QStringList{lockStatus(true, 2)} << password;
    QTest::newRow("lock: unlock, another case is wrong")
        << password << 2 << 0 << QStringList{wrong} << QStringList{lockStatus(true, 0)} << password;
    // A wrong password does more than fail: the code already held falls back to 0.
    QTest::newRow("lock: unlocked, then a wrong password takes the access away")
        << password << 2 << 0 << QStringList{unlock, wrong} << QStringList{lockStatus(true, 0)} << password;
    QTest::newRow("lock: unlock an open router") << none << 2 << 0 << QStringList{unlock}
                                                 << QStringList{lockStatus(false, 0)} << none;
    QTest::newRow("lock: unlocked, change") << password << 2 << 0 << QStringList{unlock, set}
                                            << QStringList{ok, lockStatus(true, 2)} << "New1";
    QTest::newRow("lock: unlocked with code 1, change refused")
        << password << 1 << 0 << QStringList{unlock, set} << QStringList{error} << password;
    // The tool holds 5 from the connection while a right password would grant 2, which tells
    // keeping the code apart from granting it anew.
    QTest::newRow("lock: holding 5, a change keeps it")
        << password << 2 << 5 << QStringList{set} << QStringList{ok, lockStatus(true, 5)} << "New1";
    QTest::newRow("lock: delete while locked refused")
        << password << 2 << 0 << QStringList{remove} << QStringList{lockStatus(true, 0)} << password;
    QTest::newRow("lock: unlocked, delete") << password << 2 << 0 << QStringList{unlock, remove}
                                            << QStringList{lockStatus(false, 0)} << none;
    QTest::newRow("lock: unlocked with code 1, delete refused")
        << password << 1 << 0 << QStringList{unlock, remove} << QStringList{lockStatus(true, 1)} << password;
    QTest::newRow("lock: view with code 5") << password << 5 << 0 << QStringList{unlock, view}
                                            << QStringList{sentence(QLatin1String("$KRPWV,") + password)} << password;
    QTest::newRow("lock: view with code 4, nothing") << password << 4 << 0 << QStringList{unlock, view}
                                                     << QStringList() << password;
    QTest::newRow("lock: view while locked, nothing") << password << 5 << 0 << QStringList{view} << QStringList()
                                                      << password;
    QTest::newRow("lock: log out") << password << 2 << 0 << QStringList{unlock, logOut}
                                   << QStringList{lockStatus(true, 0)} << password;
    QTest::newRow("lock: log out of an open router")
        << none << 2 << 0 << QStringList{logOut} << QStringList{lockStatus(false, 0)} << none;
    // The deletion at the end is a probe: with code 2 still held it would have gone through, so
    // the locked status shows that the new connection began at 0.
    QTest::newRow("lock: connected anew, the access gone")
        << password << 2 << 0 << QStringList{unlock, disconnectRequest, connectRequest, remove}
        << QStringList{lockStatus(true, 0)} << password;
    QTest::newRow("lock: connect with a password: reported locked")
        << password << 2 << 0 << QStringList{disconnectRequest, connectRequest}
        << connectReports(QStringLiteral("NORM"), lockStatus(true, 0)) << password;
    QTest::newRow("lock: connect holding code 3: reported")
        << password << 2 << 3 << QStringList{disconnectRequest, connectRequest}
        << connectReports(QStringLiteral("NORM"), lockStatus(true, 3)) << password;
    QTest::newRow("lock: holding code 3, delete") << password << 2 << 3 << QStringList{remove}
                                                  << QStringList{lockStatus(false, 0)} << none;
    QTest::newRow("lock: connect without a password: no lock status")
        << none << 2 << 3 << QStringList{disconnectRequest, connectRequest} << connectReports(QStringLiteral("NORM"))
        << none;

    QTest::newRow("mode: an open router takes it") << none << 2 << 0 << QStringList{serv} << QStringList{serv}
                                                   << none;
    // Eight is the longest mode taken, and its letters keep their case; the next row has nine.
    QTest::newRow("mode: eight letters and digits")
        << none << 2 << 0 << QStringList{sentence("$KRMOD,Serv2ABC")} << QStringList{sentence("$KRMOD,Serv2ABC")}
        << none;
    QTest::newRow("mode: nine refused") << none << 2 << 0 << QStringList{sentence("$KRMOD,Serv2ABCD")}
                                        << QStringList{norm} << none;
    QTest::newRow("mode: a hyphen refused") << none << 2 << 0 << QStringList{sentence("$KRMOD,SER-V")}
                                            << QStringList{norm} << none;
    QTest::newRow("mode: empty refused") << none << 2 << 0 << QStringList{sentence("$KRMOD,")} << QStringList{norm}
                                         << none;
    QTest::newRow("mode: locked, refused") << password << 5 << 0 << QStringList{serv} << QStringList{norm}
                                           << password;
    QTest::newRow("mode: unlocked with code 3, refused")
        << password << 3 << 0 << QStringList{unlock, serv} << QStringList{norm} << password;
    QTest::newRow("mode: unlocked with code 4, set")
        << password << 4 << 0 << QStringList{unlock, serv} << QStringList{serv} << password;
    // The mode belongs to the router and not to the connection, so it outlasts a disconnect,
    // unlike the access code.
    QTest::newRow("mode: reported on the next connect")
        << none << 2 << 0 << QStringList{serv, disconnectRequest, connectRequest}
        << connectReports(QStringLiteral("SERV")) << none;
}

void tst_SimService::lockAndMode()
{
    QFETCH(QString, lockPassword);
    QFETCH(int, grants);
    QFETCH(int, onConnect);
    QFETCH(QStringList, sentences);
    QFETCH(QStringList, answers);
    QFETCH(QString, passwordAfter);

    Sim::Router router(Sim::Router::FinalSpeed, 0, shipInstallation());
    // The settings come before the connection, because the access held on connecting is given then
    // and the lock status is part of the connect reports.
    QVERIFY(router.setPassword(lockPassword));
    QVERIFY(router.setAccessCode(grants));
    QVERIFY(router.setAccessOnConnect(onConnect));
    router.hear(connectRequest);
    QVERIFY(router.isConnected());

    QCOMPARE(hearAll(router, sentences), answers);
    QCOMPARE(router.password(), passwordAfter);
}

void tst_SimService::unheard_data()
{
    QTest::addColumn<bool>("connected");
    QTest::addColumn<QString>("line");

    const QByteArray image = firmwareImage(100, 4, 2);
    // Commands a connected tool can give, with and without a checksum; before the connection none
    // of them may be answered or take effect.
    const QStringList commands{
        sentence("$KRSTA,0"),      QStringLiteral("$KRSTC\r\n"), QStringLiteral("$KRSER\r\n"),
        sentence("$KRPWS,New1"),   sentence("$KRPWU,Secret7"),   QStringLiteral("$KRPWD\r\n"),
        QStringLiteral("$KRPWV\r\n"), QStringLiteral("$KRLGO\r\n"), sentence("$KRMOD,SERV"),
        aisOn,                     firmwareStart,                packet(image, 1),
        firmwareFinish,            firmwareWrite,
    };
    for (const QString &line : commands)
        QTest::newRow(qPrintable(QStringLiteral("not connected: ") + line.left(6))) << false << line;

    // An extra field, a checksum or a bare comma each make the line longer than the fixed one, and
    // the whole line has to match.
    const QStringList fixed{QStringLiteral("$KRSTC,0\r\n"), QStringLiteral("$KRPWD,1\r\n"),
                            QStringLiteral("$KRLGO*00\r\n"), QStringLiteral("$KRFWS,\r\n")};
    for (const QString &line : fixed)
        QTest::newRow(qPrintable(QStringLiteral("more than the fixed line: ") + line.left(6))) << true << line;
    for (const QString &line : {sentence("$KRPWS,New1"), sentence("$KRPWU,Secret7"), sentence("$KRMOD,SERV")})
        QTest::newRow(qPrintable(QStringLiteral("wrong checksum: ") + line.left(6))) << true << withWrongChecksum(line);
    QTest::newRow("mode without checksum") << true << QStringLiteral("$KRMOD,SERV\r\n");
}

void tst_SimService::unheard()
{
    QFETCH(bool, connected);
    QFETCH(QString, line);

    // A tool holding every access: any sentence heard would leave a mark.
    Sim::Router router(Sim::Router::FinalSpeed, 0, shipInstallation());
    QVERIFY(router.setPassword(password));
    QVERIFY(router.setAccessOnConnect(5));
    router.hear(connectRequest);
    if (!connected)
        router.hear(disconnectRequest);

    QCOMPARE(router.hear(line), QStringList());
    QCOMPARE(router.password(), password);
    QVERIFY(!router.isAisTestOn());
    QVERIFY(router.firmwareImage().isEmpty());
    QVERIFY(!router.hasRebooted());
    QCOMPARE(router.isConnected(), connected);
    if (connected) {
        // The first probe needs code 5, so a lost access shows. The second offers a mode that is
        // refused and so brings back the one in force. The third would give 0 on the first poll
        // after a clear, so a count above 0 shows that none took place.
        QCOMPARE(router.hear(QStringLiteral("$KRPWV\r\n")), QStringList{sentence(QLatin1String("$KRPWV,") + password)});
        QCOMPARE(router.hear(sentence("$KRMOD,")), QStringList{sentence("$KRMOD,NORM")});
        QVERIFY(counters(router, 0)->print > 0);
    }
}

void tst_SimService::aisTestSwitch_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<bool>("on");

    const QString off = QStringLiteral("$KRATM,OFF\r\n");
    QTest::newRow("on") << QStringList{aisOn} << true;
    QTest::newRow("on, then off") << QStringList{aisOn, off} << false;
    QTest::newRow("lower case unheard") << QStringList{QStringLiteral("$KRATM,on\r\n")} << false;
    QTest::newRow("with a checksum unheard") << QStringList{sentence("$KRATM,ON")} << false;
    QTest::newRow("a disconnect ends it") << QStringList{aisOn, disconnectRequest} << false;
    QTest::newRow("a new connection ends it") << QStringList{aisOn, connectRequest} << false;
}

void tst_SimService::aisTestSwitch()
{
    QFETCH(QStringList, lines);
    QFETCH(bool, on);

    Sim::Router router(Sim::Router::FinalSpeed, 0, shipInstallation());
    router.hear(connectRequest);
    for (const QString &line : lines) {
        const QStringList answers = router.hear(line);
        // Connect and disconnect lines are in the lists too and may have answers of their own, so
        // silence is required of the $KRATM lines alone.
        if (line.startsWith(QLatin1String("$KRATM")))
            QCOMPARE(answers, QStringList());
    }
    QCOMPARE(router.isAisTestOn(), on);
}

void tst_SimService::firmwareRun_data()
{
    QTest::addColumn<QByteArray>("image");
    // Data bytes in each packet: 32 at most, with the rest in the last, so 100 bytes make 32, 32,
    // 32 and 4.
    QTest::addColumn<QList<int>>("packetSizes");
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("mode");

    QTest::newRow("100 bytes, 4.2 mode NX") << firmwareImage(100, 4, 2, 'N', 'X') << QList<int>{32, 32, 32, 4}
                                            << "4.2" << "NX";
    // The minor version is a byte written as a decimal number, so 10 gives "3.10". The second mode
    // byte is 0 here and ends the name after one letter.
    QTest::newRow("64 bytes, 3.10 mode N") << firmwareImage(64, 3, 10, 'N') << QList<int>{32, 32} << "3.10" << "N";
    QTest::newRow("16 bytes: no mode bytes, the mode kept") << firmwareImage(16, 5, 0) << QList<int>{16} << "5.0"
                                                             << "NORM";
    QTest::newRow("17 bytes: one mode byte") << firmwareImage(17, 5, 0, 'Q') << QList<int>{17} << "5.0" << "Q";
    // The X is not reached: a 0 in the first byte means no mode, and the router stays with NORM.
    QTest::newRow("first mode byte 0: none named") << firmwareImage(40, 4, 3, 0, 'X') << QList<int>{32, 8} << "4.3"
                                                    << "NORM";
    QTest::newRow("a mode of other characters: the mode kept")
        << firmwareImage(40, 4, 3, '-', 'A') << QList<int>{32, 8} << "4.3" << "NORM";
    QTest::newRow("made as kl9-sim --make-firmware makes it, 4.2 mode N")
        << FirmwareImage::make(4, 2, "N", 100) << QList<int>{32, 32, 32, 4} << "4.2" << "N";
}

void tst_SimService::firmwareRun()
{
    QFETCH(QByteArray, image);
    QFETCH(QList<int>, packetSizes);
    QFETCH(QString, version);
    QFETCH(QString, mode);

    Sim::Router router(Sim::Router::FinalSpeed, 0, shipInstallation());
    router.hear(connectRequest);
    // A change to the running rules, so that the comparison with shipInstallation() after the
    // reboot tests that the stored ones are loaded again.
    router.hear(buildSpdSentence(4, 9600));
    QCOMPARE(router.configuration().outputs[4].speed, 9600u);

    QCOMPARE(router.hear(firmwareStart), QStringList{firmwareReady});
    QList<int> sizes;
    QString line;
    // The loop ends when the builder has no packet left for the number. An answer with the
    // packet's own number is required before the next is built, as the router takes them in
    // sequence.
    for (uint number = 1; buildFwpSentence(&image, line, number) == FwpBuilt; ++number) {
        QCOMPARE(router.hear(line), QStringList{packetAnswer(number)});
        // From field 2 on there is the data with the checksum; cut at the star it is hex digits,
        // two to a byte. The last packet of 100 bytes has 8 digits, hence 4 bytes.
        sizes << line.section(QLatin1Char(','), 2).section(QLatin1Char('*'), 0, 0).size() / 2;
    }
    QCOMPARE(sizes, packetSizes);
    // The finish is answered and leaves the router running; the write is what reboots it, and it
    // goes unanswered.
    QCOMPARE(router.hear(firmwareFinish), QStringList{QStringLiteral("$KRFWO\r\n")});
    QVERIFY(!router.hasRebooted());
    QCOMPARE(router.hear(firmwareWrite), QStringList());

    // Rebooted: the handshake to run again, the stored rules back.
    QVERIFY(router.hasRebooted());
    // Idle means that the tool has to connect again; the connect reports then carry the mode from
    // the image, and $KRVER the version.
    QCOMPARE(router.handshake(), Sim::Router::Handshake::Idle);
    QCOMPARE(router.firmwareImage(), image);
    QCOMPARE(router.configuration(), shipInstallation());
    QCOMPARE(router.hear(connectRequest), connectReports(mode));
    QCOMPARE(router.hear(QStringLiteral("$KRVER\r\n")), QStringList{sentence(QLatin1String("$KRVER,") + version)});
}

void tst_SimService::firmwareFaults_data()
{
    QTest::addColumn<Sim::FirmwareFaults>("faults");
    QTest::addColumn<QStringList>("sentences");
    QTest::addColumn<QStringList>("answers"); // to the last of them
    // Bytes the router has stored after the last sentence, which shows whether a packet with a bad
    // answer was kept.
    QTest::addColumn<int>("imageSize");

    const QByteArray image = firmwareImage(100, 4, 2);
    const auto p = [&](uint number) { return packet(image, number); };
    const Sim::FirmwareFaults none;
    const QStringList all{firmwareStart, p(1), p(2), p(3), p(4)};
    // The first letter of the mark alone is wrong, so the packet is taken like a good one and the
    // image fails at the finish.
    const QString notAnImage = packet(QByteArray("xwKR40") + image.mid(6), 1);

    QTest::newRow("packet before start") << none << QStringList{p(1)} << QStringList{firmwareError(1)} << 0;
    QTest::newRow("finish before start") << none << QStringList{firmwareFinish} << QStringList{firmwareError(1)} << 0;
    QTest::newRow("write before finish") << none << all + QStringList{firmwareWrite} << QStringList{firmwareError(1)}
                                         << 100;
    QTest::newRow("packet 2 first") << none << QStringList{firmwareStart, p(2)} << QStringList{firmwareError(3)} << 0;
    QTest::newRow("packet 1 twice") << none << QStringList{firmwareStart, p(1), p(1)} << QStringList{firmwareError(3)}
                                    << 32;
    // Packet 1 would be right in a running transfer; the answer 1 instead of an acknowledgement
    // shows that the error closed it.
    QTest::newRow("after an error the transfer has ended")
        << none << QStringList{firmwareStart, p(2), p(1)} << QStringList{firmwareError(1)} << 0;
    // The data is well formed, so the number decides: 0 is out of sequence, code 3, and not
    // malformed, code 4.
    QTest::newRow("packet 0") << none << QStringList{firmwareStart, sentence("$KRFWP,0,AB")}
                              << QStringList{firmwareError(3)} << 0;
    QTest::newRow("no packet number") << none << QStringList{firmwareStart, sentence("$KRFWP,AB")}
                                      << QStringList{firmwareError(4)} << 0;
    QTest::newRow("an odd number of digits") << none << QStringList{firmwareStart, sentence("$KRFWP,1,ABC")}
                                             << QStringList{firmwareError(4)} << 0;
    QTest::newRow("lower-case digits") << none << QStringList{firmwareStart, sentence("$KRFWP,1,ab")}
                                       << QStringList{firmwareError(4)} << 0;
    QTest::newRow("no data") << none << QStringList{firmwareStart, sentence("$KRFWP,1,")}
                             << QStringList{firmwareError(4)} << 0;
    // A byte is two digits, so 66 of them are 33 bytes, one more than a packet may hold.
    QTest::newRow("33 bytes")
        << none << QStringList{firmwareStart, sentence(QLatin1String("$KRFWP,1,") + QString(66, QLatin1Char('A')))}
        << QStringList{firmwareError(4)} << 0;
    QTest::newRow("wrong checksum: unheard") << none << QStringList{firmwareStart, withWrongChecksum(p(1))}
                                             << QStringList() << 0;
    QTest::newRow("not a KL-9 image") << none << QStringList{firmwareStart, notAnImage, firmwareFinish}
                                      << QStringList{firmwareError(2)} << 32;
    // The minor version would be byte 15, counted from 0, so the image ends one byte too early.
    QTest::newRow("15 bytes: no version")
        << none << QStringList{firmwareStart, packet(image.left(15), 1), firmwareFinish}
        << QStringList{firmwareError(2)} << 15;
    // After two packets 64 bytes were stored; 32 at the end shows that the new start dropped them.
    QTest::newRow("a new start begins afresh") << none << QStringList{firmwareStart, p(1), p(2), firmwareStart, p(1)}
                                               << QStringList{packetAnswer(1)} << 32;

    // The packet answered with the error is not stored, so 32 bytes remain and not 64.
    Sim::FirmwareFaults error;
    error.errorAt = 2;
    error.errorCode = 7;
    QTest::newRow("fault: error 7 at packet 2") << error << QStringList{firmwareStart, p(1), p(2)}
                                                << QStringList{firmwareError(7)} << 32;
    Sim::FirmwareFaults silent;
    // From packet 3 on nothing is answered or stored, so the two packets before it leave 64 bytes.
    silent.silentFrom = 3;
    QTest::newRow("fault: silent at packet 3") << silent << QStringList{firmwareStart, p(1), p(2), p(3)}
                                               << QStringList() << 64;
    QTest::newRow("fault: silent at packet 3, and after") << silent << all << QStringList() << 64;
    QTest::newRow("fault: silent, yet a start answered") << silent << all + QStringList{firmwareStart}
                                                         << QStringList{firmwareReady} << 0;
    Sim::FirmwareFaults wrongAck;
    // The packet is stored all the same, hence 64 bytes; just its acknowledgement bears the number
    // less one.
    wrongAck.wrongAckAt = 2;
    QTest::newRow("fault: packet 2 acknowledged as 1") << wrongAck << QStringList{firmwareStart, p(1), p(2)}
                                                       << QStringList{packetAnswer(1)} << 64;
    wrongAck.wrongAckAt = 1;
    QTest::newRow("fault: packet 1 acknowledged as 0") << wrongAck << QStringList{firmwareStart, p(1)}
                                                       << QStringList{packetAnswer(0)} << 32;
}

void tst_SimService::firmwareFaults()
{
    QFETCH(Sim::FirmwareFaults, faults);
    QFETCH(QStringList, sentences);
    QFETCH(QStringList, answers);
    QFETCH(int, imageSize);

    Sim::Router router(Sim::Router::FinalSpeed, 0, shipInstallation());
    router.setFirmwareFaults(faults);
    router.hear(connectRequest);

    QCOMPARE(hearAll(router, sentences), answers);
    QCOMPARE(router.firmwareImage().size(), imageSize);
    QVERIFY(!router.hasRebooted());
    QVERIFY(router.isConnected());
}

void tst_SimService::overTheLine()
{
    static int count = 0;
    SimRouter::Options options;
    options.linkName = QStringLiteral("tst-simservice-%1-%2").arg(getpid()).arg(++count);
    options.speed = 4800;
    SimRouter sim(options);
    const QByteArray identity = QByteArray::fromHex("000102030405060708090A0B0C0D0E0F");
    QVERIFY(sim.setChipId(identity));
    QVERIFY(sim.setPassword(password));
    QVERIFY(sim.setAccessCode(5));
    Sim::FirmwareFaults faults;
    // This is why "packet 1" stands twice in the expected list: packet 2 is stored but
    // acknowledged as 1.
    faults.wrongAckAt = 2;
    sim.setFirmwareFaults(faults);
    QVERIFY(sim.start());

    NmeaSerialPort link;
    QStringList heard;
    connect(&link, &NmeaSerialPort::signalKRLockStatus, this,
            [&](bool locked, uchar code) { heard << QStringLiteral("lock %1 %2").arg(int(locked)).arg(code); });
    connect(&link, &NmeaSerialPort::signalKRSendPassword, this,
            [&](const QString &text) { heard << QStringLiteral("password ") + text; });
    // The handler is given a pointer, so the bytes are turned into text at once instead of the
    // pointer being kept.
    connect(&link, &NmeaSerialPort::signalKRSerial, this,
            [&](QByteArray *bytes) { heard << QStringLiteral("chip ") + QString::fromLatin1(bytes->toHex()); });
    // The count is left out of the text, as it changes from poll to poll.
    connect(&link, &NmeaSerialPort::signalKRStatusErrors, this,
            [&](uint port, uint) { heard << QStringLiteral("status %1").arg(port); });
    connect(&link, &NmeaSerialPort::signalKRReadyFirmwareUpdate, this, [&] { heard << QStringLiteral("ready"); });
    connect(&link, &NmeaSerialPort::signalKRFwPacket, this,
            [&](uint number) { heard << QStringLiteral("packet %1").arg(number); });
    link.openPort(sim.linkName());
    QVERIFY(QTest::qWaitFor([&] { return link.isEstablished(); }, 4500));
    // The lock status may arrive after the link counts as established, so it is waited for; it
    // comes unasked because the router has a password.
    QTRY_COMPARE_WITH_TIMEOUT(heard, QStringList{"lock 1 0"}, 1000);

    const QByteArray image = firmwareImage(64, 4, 2);
    // The commands are sent without waiting for answers between them; the expected list then
    // requires the answers in the order of the commands. The unlock goes first, since the view
    // depends on the code 5 it brings.
    for (const QString &line :
         {sentence(QLatin1String("$KRPWU,") + password), QStringLiteral("$KRPWV\r\n"), QStringLiteral("$KRSER\r\n"),
          sentence("$KRSTA,3"), firmwareStart, packet(image, 1), packet(image, 2)})
        link.sendCommand(line);
    const QStringList expected{"lock 1 0", "lock 1 5",     "password Secret7", "chip 000102030405060708090a0b0c0d0e0f",
                               "status 3", "ready",        "packet 1",         "packet 1"};
    QTRY_COMPARE_WITH_TIMEOUT(heard, expected, 2000);
    QCOMPARE(sim.firmwareImage(), image);
}

QTEST_MAIN(tst_SimService)
#include "tst_simservice.moc"
