// kl9-sim: a KL-9 router on a pseudo-terminal, for trying the tool without one.
#include "firmwareimage.h"
#include "quitonsignal.h"
#include "savefile.h"
#include "simoptions.h"
#include "simrouter.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Writes the image --make-firmware asks for; the exit status.
int makeFirmware(const SimImage &image)
{
    const QByteArray mode = image.mode.toLatin1();
    const QByteArray bytes =
        FirmwareImage::make(quint8(image.version.major), quint8(image.version.minor), mode, image.size);
    const FileSave save = saveFile(image.path, bytes);
    if (!save.ok()) {
        std::fprintf(stderr, "kl9-sim: %s\n", qPrintable(saveFailureText(image.path, save)));
        return 1;
    }
    QString made = QStringLiteral("firmware %1.%2").arg(image.version.major).arg(image.version.minor);
    if (!mode.isEmpty())
        made += QLatin1String(" mode ") + image.mode;
    std::printf("kl9-sim: %s, %d bytes, in %s\n", qPrintable(made), image.size, qPrintable(image.path));
    return 0;
}

// Plays the router until a signal stops it; the exit status.
int runRouter(QCoreApplication &app, const SimSettings &settings)
{
    SimRouter router(settings.router);
    router.setFirmware(settings.firmware);
    router.setMode(settings.mode);
    router.setErrorCode(settings.errorCode);
    router.setBusy(settings.busy);
    router.setSilentAfterConnect(settings.silentAfterConnect);
    router.setWrongChecksums(settings.wrongChecksums);
    router.setNoise(settings.noise);
    router.setSaveFails(settings.saveFails);
    router.setBusyOnStore(settings.busyOnStore);
    router.setTrafficRate(settings.trafficRate);
    router.setBadChecksumShare(settings.badChecksumShare);
    router.setAisTargets(settings.aisTargets);
    if (!settings.chipId.isEmpty())
        router.setChipId(settings.chipId);
    router.setPassword(settings.password);
    router.setAccessCode(settings.accessCode);
    router.setAccessOnConnect(settings.accessOnConnect);
    router.setFirmwareFaults(settings.firmwareFaults);
    // Reported behind the mode, error code and lock status, as a router tells a tool that has just connected.
    if (const std::optional<int> bank = settings.flashBank) {
        QObject::connect(&router, &SimRouter::connectedChanged, &router, [&router, bank](bool connected) {
            if (connected)
                router.sendFlashBank(*bank);
        });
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

    const SimRouter::Options &options = settings.router;
    std::printf("kl9-sim: router on %s -> %s at %d baud, router port %d\n", qPrintable(router.linkPath()),
                qPrintable(router.devicePath()), int(options.speed), options.routerPort);
    if (!options.rulesFile.isEmpty())
        std::printf("kl9-sim: stored rules %s %s\n", options.rulesFileReadOnly ? "from" : "in",
                    qPrintable(options.rulesFile));
    std::fflush(stdout);
    return app.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kl9-sim"));
    QCoreApplication::setApplicationVersion(QStringLiteral(KL9_VERSION));

    const std::variant<SimSettings, SimAnswer, SimOptionsError> parsed = parseSimOptions(app.arguments());
    if (const auto *error = std::get_if<SimOptionsError>(&parsed)) {
        std::fprintf(stderr, "kl9-sim: %s\n", qPrintable(error->message));
        return 2;
    }
    if (const auto *answer = std::get_if<SimAnswer>(&parsed)) {
        std::fputs(qPrintable(answer->text), stdout);
        return 0;
    }
    const SimSettings &settings = std::get<SimSettings>(parsed);
    return settings.image ? makeFirmware(*settings.image) : runRouter(app, settings);
}
