// kl9-sim: a KL-9 router on a pseudo-terminal, for trying the tool without one.
#include "model/firmwareimage.h"
#include "protocol/quitonsignal.h"
#include "protocol/savefile.h"
#include "sim/simoptions.h"
#include "sim/simrouter.h"
#include "protocol/standardoutput.h"
#include "protocol/version.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Writes the image --make-firmware asks for; the exit status.
int makeFirmware(const SimImage &image)
{
    // An empty mode stays an empty array here, and the success message below then leaves out its
    // mode part.
    const QByteArray mode = image.mode.toLatin1();
    const QByteArray bytes =
        FirmwareImage::make(quint8(image.version.major), quint8(image.version.minor), mode, image.size);
    // The outcome decides what is said: a failed save goes to stderr with status 1, and the line
    // on stdout appears only once the image has been written.
    const FileSave save = saveFile(image.path, bytes);
    if (!save.ok()) {
        std::fprintf(stderr, "kl9-sim: %s\n", qPrintable(saveFailureText(image.path, save)));
        return 1;
    }
    QString made = QStringLiteral("firmware %1.%2").arg(image.version.major).arg(image.version.minor);
    if (!mode.isEmpty())
        made += QLatin1String(" mode ") + image.mode;
    StandardOutput::write(QStringLiteral("kl9-sim: %1, %2 bytes, in %3\n").arg(made).arg(image.size).arg(image.path));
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
    // An empty chip ID means none was chosen, so the router keeps the one it was built with.
    if (!settings.chipId.isEmpty())
        router.setChipId(settings.chipId);
    router.setPassword(settings.password);
    router.setAccessCode(settings.accessCode);
    router.setAccessOnConnect(settings.accessOnConnect);
    router.setFirmwareFaults(settings.firmwareFaults);
    // Reported behind the mode, error code and lock status, as a router tells a tool that has just connected.
    if (const std::optional<int> bank = settings.flashBank) {
        // The bank is captured by value because the variable ends with the if statement, long
        // before a tool connects. Its presence is what counts, so bank 0 is reported too. A
        // disconnect comes through the same signal with false and sends nothing.
        QObject::connect(&router, &SimRouter::connectedChanged, &router, [&router, bank](bool connected) {
            if (connected)
                router.sendFlashBank(*bank);
        });
    }

    // Connected before the replay is opened and the router started, so reports from those steps on
    // reach stderr.
    QObject::connect(&router, &SimRouter::replayReport, &router,
                     [](const QString &text) { std::fprintf(stderr, "kl9-sim: %s\n", qPrintable(text)); });

    QString startError;
    // The replay and the stored rules are both read before start(), so a bad file ends the run
    // before the router is there for a tool. Both give status 2, as bad options do in main(),
    // while a router that cannot start gives 1.
    if (!settings.replay.files.isEmpty() && !router.setReplay(settings.replay, &startError)) {
        std::fprintf(stderr, "kl9-sim: %s\n", qPrintable(startError));
        return 2;
    }
    if (!router.loadStoredConfiguration(&startError)) {
        std::fprintf(stderr, "kl9-sim: %s\n", qPrintable(startError));
        return 2;
    }
    if (!router.start(&startError)) {
        std::fprintf(stderr, "kl9-sim: %s\n", qPrintable(startError));
        return 1;
    }
    // Declared after the router and so destroyed before it. A signal makes exec() return, and the
    // router is then taken down by leaving this function.
    QuitOnSignal quit;
    QObject::connect(&quit, &QuitOnSignal::signalled, &app, &QCoreApplication::quit);

    const SimRouter::Options &options = settings.router;
    // Written only after start() succeeded, so a script waiting for this line never sees it from a
    // router that failed to start.
    StandardOutput::write(QStringLiteral("kl9-sim: router on %1 -> %2 at %3 baud, router port %4\n")
                              .arg(router.linkPath(), router.devicePath())
                              .arg(options.speed)
                              .arg(options.routerPort));
    if (!options.rulesFile.isEmpty())
        StandardOutput::write(QStringLiteral("kl9-sim: stored rules %1 %2\n")
                                  .arg(QLatin1String(options.rulesFileReadOnly ? "from" : "in"), options.rulesFile));
    // Without the flush these lines could stay in a buffer until exec() returns, which is when the
    // simulator ends.
    StandardOutput::flush();
    return app.exec();
}

} // namespace

// Everything on stdout checked, and a failed write the status of a failure.
int main(int argc, char *argv[])
{
    StandardOutput::guard();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("kl9-sim"));
    QCoreApplication::setApplicationVersion(QLatin1String(Kl9::Version));

    // Exactly one of three comes back: an error ends with status 2, an answer is text to print and
    // be done, and settings lead on to work.
    const std::variant<SimSettings, SimAnswer, SimOptionsError> parsed = parseSimOptions(app.arguments());
    if (const auto *error = std::get_if<SimOptionsError>(&parsed)) {
        std::fprintf(stderr, "kl9-sim: %s\n", qPrintable(error->message));
        return 2;
    }
    if (const auto *answer = std::get_if<SimAnswer>(&parsed)) {
        StandardOutput::write(answer->text);
        return StandardOutput::finish("kl9-sim", 0, 1);
    }
    // The other two alternatives have returned by now, so this get cannot throw. The reference
    // points into parsed, which lasts until main() ends.
    const SimSettings &settings = std::get<SimSettings>(parsed);
    // An image to make takes the place of running a router, and no event loop is entered for it.
    return StandardOutput::finish("kl9-sim", settings.image ? makeFirmware(*settings.image) : runRouter(app, settings), 1);
}
