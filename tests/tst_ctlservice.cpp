// kl9ctl's service commands, the program itself against the router
// simulator: the lock password, the mode and the AIS test.
//
//   KL9_PASSWORD=OLD1 KL9_NEW_PASSWORD=NEW2 kl9ctl -p kl9-sim password
//   kl9ctl -p kl9-sim ais --seconds 2 | kl9-ais
#include "ctl/exitstatus.h"
#include "passwordterminal.h"
#include "programrun.h"
#include "protocol/servicesentences.h"
#include "simlinkrig.h"
#include "sim/simrouter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstdlib>

using Ctl::Exit;

namespace {

const QString oldPassword = QStringLiteral("OLD1");
const QString newPassword = QStringLiteral("NEW2");

// The router as a row sets it up: locked with oldPassword when access > 0.
struct Router {
    // 0 leaves the simulator with no password; another value goes to setAccessCode() as what
    // oldPassword grants.
    int access = 0;
    // Major and minor number. The data rows write the pair as one integer, so 41 there becomes {4,
    // 1} here.
    Sim::FirmwareVersion firmware{4, 1};
};

// Called before rig.start(), so the router already has its firmware and lock when kl9ctl connects.
// With access 0 neither the password nor the access code is touched, and such rows can expect an
// empty password afterwards.
void setUp(SimRouter &sim, const Router &router)
{
    sim.setFirmware(router.firmware);
    if (router.access > 0) {
        sim.setPassword(oldPassword);
        sim.setAccessCode(router.access);
    }
}

// The environment less the passwords of the machine running the tests, and
// with those of the row.
QProcessEnvironment environment(const QStringList &variables)
{
    // Start from the system environment, since the child still needs things like its library
    // paths. The two removals keep a developer's own exported password from changing the outcome
    // of the rows that expect none.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("KL9_PASSWORD"));
    env.remove(QStringLiteral("KL9_NEW_PASSWORD"));
    // Split at the first '=' alone: section 0 is the name, and section 1 to the end is the value,
    // so a value may itself contain '='. "KL9_PASSWORD=A B" gives the name KL9_PASSWORD and the
    // value "A B".
    for (const QString &variable : variables)
        env.insert(variable.section(QLatin1Char('='), 0, 0), variable.section(QLatin1Char('='), 1));
    return env;
}

// Runs kl9ctl to its end and returns its status and output. The default environment holds neither
// password, so a row that needs one has to pass it. Standard input is the null device, which makes
// a missing password end the program instead of leaving the test waiting at a prompt.
Run runCtl(const QStringList &arguments, const QProcessEnvironment &env = environment({}))
{
    QProcess ctl;
    ctl.setProcessEnvironment(env);
    // No terminal to ask on.
    ctl.setStandardInputFile(QProcess::nullDevice());
    ctl.start(QStringLiteral(KL9_CTL_PROGRAM), arguments);
    return finished(ctl);
}

// Matches a whole received line, so the line passed in must carry its line end too, as in
// "$KRDCN\r\n".
bool heard(const SimRouter &sim, const QString &line)
{
    return sim.receivedLines().contains(line);
}

} // namespace

// Each test function builds its own SimLinkRig, so no row sees the lock, mode or received lines of
// another. kl9ctl runs as a separate process and finds the simulator by the link name given with
// -p. The checks then compare three things: the exit status, what the program printed, and the
// state left in the simulator.
class tst_CtlService : public QObject
{
    Q_OBJECT

private slots:
    void lockCommands_data();
    void lockCommands();
    void lockPrompt_data();
    void lockPrompt();
    void mode_data();
    void mode();
    void ais_data();
    void ais();
};

void tst_CtlService::lockCommands_data()
{
    QTest::addColumn<int>("access");   // 0: not locked; else locked with oldPassword, granting it
    QTest::addColumn<int>("firmware"); // major * 10 + minor
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("after"); // the router's password afterwards

    // unlock and password take the current password from KL9_PASSWORD, and password takes the new
    // one from KL9_NEW_PASSWORD. lock has no current password, so its rows put the password to be
    // set in KL9_PASSWORD.
    const QString oldVar = QStringLiteral("KL9_PASSWORD=") + oldPassword;
    const QString newVar = QStringLiteral("KL9_NEW_PASSWORD=") + newPassword;
    const QStringList lock{QStringLiteral("lock")};
    const QStringList unlock{QStringLiteral("unlock")};
    const QStringList password{QStringLiteral("password")};
    QTest::newRow("lock") << 0 << 41 << lock << QStringList{QStringLiteral("KL9_PASSWORD=") + newPassword}
                          << int(Exit::Done) << newPassword;
    // "new" and "old" after a file option stand for files that lockCommands() creates; it swaps in
    // their full paths before the run.
    QTest::newRow("lock, --password-file") << 0 << 41 << (lock + QStringList{QStringLiteral("--password-file"), QStringLiteral("new")})
                                           << QStringList() << int(Exit::Done) << newPassword;
    // The space makes this password unacceptable. Usage as the status also makes lockCommands()
    // check that no line reached the router.
    QTest::newRow("lock, a password the router refuses") << 0 << 41 << lock << QStringList{QStringLiteral("KL9_PASSWORD=A B")}
                                                         << int(Exit::Usage) << QString();
    QTest::newRow("lock, no password, no terminal") << 0 << 41 << lock << QStringList() << int(Exit::Usage) << QString();
    // Even the right password doesn't let lock replace an existing one; changing it takes the
    // password command.
    QTest::newRow("lock, locked already") << 2 << 41 << lock << QStringList{oldVar} << int(Exit::Refused) << oldPassword;
    QTest::newRow("lock, firmware 2.9") << 0 << 29 << lock << QStringList{oldVar} << int(Exit::Refused) << QString();
    QTest::newRow("unlock") << 2 << 41 << unlock << QStringList{oldVar} << int(Exit::Done) << QString();
    QTest::newRow("unlock, --password-file") << 2 << 41 << (unlock + QStringList{QStringLiteral("--password-file"), QStringLiteral("old")})
                                             << QStringList() << int(Exit::Done) << QString();
    // A wrong password and a missing one both end in Locked, which differs from Refused, where the
    // password is right but the access or the router's state isn't enough.
    QTest::newRow("unlock, wrong password") << 2 << 41 << unlock << QStringList{QStringLiteral("KL9_PASSWORD=WRONG3")}
                                            << int(Exit::Locked) << oldPassword;
    QTest::newRow("unlock, no password") << 2 << 41 << unlock << QStringList() << int(Exit::Locked) << oldPassword;
    // The password is right, but access 1 doesn't allow unlocking. The "unlock" row above does the
    // same with access 2 and succeeds, so the two rows mark the boundary.
    QTest::newRow("unlock, access 1") << 1 << 41 << unlock << QStringList{oldVar} << int(Exit::Refused) << oldPassword;
    // Nothing to remove counts as done, and no password is needed for it.
    QTest::newRow("unlock, not locked") << 0 << 41 << unlock << QStringList() << int(Exit::Done) << QString();
    QTest::newRow("password") << 3 << 41 << password << QStringList{oldVar, newVar} << int(Exit::Done) << newPassword;
    QTest::newRow("password, files") << 2 << 41
                                     << (password + QStringList{QStringLiteral("--password-file"), QStringLiteral("old"),
                                                                QStringLiteral("--new-password-file"), QStringLiteral("new")})
                                     << QStringList() << int(Exit::Done) << newPassword;
    // The same boundary as for unlock: access 1 is refused, while the row above changes the
    // password with access 2.
    QTest::newRow("password, access 1") << 1 << 41 << password << QStringList{oldVar, newVar} << int(Exit::Refused)
                                        << oldPassword;
    QTest::newRow("password, not locked") << 0 << 41 << password << QStringList{oldVar, newVar} << int(Exit::Refused)
                                          << QString();
    // The trace shows every line but the passwords.
    const QStringList trace{QStringLiteral("--trace")};
    QTest::newRow("lock, --trace") << 0 << 41 << lock + trace << QStringList{QStringLiteral("KL9_PASSWORD=") + newPassword}
                                   << int(Exit::Done) << newPassword;
    QTest::newRow("unlock, --trace") << 2 << 41 << unlock + trace << QStringList{oldVar} << int(Exit::Done) << QString();
    QTest::newRow("password, --trace") << 3 << 41 << password + trace << QStringList{oldVar, newVar} << int(Exit::Done)
                                       << newPassword;
    // Here the router is locked and the access is enough, so the refusal comes from the firmware
    // alone.
    QTest::newRow("password, firmware 2.9") << 2 << 29 << password << QStringList{oldVar, newVar} << int(Exit::Refused)
                                            << oldPassword;
}

void tst_CtlService::lockCommands()
{
    QFETCH(int, access);
    QFETCH(int, firmware);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, variables);
    QFETCH(int, status);
    QFETCH(QString, after);
    SimLinkRig rig(SimLinkRig::options());
    // 41 / 10 is 4 and 41 % 10 is 1, so this coding holds for minor numbers of one digit.
    setUp(rig.sim, {access, {uint(firmware / 10), uint(firmware % 10)}});
    QVERIFY(rig.start());
    QTemporaryDir dir;
    // Writes both password files for every row, whether it uses them or not. The text ends with a
    // newline, as an editor would leave it, so kl9ctl has to strip it: "OLD1" makes 5 bytes, hence
    // size() + 1. The flush puts the bytes in the file inside the check, so a failed write stops
    // the row here.
    for (const auto &[name, text] : {std::pair{QStringLiteral("old"), oldPassword}, {QStringLiteral("new"), newPassword}}) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(text.toLatin1() + '\n') == text.size() + 1 && file.flush());
    }
    // QFETCH made a local copy, so changing the arguments in place leaves the row's data alone.
    // The directory is deleted with dir, which therefore has to outlive the run below.
    for (QString &argument : arguments) {
        if (argument == QLatin1String("old") || argument == QLatin1String("new"))
            argument = dir.filePath(argument);
    }

    const Run run = runCtl(QStringList{QStringLiteral("-p"), rig.sim.linkName()} + arguments, environment(variables));
    // QVERIFY2 rather than QCOMPARE, so that a failure prints what kl9ctl wrote to standard error.
    QVERIFY2(run.status == status, qPrintable(run.err));
    // Asks the simulator itself, not the program's output, so a command that reports success
    // without changing the lock fails here.
    QCOMPARE(rig.sim.password(), after);
    QVERIFY(run.out.isEmpty());
    // No password may appear in the messages, whether it was accepted, replaced or wrong. With
    // --trace standard error also carries the traffic, so this covers the traced lines too.
    for (const QString &shown : {oldPassword, newPassword, QStringLiteral("WRONG3")})
        QVERIFY2(!run.err.contains(shown), qPrintable(run.err));
    // The trace prints the line end as the visible characters \r\n, hence the doubled backslashes.
    // Finding "***" as the last field shows that the line with the password was traced and masked,
    // not left out.
    if (arguments.contains(QStringLiteral("--trace")))
        QVERIFY2(run.err.contains(QStringLiteral(",***\\r\\n")), qPrintable(run.err));
    // Refused before connecting: the router heard nothing.
    if (status == int(Exit::Usage))
        QVERIFY(rig.sim.receivedLines().isEmpty());
}

void tst_CtlService::lockPrompt_data()
{
    QTest::addColumn<QString>("again");
    QTest::addColumn<int>("status");
    QTest::newRow("the same twice") << newPassword << int(Exit::Done);
    // The mismatch has to be noticed before anything is set: the test expects an empty router
    // password for this row.
    QTest::newRow("two that differ") << QStringLiteral("NEW3") << int(Exit::Usage);
}

// Typed twice on the terminal, shown nowhere.
void tst_CtlService::lockPrompt()
{
    QFETCH(QString, again);
    QFETCH(int, status);
    SimLinkRig rig(SimLinkRig::options());
    QVERIFY(rig.start());

    PasswordTerminal terminal;
    QVERIFY(terminal.isOpen());

    // Not runCtl(), which gives the program no terminal. Here the terminal's device is standard
    // input, and the environment has no password, so lock has to ask.
    QProcess ctl;
    ctl.setProcessEnvironment(environment({}));
    ctl.setStandardInputFile(terminal.device());
    ctl.start(QStringLiteral(KL9_CTL_PROGRAM), {QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("lock")});
    QByteArray err;
    // The prompts in the order they must come, with the answer for each. err keeps growing over
    // both rounds, because the text is checked for passwords as a whole at the end.
    for (const std::pair<QByteArray, QString> &answer : {std::pair{QByteArray("New lock password: "), newPassword},
                                                         std::pair{QByteArray("again: "), again}}) {
        // Waits until the prompt is the last thing printed, so the answer isn't typed before the
        // program asks. The wait also ends when the program exits, which makes an early exit fail
        // at once instead of after 10 s.
        const bool prompted = QTest::qWaitFor([&] {
            err += ctl.readAllStandardError();
            return err.endsWith(answer.first) || ctl.state() == QProcess::NotRunning;
        }, 10000);
        QVERIFY2(prompted && ctl.state() != QProcess::NotRunning, err.constData());
        QVERIFY(terminal.typeLine(answer.second.toLatin1()));
    }
    // The loop has already drained part of standard error, so what finished() returns is just the
    // rest and is appended to err.
    const Run run = finished(ctl);
    err += run.err.toLocal8Bit();
    QVERIFY2(run.status == status, err.constData());
    // After two answers that differ the router must still have no password.
    QCOMPARE(rig.sim.password(), status == int(Exit::Done) ? newPassword : QString());
    QVERIFY(!err.contains(newPassword.toLatin1()) && !err.contains(again.toLatin1()));
    const QByteArray echoed = terminal.shown();
    QVERIFY(!echoed.contains(newPassword.toLatin1()) && !echoed.contains(again.toLatin1()));
}

void tst_CtlService::mode_data()
{
    QTest::addColumn<int>("access");
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QString>("mode"); // empty: show it
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("after"); // what kl9ctl mode prints afterwards

    QTest::newRow("show") << 0 << 41 << QString() << int(Exit::Done) << QStringLiteral("NORM");
    // Access 4 is the lowest that changes the mode: the row with access 3 is refused and the mode
    // stays NORM.
    QTest::newRow("change, access 4") << 4 << 41 << QStringLiteral("NAV2") << int(Exit::Done) << QStringLiteral("NAV2");
    // Firmware 4.0 accepts the change, and the 3.9 row below is refused, which puts the boundary
    // between them.
    QTest::newRow("change, access 5") << 5 << 40 << QStringLiteral("AIS") << int(Exit::Done) << QStringLiteral("AIS");
    QTest::newRow("change, access 3") << 3 << 41 << QStringLiteral("NAV2") << int(Exit::Refused) << QStringLiteral("NORM");
    QTest::newRow("change, not locked") << 0 << 41 << QStringLiteral("NAV2") << int(Exit::Refused) << QStringLiteral("NORM");
    QTest::newRow("change, firmware 3.9") << 4 << 39 << QStringLiteral("NAV2") << int(Exit::Refused) << QStringLiteral("NORM");
    // Nine letters and digits, so the length is the one thing wrong with it; in the next row the
    // length is fine and the hyphen is wrong.
    QTest::newRow("a mode too long") << 4 << 41 << QStringLiteral("NAVIGATE2") << int(Exit::Usage) << QStringLiteral("NORM");
    QTest::newRow("a mode of other characters") << 4 << 41 << QStringLiteral("NAV-2") << int(Exit::Usage)
                                                << QStringLiteral("NORM");
}

void tst_CtlService::mode()
{
    QFETCH(int, access);
    QFETCH(int, firmware);
    QFETCH(QString, mode);
    QFETCH(int, status);
    QFETCH(QString, after);
    SimLinkRig rig(SimLinkRig::options());
    setUp(rig.sim, {access, {uint(firmware / 10), uint(firmware % 10)}});
    QVERIFY(rig.start());
    const QStringList port{QStringLiteral("-p"), rig.sim.linkName()};
    // The password is supplied in the unlocked rows as well; there it must do no harm, and showing
    // the mode still has to work.
    const QProcessEnvironment env = environment({QStringLiteral("KL9_PASSWORD=") + oldPassword});

    const Run run = runCtl(port + QStringList{QStringLiteral("mode")} + (mode.isEmpty() ? QStringList() : QStringList{mode}), env);
    QVERIFY2(run.status == status, qPrintable(run.err));
    QVERIFY(!run.err.contains(oldPassword));
    if (status == int(Exit::Usage))
        QVERIFY(rig.sim.receivedLines().isEmpty());
    if (!mode.isEmpty())
        QVERIFY(run.out.isEmpty());
    // After a change, a second kl9ctl reads the mode back over a new connection, so the value
    // comes from the router and not from the program that set it. The show row has already printed
    // it and reuses its first run.
    const Run shown = mode.isEmpty() ? run : runCtl(port + QStringList{QStringLiteral("mode")}, env);
    QVERIFY2(shown.status == int(Exit::Done), qPrintable(shown.err));
    // The exact output: the mode and one newline, nothing else.
    QCOMPARE(shown.out, after.toLatin1() + '\n');
}

void tst_CtlService::ais_data()
{
    QTest::addColumn<int>("firmware");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<int>("status");
    const QStringList seconds{QStringLiteral("--seconds"), QStringLiteral("2")};
    QTest::newRow("--seconds") << 41 << seconds << int(Exit::Done);
    // Firmware 3.5 is accepted here and 3.4 refused in the last row, so the two mark where the AIS
    // test begins.
    QTest::newRow("--timestamps") << 35 << (seconds + QStringList{QStringLiteral("--timestamps")}) << int(Exit::Done);
    // No --seconds, so the program runs until it's interrupted. The test sends SIGINT and expects
    // the shell's convention for that, 128 + 2 = 130.
    QTest::newRow("Ctrl-C") << 41 << QStringList() << 128 + SIGINT;
    QTest::newRow("firmware 3.4") << 34 << seconds << int(Exit::Refused);
}

// What kl9ctl prints, kl9-ais decodes: the fleet's stations, by their
// numbers; and the router stops forwarding before the disconnect.
void tst_CtlService::ais()
{
    QFETCH(int, firmware);
    QFETCH(QStringList, options);
    QFETCH(int, status);
    // Far more vessels than the 10 stations asked for, so the short run needn't hear from the
    // whole fleet.
    const int vessels = 200;
    const int stationsSeen = 10;
    SimLinkRig rig(SimLinkRig::options());
    setUp(rig.sim, {0, {uint(firmware / 10), uint(firmware % 10)}});
    rig.sim.setAisTargets(vessels);
    rig.sim.setTrafficRate(SimRouter::FullLine);
    QVERIFY(rig.start());

    QProcess ctl;
    ctl.setProcessEnvironment(environment({}));
    ctl.start(QStringLiteral(KL9_CTL_PROGRAM),
              QStringList{QStringLiteral("-p"), rig.sim.linkName(), QStringLiteral("ais")} + options);
    QByteArray out;
    // Without options the program doesn't stop by itself. Wait for 3 * 10 = 30 lines first, so
    // that there's enough output for the station count below.
    if (options.isEmpty()) {
        QVERIFY(QTest::qWaitFor([&] {
            out += ctl.readAllStandardOutput();
            return out.count('\n') >= 3 * stationsSeen || ctl.state() == QProcess::NotRunning;
        }, 20000));
        ::kill(pid_t(ctl.processId()), SIGINT);
    }
    // out holds what the wait above has already read; passing it in keeps those lines in run.out
    // with the rest.
    const Run run = finished(ctl, out);
    QVERIFY2(run.status == status, qPrintable(run.err));
    // The refusal has to come before the switch is sent, so neither the router nor standard output
    // sees anything of the test.
    if (status == int(Exit::Refused)) {
        QVERIFY(!heard(rig.sim, KRService::aisTestSwitch(true)));
        QVERIFY(run.out.isEmpty());
        return;
    }
    QVERIFY(heard(rig.sim, KRService::aisTestSwitch(true)));
    const QStringList lines = rig.sim.receivedLines();
    const qsizetype off = lines.indexOf(KRService::aisTestSwitch(false));
    // indexOf() gives -1 for a missing line, so off is checked on its own first. A missing
    // disconnect fails as well, since no valid index is less than -1.
    QVERIFY(off >= 0 && off < lines.indexOf(QStringLiteral("$KRDCN\r\n")));
    QVERIFY(!rig.sim.isAisTestOn());

    // With --timestamps a line begins with "20" instead of the sentence itself, so both forms are
    // told apart by their first characters.
    const bool timestamps = options.contains(QStringLiteral("--timestamps"));
    for (const QByteArray &line : run.out.split('\n')) {
        if (!line.isEmpty())
            QVERIFY2(line.startsWith(timestamps ? QByteArray("20") : QByteArray("$KRAI")), line.constData());
    }
    QProcess decoder;
    // The decoder gets the output just as a pipe would pass it on. Closing the write channel gives
    // it the end of its input; without that it would go on waiting for more.
    decoder.start(QStringLiteral(KL9_AIS_PROGRAM), QStringList());
    QVERIFY(decoder.waitForStarted());
    QCOMPARE(decoder.write(run.out), qint64(run.out.size()));
    decoder.closeWriteChannel();
    const Run decoded = finished(decoder);
    QCOMPARE(decoded.status, 0);
    QSet<qint64> stations;
    // The split leaves an empty piece after the last newline, which is skipped.
    for (const QByteArray &line : decoded.out.split('\n')) {
        if (line.isEmpty())
            continue;
        const QJsonObject message = QJsonDocument::fromJson(line).object();
        // kl9-ais has to carry the time through when kl9ctl printed one, and must not make one up
        // when it didn't.
        QCOMPARE(message.contains(QStringLiteral("time")), timestamps);
        // A vessel that reports several times counts once in the set. JSON numbers are read as
        // double, which holds a nine-digit MMSI exactly.
        stations.insert(qint64(message.value(QStringLiteral("mmsi")).toDouble()));
    }
    QVERIFY2(stations.size() >= stationsSeen, qPrintable(decoded.err));
}

// No widgets are used, so the tests run without a display.
QTEST_GUILESS_MAIN(tst_CtlService)
#include "tst_ctlservice.moc"
