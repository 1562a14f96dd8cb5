// kl9ctl against the router simulator: the session and the command steps
// in-process at short periods, and the program itself at the router's.
//
//   kl9ctl -p kl9-sim download ship.krr   -> ship.krr as the window saves it
//   kl9ctl -p kl9-sim upload ship.krr --store
//   kl9ctl -p kl9-sim firmware new.efw --yes
#include "model/builders.h"
#include "protocol/checksum.h"
#include "ctl/command.h"
#include "faultrelay.h"
#include "model/firmwareimage.h"
#include "inheritedsignal.h"
#include "linktiming.h"
#include "passwordterminal.h"
#include "programrun.h"
#include "protocol/portlist.h"
#include "randomconfig.h"
#include "model/rulesfile.h"
#include "model/rulestext.h"
#include "model/sentencelayouts.h"
#include "ctl/session.h"
#include "simlinkrig.h"
#include "protocol/version.h"
#include "sim/simrouter.h"
#include "model/trafficstats.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUdpSocket>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using Ctl::Exit;

namespace {

// The password of every locked simulator here, and what KL9_PASSWORD holds for the program tests.
// Several tests also check that it never shows up in a message.
const QString password = QStringLiteral("SECRET7");

// Runs the program to its end. The default environment is the test's own; a test that needs
// KL9_PASSWORD or another runtime folder passes a changed copy.
Run runCtl(const QStringList &arguments, const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment())
{
    QProcess ctl;
    ctl.setProcessEnvironment(environment);
    ctl.start(QStringLiteral(KL9_CTL_PROGRAM), arguments);
    return finished(ctl);
}

// The program with input on its stdin, which then ends.
Run pipeCtl(const QStringList &arguments, const QByteArray &input)
{
    QProcess ctl;
    ctl.start(QStringLiteral(KL9_CTL_PROGRAM), arguments);
    // A program that does not start, or takes less than the whole input, gives an empty Run, which
    // the caller's checks then turn into a failure.
    if (!ctl.waitForStarted() || ctl.write(input) != input.size())
        return {};
    // Without the end of input a command that reads its stdin whole would wait for more until the
    // time-out.
    ctl.closeWriteChannel();
    return finished(ctl);
}

// The program until its stdout satisfies enough, then Ctrl-C.
Run interruptCtl(const QStringList &arguments, const std::function<bool(const QByteArray &)> &enough)
{
    // The enough predicate sees the whole output so far, not just the newest piece, and may be
    // called many times before it returns true. The wait also ends when the program does.
    QProcess ctl;
    ctl.start(QStringLiteral(KL9_CTL_PROGRAM), arguments);
    QByteArray out;
    const bool got = QTest::qWaitFor(
        [&] {
            out += ctl.readAllStandardOutput();
            return enough(out) || ctl.state() == QProcess::NotRunning;
        },
        20000);
    // The state is checked again because processId() is 0 once the program has ended, and kill()
    // with 0 would send the signal to the test's own process group.
    if (got && ctl.state() == QProcess::Running)
        ::kill(pid_t(ctl.processId()), SIGINT);
    // What has been read above is gone from QProcess's buffer, so it is handed on to stand in
    // front of the rest.
    return finished(ctl, out);
}

// The last view the simulator was asked for, "$KRVVW,255\r\n" for nothing.
QString lastView(const SimRouter &sim)
{
    // Searched from the end, so the newest view request wins. The result is empty if the simulator
    // was never asked for a view.
    const QStringList heard = sim.receivedLines();
    for (auto line = heard.crbegin(); line != heard.crend(); ++line) {
        if (line->startsWith(KR::fieldStart(KR::Sentence::PortView)))
            return *line;
    }
    return QString();
}

// "$KRDCN" reached the simulator, which reads it from its event loop.
bool heardDisconnect(SimRouter &sim)
{
    // The sender may have closed the port, or the whole program may have ended, before the
    // simulator reads the line, so it gets up to two seconds. A test that expects no disconnect
    // waits those two seconds in full.
    return QTest::qWaitFor([&sim] { return sim.receivedLines().contains(QStringLiteral("$KRDCN\r\n")); }, 2000);
}

// Configurations are compared here by the bytes of their rules file, which covers every field the
// file stores without a comparison written out field by field.
QByteArray encoded(const RouterConfig &config)
{
    bool ok = false;
    const QByteArray bytes = encodeRulesFile(config, &ok);
    return ok ? bytes : QByteArray();
}

QString writeRules(const QTemporaryDir &dir, const RouterConfig &config)
{
    // The name is fixed, so a second call on the same folder replaces the first file. An empty
    // path reports that the file could not be written.
    const QString path = dir.filePath(QStringLiteral("rules.krr"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encoded(config)) <= 0)
        return QString();
    return path;
}

// The keys of a JSON object's text at depth 1 (its own) or 2 (its
// objects'), in the order the text has them.
QStringList keysAt(const QString &json, int wanted)
{
    // The text is scanned by hand because QJsonObject sorts its keys, and the order in the text is
    // what the callers check. In {"time":"x","fields":{"a":1}} depth 1 gives time and fields,
    // depth 2 gives a.
    QStringList keys;
    int depth = 0;
    for (int i = 0; i < json.size(); ++i) {
        const QChar c = json.at(i);
        if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            --depth;
        } else if (c == QLatin1Char('"')) {
            // Looks for the closing quote. A backslash takes the character after it along, so an
            // escaped quote does not end the string.
            int end = i + 1;
            while (end < json.size() && json.at(end) != QLatin1Char('"'))
                end += json.at(end) == QLatin1Char('\\') ? 2 : 1;
            // Only a string followed at once by a colon is a key; a string value has a comma or a
            // brace behind it.
            if (depth == wanted && json.mid(end + 1, 1) == QLatin1String(":"))
                keys << json.mid(i + 1, end - i - 1);
            // Goes on after the string, so that braces inside a sentence or a name do not change
            // the depth.
            i = end;
        }
    }
    return keys;
}

// Degrees as the simulator writes them: "5321.6802,N".
QString coordinateText(double degrees, int degreeDigits, char positive, char negative)
{
    // The sign shows only in the letter. 53.361336... has 53 whole degrees, and the fraction times
    // 60 gives 21.6802 minutes: 5321.6802,N. Latitudes take two degree digits and longitudes
    // three; the minutes are padded to two digits before the point.
    const double value = qAbs(degrees);
    const int whole = int(value);
    return QString::asprintf("%0*d%07.4f,%c", degreeDigits, whole, (value - whole) * 60, degrees < 0 ? negative : positive);
}

// The formatters' field names in a help text or the README's table:
// "  RMC  utcTime, status, latitude (deg), ..." with lines that go on
// indented, or "| RMC | utcTime, status, ... |".
QMap<QString, QStringList> namesListed(const QString &text, const QRegularExpression &row)
{
    QMap<QString, QStringList> listed;
    QString formatter;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        // A line is either a row that names a formatter, a continuation of the row before, or
        // anything else. Only the first two yield names.
        const QRegularExpressionMatch match = row.match(line);
        QString names;
        if (match.hasMatch()) {
            formatter = match.captured(1);
            names = match.captured(2);
        } else if (!formatter.isEmpty() && line.startsWith(QLatin1String("       "))) {
            names = line;
        } else {
            // Any other line ends the entry, so indented text further down the help is not added
            // to the last formatter.
            formatter.clear();
            continue;
        }
        // A row broken after a comma would leave an empty last part, which is skipped. The unit in
        // brackets is cut off: "latitude (deg)" gives latitude.
        for (const QString &field : names.split(QLatin1Char(','), Qt::SkipEmptyParts))
            listed[formatter] << field.section(QLatin1Char('('), 0, 0).trimmed();
    }
    return listed;
}

} // namespace

// Two kinds of test share this class. Some use a Ctl::Session in this process with short periods,
// where a fault or an interrupt can be placed exactly; the others start the program itself and
// judge its exit status, stdout and stderr. Each test builds its own simulator rig, so there is no
// common setup and no state between tests. The simulator runs in the test's event loop in both
// cases and keeps the record of what it heard.
class tst_Ctl : public QObject
{
    Q_OBJECT

private slots:
    void identity();
    void download();
    void uploadStore_data();
    void uploadStore();
    void connectFails_data();
    void connectFails();
    void interruptDisconnects();
    void interruptUpload_data();
    void interruptUpload();
    void signalUploadProgram_data();
    void signalUploadProgram();
    void program_data();
    void program();
    void fileCommands();
    void pipes_data();
    void pipes();
    void speed_data();
    void speed();
    void json_data();
    void json();
    void goneLink_data();
    void goneLink();
    void verifyUpload_data();
    void verifyUpload();
    void holdUpload_data();
    void holdUpload();
    void quietAndTrace_data();
    void quietAndTrace();
    void traceOntoFullDisk();
    void firmware_data();
    void firmware();
    void firmwareProgram_data();
    void firmwareProgram();
    void passwordPrompt_data();
    void passwordPrompt();
    void downloadFails_data();
    void downloadFails();
    void holedDownload_data();
    void holedDownload();
    void routerAsRules_data();
    void routerAsRules();
    void monitor_data();
    void monitor();
    void monitorDecode();
    void monitorServe();
    void monitorServePortTaken();
    void decodeNames();
    void counters_data();
    void counters();
    void clearCounters_data();
    void clearCounters();
    void report_data();
    void report();
    void portInUse_data();
    void portInUse();
    void portRefusedForPermission();
    void passwordFile_data();
    void passwordFile();
    void helpDoesNothing_data();
    void helpDoesNothing();
    void commandHelp_data();
    void commandHelp();
};

void tst_Ctl::identity()
{
    SimLinkRig rig(SimLinkRig::options());
    // Port, version, mode and error codes are set before the rig starts, so the values the session
    // reports can only have come over the line.
    rig.sim.setRouterPort(7);
    rig.sim.setFirmware({3, 5});
    rig.sim.setMode(QStringLiteral("AIS"));
    rig.sim.setErrorCode({0x12ab, 0x3c});
    rig.sim.setPassword(password);
    // The flash bank is sent by the router of its own accord, and there is someone to hear it only
    // once the connection stands, so it goes out from the simulator's signal.
    connect(&rig.sim, &SimRouter::connectedChanged, &rig.sim, [&rig](bool connected) {
        if (connected)
            rig.sim.sendFlashBank(1);
    });
    QVERIFY(rig.start());

    Ctl::Session session(shortLinkTiming());
    QVERIFY2(session.open(rig.sim.linkName()), qPrintable(session.outcome().message));
    const RouterIdentity &router = session.identity();
    QCOMPARE(int(router.port), 7);
    QCOMPARE(router.firmware.major, 3u);
    QCOMPARE(router.firmware.minor, 5u);
    // Optional fields tell an answer that never came from an answer of zero or an empty text.
    QCOMPARE(router.mode, std::optional<QString>(QStringLiteral("AIS")));
    QCOMPARE(router.errorCode, std::optional<uint>(0x12ab));
    QCOMPARE(router.fault, std::optional<uint>(0x3c));
    QVERIFY(router.locked);
    QCOMPARE(int(router.accessCode), 0);
    QCOMPARE(router.flashBank, std::optional<uint>(1));
    session.close();
    QVERIFY(heardDisconnect(rig.sim));
}

void tst_Ctl::download()
{
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ship.krr"));

    Ctl::Session session(shortLinkTiming());
    // The session is the one that goes on to download: downloadRules() works on a connection that
    // is already open.
    QVERIFY(session.open(rig.sim.linkName()));
    const Ctl::Outcome outcome = Ctl::downloadRules(session, path);
    QVERIFY2(outcome.ok(), qPrintable(outcome.message));

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file must hold the same bytes as encoding the simulator's running rules gives, so a
    // field lost anywhere between the line and the file shows up.
    QCOMPARE(file.readAll(), encoded(rig.sim.configuration()));
}

// QFETCH carries its values in a QVariant, so each enum used as a data column has to be declared
// like this, outside any function and before its first use.
Q_DECLARE_METATYPE(FaultRelay::Fault)

// Unanswered: the router stores and says nothing.
enum class StoreCase { Open, RightPassword, NoPassword, WrongPassword, SaveFails, BusyOnStore, Unanswered };
Q_DECLARE_METATYPE(StoreCase)

void tst_Ctl::uploadStore_data()
{
    QTest::addColumn<StoreCase>("fault");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said"); // in the message
    // The password is given in this row as well: a router without a lock takes the store all the
    // same.
    QTest::newRow("no lock: stored") << StoreCase::Open << int(Exit::Done) << QString();
    QTest::newRow("locked, right password: stored") << StoreCase::RightPassword << int(Exit::Done) << QString();
    QTest::newRow("locked, no password: refused") << StoreCase::NoPassword << int(Exit::Locked) << "password";
    QTest::newRow("locked, wrong password: refused") << StoreCase::WrongPassword << int(Exit::Locked)
                                                     << "refused the password";
    QTest::newRow("store error") << StoreCase::SaveFails << int(Exit::Refused) << "failed to store";
    QTest::newRow("busy answer to the store: not stored, the upload runs")
        << StoreCase::BusyOnStore << int(Exit::Busy)
        << "the rules were not stored; the router runs the uploaded rules until it is disconnected or restarted";
}

void tst_Ctl::uploadStore()
{
    QFETCH(StoreCase, fault);
    QFETCH(int, status);
    QFETCH(QString, said);
    SimLinkRig rig(SimLinkRig::options());
    // The rows for a store error and a busy answer run on a locked router too, and give the right
    // password, so the fault comes after the lock has been passed.
    if (fault != StoreCase::Open)
        rig.sim.setPassword(password);
    rig.sim.setSaveFails(fault == StoreCase::SaveFails);
    rig.sim.setBusyOnStore(fault == StoreCase::BusyOnStore);
    QVERIFY(rig.start());
    // Read before the upload: this is what must still be stored wherever the store is refused.
    const RouterConfig before = rig.sim.storedConfiguration();
    QTemporaryDir dir;
    const QString path = writeRules(dir, randomConfig(9));
    RouterConfig config;
    // The rules take the way through a file, so the loader is covered along with the upload.
    QVERIFY(Ctl::loadRules(path, &config).ok());

    const QString given = fault == StoreCase::NoPassword      ? QString()
                          : fault == StoreCase::WrongPassword ? QStringLiteral("WRONG")
                                                              : password;
    Ctl::Session session(shortLinkTiming());
    QVERIFY(session.open(rig.sim.linkName()));
    // The third argument asks for the store, the last is the password. The session is closed
    // before the stored rules are compared.
    const Ctl::Outcome outcome = Ctl::uploadRules(session, config, true, given);
    session.close();
    QCOMPARE(outcome.status, status);
    // The file's every field, read back from what the router stored.
    QCOMPARE(encoded(rig.sim.storedConfiguration()),
             status == int(Exit::Done) ? encoded(randomConfig(9)) : encoded(before));
    QVERIFY(!outcome.message.contains(password));
    // An empty expected text is contained in any message, so rows that expect success check
    // nothing here.
    QVERIFY2(outcome.message.contains(said), qPrintable(outcome.message));
    // A busy router has cut the link without a disconnect: what it runs now.
    if (fault == StoreCase::BusyOnStore)
        QCOMPARE(encoded(rig.sim.configuration()), encoded(randomConfig(9)));
}

void tst_Ctl::connectFails_data()
{
    QTest::addColumn<qint32>("speed");
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("status");
    // 1200 is no speed of the scan, so nothing answers. The other row uses 4800, so there the busy
    // answer, not silence, decides the status.
    QTest::newRow("speed outside the scan: no router") << qint32(1200) << false << int(Exit::NoRouter);
    QTest::newRow("busy with another program") << qint32(4800) << true << int(Exit::Busy);
}

void tst_Ctl::connectFails()
{
    QFETCH(qint32, speed);
    QFETCH(bool, busy);
    QFETCH(int, status);
    SimLinkRig rig(SimLinkRig::options(speed));
    rig.sim.setBusy(busy);
    QVERIFY(rig.start());
    Ctl::Session session(shortLinkTiming());
    QVERIFY(!session.open(rig.sim.linkName()));
    // open() only says that it failed; the status and the words for the user are in the session's
    // outcome.
    QCOMPARE(session.outcome().status, status);
    QVERIFY(!session.outcome().message.isEmpty());
}

void tst_Ctl::interruptDisconnects()
{
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    Ctl::Session session(shortLinkTiming());
    QVERIFY(session.open(rig.sim.linkName()));
    // A request the unlocked router leaves unanswered, cut short by Ctrl-C.
    QTimer::singleShot(20, &session, [&session] { session.interrupt(SIGINT); });
    // The timer fires while exchange() waits. The router has no lock and stays silent on this
    // request, so the -1 comes from the interrupt and not from an answer.
    QCOMPARE(session.exchange(QStringLiteral("$KRPWV\r\n"), &NmeaSerialPort::signalKRSendPassword), -1);
    // The status follows the shell's custom for a program ended by a signal: 128 plus its number,
    // so 130 for Ctrl-C.
    QCOMPARE(session.outcome().status, 128 + SIGINT);
    // An interrupt ends the exchange, not the connection: close() still has to send the
    // disconnect, or the router would believe the tool is still there.
    session.close();
    QVERIFY(heardDisconnect(rig.sim));
}

// When the interrupt comes: once the first upload sentence has reached the
// router, or the store command.
enum class Moment { Upload, StoreOut };
Q_DECLARE_METATYPE(Moment)

const QString storeLine = QStringLiteral("$KRSVR\r\n");

// Runs then() as the simulator hears the first line that starts with start,
// before it answers.
void onHeard(SimRouter &sim, const QString &start, const std::function<void()> &then)
{
    // The flag is shared, not captured by value, since the connection outlives this function and
    // each call of the lambda must see what an earlier one set. It is set before then() runs, as
    // then() may let further lines arrive.
    auto done = std::make_shared<bool>(false);
    QObject::connect(&sim, &SimRouter::lineReceived, &sim, [start, then, done](const QString &line) {
        if (*done || !line.startsWith(start))
            return;
        *done = true;
        then();
    });
}

QString heardStart(Moment moment)
{
    // The start of a rules sentence matches the first of many, so the interrupt falls into the
    // middle of the upload. The store is a single fixed line and is matched whole.
    return moment == Moment::Upload ? QString(KR::fieldStart(KR::Sentence::Rules)) : storeLine;
}

// The interrupt as it lands in the session, each way the store can go.
void tst_Ctl::interruptUpload_data()
{
    // The rows cross the moment of the interrupt with the router's answer to the store. Before the
    // store goes out the outcome is certain and nothing is stored; afterwards only the answer can
    // tell.
    QTest::addColumn<bool>("store");
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<StoreCase>("fault");
    QTest::addColumn<bool>("stored");       // the router holds the file's rules
    QTest::addColumn<bool>("disconnected"); // and went back to its stored rules
    QTest::addColumn<QString>("said");
    QTest::newRow("no --store, Ctrl-C while the rules go out: the rest dropped, the disconnect out")
        << false << Moment::Upload << StoreCase::Open << false << true << "interrupted";
    QTest::newRow("Ctrl-C during the upload: the store never goes out")
        << true << Moment::Upload << StoreCase::Open << false << true
        << "interrupted before the store command went out: the rules were not stored, and the router goes back "
           "to its stored rules at the disconnect";
    QTest::newRow("Ctrl-C once the store is out: its answer awaited, stored")
        << true << Moment::StoreOut << StoreCase::Open << true << true
        << "interrupted after the store command went out: the router stored the rules";
    QTest::newRow("Ctrl-C once the store is out: store error told")
        << true << Moment::StoreOut << StoreCase::SaveFails << false << true
        << "interrupted after the store command went out: the router failed to store the rules";
    QTest::newRow("Ctrl-C once the store is out: busy answer told")
        << true << Moment::StoreOut << StoreCase::BusyOnStore << false << false
        << "interrupted after the store command went out: the router answered busy: the rules were not stored";
    // The simulator does store here, but keeps silent. The message must admit that the result is
    // not known, although the test itself can look it up.
    QTest::newRow("Ctrl-C once the store is out: no answer, so not known")
        << true << Moment::StoreOut << StoreCase::Unanswered << true << false
        << "whether the rules were stored is not known";
}

void tst_Ctl::interruptUpload()
{
    QFETCH(bool, store);
    QFETCH(Moment, moment);
    QFETCH(StoreCase, fault);
    QFETCH(bool, stored);
    QFETCH(bool, disconnected);
    QFETCH(QString, said);
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setSaveFails(fault == StoreCase::SaveFails);
    rig.sim.setBusyOnStore(fault == StoreCase::BusyOnStore);
    QVERIFY(rig.start());
    const RouterConfig before = rig.sim.storedConfiguration();
    const RouterConfig config = randomConfig(6);

    Ctl::Session session(shortLinkTiming());
    QVERIFY(session.open(rig.sim.linkName()));
    // Runs inside the simulator, after it has heard the line and before it answers. Silence
    // switched on here therefore swallows the answer to the store but not the store itself, and
    // the connection made before is not affected.
    onHeard(rig.sim, heardStart(moment), [&] {
        rig.sim.setSilentAfterConnect(fault == StoreCase::Unanswered);
        session.interrupt(SIGINT);
    });
    // The upload's own outcome is passed on to closeWith(), and it is the result of that call,
    // with the session closed, whose status and message count.
    const Ctl::Outcome outcome = session.closeWith(Ctl::uploadRules(session, config, store, QString()));
    QCOMPARE(outcome.status, 128 + SIGINT);
    QVERIFY2(outcome.message.contains(said), qPrintable(outcome.message));
    QCOMPARE(encoded(rig.sim.storedConfiguration()), encoded(stored ? config : before));
    const QStringList heard = rig.sim.receivedLines();
    // The last upload sentence and the store must both be missing: an interrupt that only skipped
    // the store would have let the rest of the rules go out.
    if (moment == Moment::Upload) {
        QVERIFY(!heard.contains(buildUploadSentences(config).constLast()));
        QVERIFY(!heard.contains(storeLine));
    }
    // The busy router and the one that does not answer are expected to hear no disconnect, and for
    // them this waits its full two seconds.
    QCOMPARE(heardDisconnect(rig.sim), disconnected);
    // After a disconnect the router runs its stored rules again. A busy answer cuts the link
    // without one, so the uploaded rules go on running though they are not stored.
    if (disconnected)
        QCOMPARE(encoded(rig.sim.configuration()), encoded(rig.sim.storedConfiguration()));
    else if (fault == StoreCase::BusyOnStore)
        QCOMPARE(encoded(rig.sim.configuration()), encoded(config));
}

// The program itself at the router's periods, under a real signal: Ctrl-C,
// SIGTERM, or SIGHUP of a dropped ssh session.
void tst_Ctl::signalUploadProgram_data()
{
    // The signal's number. It gives the expected status as well: 128 plus the number, unless the
    // signal is ignored.
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("nohup"); // started with SIGHUP ignored, so it goes on to the end
    QTest::addColumn<Moment>("moment");
    QTest::addColumn<QString>("said");
    const QString notStored = QStringLiteral("interrupted before the store command went out: the rules were not stored");
    const QString stored = QStringLiteral("interrupted after the store command went out: the router stored the rules");
    QTest::newRow("Ctrl-C during the upload: not stored") << int(SIGINT) << false << Moment::Upload << notStored;
    QTest::newRow("SIGTERM during the upload: not stored") << int(SIGTERM) << false << Moment::Upload << notStored;
    QTest::newRow("SIGHUP during the upload: as SIGTERM") << int(SIGHUP) << false << Moment::Upload << notStored;
    QTest::newRow("SIGTERM once the store is out: stored") << int(SIGTERM) << false << Moment::StoreOut << stored;
    QTest::newRow("SIGHUP once the store is out: stored") << int(SIGHUP) << false << Moment::StoreOut << stored;
    // The signal is sent during the upload and must have no effect, so the message is the ordinary
    // one of a successful store.
    QTest::newRow("under nohup SIGHUP stays ignored: stored")
        << int(SIGHUP) << true << Moment::Upload << QStringLiteral("rules stored in the router");
}

void tst_Ctl::signalUploadProgram()
{
    QFETCH(int, number);
    QFETCH(bool, nohup);
    QFETCH(Moment, moment);
    QFETCH(QString, said);
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    const RouterConfig before = rig.sim.storedConfiguration();
    QTemporaryDir dir;
    const RouterConfig config = randomConfig(8);
    const QString path = writeRules(dir, config);

    QProcess ctl;
    // waitForReadyRead() watches the current read channel. It has to be stderr, where the program
    // says that it waits for the answer.
    ctl.setReadChannel(QProcess::StandardError);
    QByteArray err;
    // Once the store is out the signal goes first, and the answer only when
    // kl9ctl says it waits for it.
    onHeard(rig.sim, heardStart(moment), [&] {
        ::kill(pid_t(ctl.processId()), number);
        // During an upload there is nothing to hold back, so the simulator goes on at once after
        // the signal.
        if (moment != Moment::StoreOut)
            return;
        QElapsedTimer waited;
        waited.start();
        // This blocks the simulator, which is inside its own handler, so the answer to the store
        // cannot arrive before the program has dealt with the signal. The ten seconds keep a
        // program that never says so from hanging the test.
        while (!err.contains("waiting for the answer") && waited.elapsed() < 10000 && ctl.waitForReadyRead(1000))
            err += ctl.readAllStandardError();
    });
    {
        // A child inherits ignored signals, which is what nohup relies on, while SIG_DFL guards
        // against a test run that was itself started with the signal ignored. The scope covers
        // only the start, so the test's own handling is changed no longer than needed.
        const InheritedSignal handled(number, nohup ? SIG_IGN : SIG_DFL);
        ctl.start(QStringLiteral(KL9_CTL_PROGRAM),
                  {QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("upload"), path, QStringLiteral("--store")});
    }
    Run run = finished(ctl);
    // The handler has already taken part of stderr out of the process, so it is put back in front
    // of the rest before the message is searched.
    run.err.prepend(QString::fromLocal8Bit(err));
    const int status = nohup ? int(Exit::Done) : 128 + number;
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    QVERIFY2(run.err.contains(said), qPrintable(run.err));
    // The file's rules are stored if the signal was ignored or came after the store command; in
    // the remaining rows the old ones stay.
    QCOMPARE(encoded(rig.sim.storedConfiguration()), encoded(nohup || moment == Moment::StoreOut ? config : before));
    QVERIFY(heardDisconnect(rig.sim));
    QCOMPARE(encoded(rig.sim.configuration()), encoded(rig.sim.storedConfiguration()));
}

// What the test starts before the program: no router, one in the given state, or two, so that the
// choice of a port is not clear.
enum class Router { None, Plain, Busy, Locked, Two, BusyOnStore };
Q_DECLARE_METATYPE(Router)

void tst_Ctl::program_data()
{
    QTest::addColumn<Router>("router");
    // The capitals are placeholders, since the link's name and the temporary paths exist only once
    // the test runs.
    QTest::addColumn<QStringList>("arguments"); // PORT and FILE stand for the simulator's and a rules file
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    const QStringList info{QStringLiteral("-p"), QStringLiteral("PORT"), QStringLiteral("info"), QStringLiteral("--json")};
    QTest::newRow("info --json") << Router::Plain << info << int(Exit::Done) << QString();
    QTest::newRow("busy") << Router::Busy << info << int(Exit::Busy) << QStringLiteral("busy");
    QTest::newRow("upload --store, password from the environment")
        << Router::Locked << QStringList{QStringLiteral("upload"), QStringLiteral("-p"), QStringLiteral("PORT"),
                                         QStringLiteral("FILE"), QStringLiteral("--store")}
        << int(Exit::Done) << QString();
    QTest::newRow("upload --store, busy answer to the store")
        << Router::BusyOnStore << QStringList{QStringLiteral("upload"), QStringLiteral("-p"), QStringLiteral("PORT"),
                                              QStringLiteral("FILE"), QStringLiteral("--store")}
        << int(Exit::Busy) << QStringLiteral("the rules were not stored; the router runs the uploaded rules");
    QTest::newRow("missing rules file")
        << Router::None << QStringList{QStringLiteral("upload"), QStringLiteral("/nonexistent/rules.krr")}
        << int(Exit::File) << QStringLiteral("/nonexistent/rules.krr");
    // With two ports to choose from, the program must ask for -p instead of taking one of them.
    QTest::newRow("several ports, none chosen")
        << Router::Two << QStringList{QStringLiteral("info")} << int(Exit::Usage) << QStringLiteral("-p PORT");
    QTest::newRow("unknown command") << Router::None << QStringList{QStringLiteral("frobnicate")} << int(Exit::Usage)
                                     << QStringLiteral("unknown command");
    QTest::newRow("missing argument") << Router::None << QStringList{QStringLiteral("download")} << int(Exit::Usage)
                                      << QStringLiteral("FILE.krr");
    // Wrong usage has to be found before a port is opened, so these rows run without a router. The
    // text is split at every single space, so an argument with a space in it cannot be written
    // this way.
    const auto usage = [](const char *name, const QString &arguments, const char *err) {
        QTest::newRow(name) << Router::None << arguments.split(QLatin1Char(' ')) << int(Exit::Usage)
                            << QString::fromLatin1(err);
    };
    // Ports and channels are numbered 0 to 11, so 12 is the nearest wrong value, here and in the
    // next rows.
    usage("monitor: input port 12", QStringLiteral("monitor input 12"), "'12' is no input port (0-11)");
    usage("monitor: output port 12", QStringLiteral("monitor output 12"), "'12' is no output port (0-11)");
    usage("monitor: channel 12", QStringLiteral("monitor output 3 channel 12"), "'12' is no channel (0-11)");
    usage("monitor: not a number", QStringLiteral("monitor input two"), "'two' is no input port");
    usage("monitor: unknown word", QStringLiteral("monitor output 3 lane 1"), "monitor takes input N");
    usage("monitor: nothing to view", QStringLiteral("monitor"), "monitor takes input N");
    usage("monitor: --seconds 0", QStringLiteral("monitor input 1 --seconds 0"), "--seconds: '0' is no time");
    usage("monitor: --decode with --timestamps", QStringLiteral("monitor input 1 --decode --timestamps"),
          "--timestamps, --tag-blocks and --decode exclude each other");
    usage("monitor: two line forms", QStringLiteral("monitor input 1 --timestamps --tag-blocks"),
          "--timestamps, --tag-blocks and --decode exclude each other");
    usage("monitor: --serve elsewhere", QStringLiteral("monitor input 1 --serve ftp:21"),
          "--serve: 'ftp:21' is no place to share on: give tcp:PORT, tcp:ADDRESS:PORT or udp:HOST:PORT");
    usage("monitor: --serve two TCP ports", QStringLiteral("monitor input 1 --serve tcp:2000 --serve tcp:2001"),
          "--serve takes one tcp: and one udp: place at most");
    usage("counters: SECONDS without --watch", QStringLiteral("counters 5"), "SECONDS goes with --watch");
    // The next rows cover options that make sense only together: each half given without the other
    // has to be refused with a hint at its partner.
    usage("upload: --monitor without --hold", QStringLiteral("upload x.krr --monitor input 3"), "--monitor goes with --hold");
    usage("upload: a view without --monitor", QStringLiteral("upload x.krr --hold input 3"),
          "input 3 goes with --hold --monitor");
    usage("upload --hold --monitor: input 12", QStringLiteral("upload x.krr --hold --monitor input 12"),
          "'12' is no input port (0-11)");
    usage("report: --text and --json", QStringLiteral("report - --text --json"), "--text or --json, not both");
    usage("report: --sample-seconds x", QStringLiteral("report out.md --sample-seconds x"), "--sample-seconds");
    // This device delivers bytes without end and never a line end, so the program must stop
    // reading at the longest possible password instead of looking for the end of the line.
    QTest::newRow("--password-file /dev/zero: refused at once")
        << Router::None
        << QStringList{QStringLiteral("upload"), QStringLiteral("FILE"), QStringLiteral("--store"),
                       QStringLiteral("--password-file"), QStringLiteral("/dev/zero")}
        << int(Exit::File) << QStringLiteral("/dev/zero: the first line is longer");
    // A rules file that does not load says why.
    QTest::newRow("show of a missing file")
        << Router::None << QStringList{QStringLiteral("show"), QStringLiteral("/nonexistent/rules.krr")}
        << int(Exit::File) << QStringLiteral("cannot open /nonexistent/rules.krr: No such file or directory");
    QTest::newRow("show of a folder") << Router::None << QStringList{QStringLiteral("show"), QStringLiteral("/")}
                                      << int(Exit::File) << QStringLiteral("cannot open /: It is a folder.");
    QTest::newRow("upload of a file that is no rules file")
        << Router::None << QStringList{QStringLiteral("upload"), QStringLiteral("NOTES")} << int(Exit::File)
        << QStringLiteral("notes.txt is not a rules file the router takes: It is not a rules file");
    QTest::newRow("report into a missing folder")
        << Router::None << QStringList{QStringLiteral("report"), QStringLiteral("/nonexistent/report.md")}
        << int(Exit::File) << QStringLiteral("/nonexistent/report.md");
}

void tst_Ctl::program()
{
    QFETCH(Router, router);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    // Both rigs exist in every row, but only the ones the row asks for are started; a rig that is
    // not started offers no port.
    SimLinkRig rig(SimLinkRig::options());
    SimLinkRig other(SimLinkRig::options());
    // The faults are set before the start, so they already hold when the program makes its first
    // contact.
    rig.sim.setBusy(router == Router::Busy);
    rig.sim.setBusyOnStore(router == Router::BusyOnStore);
    if (router == Router::Locked)
        rig.sim.setPassword(password);
    if (router != Router::None)
        QVERIFY(rig.start());
    if (router == Router::Two)
        QVERIFY(other.start());
    QTemporaryDir dir;
    const RouterConfig config = randomConfig(4);
    arguments.replaceInStrings(QStringLiteral("PORT"), rig.sim.linkName());
    arguments.replaceInStrings(QStringLiteral("FILE"), writeRules(dir, config));
    QFile notes(dir.filePath(QStringLiteral("notes.txt")));
    // The line has 15 characters with its line end. It is flushed because the file stays open
    // while the program reads it.
    QVERIFY(notes.open(QIODevice::WriteOnly) && notes.write("GPS on input 2\n") == 15 && notes.flush());
    arguments.replaceInStrings(QStringLiteral("NOTES"), notes.fileName());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Set in every row, not just for the locked router, so the check that no message repeats the
    // password has something to find each time.
    environment.insert(QStringLiteral("KL9_PASSWORD"), password);

    const Run run = runCtl(arguments, environment);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    QVERIFY(!run.err.contains(password));
    if (router == Router::Plain) {
        const QJsonObject object = QJsonDocument::fromJson(run.out).object();
        // The default of -1 keeps a missing key from passing as router port 0.
        QCOMPARE(object.value(QStringLiteral("routerPort")).toInt(-1), 0);
        QCOMPARE(object.value(QStringLiteral("firmware")).toString(), QStringLiteral("4.1"));
        QCOMPARE(object.value(QStringLiteral("mode")).toString(), QStringLiteral("NORM"));
        QCOMPARE(object.value(QStringLiteral("chipId")).toString().size(), 32);
        QVERIFY(heardDisconnect(rig.sim));
    }
    // Status 0 alone does not prove that the password from the environment opened the lock; the
    // rules stored in the router do.
    if (router == Router::Locked)
        QCOMPARE(encoded(rig.sim.storedConfiguration()), encoded(config));
}

// The commands on rules files, with the simulator's installation from the
// golden files: export and import give the same bytes, diff says what differs.
void tst_Ctl::fileCommands()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString ship = QStringLiteral(KL9_TEST_DATA "/ship.krr");
    const QString json = dir.filePath(QStringLiteral("ship.json"));
    const QString back = dir.filePath(QStringLiteral("back.krr"));

    const Run shown = runCtl({QStringLiteral("show"), ship});
    QCOMPARE(shown.status, 0);
    // The plain form puts one field on a line, the brief one a whole channel, so the first line is
    // enough to tell which was printed.
    QVERIFY(shown.out.startsWith("output 0: name \"DSC\"\n"));
    const Run brief = runCtl({QStringLiteral("show"), ship, QStringLiteral("--brief")});
    QCOMPARE(brief.status, 0);
    QVERIFY2(brief.out.startsWith("output 0 \"DSC\" channel 0: main input 0 \"GPS1\", reserve input 1 "),
             brief.out.constData());

    const Run exported = runCtl({QStringLiteral("export"), ship});
    QCOMPARE(exported.status, 0);
    QFile file(json);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(exported.out);
    file.close();
    // Export and import back again: since the bytes are compared, not only the settings, anything
    // JSON could not carry would show.
    QCOMPARE(runCtl({QStringLiteral("import"), json, back}).status, 0);
    QFile original(ship);
    QFile copy(back);
    QVERIFY(original.open(QIODevice::ReadOnly) && copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), original.readAll());

    const Run same = runCtl({QStringLiteral("diff"), ship, back});
    // diff keeps to the custom of its namesake: 0 and no output for equal files, 1 for different
    // ones, and nothing on stderr in either case.
    QCOMPARE(same.status, 0);
    QCOMPARE(same.out, QByteArray());

    RulesFileContent content;
    QCOMPARE(loadRulesFile(ship, RouterConfig::startup(), &content), RulesLoadResult::Loaded);
    const quint32 speed = content.config.outputs[9].speed;
    // Takes whichever of two speeds the file does not have, so there is exactly one difference
    // whatever the golden file holds.
    content.config.outputs[9].speed = speed == 38400 ? 2400 : 38400;
    const QString changed = dir.filePath(QStringLiteral("changed.krr"));
    QCOMPARE(saveRulesFile(changed, content.config), RulesSaveResult::Saved);
    const Run differs = runCtl({QStringLiteral("diff"), ship, changed});
    QCOMPARE(differs.status, 1);
    QCOMPARE(differs.out, QStringLiteral("output 9: speed %1 -> %2\n").arg(speed).arg(content.config.outputs[9].speed).toLatin1());
    QCOMPARE(differs.err, QString());

    // The exported file is overwritten with a document that has the right marker but none of the
    // content. The import must name the file and the first part missing.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"kl9Rules\": 1}");
    file.close();
    const Run refused = runCtl({QStringLiteral("import"), json, back});
    QCOMPARE(refused.status, 7);
    QVERIFY2(refused.err.contains(json + QStringLiteral(": outputs: missing")), qPrintable(refused.err));
    QCOMPARE(runCtl({QStringLiteral("show"), dir.filePath(QStringLiteral("none.krr"))}).status, 7);
}

// "-" for a file: stdin read whole and checked as a file is, stdout
// written as a file would be; "export - | import - -" gives the same bytes.
void tst_Ctl::pipes_data()
{
    // PORT and FILE are replaced in the test. The input is written to the program's stdin in every
    // row, whether the command reads it or not.
    QTest::addColumn<QStringList>("arguments"); // PORT and FILE: the simulator's, ship.krr
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    QFile ship(QStringLiteral(KL9_TEST_DATA "/ship.krr"));
    QVERIFY(ship.open(QIODevice::ReadOnly));
    const QByteArray rules = ship.readAll();
    const auto row = [](const char *name, const QString &arguments, const QByteArray &input, Exit status,
                        const QString &err = QString()) {
        QTest::newRow(name) << arguments.split(QLatin1Char(' ')) << input << int(status) << err;
    };
    row("show -", QStringLiteral("show -"), rules, Exit::Done);
    row("diff - FILE, the same", QStringLiteral("diff - FILE"), rules, Exit::Done);
    row("diff FILE -, another", QStringLiteral("diff FILE -"), encoded(randomConfig(3)), Exit::Differ);
    // Standard input can be read only once, so it cannot serve both sides of a comparison.
    row("diff - -", QStringLiteral("diff - -"), rules, Exit::Usage, QStringLiteral("standard input for one side only"));
    // Just the first three bytes of a rules file, with nothing behind them: the input must be
    // judged by more than its beginning.
    row("show -, not rules", QStringLiteral("show -"), QByteArray("KRR"), Exit::File,
        QStringLiteral("standard input is not a rules file"));
    row("import - -, not JSON", QStringLiteral("import - -"), QByteArray("{"), Exit::File,
        QStringLiteral("standard input: JSON syntax error"));
    // 2 << 20 is 2097152 bytes, twice the limit of 1048576 that the message names.
    row("show -, endless", QStringLiteral("show -"), QByteArray(2 << 20, 'K'), Exit::File,
        QStringLiteral("standard input: more than 1048576 bytes"));
    row("upload - --store", QStringLiteral("-p PORT upload - --store"), rules, Exit::Done);
    row("download -", QStringLiteral("-p PORT download -"), QByteArray(), Exit::Done);
    row("export -, piped to import - -", QStringLiteral("export -"), rules, Exit::Done);
}

void tst_Ctl::pipes()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, input);
    QFETCH(int, status);
    QFETCH(QString, err);
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    arguments.replaceInStrings(QStringLiteral("PORT"), rig.sim.linkName());
    arguments.replaceInStrings(QStringLiteral("FILE"), QStringLiteral(KL9_TEST_DATA "/ship.krr"));
    RulesFileContent given;
    // Only rows with a real rules file are decoded. The bare KRR and the endless row fall outside
    // the condition, so the decoder's result may be used without a check.
    const bool rules = input.startsWith("KRR") && input.size() > 3;
    if (rules)
        given = *decodeRulesFile(input, RouterConfig::startup());

    const Run run = pipeCtl(arguments, input);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // The command is the first word, or the third when -p and its port stand before it.
    const QString command = arguments.at(arguments.indexOf(QStringLiteral("-p")) < 0 ? 0 : 2);
    if (command == QLatin1String("show") && status == int(Exit::Done))
        QCOMPARE(QString::fromUtf8(run.out), rulesText(given.config));
    if (command == QLatin1String("export")) {
        // The second half of the pipe: the exported JSON goes into another run, and that run's
        // output must be the input of the first, byte for byte.
        const Run back = pipeCtl({QStringLiteral("import"), QStringLiteral("-"), QStringLiteral("-")}, run.out);
        QVERIFY2(back.status == 0, qPrintable(back.err));
        QCOMPARE(back.out, input);
    }
    if (command == QLatin1String("upload"))
        QCOMPARE(encoded(rig.sim.storedConfiguration()), encoded(given.config));
    if (command == QLatin1String("download")) {
        // With the rules on stdout, the progress has to stay on stderr, or it would end up inside
        // the file on the other side of a pipe.
        QCOMPARE(run.out, encoded(rig.sim.configuration()));
        QVERIFY2(run.err.contains(QStringLiteral("rules written to standard output")), qPrintable(run.err));
    }
    // A failed command leaves stdout empty, so the next program in a pipe gets no half result. A
    // diff that found differences is not a failure and does print.
    if (status != int(Exit::Done) && status != int(Exit::Differ))
        QCOMPARE(run.out, QByteArray());
}

// --speed connects at that speed only: a router at another is not found,
// though the scan would have found it.
void tst_Ctl::speed_data()
{
    QTest::addColumn<qint32>("routerSpeed");
    QTest::addColumn<QStringList>("arguments"); // PORT: the simulator's
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    // The speed farthest back in the scan: given by --speed, it is found without the others being
    // tried first.
    QTest::newRow("the router's speed, the last the scan tries")
        << qint32(2400) << QStringList{QStringLiteral("--speed"), QStringLiteral("2400"), QStringLiteral("-p"),
                                       QStringLiteral("PORT"), QStringLiteral("info")}
        << int(Exit::Done) << QString();
    // The option may stand behind the command as well as in front of it, as in the row above.
    QTest::newRow("the command's own --speed")
        << qint32(115200) << QStringList{QStringLiteral("info"), QStringLiteral("-p"), QStringLiteral("PORT"),
                                         QStringLiteral("--speed"), QStringLiteral("115200")}
        << int(Exit::Done) << QString();
    QTest::newRow("router:PORT of show")
        << qint32(9600) << QStringList{QStringLiteral("show"), QStringLiteral("router:PORT"), QStringLiteral("--speed"),
                                       QStringLiteral("9600")}
        << int(Exit::Done) << QString();
    // The router stands at 4800, where the scan would find it with its first question. With
    // --speed 9600 it must still be missed, which proves that there is no fallback to the scan.
    QTest::newRow("another speed than the router's, which the scan tries first")
        << qint32(4800) << QStringList{QStringLiteral("--speed"), QStringLiteral("9600"), QStringLiteral("-p"),
                                       QStringLiteral("PORT"), QStringLiteral("info")}
        << int(Exit::NoRouter) << QStringLiteral("No router answered at 9600 baud");
    // 300 is refused as an argument before any port is opened, so the missing -p does not matter.
    QTest::newRow("no speed of the router")
        << qint32(4800) << QStringList{QStringLiteral("info"), QStringLiteral("--speed"), QStringLiteral("300")}
        << int(Exit::Usage) << QStringLiteral("--speed: '300' is no line speed of the router");
}

void tst_Ctl::speed()
{
    QFETCH(qint32, routerSpeed);
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    SimLinkRig rig(SimLinkRig::options(routerSpeed));
    QVERIFY(rig.start());
    arguments.replaceInStrings(QStringLiteral("PORT"), rig.sim.linkName());
    const Run run = runCtl(arguments);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // Output appears exactly when the command succeeded.
    QCOMPARE(run.out.isEmpty(), status != int(Exit::Done));
}

// Every --json parses, its keys where they are documented, in that order.
void tst_Ctl::json_data()
{
    QTest::addColumn<QStringList>("arguments"); // PORT: the simulator's; FILE, OTHER: rules files
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("keys"); // each first found after the one before
    // The arguments and keys contain no spaces of their own, so they can be written as one text.
    const auto words = [](const char *text) { return QString::fromLatin1(text).split(QLatin1Char(' ')); };
    QTest::newRow("info") << words("-p PORT info --json") << int(Exit::Done)
                          << words("routerPort firmware mode locked accessCode chipId");
    QTest::newRow("counters") << words("-p PORT counters --json") << int(Exit::Done)
                              << words("time routerPort ports port print crs broken size tx_full");
    QTest::newRow("ports") << words("ports --json") << int(Exit::Done) << words("name device facts gone");
    QTest::newRow("diff") << words("diff --json FILE OTHER") << int(Exit::Differ) << words("path old new");
    // No difference is still a JSON document, an empty array, which is why the list of keys is
    // empty too.
    QTest::newRow("diff, the same") << words("diff FILE FILE --json") << int(Exit::Done) << QStringList();
    // The short sample time keeps the report quick; it listens to the input ports one after
    // another.
    QTest::newRow("report")
        << words("-p PORT report - --json --sample-seconds 0.1") << int(Exit::Done)
        << words("written program router routerPort firmware chipId counters port print tx_full countersNote rules "
                 "kl9Rules outputs sentences formatters inputs table sampleSeconds inputs port name viewed kinds "
                 "talker formatter lines linesPerSecond bytes bytesPerSecond badChecksums all");
}

void tst_Ctl::json()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QStringList, keys);
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    QTemporaryDir dir;
    RouterConfig other = rig.sim.configuration();
    // The router's installation with another speed at output 9. Since FILE holds the same
    // installation unchanged, the two rules files differ in that one value.
    other.outputs[9].speed = other.outputs[9].speed == 38400 ? 2400 : 38400;
    const QString otherPath = writeRules(dir, other);
    const QString file = QStringLiteral(KL9_TEST_DATA "/ship.krr");
    arguments.replaceInStrings(QStringLiteral("PORT"), rig.sim.linkName());
    arguments.replaceInStrings(QStringLiteral("FILE"), file);
    arguments.replaceInStrings(QStringLiteral("OTHER"), otherPath);
    const Run run = runCtl(arguments);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(run.out, &error);
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + QString::fromUtf8(run.out)));
    // Each search begins where the key before was found, so the keys must come in the listed
    // order, while names that occur several times, such as port, are matched again further on.
    // Quote, colon and space are part of the pattern, so a value cannot pass for a key.
    int at = 0;
    for (const QString &key : keys) {
        const int found = run.out.indexOf('"' + key.toUtf8() + "\": ", at);
        QVERIFY2(found >= at, qPrintable(key + QStringLiteral(" after byte %1: ").arg(at) + QString::fromUtf8(run.out)));
        at = found;
    }
    // Either no change or the single one made above.
    if (arguments.contains(QStringLiteral("diff")))
        QCOMPARE(document.array().size(), keys.isEmpty() ? 0 : 1);
    if (arguments.contains(QStringLiteral("diff")) && !keys.isEmpty()) {
        RulesFileContent ship;
        QCOMPARE(loadRulesFile(file, RouterConfig::startup(), &ship), RulesLoadResult::Loaded);
        const QJsonObject change = document.array().at(0).toObject();
        // The JSON form names the place as a path into the exported document; the text form of
        // diff calls the same one output 9.
        QCOMPARE(change.value(QStringLiteral("path")).toString(), QStringLiteral("outputs[9].speed"));
        QCOMPARE(change.value(QStringLiteral("old")).toInt(), int(ship.config.outputs[9].speed));
        QCOMPARE(change.value(QStringLiteral("new")).toInt(), int(other.outputs[9].speed));
    }
    if (arguments.contains(QStringLiteral("counters")) || arguments.contains(QStringLiteral("info")))
        QCOMPARE(document.object().value(QStringLiteral("routerPort")).toInt(-1), 0);
}

// ports marks a link of the virtual-ports folder whose target has gone, as
// a simulator killed without removing its link leaves it.
void tst_Ctl::goneLink_data()
{
    QTest::addColumn<bool>("json");
    QTest::newRow("text") << false;
    QTest::newRow("--json") << true;
}

void tst_Ctl::goneLink()
{
    QFETCH(bool, json);
    // A runtime folder of its own: the program looks for virtual ports below XDG_RUNTIME_DIR, so
    // the two links here cannot mix with those of a running simulator.
    QTemporaryDir runtime;
    QVERIFY(QDir(runtime.path()).mkdir(QStringLiteral("kl9-ports")));
    const QString folder = runtime.filePath(QStringLiteral("kl9-ports"));
    // Never created, so the first link points nowhere. The second one leads to a device that every
    // system has, for contrast.
    const QString deadTarget = runtime.filePath(QStringLiteral("pts-7"));
    QVERIFY(QFile::link(deadTarget, folder + QStringLiteral("/kl9-dead")));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), folder + QStringLiteral("/kl9-live")));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());

    const Run run = runCtl(json ? QStringList{QStringLiteral("ports"), QStringLiteral("--json")}
                                : QStringList{QStringLiteral("ports")},
                           environment);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    if (json) {
        QJsonArray links;
        // The machine's own serial ports are listed as well and are left out by their names.
        for (const QJsonValue &port : QJsonDocument::fromJson(run.out).array()) {
            if (port.toObject().value(QStringLiteral("name")).toString().startsWith(QStringLiteral("kl9-")))
                links.append(port);
        }
        QCOMPARE(links.size(), 2);
        // The order is by name, dead before live, so the positions are fixed.
        QCOMPARE(links.at(0).toObject().value(QStringLiteral("name")).toString(), QStringLiteral("kl9-dead"));
        QCOMPARE(links.at(0).toObject().value(QStringLiteral("gone")), QJsonValue(true));
        // There is no device to name behind a dead link, so the key is there with the value null
        // instead of being left out.
        QCOMPARE(links.at(0).toObject().value(QStringLiteral("device")), QJsonValue(QJsonValue::Null));
        QCOMPARE(links.at(1).toObject().value(QStringLiteral("gone")), QJsonValue(false));
    } else {
        const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'));
        // In the text form the dead link's target is shown, and the live one stands on a line with
        // just its name.
        QVERIFY2(lines.contains(QStringLiteral("kl9-dead  gone: %1 no longer exists").arg(deadTarget)),
                 qPrintable(run.out));
        QVERIFY2(lines.contains(QStringLiteral("kl9-live")), qPrintable(run.out));
    }
}

// upload --verify downloads on the same connection and compares: a router
// that stored something else is caught.
void tst_Ctl::verifyUpload_data()
{
    QTest::addColumn<bool>("store");
    // The simulator changes what it stores, not what it is sent, so only reading the rules back
    // can reveal it.
    QTest::addColumn<bool>("altered"); // the simulator stores output 0 at another speed
    QTest::addColumn<int>("status");
    QTest::newRow("--store --verify") << true << false << int(Exit::Done);
    QTest::newRow("--verify, not stored") << false << false << int(Exit::Done);
    QTest::newRow("--store --verify, another speed stored") << true << true << int(Exit::Refused);
}

void tst_Ctl::verifyUpload()
{
    QFETCH(bool, store);
    QFETCH(bool, altered);
    QFETCH(int, status);
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setStoreAltered(altered);
    QVERIFY(rig.start());
    QTemporaryDir dir;
    const RouterConfig config = randomConfig(12);
    QStringList arguments{QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("upload"), writeRules(dir, config),
                          QStringLiteral("--verify")};
    if (store)
        arguments << QStringLiteral("--store");
    const Run run = runCtl(arguments);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    const QStringList heard = rig.sim.receivedLines();
    const int download = int(heard.lastIndexOf(KR::line(KR::Sentence::RulesDownload)));
    // The last download request must come after the first and last parts of the work: behind the
    // final upload sentence and, in the next check, behind the store. Without --store that line is
    // never heard and its index is -1, so the second check then only needs a download to exist.
    QVERIFY(download > int(heard.indexOf(buildUploadSentences(config).constLast())));
    QVERIFY(download > int(heard.lastIndexOf(storeLine)));
    // $KRCNT is the question that opens a connection. None may follow the download request, or the
    // comparison would have been made on a new connection, where a router that was not told to
    // store is back on its old rules.
    QCOMPARE(heard.indexOf(QStringLiteral("$KRCNT\r\n"), download), qsizetype(-1));
    if (altered) {
        // The difference goes to stdout in the form diff uses, the verdict to stderr.
        QVERIFY2(run.out.startsWith("output 0: speed "), run.out.constData());
        QVERIFY2(run.err.contains(QStringLiteral("verify: the router holds other rules than were sent (1 differences")),
                 qPrintable(run.err));
    } else {
        QCOMPARE(run.out, QByteArray());
        QVERIFY2(run.err.contains(QStringLiteral("verified")), qPrintable(run.err));
    }
}

// upload --hold keeps the router on the rules sent until the signal, then
// disconnects, and the router goes back to its stored rules.
void tst_Ctl::holdUpload_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QByteArray>("shown"); // on stdout while it holds
    // The heading of the counters table shows that the hold has begun; with --monitor a sentence
    // of the echo sounder at input 3 does.
    QTest::newRow("--hold: the counters") << QStringList{QStringLiteral("--hold")} << QByteArray("port  print");
    QTest::newRow("--hold --monitor input 3: its traffic")
        << QStringList{QStringLiteral("--hold"), QStringLiteral("--monitor"), QStringLiteral("input"), QStringLiteral("3")}
        << QByteArray("$SD");
}

void tst_Ctl::holdUpload()
{
    QFETCH(QStringList, options);
    QFETCH(QByteArray, shown);
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setTrafficRate(50);
    QVERIFY(rig.start());
    const QByteArray stored = encoded(rig.sim.storedConfiguration());
    QTemporaryDir dir;
    // The installation's, so that its instruments send, at another speed.
    RouterConfig config = rig.sim.configuration();
    // Only a speed differs from the router's own rules. That is enough to tell the uploaded rules
    // from the stored ones, and the inputs keep sending.
    config.outputs[9].speed = config.outputs[9].speed == 38400 ? 2400 : 38400;
    QByteArray held;
    const Run run = interruptCtl(QStringList{QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("upload"),
                                             writeRules(dir, config)}
                                     + options,
                                 [&](const QByteArray &out) {
                                     // The router's rules are looked at here, while the program
                                     // still holds it and before the signal goes out; after the
                                     // disconnect the uploaded rules are gone.
                                     if (!out.contains(shown))
                                         return false;
                                     held = encoded(rig.sim.configuration());
                                     return true;
                                 });
    QVERIFY2(run.status == 128 + SIGINT, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    QCOMPARE(held, encoded(config));
    QVERIFY(heardDisconnect(rig.sim));
    // Back to the old rules in both places: running, because of the disconnect, and stored,
    // because nothing asked for a store.
    QCOMPARE(encoded(rig.sim.configuration()), stored);
    QCOMPARE(encoded(rig.sim.storedConfiguration()), stored);
    // Ending the hold also closes the view, or the router would go on sending traffic to a port
    // where nobody listens.
    if (options.contains(QStringLiteral("--monitor")))
        QCOMPARE(lastView(rig.sim), buildVvwSentence(ViewCode::nothing()));
}

// --quiet leaves stderr to errors; --trace puts every line sent and
// received there, time-stamped with its speed, as kl9-sim --verbose does.
void tst_Ctl::quietAndTrace_data()
{
    // The speed is always given, so no scan takes place. The router stands at 4800, and the row
    // with 9600 thus produces an error to look for.
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<qint32>("speed"); // of --speed
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("progress"); // "kl9ctl: connecting on ..."
    QTest::addColumn<bool>("trace");
    QTest::newRow("progress") << QStringList() << 4800 << int(Exit::Done) << true << false;
    QTest::newRow("--quiet") << QStringList{QStringLiteral("--quiet")} << 4800 << int(Exit::Done) << false << false;
    QTest::newRow("--quiet keeps the error")
        << QStringList{QStringLiteral("--quiet")} << 9600 << int(Exit::NoRouter) << false << false;
    QTest::newRow("--trace") << QStringList{QStringLiteral("--trace")} << 4800 << int(Exit::Done) << true << true;
    QTest::newRow("--trace --quiet: the trace alone")
        << QStringList{QStringLiteral("--trace"), QStringLiteral("--quiet")} << 4800 << int(Exit::Done) << false << true;
}

// The trace on a stderr that takes nothing: the command does its work, and
// its status says the trace is not whole.
void tst_Ctl::traceOntoFullDisk()
{
    SimLinkRig rig(SimLinkRig::options(4800));
    QVERIFY(rig.start());
    QProcess ctl;
    // Every write to this device fails as if the disk were full.
    ctl.setStandardErrorFile(QStringLiteral("/dev/full"));
    ctl.start(QStringLiteral(KL9_CTL_PROGRAM),
              {QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("--trace"), QStringLiteral("info")});
    const Run run = finished(ctl);
    // The failed trace must not pass unnoticed, so the status is that of a file error although the
    // command itself has done its work.
    QCOMPARE(run.status, int(Exit::File));
    QVERIFY(!run.out.isEmpty()); // the identity, printed as without the trace
}

void tst_Ctl::quietAndTrace()
{
    QFETCH(QStringList, options);
    QFETCH(qint32, speed);
    QFETCH(int, status);
    QFETCH(bool, progress);
    QFETCH(bool, trace);
    SimLinkRig rig(SimLinkRig::options(4800));
    QVERIFY(rig.start());
    // The options come behind the command here, --trace and --quiet included.
    const Run run = runCtl(QStringList{QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("--speed"),
                                       QString::number(speed), QStringLiteral("info")}
                           + options);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    QCOMPARE(run.err.contains(QStringLiteral("kl9ctl: connecting on ")), progress);
    if (status != int(Exit::Done))
        QVERIFY2(run.err.contains(QStringLiteral("kl9ctl: No router answered at 9600 baud")), qPrintable(run.err));
    // A trace line has the time in ms, the direction, the speed and the sentence, whose line end
    // is written out as a backslash and a letter. The time is not captured, since it differs from
    // run to run.
    const QRegularExpression traced(QStringLiteral("^ +\\d+ ms  (tx|rx) +(\\d+)  (.*)$"));
    QStringList lines;
    // Every line on stderr must be one of two kinds, a trace line or a message with the program's
    // name in front, so stray output from a library fails the test.
    for (const QString &line : run.err.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = traced.match(line);
        if (match.hasMatch())
            lines += match.captured(1) + QLatin1Char(' ') + match.captured(2) + QLatin1Char(' ') + match.captured(3);
        else
            QVERIFY2(line.startsWith(QStringLiteral("kl9ctl: ")), qPrintable(line));
    }
    if (!trace) {
        QCOMPARE(lines, QStringList());
        // Completely empty only with --quiet and success: progress or an error has to leave
        // something there.
        QCOMPARE(run.err.isEmpty(), !progress && status == int(Exit::Done));
        return;
    }
    // The handshake begins at the speed asked for, and after the router's answer it goes on at
    // 115200. The trace has to show the speed each line was really sent or heard at, not the one
    // given on the command line.
    QCOMPARE(lines.value(0), QStringLiteral("tx 4800 $KRCNT\\r\\n"));
    QCOMPARE(lines.value(1), QStringLiteral("rx 4800 $KRCNU,0*5D\\r\\n"));
    QCOMPARE(lines.value(2), QStringLiteral("tx 115200 $KRCNT\\r\\n"));
    QVERIFY2(lines.contains(QStringLiteral("rx 115200 $KRVER,4.1*5F\\r\\n")), qPrintable(run.err));
    // The disconnect is the last thing on the line, so the trace must still be running when the
    // session closes.
    QCOMPARE(lines.constLast(), QStringLiteral("tx 115200 $KRDCN\\r\\n"));
}

// The window's transfer in-process, at short periods and a short watchdog:
// each way it ends, and the router's firmware after its reboot.
void tst_Ctl::firmware_data()
{
    QTest::addColumn<uint>("routerMajor");
    QTest::addColumn<uint>("routerMinor");
    // Packet numbers at which a fault strikes; 0 leaves that fault out, as the row that installs
    // has it everywhere.
    QTest::addColumn<uint>("errorAt");
    QTest::addColumn<uint>("silentFrom");
    QTest::addColumn<uint>("wrongAckAt");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");
    QTest::newRow("installed") << 4u << 1u << 0u << 0u << 0u << int(Exit::Done) << QString();
    QTest::newRow("router error at packet 2") << 4u << 1u << 2u << 0u << 0u << int(Exit::Refused)
                                              << "Error firmware update. code: 7";
    QTest::newRow("silent from packet 3") << 4u << 1u << 0u << 3u << 0u << int(Exit::Refused)
                                          << "Error: Firmware update timeout";
    // The router gives no error code of its own here, so the tool reports -1.
    QTest::newRow("wrong acknowledgement of packet 4") << 4u << 1u << 0u << 0u << 4u << int(Exit::Refused)
                                                       << "Error firmware update. code: -1";
    // The image is 4.2, but the version that counts is the one the router runs now: it must be 3.0
    // or later.
    QTest::newRow("firmware 2.9 takes none") << 2u << 9u << 0u << 0u << 0u << int(Exit::Refused)
                                             << "Firmware versions below 3.0 do not support a firmware update.";
}

void tst_Ctl::firmware()
{
    QFETCH(uint, routerMajor);
    QFETCH(uint, routerMinor);
    QFETCH(uint, errorAt);
    QFETCH(uint, silentFrom);
    QFETCH(uint, wrongAckAt);
    QFETCH(int, status);
    QFETCH(QString, message);
    SimLinkRig rig(SimLinkRig::options());
    // Set before the start, since the version the session reads on connecting decides whether an
    // update is allowed.
    rig.sim.setFirmware({routerMajor, routerMinor});
    Sim::FirmwareFaults faults;
    faults.errorAt = errorAt;
    faults.errorCode = 7;
    faults.silentFrom = silentFrom;
    faults.wrongAckAt = wrongAckAt;
    rig.sim.setFirmwareFaults(faults);
    QVERIFY(rig.start());
    // Seven packets, the last of eight bytes.
    const QByteArray image = FirmwareImage::make(4, 2, "N", 200);

    Ctl::Session session(shortLinkTiming());
    QVERIFY(session.open(rig.sim.linkName()));
    const Ctl::Outcome outcome = Ctl::installFirmware(session, image, 1000);
    QVERIFY2(outcome.status == status, qPrintable(outcome.message));
    QCOMPARE(outcome.message, message);
    const QStringList heard = rig.sim.receivedLines();
    QCOMPARE(rig.sim.hasRebooted(), status == int(Exit::Done));
    if (status == int(Exit::Done)) {
        QCOMPARE(rig.sim.firmwareImage(), image);
        // Each of the seven packets went out exactly once.
        QCOMPARE(heard.filter(QStringLiteral("$KRFWP,")).size(), 7);
        // The identity is the one read after the reboot: 4.2 where the router had 4.1, and the
        // mode of the new image.
        QCOMPARE(session.identity().firmware.minor, 2u);
        QCOMPARE(session.identity().mode, std::optional<QString>(QStringLiteral("N")));
    } else {
        // After a fault the transfer stops where it is and $KRFWF must not be sent, or the router
        // might take an incomplete image.
        QCOMPARE(heard.filter(QStringLiteral("$KRFWF")).size(), 0);
    }
    session.close();
    // The connection is usable and gets closed properly even after a failed transfer.
    QVERIFY(heardDisconnect(rig.sim));
}

// The program at the router's periods: the file's checks before anything
// is sent, the question that needs a terminal or --yes, a router's error.
void tst_Ctl::firmwareProgram_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<uint>("errorAt");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QString>("err");
    const QByteArray image = FirmwareImage::make(4, 2, "N", 100);
    QTest::newRow("installed") << image << true << 0u << int(Exit::Done) << QByteArray("firmware 4.2 mode N\n")
                               << "the router took the image";
    QTest::newRow("router error") << image << true << 2u << int(Exit::Refused) << QByteArray()
                                  << "Error firmware update. code: 7";
    // The image with its first six bytes replaced, so the rest of the file is in order and only
    // the beginning gives it away.
    QTest::newRow("foreign file") << QByteArray("fwKR41") + image.mid(6) << true << 0u << int(Exit::File)
                                  << QByteArray() << "is not KL-9 firmware";
    // A program started by QProcess has a pipe for its stdin. There is nobody to ask, so it must
    // refuse and name the option.
    QTest::newRow("no terminal, no --yes") << image << false << 0u << int(Exit::Usage) << QByteArray() << "--yes";
}

void tst_Ctl::firmwareProgram()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, yes);
    QFETCH(uint, errorAt);
    QFETCH(int, status);
    QFETCH(QByteArray, out);
    QFETCH(QString, err);
    SimLinkRig rig(SimLinkRig::options());
    Sim::FirmwareFaults faults;
    faults.errorAt = errorAt;
    faults.errorCode = 7;
    rig.sim.setFirmwareFaults(faults);
    QVERIFY(rig.start());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.efw"));
    QFile efw(path);
    QVERIFY(efw.open(QIODevice::WriteOnly) && efw.write(file) == file.size());
    // Closed before the program starts, so that it reads the whole image.
    efw.close();

    QStringList arguments{QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("firmware"), path};
    if (yes)
        arguments.append(QStringLiteral("--yes"));
    const Run run = runCtl(arguments);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    QCOMPARE(run.out, out);
    QVERIFY2(run.err.contains(err), qPrintable(run.err));
    // The reboot belongs to a completed update only: after a router error or a refusal the old
    // firmware keeps running.
    QCOMPARE(rig.sim.hasRebooted(), status == int(Exit::Done));
    if (status == int(Exit::Done))
        QCOMPARE(rig.sim.firmwareImage(), file);
    // Refused before connecting: not a sentence of the transfer went out.
    if (status == int(Exit::File) || status == int(Exit::Usage))
        QCOMPARE(rig.sim.receivedLines().filter(QStringLiteral("$KRFW")), QStringList());
}

// upload --store to a locked router with neither --password-file nor
// KL9_PASSWORD: the password typed on the terminal that stdin is, a
// pseudo-terminal here, which must not echo it.
void tst_Ctl::passwordPrompt_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("status");
    QTest::newRow("right password") << password << int(Exit::Done);
    QTest::newRow("wrong password") << QStringLiteral("WRONG9") << int(Exit::Locked);
}

void tst_Ctl::passwordPrompt()
{
    QFETCH(QString, typed);
    QFETCH(int, status);
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setPassword(password);
    QVERIFY(rig.start());
    const RouterConfig before = rig.sim.storedConfiguration();
    QTemporaryDir dir;
    const QString rules = writeRules(dir, randomConfig(5));

    PasswordTerminal terminal;
    QVERIFY(terminal.isOpen());

    QProcess ctl;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A developer's own KL9_PASSWORD would be used without asking, and the prompt would never
    // come.
    environment.remove(QStringLiteral("KL9_PASSWORD"));
    ctl.setProcessEnvironment(environment);
    ctl.setStandardInputFile(terminal.device());
    ctl.start(QStringLiteral(KL9_CTL_PROGRAM),
              {QStringLiteral("upload"), QStringLiteral("-p"), rig.sim.linkName(), rules, QStringLiteral("--store")});
    QByteArray err;
    // The answer may be typed only after the prompt: before it, the program may not have turned
    // the echo off, and the terminal would show the password.
    const bool prompted = QTest::qWaitFor([&] {
        err += ctl.readAllStandardError();
        return err.contains("Password of the router: ") || ctl.state() == QProcess::NotRunning;
    }, 10000);
    // The wait also ends when the program does, so a run that stopped without asking is told apart
    // here, with its messages as the reason.
    QVERIFY2(prompted && ctl.state() != QProcess::NotRunning, err.constData());
    QVERIFY(terminal.typeLine(typed.toLatin1()));
    // A program still waiting for input is ended by force, so that it does not hold the port and
    // the terminal beyond this test.
    if (!QTest::qWaitFor([&ctl] { return ctl.state() == QProcess::NotRunning; }, 10000)) {
        ctl.kill();
        ctl.waitForFinished();
        QFAIL("kl9ctl did not end after the password");
    }
    err += ctl.readAllStandardError();
    QVERIFY2(ctl.exitCode() == status, err.constData());
    // The wrong password must not be repeated either, since a typing slip is often close to the
    // right one.
    QVERIFY(!err.contains(typed.toLatin1()));
    // What the terminal shows: at most the line's end.
    QVERIFY(!terminal.shown().contains(typed.toLatin1()));
    QCOMPARE(encoded(rig.sim.storedConfiguration()), encoded(status == int(Exit::Done) ? randomConfig(5) : before));
}

// A download that cannot finish writes nothing: the file there stays as it
// was and no other appears beside it.
void tst_Ctl::downloadFails_data()
{
    QTest::addColumn<bool>("busy");
    QTest::addColumn<int>("status");
    QTest::newRow("busy router") << true << int(Exit::Busy);
    QTest::newRow("router silent once connected") << false << int(Exit::NoRouter);
}

void tst_Ctl::downloadFails()
{
    QFETCH(bool, busy);
    QFETCH(int, status);
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setBusy(busy);
    // One fault or the other: without the busy answer the router connects and then falls silent,
    // which leaves the download without its data.
    rig.sim.setSilentAfterConnect(!busy);
    QVERIFY(rig.start());
    QTemporaryDir dir;
    // The target exists already and holds other rules than the router's, so an early truncation
    // and a replaced file would both be noticed.
    const QString path = writeRules(dir, randomConfig(3));
    QVERIFY(!path.isEmpty());

    const Run run = runCtl({QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("download"), path});
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), encoded(randomConfig(3)));
    // Hidden files are listed too, so a temporary file left behind under a dotted name counts as
    // well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QFileInfo(path).fileName()});
}

// A download with a line lost or spoiled on the way is asked for again; one
// that stays incomplete is nobody's rules: nothing is written, status 6.
void tst_Ctl::holedDownload_data()
{
    QTest::addColumn<QString>("command");
    // Matches the lines on their way to the tool, after the router has sent them, so the simulator
    // itself knows nothing of the fault.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<FaultRelay::Fault>("fault");
    QTest::addColumn<int>("times"); // 0: every time
    QTest::addColumn<int>("status");
    // How many times the router is asked for its rules: 1 when the first answer will do, 3 when
    // the program gives up.
    QTest::addColumn<int>("downloads");
    QTest::addColumn<QString>("missing");

    const FaultRelay::Fault corrupt = FaultRelay::Fault::Corrupt;
    const FaultRelay::Fault drop = FaultRelay::Fault::Drop;
    // The first answer has a hole, the second is whole, so two requests are enough.
    QTest::newRow("download, a rules line spoiled once: asked again")
        << "download" << "^\\$KRRUL,0," << corrupt << 1 << int(Exit::Done) << 2 << QString();
    // Losing only the line that ends the download costs a wait, not data: all rules are there, so
    // no second request follows.
    QTest::newRow("download, its end lost once: whole all the same, after the time-out")
        << "download" << "^\\$KRWBL" << drop << 1 << int(Exit::Done) << 1 << QString();
    // The pattern covers both lines and the count is for the two together, so the fault is used up
    // after the first answer and the second one passes whole.
    QTest::newRow("download, its end and a rules line lost once: asked again after the time-out")
        << "download" << "^\\$KRWBL|^\\$KRRUL,7," << drop << 2 << int(Exit::Done) << 2 << QString();
    QTest::newRow("download, a rules line spoiled every time")
        << "download" << "^\\$KRRUL,0," << corrupt << 0 << int(Exit::Refused) << 3 << "$KRRUL (output port 0)";
    // A sentence carries the names of several ports, so one lost line leaves ports 6 to 11 without
    // names, and the message gives the whole range.
    QTest::newRow("download, port names lost every time")
        << "download" << "^\\$KRPNM,I,6," << drop << 0 << int(Exit::Refused) << 3 << "$KRPNM (input ports 6-11)";
    QTest::newRow("download, a speed lost every time")
        << "download" << "^\\$KRSPD,4," << drop << 0 << int(Exit::Refused) << 3 << "$KRSPD (output port 4)";
    QTest::newRow("report, a filter line spoiled every time")
        << "report" << "^\\$KRFLT,3,B,6," << corrupt << 0 << int(Exit::Refused) << 3
        << "$KRFLT (output port 3, channels 6-11)";
    QTest::newRow("diff router:PORT, a header line lost every time")
        << "diff" << "^\\$KRHDC,1," << drop << 0 << int(Exit::Refused) << 3 << "$KRHDC (output port 1)";
}

void tst_Ctl::holedDownload()
{
    QFETCH(QString, command);
    QFETCH(QString, pattern);
    QFETCH(FaultRelay::Fault, fault);
    QFETCH(int, times);
    QFETCH(int, status);
    QFETCH(int, downloads);
    QFETCH(QString, missing);
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    // The relay stands between the router's device and the program and has a link of its own. It
    // needs the device's path, so the rig must be running first.
    FaultRelay relay(rig.sim.devicePath());
    QString error;
    QVERIFY2(relay.start(&error), qPrintable(error));
    relay.inject(FaultRelay::Way::ToTool, pattern, fault, 1, times);
    QTemporaryDir dir;
    // What stood there before must stay.
    const QString path = writeRules(dir, randomConfig(5));
    QVERIFY(!path.isEmpty());

    QStringList arguments{command};
    // For diff the file is the other side of the comparison, for the other commands it is the
    // target to write. In each case it must not change when the download fails.
    if (command == QLatin1String("diff"))
        arguments << QStringLiteral("router:") + relay.linkName() << path;
    else
        arguments << QStringLiteral("-p") << relay.linkName() << path;
    if (command == QLatin1String("report"))
        arguments << QStringLiteral("--sample-seconds") << QStringLiteral("0.1");
    const Run run = runCtl(arguments);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));

    // Counted at the simulator, where the requests arrive untouched, as the relay spoils only the
    // way back.
    QCOMPARE(rig.sim.receivedLines().count(QStringLiteral("$KRRLD\r\n")), downloads);
    QVERIFY(heardDisconnect(rig.sim));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    if (status == int(Exit::Done)) {
        // A second request is explained to the user; a download that was whole at the first try
        // says nothing of the sort.
        QCOMPARE(run.err.contains(QStringLiteral("incomplete")), downloads > 1);
        QCOMPARE(file.readAll(), encoded(rig.sim.configuration()));
        return;
    }
    QVERIFY2(run.err.contains(QStringLiteral("the rules download was still incomplete after 3 attempts (missing %1)")
                                  .arg(missing)),
             qPrintable(run.err));
    QCOMPARE(file.readAll(), encoded(randomConfig(5)));
    // An incomplete download must not lead to a comparison or a report: no partial result on
    // stdout.
    QVERIFY(run.out.isEmpty());
}

// router:PORT where a rules file would stand: the router's rules, downloaded.
void tst_Ctl::routerAsRules_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("sameFile"); // the file holds the router's rules
    QTest::addColumn<int>("status");
    QTest::newRow("show") << "show" << false << int(Exit::Done);
    QTest::newRow("diff, the same") << "diff" << true << int(Exit::Done);
    QTest::newRow("diff, another") << "diff" << false << int(Exit::Differ);
}

void tst_Ctl::routerAsRules()
{
    QFETCH(QString, command);
    QFETCH(bool, sameFile);
    QFETCH(int, status);
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    const RouterConfig routerRules = rig.sim.configuration();
    QTemporaryDir dir;
    // In the rows with a file of its own the seed only has to give rules unlike the router's.
    const QString path = writeRules(dir, sameFile ? routerRules : randomConfig(4));
    QVERIFY(!path.isEmpty());

    const QString router = QStringLiteral("router:") + rig.sim.linkName();
    QStringList arguments{command, router};
    if (command == QLatin1String("diff"))
        arguments.append(path);
    const Run run = runCtl(arguments);
    QVERIFY2(run.status == status, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    // The same text as for a rules file with this configuration, so the source of the rules leaves
    // no mark on the output.
    if (command == QLatin1String("show"))
        QCOMPARE(QString::fromUtf8(run.out), rulesText(routerRules));
    else
        QCOMPARE(run.out.isEmpty(), status == int(Exit::Done));
    QVERIFY(heardDisconnect(rig.sim));
}

// How a monitor run is ended: by its own time limit, which is a success, or by a signal, which
// gives 128 plus its number.
enum class End { Seconds, CtrlC };
Q_DECLARE_METATYPE(End)

// The view's traffic, every line a sentence of the device it comes from
// (the ship installation's), through the channel's filter; the router views
// nothing afterwards, however the monitor ended.
void tst_Ctl::monitor_data()
{
    QTest::addColumn<QStringList>("arguments");
    // Passed as the code's byte in an int and turned back into a ViewCode in the test, which
    // spares a metatype for that class.
    QTest::addColumn<int>("code"); // the view code asked for
    QTest::addColumn<QString>("form"); // the option of the line's form, if any
    QTest::addColumn<End>("end");
    QTest::addColumn<QStringList>("kinds"); // talker and formatter of every line
    const QStringList echo{QStringLiteral("SDDBT"), QStringLiteral("SDDPT"), QStringLiteral("SDMTW")};
    const QStringList gps{QStringLiteral("GPRMC"), QStringLiteral("GPGGA"), QStringLiteral("GPGLL"),
                          QStringLiteral("GPVTG"), QStringLiteral("GPZDA")};
    QTest::newRow("input 3, the echo sounder, --seconds")
        << QStringList{QStringLiteral("input"), QStringLiteral("3")} << int(ViewCode::inputPort(3).byte()) << QString()
        << End::Seconds << echo;
    // Only the two kinds the channel's filter lets through are listed, so a single line of another
    // kind means that the input was shown and not the channel.
    QTest::newRow("output 2 channel 0, the gyro filtered, --timestamps")
        << QStringList{QStringLiteral("output"), QStringLiteral("2"), QStringLiteral("channel"), QStringLiteral("0")}
        << int(ViewCode::channel(2, 0).byte()) << QStringLiteral("--timestamps") << End::Seconds
        << QStringList{QStringLiteral("HEHDT"), QStringLiteral("HEROT")};
    QTest::newRow("input 0, the GPS, --timestamps, Ctrl-C")
        << QStringList{QStringLiteral("input"), QStringLiteral("0")} << int(ViewCode::inputPort(0).byte())
        << QStringLiteral("--timestamps") << End::CtrlC << gps;
    QTest::newRow("output 2 channel 0, --tag-blocks")
        << QStringList{QStringLiteral("output"), QStringLiteral("2"), QStringLiteral("channel"), QStringLiteral("0")}
        << int(ViewCode::channel(2, 0).byte()) << QStringLiteral("--tag-blocks") << End::Seconds
        << QStringList{QStringLiteral("HEHDT"), QStringLiteral("HEROT")};
}

void tst_Ctl::monitor()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, code);
    QFETCH(QString, form);
    QFETCH(End, end);
    QFETCH(QStringList, kinds);
    const ViewCode view = ViewCode::fromByte(uchar(code));
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setTrafficRate(50);
    QVERIFY(rig.start());
    arguments.prepend(QStringLiteral("monitor"));
    // The port goes in front, the command behind it and the form option last, so the row's own
    // words stay together.
    arguments = QStringList{QStringLiteral("-p"), rig.sim.linkName()} + arguments;
    if (!form.isEmpty())
        arguments << form;
    constexpr int Lines = 5;
    Run run;
    if (end == End::Seconds) {
        // One and a half seconds at this traffic rate must bring at least the five lines asked for
        // below.
        run = runCtl(arguments + QStringList{QStringLiteral("--seconds"), QStringLiteral("1.5")});
        QCOMPARE(run.status, 0);
    } else {
        run = interruptCtl(arguments, [](const QByteArray &out) { return out.count('\n') >= Lines; });
        QCOMPARE(run.status, 128 + SIGINT);
    }
    QVERIFY2(run.err.contains(view.tag()), qPrintable(run.err));

    const QStringList lines = QString::fromLatin1(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= Lines, qPrintable(run.err));
    // The output ends with a whole line even when a signal cut the run short.
    QVERIFY(run.out.endsWith('\n'));
    for (QString line : lines) {
        if (form == QLatin1String("--tag-blocks")) {
            // A tag block stands between two backslashes: the source, the time in milliseconds
            // with 13 digits, and a checksum in hex. The first group reaches from the opening
            // backslash to just before the star, which is the part handed to calcCrs().
            const QRegularExpressionMatch match =
                QRegularExpression(QStringLiteral("^(\\\\s:(\\S+),c:(\\d{13}))\\*([0-9A-F]{2})\\\\")).match(line);
            QVERIFY2(match.hasMatch(), qPrintable(line));
            QCOMPARE(match.captured(2), view.tag());
            // Within a minute of now: wide enough for a slow machine, and narrow enough to catch
            // seconds in place of milliseconds or a wrong time zone.
            QVERIFY(qAbs(match.captured(3).toLongLong() - QDateTime::currentMSecsSinceEpoch()) < 60000);
            uchar sum = 0;
            calcCrs(match.captured(1), &sum);
            QCOMPARE(match.captured(4).toInt(nullptr, 16), int(sum));
            // Takes the block off, so that the bare sentence goes into the checks all forms share.
            line.remove(0, match.capturedLength());
        } else if (form == QLatin1String("--timestamps")) {
            // Three parts with a space between them: time in UTC, view, sentence. The sentence is
            // taken as everything from the third part on, in case it has spaces itself.
            const QStringList words = line.split(QLatin1Char(' '));
            const QDateTime received = QDateTime::fromString(words.value(0), Qt::ISODateWithMs);
            QVERIFY2(received.isValid() && received.timeSpec() == Qt::UTC, qPrintable(line));
            QVERIFY(qAbs(received.secsTo(QDateTime::currentDateTimeUtc())) < 60);
            QCOMPARE(words.value(1), view.tag());
            line = line.section(QLatin1Char(' '), 2);
        }
        QString talker;
        QString formatter;
        TrafficStats::classify(line, &talker, &formatter);
        // Talker and formatter are joined, as in GPRMC, so a right formatter from the wrong device
        // is caught too.
        QVERIFY2(kinds.contains(talker + formatter), qPrintable(line));
        QVERIFY2(checkCrs(line), qPrintable(line));
    }
    QVERIFY(heardDisconnect(rig.sim));
    // The view must have been asked for with the code of this row; that it was also given up again
    // is checked by the last view.
    QVERIFY(rig.sim.receivedLines().contains(buildVvwSentence(view)));
    QCOMPARE(lastView(rig.sim), buildVvwSentence(ViewCode::nothing()));
}

// The GPS's sentences decoded: one JSON object a line, keys in order, every
// formatter's fields by its table's names, and RMC's and GGA's values the
// sentence's own, written back as the simulator writes them.
void tst_Ctl::monitorDecode()
{
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setTrafficRate(50);
    QVERIFY(rig.start());
    const Run run = runCtl({QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("monitor"), QStringLiteral("input"),
                            QStringLiteral("0"), QStringLiteral("--decode"), QStringLiteral("--seconds"),
                            QStringLiteral("1.5")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY(run.out.endsWith('\n'));
    const QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY2(lines.size() >= 5, qPrintable(run.err));
    // The order a reader of the text sees. It is checked on the raw line, since a parsed object no
    // longer has it.
    const QStringList keys = QStringLiteral("time view talker formatter checksumOk valid fields sentence").split(QLatin1Char(' '));
    QSet<QString> decoded;
    for (const QString &line : lines) {
        QJsonParseError error;
        const QJsonObject object = QJsonDocument::fromJson(line.toUtf8(), &error).object();
        QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(line));
        QCOMPARE(keysAt(line, 1), keys);
        const QDateTime received = QDateTime::fromString(object.value(QLatin1String("time")).toString(), Qt::ISODateWithMs);
        QVERIFY2(received.isValid() && received.timeSpec() == Qt::UTC, qPrintable(line));
        QVERIFY(qAbs(received.secsTo(QDateTime::currentDateTimeUtc())) < 60);
        QCOMPARE(object.value(QLatin1String("view")).toString(), QStringLiteral("input0"));
        const QString sentence = object.value(QLatin1String("sentence")).toString();
        QString talker;
        QString formatter;
        // The sentence inside the object is classified afresh, so talker and formatter are
        // compared with the source and not with each other.
        TrafficStats::classify(sentence, &talker, &formatter);
        QCOMPARE(object.value(QLatin1String("talker")).toString(), talker);
        QCOMPARE(object.value(QLatin1String("formatter")).toString(), formatter);
        QVERIFY2(checkCrs(sentence) && object.value(QLatin1String("checksumOk")) == QJsonValue(true), qPrintable(line));
        QVERIFY2(object.value(QLatin1String("valid")).toBool(), qPrintable(line));
        const SentenceLayouts::Layout *layout = SentenceLayouts::find(formatter);
        QVERIFY2(layout, qPrintable(line));
        // At depth 2 the only keys are those of the fields object, so names and order both have to
        // match the layout.
        QCOMPARE(keysAt(line, 2), SentenceLayouts::documentedNames(*layout));

        const QJsonObject fields = object.value(QLatin1String("fields")).toObject();
        // The part before the star, split at the commas. Element 0 is the sentence's address, so
        // the first field has index 1.
        const QStringList sent = sentence.section(QLatin1Char('*'), 0, 0).split(QLatin1Char(','));
        const auto number = [&fields](const char *name) { return fields.value(QLatin1String(name)).toDouble(); };
        const auto text = [&fields](const char *name) { return fields.value(QLatin1String(name)).toString(); };
        const QString time = sent.value(1);
        // The clock digits with colons put in: 123456.00 becomes 12:34:56.00.
        const QString utcTime = time.left(2) + QLatin1Char(':') + time.mid(2, 2) + QLatin1Char(':') + time.mid(4);
        if (formatter == QLatin1String("RMC")) {
            QCOMPARE(text("utcTime"), utcTime);
            QCOMPARE(text("status"), QStringLiteral("A"));
            // The decimal degrees are written back as degrees and minutes and compared with the
            // sentence's own text, so a rounding error in the decoder shows in the fourth decimal
            // of the minutes.
            QCOMPARE(coordinateText(number("latitude"), 2, 'N', 'S'), sent.value(3) + QLatin1Char(',') + sent.value(4));
            QCOMPARE(coordinateText(number("longitude"), 3, 'E', 'W'), sent.value(5) + QLatin1Char(',') + sent.value(6));
            QCOMPARE(number("speedKnots"), sent.value(7).toDouble());
            QCOMPARE(number("courseTrue"), sent.value(8).toDouble());
            const QString date = sent.value(9);
            // The sentence has day, month and year with two digits each; the decoder must turn
            // them round and add the century.
            QCOMPARE(text("date"), QStringLiteral("20") + date.mid(4, 2) + QLatin1Char('-') + date.mid(2, 2)
                                       + QLatin1Char('-') + date.left(2));
            // West is negative, so the letter is folded into the number's sign.
            QCOMPARE(number("magneticVariation"),
                     sent.value(10).toDouble() * (sent.value(11) == QLatin1String("W") ? -1 : 1));
            QCOMPARE(text("mode"), QStringLiteral("D"));
            // This sentence has no such field. The key must be present nevertheless, with null as
            // its value, as it belongs to the layout.
            QVERIFY(fields.value(QLatin1String("navigationalStatus")).isNull());
        } else if (formatter == QLatin1String("GGA")) {
            QCOMPARE(text("utcTime"), utcTime);
            QCOMPARE(coordinateText(number("latitude"), 2, 'N', 'S'), sent.value(2) + QLatin1Char(',') + sent.value(3));
            QCOMPARE(coordinateText(number("longitude"), 3, 'E', 'W'), sent.value(4) + QLatin1Char(',') + sent.value(5));
            QCOMPARE(number("quality"), 2.0);
            QCOMPARE(number("satellites"), sent.value(7).toDouble());
            QCOMPARE(number("hdop"), sent.value(8).toDouble());
            // Altitude and separation are fixed values of the simulator, as are the quality above
            // and the station below. The station is compared as text because a number would lose
            // its leading zero.
            QCOMPARE(number("altitude"), 21.4);
            QCOMPARE(number("geoidSeparation"), 46.9);
            QCOMPARE(number("dgpsAge"), sent.value(13).toDouble());
            QCOMPARE(text("dgpsStation"), QStringLiteral("0120"));
        }
        decoded << formatter;
    }
    // Without this the run could pass with neither of the two kinds seen, and the value checks
    // above would never have run.
    QVERIFY2(decoded.contains(QStringLiteral("RMC")) && decoded.contains(QStringLiteral("GGA")), qPrintable(run.out));
    QVERIFY(heardDisconnect(rig.sim));
    QCOMPARE(lastView(rig.sim), buildVvwSentence(ViewCode::nothing()));
}

// monitor --help and the README list exactly the layouts' field names.
void tst_Ctl::decodeNames()
{
    // The layouts are the reference; the help and the README are both compared with them, not with
    // each other.
    QMap<QString, QStringList> names;
    for (auto layout = SentenceLayouts::begin(); layout != SentenceLayouts::end(); ++layout)
        names.insert(QLatin1String(layout->formatter), SentenceLayouts::documentedNames(*layout));
    const Run run = runCtl({QStringLiteral("monitor"), QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    QFile readme(QStringLiteral(KL9_TEST_DATA "/../../README.md"));
    QVERIFY(readme.open(QIODevice::ReadOnly));
    // The two texts mark their rows differently, by indentation and by the bars of a table, so
    // each has its own pattern with the formatter first and the names second.
    const QMap<QString, QStringList> listed[] = {
        namesListed(QString::fromUtf8(run.out), QRegularExpression(QStringLiteral("^  ([A-Z]{3})  (.*)$"))),
        namesListed(QString::fromUtf8(readme.readAll()), QRegularExpression(QStringLiteral("^\\| ([A-Z]{3}) \\| (.*) \\|$"))),
    };
    for (const QMap<QString, QStringList> &where : listed) {
        // Equal sets of formatters: one that is missing fails here, and so does one listed that
        // the program does not decode.
        QCOMPARE(where.keys(), names.keys());
        for (auto formatter = names.cbegin(); formatter != names.cend(); ++formatter)
            QCOMPARE(where.value(formatter.key()), formatter.value());
    }
}

// The twelve ports' counters, asked as the service dialog asks them.
void tst_Ctl::counters_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("tables"); // printed before the test ends it, 1 without --watch
    QTest::newRow("table") << QStringList() << 1;
    QTest::newRow("--json") << QStringList{QStringLiteral("--json")} << 1;
    QTest::newRow("--watch 0.2, Ctrl-C") << QStringList{QStringLiteral("--watch"), QStringLiteral("0.2")} << 2;
    QTest::newRow("--watch --json, Ctrl-C") << QStringList{QStringLiteral("--watch"), QStringLiteral("--json")} << 2;
}

void tst_Ctl::counters()
{
    QFETCH(QStringList, options);
    QFETCH(int, tables);
    const bool json = options.contains(QStringLiteral("--json"));
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    const QStringList arguments = QStringList{QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("counters")} + options;
    // Each table is written whole, a watched JSON object as one line.
    const Run run = tables == 1 ? runCtl(arguments) : interruptCtl(arguments, [tables, json](const QByteArray &out) {
        // A text table is counted by its heading, which is enough because the whole table comes in
        // one write.
        return (json ? out.count('\n') : out.count("port  print")) >= tables;
    });
    QVERIFY2(run.status == (tables == 1 ? 0 : 128 + SIGINT), qPrintable(run.err));
    // Each port is asked for separately, so all twelve requests must have been heard.
    for (uint port = 0; port < 12; ++port)
        QVERIFY(rig.sim.receivedLines().contains(KRService::statusRequest(port)));

    QList<QList<qint64>> seen; // of each table, every port's counters
    if (json) {
        // A single document may be spread over several lines and is taken whole; with --watch each
        // line is a document, and the split leaves an empty piece after the last line end.
        const QList<QByteArray> documents = tables == 1 ? QList<QByteArray>{run.out} : run.out.split('\n');
        for (const QByteArray &document : documents) {
            if (document.isEmpty())
                continue;
            const QJsonObject object = QJsonDocument::fromJson(document).object();
            QVERIFY(QDateTime::fromString(object.value(QStringLiteral("time")).toString(), Qt::ISODateWithMs).isValid());
            const QJsonArray ports = object.value(QStringLiteral("ports")).toArray();
            QCOMPARE(ports.size(), 12);
            for (int port = 0; port < 12; ++port) {
                const QJsonObject counts = ports.at(port).toObject();
                QCOMPARE(counts.value(QStringLiteral("port")).toInt(-1), port);
                QList<qint64> row;
                // A missing counter becomes -1 and fails the check for negative counts at the end.
                for (const char *name : KRService::counterNames)
                    row << qint64(counts.value(QLatin1String(name)).toDouble(-1));
                seen << row;
            }
        }
    } else {
        const QStringList lines = QString::fromLatin1(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // Set to 0 by a heading and counted up by the rows. Before the first heading and after the
        // twelfth row the only line allowed is the time of a table.
        int port = -1;
        for (const QString &line : lines) {
            if (line.startsWith(QStringLiteral("port"))) {
                QCOMPARE(line, QStringLiteral("port  print  crs  broken  size  tx_full"));
                port = 0;
            } else if (port >= 0 && port < 12) {
                const QStringList cells = line.simplified().split(QLatin1Char(' '));
                QCOMPARE(cells.size(), 6);
                // The rows must come in port order, and the step to the next port is part of this
                // check.
                QCOMPARE(cells.at(0).toInt(), port++);
                QList<qint64> row;
                for (const QString &cell : cells.mid(1))
                    row << cell.toLongLong();
                seen << row;
            } else {
                QVERIFY2(QDateTime::fromString(line, Qt::ISODateWithMs).isValid(), qPrintable(line));
            }
        }
    }
    // At least as many, since further tables may be printed before the signal reaches the program.
    QVERIFY2(seen.size() >= tables * 12, qPrintable(run.out));
    // The installation's busy ports pass sentences on.
    QVERIFY(seen.at(0).at(0) > 0);
    for (const QList<qint64> &row : qAsConst(seen))
        QVERIFY(std::all_of(row.cbegin(), row.cend(), [](qint64 count) { return count >= 0; }));
}

// counters --clear: the clear goes out before the counters are read, which
// then start again from nothing; firmware without counters refuses it.
void tst_Ctl::clearCounters_data()
{
    QTest::addColumn<uint>("minor"); // of firmware 3.x, or 9 for 2.9
    QTest::addColumn<int>("status");
    QTest::newRow("firmware 3.5: cleared") << 5u << int(Exit::Done);
    QTest::newRow("firmware 2.9: no counters") << 9u << int(Exit::Refused);
}

void tst_Ctl::clearCounters()
{
    QFETCH(uint, minor);
    QFETCH(int, status);
    SimLinkRig rig(SimLinkRig::options());
    // Full traffic, so that the counters grow quickly enough to show the difference between before
    // and after.
    rig.sim.setTrafficRate(SimRouter::FullLine);
    rig.sim.setFirmware({minor == 9 ? 2u : 3u, minor});
    QVERIFY(rig.start());
    Ctl::Session session(shortLinkTiming());
    QVERIFY(session.open(rig.sim.linkName()));
    QList<KRService::StatusCounters> before;
    if (status == int(Exit::Done)) {
        // The session is held open for a moment so that the router has something to count, and the
        // values are read while it is still the same connection.
        QVERIFY(session.hold(300) && Ctl::readCounters(session, &before).ok());
        QVERIFY(before.at(0).print > 0);
    }
    // Forgets the connecting and the first reading, so that the record begins with what the clear
    // sends.
    rig.sim.clearReceived();
    Ctl::Outcome outcome = Ctl::clearCounters(session);
    QList<KRService::StatusCounters> after;
    // Read only after a clear that worked: on refusing firmware a request for counters would blur
    // the check of what was sent.
    if (outcome.ok())
        outcome = Ctl::readCounters(session, &after);
    session.close();
    QVERIFY2(outcome.status == status, qPrintable(outcome.message));
    const QStringList heard = rig.sim.receivedLines();
    if (status != int(Exit::Done)) {
        // The refusal comes from the version known since the connection was made, so the command
        // does not reach the router at all.
        QVERIFY(!heard.contains(QStringLiteral("$KRSTC\r\n")));
        QVERIFY2(outcome.message.contains(QStringLiteral("firmware 2.9 keeps no status counters")), qPrintable(outcome.message));
        return;
    }
    QCOMPARE(heard.value(0), QStringLiteral("$KRSTC\r\n"));
    QCOMPARE(heard.value(1), KRService::statusRequest(0));
    // Less than before, not zero: the traffic goes on between the clear and the reading.
    QVERIFY2(after.at(0).print < before.at(0).print, qPrintable(QString::number(after.at(0).print)));
}

// The report holds what info, counters and show print, and the sentence
// types of every input port that carries traffic.
void tst_Ctl::report_data()
{
    QTest::addColumn<bool>("text");
    QTest::newRow("Markdown") << false;
    QTest::newRow("--text") << true;
}

void tst_Ctl::report()
{
    QFETCH(bool, text);
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setTrafficRate(SimRouter::FullLine);
    QVERIFY(rig.start());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("report"));
    // The sampling takes this time for each input port, so a short one keeps the test quick; at
    // the full line rate it is enough for every device to be heard.
    QStringList arguments{QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("report"), path,
                          QStringLiteral("--sample-seconds"), QStringLiteral("0.3")};
    if (text)
        arguments << QStringLiteral("--text");
    const Run run = runCtl(arguments);
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString report = QString::fromUtf8(file.readAll());

    // The two forms differ in their headings: a bare line in the text, a marked one in Markdown.
    const QString heading = text ? QStringLiteral("%1\n") : QStringLiteral("## %1\n");
    for (const char *section : {"Router", "Status counters", "Rules", "Traffic of the input ports"})
        QVERIFY2(report.contains(heading.arg(QLatin1String(section))), section);
    QVERIFY(report.startsWith(text ? QStringLiteral("KL-9 report\n===========\n") : QStringLiteral("# KL-9 report\n")));
    QVERIFY(report.contains(QStringLiteral(" by kl9ctl %1.").arg(QLatin1String(Kl9::Version))));
    QVERIFY(report.contains(QStringLiteral("firmware: 4.1\n")));
    QVERIFY(report.contains(QStringLiteral("chip id: ")));
    QVERIFY(report.contains(text ? QStringLiteral("port  print  crs  broken  size  tx_full\n")
                                 : QStringLiteral("| port | print | crs | broken | size | tx_full |\n")));
    // The rules stand in the report unchanged, in the wording that show prints.
    QVERIFY(report.contains(rulesText(rig.sim.configuration())));

    // By the installation's names: the formatters each device sends first.
    const struct {
        int port;
        QStringList formatters;
    } inputs[] = {
        {0, {QStringLiteral("RMC"), QStringLiteral("GGA")}},
        {2, {QStringLiteral("HDT"), QStringLiteral("HDG")}},
        {3, {QStringLiteral("DBT"), QStringLiteral("DPT")}},
        {4, {QStringLiteral("VDO")}},
    };
    for (const auto &input : inputs) {
        const QString name = QStringLiteral("input %1 \"%2\"\n").arg(input.port).arg(rig.sim.configuration().inputs[input.port].name);
        // The rules part of the report names the inputs as well, so the search starts at the
        // heading of the traffic part.
        const int at = report.indexOf(name, report.indexOf(QStringLiteral("Traffic of the input ports")));
        QVERIFY2(at > 0, qPrintable(name));
        // Cut off at the next input's heading, so that a formatter of the following device is not
        // credited to this one.
        const QString part = report.mid(at, report.indexOf(QStringLiteral("input %1 \"").arg(input.port + 1), at) - at);
        // Matched as a whole word, so that the letters inside some other name do not count.
        for (const QString &formatter : input.formatters)
            QVERIFY2(part.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(formatter))), qPrintable(part));
    }
    QVERIFY(heardDisconnect(rig.sim));
    QCOMPARE(lastView(rig.sim), buildVvwSentence(ViewCode::nothing()));
}

// While one kl9ctl monitors the router, a second on another name of the
// same device is told which program holds it and leaves the first alone.
void tst_Ctl::portInUse_data()
{
    QTest::addColumn<bool>("firstByLink");

    QTest::newRow("first by the link, second by the device") << true;
    QTest::newRow("first by the device, second by the link") << false;
}

void tst_Ctl::portInUse()
{
    QFETCH(bool, firstByLink);
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setTrafficRate(50);
    QVERIFY(rig.start());
    // The link and the device path lead to the same device, so the claim on it has to be made for
    // the device and not for the name that was typed.
    const QString firstName = firstByLink ? rig.sim.linkName() : rig.sim.devicePath();
    const QString secondName = firstByLink ? rig.sim.devicePath() : rig.sim.linkName();

    QProcess first;
    first.start(QStringLiteral(KL9_CTL_PROGRAM),
                {QStringLiteral("-p"), firstName, QStringLiteral("monitor"), QStringLiteral("input"), QStringLiteral("0")});
    // Ended by Ctrl-C however the test ends: killed, it would leave its
    // lock file behind for the device's next user.
    const auto stop = qScopeGuard([&first] {
        if (first.state() == QProcess::Running) {
            ::kill(pid_t(first.processId()), SIGINT);
            first.waitForFinished(5000);
        }
    });
    QByteArray out;
    const auto lines = [&] {
        // Adds to what has been read so far and returns the number of whole lines; the output is
        // kept for the end of the run.
        out += first.readAllStandardOutput();
        return out.count('\n');
    };
    // A first line of traffic shows that the first program has the port and is connected. Starting
    // the second one earlier would leave it open which of them comes first.
    QVERIFY(QTest::qWaitFor([&] { return lines() > 0 || first.state() == QProcess::NotRunning; }, 10000));
    QCOMPARE(first.state(), QProcess::Running);

    const Run second = runCtl({QStringLiteral("-p"), secondName, QStringLiteral("info")});
    QCOMPARE(second.status, int(Exit::Port));
    QCOMPARE(second.out, QByteArray());
    // The message begins with the name the user typed, and then gives the real device and the
    // process that holds it, so the user can find the culprit under either name.
    QCOMPARE(second.err, QStringLiteral("kl9ctl: connecting on %1\n"
                                        "kl9ctl: cannot open %1: %2 is in use by another program (process %3); end "
                                        "that program or choose another port.\n")
                             .arg(secondName, rig.sim.devicePath())
                             .arg(first.processId()));

    // The first still hears its router, and ends as it was asked to.
    const int before = lines();
    QVERIFY(QTest::qWaitFor([&] { return lines() > before + 2 || first.state() == QProcess::NotRunning; }, 5000));
    QCOMPARE(first.state(), QProcess::Running);
    ::kill(pid_t(first.processId()), SIGINT);
    // The signal has been sent, so this collects the regular end; the guard above then finds the
    // program no longer running and does nothing.
    const Run run = finished(first, out);
    QVERIFY2(run.status == 128 + SIGINT, qPrintable(run.err));
    QVERIFY(heardDisconnect(rig.sim));
}

// A device the user may not open still asks for the group that owns it.
void tst_Ctl::portRefusedForPermission()
{
    if (::geteuid() == 0)
        QSKIP("root opens a device whatever its mode; the test command runs this as an ordinary user too");
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    // The mode is changed only after the simulator has started, as the device does not exist
    // before.
    QCOMPARE(::chmod(QFile::encodeName(rig.sim.devicePath()).constData(), 0), 0);
    const QString name = rig.sim.linkName();

    const Run run = runCtl({QStringLiteral("-p"), name, QStringLiteral("info")});
    QCOMPARE(run.status, int(Exit::Port));
    // Three lines: the attempt, the system's reason with the name of the port, and the hint on how
    // to get access.
    QCOMPARE(run.err, QStringLiteral("kl9ctl: connecting on %1\nkl9ctl: cannot open %1: %2\n%3\n")
                          .arg(name, QString::fromLocal8Bit(std::strerror(EACCES)), PortList::permissionHint(name)));
}

// The password of --password-file: its first line without the line end,
// which may be missing; a line longer than any password refused.
void tst_Ctl::passwordFile_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("status");
    // 20 characters, the longest password the router takes; the rows with one of 20 and one of 21
    // stand on either side of the limit.
    const QByteArray longest(20, 'A');
    QTest::newRow("LF") << QByteArray("SECRET7\nSECOND\n") << password << int(Exit::Done);
    QTest::newRow("CR LF") << QByteArray("SECRET7\r\n") << password << int(Exit::Done);
    QTest::newRow("no line end") << QByteArray("SECRET7") << password << int(Exit::Done);
    // An empty file is not an error: it counts as no password given.
    QTest::newRow("empty: none given") << QByteArray() << QString() << int(Exit::Done);
    // The line end is not part of the length, so 20 characters with two more for CR LF are still
    // accepted.
    QTest::newRow("20 characters and CR LF") << longest + "\r\n" << QString::fromLatin1(longest) << int(Exit::Done);
    QTest::newRow("21 characters and LF: refused") << longest + "B\n" << QString() << int(Exit::File);
    // No line end within reach: the file must be refused on its length alone, without being read
    // to its end.
    QTest::newRow("a long line without end: refused") << QByteArray(100000, 'A') << QString() << int(Exit::File);
}

void tst_Ctl::passwordFile()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QFETCH(int, status);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("password"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    QString read;
    const Ctl::Outcome outcome = Ctl::readPasswordFile(path, &read);
    QCOMPARE(outcome.status, status);
    // After a refusal the text stays empty, so a password cut to size cannot be used by mistake.
    QCOMPARE(read, expected);
    if (!outcome.ok())
        QCOMPARE(outcome.message, path + QStringLiteral(": the first line is longer than a password of the router "
                                                        "(at most 20 characters): put the password alone on it"));
}

// Help asked for, wherever on the line: the help on stdout, and not a byte
// to the router.
void tst_Ctl::helpDoesNothing_data()
{
    QTest::addColumn<QStringList>("arguments"); // PORT and FILE as in program()
    QTest::addColumn<QString>("usage");         // the first line: the help's usage, or the version
    QTest::newRow("--help-all: every command's help")
        << QStringList{QStringLiteral("--help-all")} << "Usage: kl9ctl [-p PORT] COMMAND [OPTIONS] [ARGUMENTS]";
    // The command line is complete and would store the file if the help option at its end were not
    // noticed first.
    QTest::newRow("upload --store --help-all: nothing stored")
        << QStringList{QStringLiteral("-p"), QStringLiteral("PORT"), QStringLiteral("upload"), QStringLiteral("FILE"),
                       QStringLiteral("--store"), QStringLiteral("--help-all")}
        << "Usage: kl9ctl [-p PORT] upload [OPTIONS] FILE.krr [input N | output P [channel C]]";
    QTest::newRow("info --help-all")
        << QStringList{QStringLiteral("-p"), QStringLiteral("PORT"), QStringLiteral("info"), QStringLiteral("--help-all")}
        << "Usage: kl9ctl [-p PORT] info [OPTIONS]";
    QTest::newRow("info --help")
        << QStringList{QStringLiteral("-p"), QStringLiteral("PORT"), QStringLiteral("info"), QStringLiteral("--help")}
        << "Usage: kl9ctl [-p PORT] info [OPTIONS]";
    QTest::newRow("--version") << QStringList{QStringLiteral("--version")}
                               << QStringLiteral("kl9ctl ") + QLatin1String(Kl9::Version);
}

void tst_Ctl::helpDoesNothing()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, usage);
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    const RouterConfig before = rig.sim.storedConfiguration();
    QTemporaryDir dir;
    arguments.replaceInStrings(QStringLiteral("PORT"), rig.sim.linkName());
    // The rules file is real and unlike the router's, so a store that did happen would change what
    // is compared at the end.
    arguments.replaceInStrings(QStringLiteral("FILE"), writeRules(dir, randomConfig(6)));

    const Run run = runCtl(arguments);
    QVERIFY2(run.status == 0, qPrintable(QStringLiteral("status %1: %2").arg(run.status).arg(run.err)));
    // Only the first line is compared; the rest of the help may change freely.
    QCOMPARE(run.out.left(run.out.indexOf('\n')), usage.toLatin1());
    QCOMPARE(run.err, QString());
    if (arguments == QStringList{QStringLiteral("--help-all")}) {
        // Goes through the program's own command table, so a new command is covered without a
        // change here.
        for (const Ctl::Command &command : Ctl::commands())
            QVERIFY2(run.out.contains(QStringLiteral(" %1 [OPTIONS]").arg(command.name).toLatin1()),
                     qPrintable(command.name));
    }
    // Time for a line sent by mistake to be read by the simulator, before its record is expected
    // to be empty.
    QTest::qWait(100);
    QCOMPARE(rig.sim.receivedLines(), QStringList());
    QCOMPARE(encoded(rig.sim.storedConfiguration()), encoded(before));
}

// Each command's help: -p PORT in the usage where the command takes it,
// and its arguments' names whole.
void tst_Ctl::commandHelp_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("arguments");
    // One row for each entry of the command table, named after the command.
    for (const Ctl::Command &command : Ctl::commands())
        QTest::newRow(qPrintable(command.name)) << command.name << command.arguments;
}

void tst_Ctl::commandHelp()
{
    QFETCH(QString, name);
    QFETCH(QString, arguments);
    const Run run = runCtl({name, QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    const QString help = QString::fromUtf8(run.out);
    const QString usage = help.section(QLatin1Char('\n'), 0, 0);
    // Both or neither: the usage shows the port exactly for the commands whose option list has it.
    QCOMPARE(usage.contains(QStringLiteral(" [-p PORT] ")), help.contains(QStringLiteral("-p, --port <PORT>")));
    const QString ending = QStringLiteral(" %1 [OPTIONS]").arg(name);
    QVERIFY2(usage.endsWith(arguments.isEmpty() ? ending : ending + QLatin1Char(' ') + arguments), qPrintable(usage));
    // A name's end alone at the start of a line: the name was cut.
    for (const QString &word : arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // Tries every ending of the name: for FILE.krr these are ILE.krr, LE.krr and so on down to
        // r. One of them alone at the start of a line means that the help broke the name in two.
        for (int cut = 1; cut < word.size(); ++cut) {
            // The name is escaped because brackets and dots in it would otherwise be read as part
            // of the pattern, and the multiline option lets ^ match at every line of the help.
            const QRegularExpression end(
                QStringLiteral("^\\s+%1(\\s|$)").arg(QRegularExpression::escape(word.mid(cut))),
                QRegularExpression::MultilineOption);
            QVERIFY2(!end.match(help).hasMatch(), qPrintable(help));
        }
    }
}

// --serve: the UDP destination gets every line printed, one datagram each;
// a TCP client that connects once the program listens gets every line from
// then on, in order, and is told in the progress.
void tst_Ctl::monitorServe()
{
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setTrafficRate(50);
    QVERIFY(rig.start());
    QTcpServer probe; // a free port
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 tcpPort = probe.serverPort();
    // The port is given back before the program starts, which has to listen on it itself.
    probe.close();
    QUdpSocket receiver;
    QVERIFY(receiver.bind(QHostAddress(QHostAddress::LocalHost), 0));
    QTcpSocket client;
    QTimer retry;
    retry.setInterval(50);
    // The program begins to listen some time after its start, so the client tries every 50 ms
    // until a connection is made.
    QObject::connect(&retry, &QTimer::timeout, &client, [&] {
        if (client.state() == QAbstractSocket::UnconnectedState)
            client.connectToHost(QHostAddress::LocalHost, tcpPort);
    });
    QByteArray tcp;
    QObject::connect(&client, &QTcpSocket::readyRead, &client, [&] {
        // Data has arrived, so the connection works. If the timer went on, the client would try to
        // connect again after the program has closed its side.
        retry.stop();
        tcp += client.readAll();
    });
    retry.start();
    // The receiver is bound before the program starts, so it misses no line, which is why its
    // record must equal the whole output.
    const QString udpPlace = QStringLiteral("127.0.0.1:%1").arg(receiver.localPort());
    const Run run = runCtl({QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("monitor"), QStringLiteral("input"),
                            QStringLiteral("3"), QStringLiteral("--serve"), QStringLiteral("tcp:%1").arg(tcpPort),
                            QStringLiteral("--serve"), QStringLiteral("udp:") + udpPlace, QStringLiteral("--seconds"),
                            QStringLiteral("2")});
    QVERIFY2(run.status == 0, qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("sharing on TCP 127.0.0.1:%1, UDP %2").arg(tcpPort).arg(udpPlace)),
             qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("sharing with 1 TCP client")), qPrintable(run.err));
    const QStringList printed = QString::fromLatin1(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    QVERIFY(printed.size() >= 20);

    QStringList datagrams;
    // The datagrams have piled up in the socket while the program ran, and are taken out one by
    // one, each in a buffer of its exact size.
    while (receiver.hasPendingDatagrams()) {
        QByteArray datagram(int(receiver.pendingDatagramSize()), '\0');
        QCOMPARE(receiver.readDatagram(datagram.data(), datagram.size()), qint64(datagram.size()));
        // On the network a line ends in CR LF, as on the wire; the two characters are taken off
        // for the comparison with the printed lines.
        QVERIFY2(datagram.endsWith("\r\n"), datagram.constData());
        datagrams << QString::fromLatin1(datagram.chopped(2));
    }
    QCOMPARE(datagrams, printed);

    // The program closes the connection at its end. Waiting for that makes sure the last lines
    // have arrived before the rest is read.
    QTRY_COMPARE(client.state(), QAbstractSocket::UnconnectedState);
    tcp += client.readAll();
    QVERIFY(tcp.endsWith("\r\n"));
    const QStringList served = QString::fromLatin1(tcp.chopped(2)).split(QStringLiteral("\r\n"));
    QVERIFY2(served.size() >= 5, tcp.constData());
    // The client came later than the first line, so what it got must be exactly the tail of the
    // output: a line lost or doubled in the middle would shift the two against each other.
    QCOMPARE(served, printed.mid(printed.size() - served.size()));
}

// A TCP port in use ends the command before it reaches the router.
void tst_Ctl::monitorServePortTaken()
{
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());
    QTcpServer other;
    // Holds the port for the whole test, so the program cannot listen there.
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    const Run run = runCtl({QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("monitor"), QStringLiteral("input"),
                            QStringLiteral("3"), QStringLiteral("--serve"),
                            QStringLiteral("tcp:%1").arg(other.serverPort())});
    QCOMPARE(run.status, int(Exit::Port));
    QCOMPARE(run.err, QStringLiteral("kl9ctl: cannot share on 127.0.0.1:%1: The bound address is already in use\n")
                          .arg(other.serverPort()));
    // Not even the connecting question has been sent: the place to share on is claimed before the
    // router is approached.
    QVERIFY(rig.sim.receivedLines().isEmpty());
}

// These tests need an event loop but no display, so the application is made without the GUI.
QTEST_GUILESS_MAIN(tst_Ctl)
#include "tst_ctl.moc"
