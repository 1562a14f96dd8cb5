// The sentence decoder alone, on one core, over the mix of a ship's
// instruments as kl9-sim's devices send it (GNSS, gyro, echo sounder, AIS,
// radar, wind, log, chart system, autopilot): decodes the mix over and
// over for SECONDS and prints the sentences decoded a second, then the
// rate of the JSON rendering kl9ctl monitor --decode adds. The goal is
// 2 million sentences a second for the decoding.
//
//   bench_decode [SECONDS]     (default 3)
#include "model/sentencedecoder.h"
#include "model/sentencejson.h"
#include "sim/devices.h"
#include "sim/scene.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A minute of every kind of device, round by round as they speak.
QStringList instrumentMix()
{
    using Sim::DeviceKind;
    std::vector<std::unique_ptr<Sim::Device>> devices;
    int port = 0;
    for (DeviceKind kind : {DeviceKind::Gnss, DeviceKind::Gyro, DeviceKind::EchoSounder, DeviceKind::Ais,
                            DeviceKind::Radar, DeviceKind::Wind, DeviceKind::Log, DeviceKind::Ecdis,
                            DeviceKind::Autopilot})
        devices.push_back(Sim::makeDevice(kind, port++));
    Sim::Scene scene;
    QStringList lines;
    for (int second = 1; second <= 60; ++second) {
        scene.advanceTo(second);
        for (const auto &device : devices)
            lines += device->round(scene);
    }
    return lines;
}

// Rounds of work over the mix for at least seconds; sentences a second.
double rate(const QStringList &mix, double seconds, const std::function<void(const QString &)> &work)
{
    QElapsedTimer timer;
    timer.start();
    qint64 done = 0;
    while (timer.nsecsElapsed() < qint64(seconds * 1e9)) {
        for (const QString &sentence : mix)
            work(sentence);
        done += mix.size();
    }
    return double(done) / (double(timer.nsecsElapsed()) / 1e9);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? std::atof(argv[1]) : 3.0;
    if (!(seconds > 0)) {
        std::fprintf(stderr, "usage: bench_decode [SECONDS]\n");
        return 1;
    }
    const QStringList mix = instrumentMix();
    int named = 0;
    for (const QString &sentence : mix)
        named += DecodedSentence::decode(sentence).layout() != nullptr;

    // What the decoding found, so that none of it can be left out.
    qint64 values = 0;
    const double decoding = rate(mix, seconds, [&values](const QString &sentence) {
        const DecodedSentence decoded = DecodedSentence::decode(sentence);
        values += decoded.count() + decoded.isValid();
    });
    qint64 characters = 0;
    const double rendering = rate(mix, seconds, [&characters](const QString &sentence) {
        characters += SentenceJson::fields(DecodedSentence::decode(sentence)).size();
    });
    const bool written = std::printf("%lld sentences in the mix, %d of a named formatter\n", qlonglong(mix.size()), named) > 0
        && std::printf("decoding: %.2f million sentences/s (goal 2), %lld values\n", decoding / 1e6, values) > 0
        && std::printf("decoding and the fields as JSON: %.2f million sentences/s, %lld characters\n",
                       rendering / 1e6, characters) > 0
        && std::fflush(stdout) == 0;
    return written ? 0 : 1;
}
