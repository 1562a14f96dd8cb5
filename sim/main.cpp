// kl9-sim: a KL-9 router on a pseudo-terminal, for trying the tool without one.
#include "firmwareimage.h"
#include "quitonsignal.h"
#include "simrouter.h"
#include "textrules.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>
#include <QSaveFile>

#include <cstdio>
#include <optional>
#include <utility>

namespace {

// A lock password for --locked when --password names none.
const char *const lockedPassword = "KL9LOCK";
// What an image of --make-firmware names unless told: the version after the
// simulator's own, so that an update shows.
const Sim::FirmwareVersion madeVersion{Sim::FirmwareVersion().major, Sim::FirmwareVersion().minor + 1};

// The option's value as a whole number from lowest to highest; nothing, with
// the complaint written, for anything else.
std::optional<int> numberOption(const QCommandLineParser &parser, const QCommandLineOption &option, int lowest,
                                int highest, const char *wanted)
{
    bool ok = false;
    const int value = parser.value(option).toInt(&ok);
    if (ok && value >= lowest && value <= highest)
        return value;
    std::fprintf(stderr, "kl9-sim: --%s wants %s, not \"%s\"\n", qPrintable(option.names().constFirst()), wanted,
                 qPrintable(parser.value(option)));
    return std::nullopt;
}

// major.minor, as --firmware takes it; nothing for anything else.
std::optional<Sim::FirmwareVersion> parseVersion(const QString &text)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("^(\\d{1,5})\\.(\\d{1,5})$")).match(text);
    if (!match.hasMatch())
        return std::nullopt;
    return Sim::FirmwareVersion{match.captured(1).toUInt(), match.captured(2).toUInt()};
}

// Writes the image --make-firmware asks for, of the version, mode and size
// the options name; the exit status.
int makeFirmware(const QCommandLineParser &parser, const QCommandLineOption &file, const QCommandLineOption &firmware,
                 const QCommandLineOption &mode, const QCommandLineOption &size)
{
    const std::optional<Sim::FirmwareVersion> version =
        parser.isSet(firmware) ? parseVersion(parser.value(firmware)) : madeVersion;
    // One byte each in the header.
    if (!version || version->major > 255 || version->minor > 255) {
        std::fprintf(stderr, "kl9-sim: --firmware wants major.minor of 0 to 255 each for an image, not \"%s\"\n",
                     qPrintable(parser.value(firmware)));
        return 2;
    }
    const QString named = parser.value(mode);
    if (parser.isSet(mode)
        && (TextRules::checkMode(named) != TextRules::Check::Ok || named.size() > FirmwareImage::modeLength)) {
        std::fprintf(stderr, "kl9-sim: --mode wants 1 to %d letters and digits for an image, not \"%s\"\n",
                     FirmwareImage::modeLength, qPrintable(named));
        return 2;
    }
    const QByteArray sizes =
        QStringLiteral("a size in bytes from %1 to %2").arg(FirmwareImage::headerSize).arg(FirmwareImage::maxSize).toLatin1();
    const std::optional<int> bytes =
        numberOption(parser, size, FirmwareImage::headerSize, FirmwareImage::maxSize, sizes.constData());
    if (!bytes)
        return 2;

    const QByteArray modeBytes = parser.isSet(mode) ? named.toLatin1() : QByteArray();
    const QByteArray image = FirmwareImage::make(quint8(version->major), quint8(version->minor), modeBytes, *bytes);
    const QString path = parser.value(file);
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(image) != image.size() || !out.commit()) {
        std::fprintf(stderr, "kl9-sim: %s: %s\n", qPrintable(path), qPrintable(out.errorString()));
        return 1;
    }
    QString made = QStringLiteral("firmware %1.%2").arg(version->major).arg(version->minor);
    if (!modeBytes.isEmpty())
        made += QLatin1String(" mode ") + named;
    std::printf("kl9-sim: %s, %d bytes, in %s\n", qPrintable(made), *bytes, qPrintable(path));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kl9-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Plays a KL-9 NMEA router on a pseudo-terminal. The tool lists it under its link name."));
    parser.addHelpOption();
    const QCommandLineOption name(QStringLiteral("name"),
                                  QStringLiteral("Link name in the virtual-ports folder (default kl9-sim)."),
                                  QStringLiteral("name"), QStringLiteral("kl9-sim"));
    const QCommandLineOption speed(QStringLiteral("speed"),
                                   QStringLiteral("The router's own line speed in baud (default 38400)."),
                                   QStringLiteral("baud"), QStringLiteral("38400"));
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("Router port number the tool is attached to (default 0)."),
                                  QStringLiteral("number"), QStringLiteral("0"));
    const QCommandLineOption busy(QStringLiteral("busy"), QStringLiteral("Answer every connect request with busy."));
    const QCommandLineOption silent(QStringLiteral("silent-after-connect"),
                                    QStringLiteral("Answer nothing once connected."));
    const QCommandLineOption wrongChecksums(QStringLiteral("wrong-checksums"),
                                            QStringLiteral("Send every checksum off by one."));
    const QCommandLineOption noise(QStringLiteral("noise"), QStringLiteral("Send random bytes between sentences."));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Trace every line received and sent, with time and speed; of "
                                                    "the forwarded traffic the changes of the view and of the AIS "
                                                    "test, and a count a second."));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
                                      QStringLiteral("Firmware version reported, major.minor (default 4.1); of a "
                                                     "--make-firmware image, 0 to 255 each (default %1.%2).")
                                          .arg(madeVersion.major)
                                          .arg(madeVersion.minor),
                                      QStringLiteral("version"), QStringLiteral("4.1"));
    const QCommandLineOption mode(QStringLiteral("mode"),
                                  QStringLiteral("Mode reported after connect, 1 to 8 letters and digits (default "
                                                 "NORM); of a --make-firmware image, 1 to %1 (default none).")
                                      .arg(FirmwareImage::modeLength),
                                  QStringLiteral("text"), QStringLiteral("NORM"));
    const QCommandLineOption errorCode(QStringLiteral("error-code"),
                                       QStringLiteral("Error code and fault reported after connect, in hexadecimal "
                                                      "(default 0000,00)."),
                                       QStringLiteral("HHHH,HH"), QStringLiteral("0000,00"));
    const QCommandLineOption rules(QStringLiteral("rules"),
                                   QStringLiteral("Keep the stored rules in this rules file (*.krr): loaded at start "
                                                  "when it is there, else written with the ship installation; "
                                                  "written on every store."),
                                   QStringLiteral("file"));
    const QCommandLineOption startRules(QStringLiteral("start-rules"),
                                        QStringLiteral("Start from this rules file without ever writing it."),
                                        QStringLiteral("file"));
    const QCommandLineOption saveFails(QStringLiteral("save-fails"),
                                       QStringLiteral("Answer every store request with a failure."));
    const QCommandLineOption busyOnStore(QStringLiteral("busy-on-store"),
                                         QStringLiteral("Answer every store request with busy, storing nothing."));
    const QCommandLineOption rate(QStringLiteral("rate"),
                                  QStringLiteral("Lines a second of the traffic forwarded to a tool that views a "
                                                 "port or runs its AIS test, or max for as many as 115200 baud "
                                                 "carries (default 10)."),
                                  QStringLiteral("lines|max"), QStringLiteral("10"));
    const QCommandLineOption badChecksums(QStringLiteral("bad-checksums"),
                                          QStringLiteral("Percent of the instruments' lines that come with a wrong "
                                                         "checksum; a channel that checks checksums drops them "
                                                         "(default 0)."),
                                          QStringLiteral("percent"), QStringLiteral("0"));
    const QCommandLineOption chipId(QStringLiteral("chip-id"),
                                    QStringLiteral("Chip identity reported, 32 hexadecimal digits, first byte first."),
                                    QStringLiteral("hex"));
    const QCommandLineOption password(QStringLiteral("password"),
                                      QStringLiteral("Lock password, 1 to 20 Latin letters and digits: the router "
                                                     "reports itself locked after every connect until a tool "
                                                     "unlocks it with this password."),
                                      QStringLiteral("password"));
    const QCommandLineOption access(QStringLiteral("access"),
                                    QStringLiteral("Access code 1 to 5 the lock password grants (default 2): 2 and 3 "
                                                   "change and delete the password, 4 the mode too, 5 shows the "
                                                   "password too."),
                                    QStringLiteral("code"), QStringLiteral("2"));
    const QCommandLineOption locked(QStringLiteral("locked"),
                                    QStringLiteral("Lock the router, with the password of --password or else %1, and "
                                                   "let every tool connect holding this access code 0 to 5 (0: no "
                                                   "access); the router reports it after every connect.")
                                        .arg(QLatin1String(lockedPassword)),
                                    QStringLiteral("code"));
    const QCommandLineOption flashBank(QStringLiteral("flash-bank"),
                                       QStringLiteral("Report this flash bank, 0 to 2, after every connect."),
                                       QStringLiteral("bank"));
    const QCommandLineOption fwError(QStringLiteral("fw-error"),
                                     QStringLiteral("Answer firmware packet PACKET with error CODE instead of its "
                                                    "acknowledgement."),
                                     QStringLiteral("CODE@PACKET"));
    const QCommandLineOption fwSilent(QStringLiteral("fw-silent-at"),
                                      QStringLiteral("Answer nothing from firmware packet PACKET of a transfer on."),
                                      QStringLiteral("PACKET"));
    const QCommandLineOption fwWrongAck(QStringLiteral("fw-wrong-ack"),
                                        QStringLiteral("Acknowledge firmware packet PACKET with the number before it."),
                                        QStringLiteral("PACKET"));
    const QCommandLineOption makeImage(QStringLiteral("make-firmware"),
                                       QStringLiteral("Write a firmware image (*.efw) of the version of --firmware and "
                                                      "the mode of --mode to this file for the firmware update, and "
                                                      "exit."),
                                       QStringLiteral("file"));
    const QCommandLineOption imageSize(QStringLiteral("size"),
                                       QStringLiteral("Size of the --make-firmware image in bytes, %1 to %2 (default "
                                                      "4096).")
                                           .arg(FirmwareImage::headerSize)
                                           .arg(FirmwareImage::maxSize),
                                       QStringLiteral("bytes"), QStringLiteral("4096"));
    parser.addOptions({name, speed, port, busy, silent, wrongChecksums, noise, verbose, firmware, mode, errorCode, rules,
                       startRules, saveFails, busyOnStore, rate, badChecksums, chipId, password, access, locked, flashBank, fwError,
                       fwSilent, fwWrongAck, makeImage, imageSize});
    parser.process(app);

    if (parser.isSet(makeImage))
        return makeFirmware(parser, makeImage, firmware, mode, imageSize);
    if (parser.isSet(imageSize)) {
        std::fprintf(stderr, "kl9-sim: --size goes with --make-firmware\n");
        return 2;
    }

    SimRouter::Options options;
    bool ok = false;
    options.linkName = parser.value(name);
    options.speed = parser.value(speed).toInt(&ok);
    if (!ok || options.speed <= 0) {
        std::fprintf(stderr, "kl9-sim: --speed wants a baud rate, not \"%s\"\n", qPrintable(parser.value(speed)));
        return 2;
    }
    options.routerPort = parser.value(port).toInt(&ok);
    if (!ok || options.routerPort < 0) {
        std::fprintf(stderr, "kl9-sim: --port wants a number from 0, not \"%s\"\n", qPrintable(parser.value(port)));
        return 2;
    }
    options.verbose = parser.isSet(verbose);
    if (parser.isSet(rules) && parser.isSet(startRules)) {
        std::fprintf(stderr, "kl9-sim: --rules and --start-rules exclude each other\n");
        return 2;
    }
    options.rulesFile = parser.isSet(rules) ? parser.value(rules) : parser.value(startRules);
    options.rulesFileReadOnly = parser.isSet(startRules);

    const std::optional<Sim::FirmwareVersion> version = parseVersion(parser.value(firmware));
    if (!version) {
        std::fprintf(stderr, "kl9-sim: --firmware wants major.minor, not \"%s\"\n", qPrintable(parser.value(firmware)));
        return 2;
    }
    const QRegularExpressionMatch error =
        QRegularExpression(QStringLiteral("^([0-9A-Fa-f]{4}),([0-9A-Fa-f]{2})$")).match(parser.value(errorCode));
    if (!error.hasMatch()) {
        std::fprintf(stderr, "kl9-sim: --error-code wants HHHH,HH, not \"%s\"\n",
                     qPrintable(parser.value(errorCode)));
        return 2;
    }

    int linesPerSecond = SimRouter::FullLine;
    if (parser.value(rate) != QLatin1String("max")) {
        linesPerSecond = parser.value(rate).toInt(&ok);
        if (!ok || linesPerSecond < 1) {
            std::fprintf(stderr, "kl9-sim: --rate wants lines a second or max, not \"%s\"\n",
                         qPrintable(parser.value(rate)));
            return 2;
        }
    }
    const int badShare = parser.value(badChecksums).toInt(&ok);
    if (!ok || badShare < 0 || badShare > 100) {
        std::fprintf(stderr, "kl9-sim: --bad-checksums wants a percent 0 to 100, not \"%s\"\n",
                     qPrintable(parser.value(badChecksums)));
        return 2;
    }
    const std::optional<int> lockCode =
        parser.isSet(locked) ? numberOption(parser, locked, 0, 5, "an access code 0 to 5") : 0;
    const std::optional<int> bank = parser.isSet(flashBank) ? numberOption(parser, flashBank, 0, 2, "0, 1 or 2") : 0;
    const std::optional<int> grants = numberOption(parser, access, 1, 5, "an access code 1 to 5");
    if (!lockCode || !bank || !grants)
        return 2;
    const QRegularExpressionMatch identity =
        QRegularExpression(QStringLiteral("^[0-9A-Fa-f]{32}$")).match(parser.value(chipId));
    if (parser.isSet(chipId) && !identity.hasMatch()) {
        std::fprintf(stderr, "kl9-sim: --chip-id wants 32 hexadecimal digits, not \"%s\"\n",
                     qPrintable(parser.value(chipId)));
        return 2;
    }

    Sim::FirmwareFaults faults;
    const QRegularExpressionMatch errorAt =
        QRegularExpression(QStringLiteral("^(\\d{1,9})@([1-9]\\d{0,8})$")).match(parser.value(fwError));
    if (parser.isSet(fwError) && !errorAt.hasMatch()) {
        std::fprintf(stderr, "kl9-sim: --fw-error wants CODE@PACKET, packets from 1, not \"%s\"\n",
                     qPrintable(parser.value(fwError)));
        return 2;
    }
    faults.errorCode = errorAt.captured(1).toUInt();
    faults.errorAt = errorAt.captured(2).toUInt();
    const std::pair<const QCommandLineOption *, uint *> packetOptions[] = {{&fwSilent, &faults.silentFrom},
                                                                           {&fwWrongAck, &faults.wrongAckAt}};
    for (const auto &[option, packet] : packetOptions) {
        if (!parser.isSet(*option))
            continue;
        const std::optional<int> number = numberOption(parser, *option, 1, 999999999, "a packet number from 1");
        if (!number)
            return 2;
        *packet = uint(*number);
    }

    SimRouter router(options);
    router.setTrafficRate(linesPerSecond);
    router.setBadChecksumShare(badShare);
    // Reported behind the mode, error code and lock status, as a router tells a tool that has just connected.
    QObject::connect(&router, &SimRouter::connectedChanged, &router, [&](bool connected) {
        if (connected && parser.isSet(flashBank))
            router.sendFlashBank(*bank);
    });
    router.setBusy(parser.isSet(busy));
    router.setSilentAfterConnect(parser.isSet(silent));
    router.setWrongChecksums(parser.isSet(wrongChecksums));
    router.setNoise(parser.isSet(noise));
    router.setSaveFails(parser.isSet(saveFails));
    router.setBusyOnStore(parser.isSet(busyOnStore));
    router.setFirmware(*version);
    router.setErrorCode({quint16(error.captured(1).toUInt(nullptr, 16)), quint8(error.captured(2).toUInt(nullptr, 16))});
    if (!router.setMode(parser.value(mode))) {
        std::fprintf(stderr, "kl9-sim: --mode wants 1 to 8 letters and digits, not \"%s\"\n",
                     qPrintable(parser.value(mode)));
        return 2;
    }
    if (parser.isSet(chipId))
        router.setChipId(QByteArray::fromHex(identity.captured(0).toLatin1()));
    const QString lockPassword = parser.isSet(password) ? parser.value(password)
        : parser.isSet(locked)                           ? QString::fromLatin1(lockedPassword)
                                                         : QString();
    if ((parser.isSet(password) && lockPassword.isEmpty()) || !router.setPassword(lockPassword)) {
        std::fprintf(stderr, "kl9-sim: --password wants 1 to 20 Latin letters and digits, not \"%s\"\n",
                     qPrintable(parser.value(password)));
        return 2;
    }
    router.setAccessCode(*grants);
    router.setAccessOnConnect(*lockCode);
    router.setFirmwareFaults(faults);

    QString startError;
    if (!router.loadStoredConfiguration(&startError)) {
        std::fprintf(stderr, "kl9-sim: %s\n", qPrintable(startError));
        return 2;
    }
    if (!router.start(&startError)) {
        std::fprintf(stderr, "kl9-sim: %s\n", qPrintable(startError));
        return 1;
    }
    QuitOnSignal quit;
    QObject::connect(&quit, &QuitOnSignal::signalled, &app, &QCoreApplication::quit);

    std::printf("kl9-sim: router on %s -> %s at %d baud, router port %d\n", qPrintable(router.linkPath()),
                qPrintable(router.devicePath()), int(options.speed), options.routerPort);
    if (!options.rulesFile.isEmpty())
        std::printf("kl9-sim: stored rules %s %s\n", options.rulesFileReadOnly ? "from" : "in",
                    qPrintable(options.rulesFile));
    std::fflush(stdout);
    return app.exec();
}
