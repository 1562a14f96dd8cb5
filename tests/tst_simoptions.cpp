// The simulator's command line read into settings: every option's value on
// top of the defaults its help names, and the complaint for what it refuses.
//
//   --speed 4800 --rate max   speed=4800, rate=max, the rest as without options
//   --speed 0                 --speed wants a baud rate, not "0"
#include "sim/simoptions.h"

#include <QtTest>

namespace {

// Every setting as text, so that a row names only what it changes and a
// failing row shows the field.
QMap<QString, QString> fields(const SimSettings &s)
{
    const auto on = [](bool set) { return set ? QStringLiteral("on") : QStringLiteral("off"); };
    const auto number = [](qint64 n) { return QString::number(n); };
    const auto version = [](const Sim::FirmwareVersion &v) {
        return QStringLiteral("%1.%2").arg(v.major).arg(v.minor);
    };
    QMap<QString, QString> shown{
        {"name", s.router.linkName},
        {"speed", number(s.router.speed)},
        {"port", number(s.router.routerPort)},
        {"verbose", on(s.router.verbose)},
        {"rules", s.router.rulesFile},
        {"rules read-only", on(s.router.rulesFileReadOnly)},
        {"firmware", version(s.firmware)},
        {"mode", s.mode},
        {"error code", QString::asprintf("%04X,%02X", s.errorCode.code, s.errorCode.fault)},
        {"busy", on(s.busy)},
        {"silent after connect", on(s.silentAfterConnect)},
        {"wrong checksums", on(s.wrongChecksums)},
        {"noise", on(s.noise)},
        {"save fails", on(s.saveFails)},
        {"busy on store", on(s.busyOnStore)},
        {"rate", s.trafficRate == SimRouter::FullLine ? QStringLiteral("max") : number(s.trafficRate)},
        {"bad checksums", number(s.badChecksumShare)},
        {"ais targets", number(s.aisTargets)},
        {"chip id", QString::fromLatin1(s.chipId.toHex().toUpper())},
        {"password", s.password},
        {"access", number(s.accessCode)},
        {"access on connect", number(s.accessOnConnect)},
        {"flash bank", s.flashBank ? number(*s.flashBank) : QStringLiteral("none")},
        {"fw error", QStringLiteral("%1@%2").arg(s.firmwareFaults.errorCode).arg(s.firmwareFaults.errorAt)},
        {"fw silent from", number(s.firmwareFaults.silentFrom)},
        {"fw wrong ack", number(s.firmwareFaults.wrongAckAt)},
    };
    if (s.image) {
        shown.insert("image", s.image->path);
        shown.insert("image version", version(s.image->version));
        shown.insert("image mode", s.image->mode);
        shown.insert("image size", number(s.image->size));
    }
    return shown;
}

// What --help says a router without options is; 0 switches a firmware fault off.
const QMap<QString, QString> defaults{
    {"name", "kl9-sim"}, {"speed", "38400"}, {"port", "0"}, {"verbose", "off"},
    {"rules", ""}, {"rules read-only", "off"},
    {"firmware", "4.1"}, {"mode", "NORM"}, {"error code", "0000,00"},
    {"busy", "off"}, {"silent after connect", "off"}, {"wrong checksums", "off"}, {"noise", "off"},
    {"save fails", "off"}, {"busy on store", "off"},
    {"rate", "10"}, {"bad checksums", "0"}, {"ais targets", "0"},
    {"chip id", ""}, {"password", ""}, {"access", "2"}, {"access on connect", "0"}, {"flash bank", "none"},
    {"fw error", "0@0"}, {"fw silent from", "0"}, {"fw wrong ack", "0"},
};

QStringList lines(const QMap<QString, QString> &shown)
{
    QStringList all;
    for (auto field = shown.cbegin(); field != shown.cend(); ++field)
        all << field.key() + QLatin1Char('=') + field.value();
    return all;
}

std::variant<SimSettings, SimAnswer, SimOptionsError> parse(const QStringList &options)
{
    return parseSimOptions(QStringList{QStringLiteral("kl9-sim")} + options);
}

} // namespace

class tst_SimOptions : public QObject
{
    Q_OBJECT

private slots:
    void accepted_data();
    void accepted();
    void refused_data();
    void refused();
};

void tst_SimOptions::accepted_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("changed"); // field=value, the rest as in defaults

    QTest::newRow("no options: the defaults the help names") << QStringList() << QStringList();
    QTest::newRow("--name") << QStringList{"--name", "bench-2"} << QStringList{"name=bench-2"};
    QTest::newRow("--speed") << QStringList{"--speed", "4800"} << QStringList{"speed=4800"};
    QTest::newRow("the last of a repeated option counts")
        << QStringList{"--speed", "4800", "--speed", "9600"} << QStringList{"speed=9600"};
    QTest::newRow("--port") << QStringList{"--port", "3"} << QStringList{"port=3"};
    QTest::newRow("every switch at once")
        << QStringList{"--busy", "--silent-after-connect", "--wrong-checksums", "--noise", "--save-fails",
                       "--busy-on-store", "--verbose"}
        << QStringList{"busy=on", "silent after connect=on", "wrong checksums=on", "noise=on", "save fails=on",
                       "busy on store=on", "verbose=on"};
    QTest::newRow("--firmware") << QStringList{"--firmware", "3.5"} << QStringList{"firmware=3.5"};
    QTest::newRow("--firmware of five digits each")
        << QStringList{"--firmware", "99999.99999"} << QStringList{"firmware=99999.99999"};
    QTest::newRow("--mode of eight characters") << QStringList{"--mode", "N2345678"} << QStringList{"mode=N2345678"};
    QTest::newRow("--error-code in either case")
        << QStringList{"--error-code", "1a2B,fF"} << QStringList{"error code=1A2B,FF"};
    QTest::newRow("--rules: read and written")
        << QStringList{"--rules", "ship.krr"} << QStringList{"rules=ship.krr"};
    QTest::newRow("--start-rules: only read")
        << QStringList{"--start-rules", "ship.krr"} << QStringList{"rules=ship.krr", "rules read-only=on"};
    QTest::newRow("--rate") << QStringList{"--rate", "250"} << QStringList{"rate=250"};
    QTest::newRow("--rate max: a saturated line") << QStringList{"--rate", "max"} << QStringList{"rate=max"};
    QTest::newRow("--bad-checksums, all of them")
        << QStringList{"--bad-checksums", "100"} << QStringList{"bad checksums=100"};
    QTest::newRow("--ais-targets 1") << QStringList{"--ais-targets", "1"} << QStringList{"ais targets=1"};
    QTest::newRow("--ais-targets 1000") << QStringList{"--ais-targets", "1000"} << QStringList{"ais targets=1000"};
    QTest::newRow("--chip-id in either case")
        << QStringList{"--chip-id", "23004a0011473337353130390004510A"}
        << QStringList{"chip id=23004A0011473337353130390004510A"};
    QTest::newRow("--password of twenty characters")
        << QStringList{"--password", "Secret7890123456789A"} << QStringList{"password=Secret7890123456789A"};
    QTest::newRow("--access") << QStringList{"--access", "5"} << QStringList{"access=5"};
    QTest::newRow("--locked alone: the lock password KL9LOCK")
        << QStringList{"--locked", "3"} << QStringList{"password=KL9LOCK", "access on connect=3"};
    QTest::newRow("--locked with --password: that password")
        << QStringList{"--locked", "0", "--password", "Secret7"}
        << QStringList{"password=Secret7", "access on connect=0"};
    QTest::newRow("--flash-bank 0 is reported too") << QStringList{"--flash-bank", "0"} << QStringList{"flash bank=0"};
    QTest::newRow("--fw-error CODE@PACKET") << QStringList{"--fw-error", "7@12"} << QStringList{"fw error=7@12"};
    QTest::newRow("--fw-error of nine digits each")
        << QStringList{"--fw-error", "123456789@999999999"} << QStringList{"fw error=123456789@999999999"};
    QTest::newRow("--fw-silent-at the first packet")
        << QStringList{"--fw-silent-at", "1"} << QStringList{"fw silent from=1"};
    QTest::newRow("--fw-wrong-ack of nine digits")
        << QStringList{"--fw-wrong-ack", "999999999"} << QStringList{"fw wrong ack=999999999"};
    QTest::newRow("--make-firmware: the version after the simulator's, no mode, 4096 bytes")
        << QStringList{"--make-firmware", "test.efw"}
        << QStringList{"image=test.efw", "image version=4.2", "image mode=", "image size=4096"};
    QTest::newRow("--make-firmware's own --firmware, --mode and --size, the router's untouched")
        << QStringList{"--make-firmware", "test.efw", "--firmware", "0.255", "--mode", "N2", "--size", "18"}
        << QStringList{"image=test.efw", "image version=0.255", "image mode=N2", "image size=18"};
    QTest::newRow("--make-firmware of the largest size")
        << QStringList{"--size", "1000000", "--make-firmware", "test.efw"}
        << QStringList{"image=test.efw", "image version=4.2", "image mode=", "image size=1000000"};
    QTest::newRow("--make-firmware ignores the router's options, good or not")
        << QStringList{"--make-firmware", "test.efw", "--speed", "0", "--rate", "x", "--busy"}
        << QStringList{"image=test.efw", "image version=4.2", "image mode=", "image size=4096"};
}

void tst_SimOptions::accepted()
{
    QFETCH(QStringList, options);
    QFETCH(QStringList, changed);

    QMap<QString, QString> expected = defaults;
    for (const QString &field : changed)
        expected.insert(field.section(QLatin1Char('='), 0, 0), field.section(QLatin1Char('='), 1));

    const auto parsed = parse(options);
    const auto *error = std::get_if<SimOptionsError>(&parsed);
    QVERIFY2(!error, error ? qPrintable(error->message) : "");
    const auto *settings = std::get_if<SimSettings>(&parsed);
    QVERIFY(settings);
    QCOMPARE(lines(fields(*settings)), lines(expected));
}

void tst_SimOptions::refused_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("message");

    QTest::newRow("an unknown option") << QStringList{"--bogus"} << "Unknown option 'bogus'.";
    QTest::newRow("an option without its value") << QStringList{"--speed"} << "Missing value after '--speed'.";
    QTest::newRow("a switch with a value") << QStringList{"--busy=1"} << "Unexpected value after '--busy'.";
    QTest::newRow("--speed 0") << QStringList{"--speed", "0"} << "--speed wants a baud rate, not \"0\"";
    QTest::newRow("--speed past a whole number")
        << QStringList{"--speed", "2147483648"} << "--speed wants a baud rate, not \"2147483648\"";
    QTest::newRow("--speed with a unit")
        << QStringList{"--speed", "4800x"} << "--speed wants a baud rate, not \"4800x\"";
    QTest::newRow("--port below 0") << QStringList{"--port", "-1"} << "--port wants a number from 0, not \"-1\"";
    QTest::newRow("--firmware without its minor") << QStringList{"--firmware", "4"}
                                                  << "--firmware wants major.minor, not \"4\"";
    QTest::newRow("--firmware of three parts")
        << QStringList{"--firmware", "4.1.2"} << "--firmware wants major.minor, not \"4.1.2\"";
    QTest::newRow("--firmware of six digits")
        << QStringList{"--firmware", "123456.1"} << "--firmware wants major.minor, not \"123456.1\"";
    QTest::newRow("--mode empty") << QStringList{"--mode", ""} << "--mode wants 1 to 8 letters and digits, not \"\"";
    QTest::newRow("--mode of nine characters")
        << QStringList{"--mode", "NORMALMOD"} << "--mode wants 1 to 8 letters and digits, not \"NORMALMOD\"";
    QTest::newRow("--mode with a dash") << QStringList{"--mode", "N-1"}
                                        << "--mode wants 1 to 8 letters and digits, not \"N-1\"";
    QTest::newRow("--error-code a digit short")
        << QStringList{"--error-code", "000,00"} << "--error-code wants HHHH,HH, not \"000,00\"";
    QTest::newRow("--error-code not hexadecimal")
        << QStringList{"--error-code", "0000,0G"} << "--error-code wants HHHH,HH, not \"0000,0G\"";
    QTest::newRow("--error-code without its comma")
        << QStringList{"--error-code", "0000-00"} << "--error-code wants HHHH,HH, not \"0000-00\"";
    QTest::newRow("--rules with --start-rules")
        << QStringList{"--rules", "a.krr", "--start-rules", "b.krr"} << "--rules and --start-rules exclude each other";
    QTest::newRow("--rate 0") << QStringList{"--rate", "0"} << "--rate wants lines a second or max, not \"0\"";
    QTest::newRow("--rate MAX in capitals")
        << QStringList{"--rate", "MAX"} << "--rate wants lines a second or max, not \"MAX\"";
    QTest::newRow("--bad-checksums past 100")
        << QStringList{"--bad-checksums", "101"} << "--bad-checksums wants a percent 0 to 100, not \"101\"";
    QTest::newRow("--bad-checksums below 0")
        << QStringList{"--bad-checksums", "-1"} << "--bad-checksums wants a percent 0 to 100, not \"-1\"";
    QTest::newRow("--ais-targets 0") << QStringList{"--ais-targets", "0"}
                                     << "--ais-targets wants a count 1 to 1000, not \"0\"";
    QTest::newRow("--ais-targets 1001") << QStringList{"--ais-targets", "1001"}
                                        << "--ais-targets wants a count 1 to 1000, not \"1001\"";
    QTest::newRow("--ais-targets not a number") << QStringList{"--ais-targets", "many"}
                                                << "--ais-targets wants a count 1 to 1000, not \"many\"";
    QTest::newRow("--chip-id a digit short")
        << QStringList{"--chip-id", "23004A0011473337353130390004510"}
        << "--chip-id wants 32 hexadecimal digits, not \"23004A0011473337353130390004510\"";
    QTest::newRow("--chip-id not hexadecimal")
        << QStringList{"--chip-id", "23004A0011473337353130390004510G"}
        << "--chip-id wants 32 hexadecimal digits, not \"23004A0011473337353130390004510G\"";
    QTest::newRow("--password empty")
        << QStringList{"--password", ""} << "--password wants 1 to 20 Latin letters and digits, not \"\"";
    QTest::newRow("--password of 21 characters")
        << QStringList{"--password", "Secret78901234567890A"}
        << "--password wants 1 to 20 Latin letters and digits, not \"Secret78901234567890A\"";
    QTest::newRow("--password with a space, --locked or not")
        << QStringList{"--locked", "3", "--password", "pass word"}
        << "--password wants 1 to 20 Latin letters and digits, not \"pass word\"";
    QTest::newRow("--access 0: the password grants at least 1")
        << QStringList{"--access", "0"} << "--access wants an access code 1 to 5, not \"0\"";
    QTest::newRow("--access past 5")
        << QStringList{"--access", "6"} << "--access wants an access code 1 to 5, not \"6\"";
    QTest::newRow("--locked past 5")
        << QStringList{"--locked", "6"} << "--locked wants an access code 0 to 5, not \"6\"";
    QTest::newRow("--flash-bank past 2")
        << QStringList{"--flash-bank", "3"} << "--flash-bank wants 0, 1 or 2, not \"3\"";
    QTest::newRow("--fw-error without @PACKET")
        << QStringList{"--fw-error", "5"} << "--fw-error wants CODE@PACKET, packets from 1, not \"5\"";
    QTest::newRow("--fw-error without CODE")
        << QStringList{"--fw-error", "@3"} << "--fw-error wants CODE@PACKET, packets from 1, not \"@3\"";
    QTest::newRow("--fw-error at packet 0")
        << QStringList{"--fw-error", "5@0"} << "--fw-error wants CODE@PACKET, packets from 1, not \"5@0\"";
    QTest::newRow("--fw-error at a packet of ten digits")
        << QStringList{"--fw-error", "5@1234567890"}
        << "--fw-error wants CODE@PACKET, packets from 1, not \"5@1234567890\"";
    QTest::newRow("--fw-error with a negative code")
        << QStringList{"--fw-error", "-1@3"} << "--fw-error wants CODE@PACKET, packets from 1, not \"-1@3\"";
    QTest::newRow("--fw-silent-at packet 0")
        << QStringList{"--fw-silent-at", "0"} << "--fw-silent-at wants a packet number from 1, not \"0\"";
    QTest::newRow("--fw-wrong-ack at a packet of ten digits")
        << QStringList{"--fw-wrong-ack", "1000000000"}
        << "--fw-wrong-ack wants a packet number from 1, not \"1000000000\"";
    QTest::newRow("--size without --make-firmware")
        << QStringList{"--size", "100"} << "--size goes with --make-firmware";
    QTest::newRow("--make-firmware without its file")
        << QStringList{"--make-firmware"} << "Missing value after '--make-firmware'.";
    QTest::newRow("--firmware past a byte for an image")
        << QStringList{"--make-firmware", "test.efw", "--firmware", "256.0"}
        << "--firmware wants major.minor of 0 to 255 each for an image, not \"256.0\"";
    QTest::newRow("--mode of three characters for an image")
        << QStringList{"--make-firmware", "test.efw", "--mode", "NXY"}
        << "--mode wants 1 to 2 letters and digits for an image, not \"NXY\"";
    QTest::newRow("--size below the image's header")
        << QStringList{"--make-firmware", "test.efw", "--size", "17"}
        << "--size wants a size in bytes from 18 to 1000000, not \"17\"";
    QTest::newRow("of several refusals, the first option's in the help")
        << QStringList{"--rate", "0", "--speed", "0"} << "--speed wants a baud rate, not \"0\"";
}

void tst_SimOptions::refused()
{
    QFETCH(QStringList, options);
    QFETCH(QString, message);

    const auto parsed = parse(options);
    const auto *error = std::get_if<SimOptionsError>(&parsed);
    QVERIFY(error);
    QCOMPARE(error->message, message);
}

QTEST_MAIN(tst_SimOptions)
#include "tst_simoptions.moc"
