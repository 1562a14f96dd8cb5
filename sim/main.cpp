// kl9-sim: a KL-9 router on a pseudo-terminal, for trying the tool without one.
#include "quitonsignal.h"
#include "simrouter.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QRegularExpression>

#include <cstdio>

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
                                                    "the forwarded traffic the view changes and a count a second."));
    const QCommandLineOption firmware(QStringLiteral("firmware"),
                                      QStringLiteral("Firmware version reported, major.minor (default 4.1)."),
                                      QStringLiteral("version"), QStringLiteral("4.1"));
    const QCommandLineOption mode(QStringLiteral("mode"),
                                  QStringLiteral("Mode reported after connect, 1 to 8 letters and digits (default NORM)."),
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
    const QCommandLineOption rate(QStringLiteral("rate"),
                                  QStringLiteral("Lines a second of the traffic forwarded to a viewing tool, or max "
                                                 "for as many as 115200 baud carries (default 10)."),
                                  QStringLiteral("lines|max"), QStringLiteral("10"));
    const QCommandLineOption badChecksums(QStringLiteral("bad-checksums"),
                                          QStringLiteral("Percent of the instruments' lines that come with a wrong "
                                                         "checksum; a channel that checks checksums drops them "
                                                         "(default 0)."),
                                          QStringLiteral("percent"), QStringLiteral("0"));
    const QCommandLineOption locked(QStringLiteral("locked"),
                                    QStringLiteral("Report the router locked after every connect, with this access "
                                                   "code 0 to 5 (0: no access)."),
                                    QStringLiteral("code"));
    const QCommandLineOption flashBank(QStringLiteral("flash-bank"),
                                       QStringLiteral("Report this flash bank, 0 to 2, after every connect."),
                                       QStringLiteral("bank"));
    parser.addOptions({name, speed, port, busy, silent, wrongChecksums, noise, verbose, firmware, mode, errorCode, rules,
                       startRules, saveFails, rate, badChecksums, locked, flashBank});
    parser.process(app);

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

    const QRegularExpressionMatch version =
        QRegularExpression(QStringLiteral("^(\\d{1,5})\\.(\\d{1,5})$")).match(parser.value(firmware));
    if (!version.hasMatch()) {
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
    const int lockCode = parser.isSet(locked) ? parser.value(locked).toInt(&ok) : 0;
    if (parser.isSet(locked) && (!ok || lockCode < 0 || lockCode > 5)) {
        std::fprintf(stderr, "kl9-sim: --locked wants an access code 0 to 5, not \"%s\"\n",
                     qPrintable(parser.value(locked)));
        return 2;
    }
    const int bank = parser.isSet(flashBank) ? parser.value(flashBank).toInt(&ok) : 0;
    if (parser.isSet(flashBank) && (!ok || bank < 0 || bank > 2)) {
        std::fprintf(stderr, "kl9-sim: --flash-bank wants 0, 1 or 2, not \"%s\"\n",
                     qPrintable(parser.value(flashBank)));
        return 2;
    }

    SimRouter router(options);
    router.setTrafficRate(linesPerSecond);
    router.setBadChecksumShare(badShare);
    // Reported behind the mode and error code, as a router tells a tool that has just connected.
    QObject::connect(&router, &SimRouter::connectedChanged, &router, [&](bool connected) {
        if (connected && parser.isSet(locked))
            router.sendLockStatus(true, lockCode);
        if (connected && parser.isSet(flashBank))
            router.sendFlashBank(bank);
    });
    router.setBusy(parser.isSet(busy));
    router.setSilentAfterConnect(parser.isSet(silent));
    router.setWrongChecksums(parser.isSet(wrongChecksums));
    router.setNoise(parser.isSet(noise));
    router.setSaveFails(parser.isSet(saveFails));
    router.setFirmware({version.captured(1).toUInt(), version.captured(2).toUInt()});
    router.setErrorCode({quint16(error.captured(1).toUInt(nullptr, 16)), quint8(error.captured(2).toUInt(nullptr, 16))});
    if (!router.setMode(parser.value(mode))) {
        std::fprintf(stderr, "kl9-sim: --mode wants 1 to 8 letters and digits, not \"%s\"\n",
                     qPrintable(parser.value(mode)));
        return 2;
    }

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
