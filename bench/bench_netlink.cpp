// The link over the network against a local pseudo-terminal, in the same
// run: an upload with --store and a firmware update, each through the
// simulator's pseudo-terminal and through ser2net with RFC 2217 on the
// loopback, at the router's own periods.
//
//   bench_netlink [RUNS]     (default 3; the median of each is compared)
//
// Goal: each operation through ser2net within 2 % of its time on the
// pseudo-terminal. Both are paced by the send period and the router's
// answers, so the network's share is its round trips.
#include "ctl/command.h"
#include "ctl/session.h"
#include "model/firmwareimage.h"
#include "protocol/portlist.h"
#include "randomconfig.h"
#include "ser2netrig.h"
#include "simlinkrig.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

// The ms one operation took from connected to its outcome; -1 when it failed.
qint64 timed(const QString &port, const std::function<Ctl::Outcome(Ctl::Session &)> &operation)
{
    Ctl::Session ctl;
    ctl.setQuiet(true);
    if (!ctl.open(port)) {
        std::fprintf(stderr, "bench_netlink: %s: %s\n", qPrintable(port), qPrintable(ctl.outcome().message));
        return -1;
    }
    QElapsedTimer clock;
    clock.start();
    const Ctl::Outcome outcome = operation(ctl);
    const qint64 ms = clock.elapsed();
    ctl.close();
    if (!outcome.ok()) {
        std::fprintf(stderr, "bench_netlink: %s: %s\n", qPrintable(port), qPrintable(outcome.message));
        return -1;
    }
    return ms;
}

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? -1 : values[values.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;

    SimLinkRig rig(SimLinkRig::options(38400));
    if (!rig.start())
        return 1;
    Ser2NetRig server;
    if (!server.start(PortList::devicePath(rig.sim.linkName())))
        return 1;

    const QByteArray image = FirmwareImage::make(4, 2, "N", 1000);
    struct Operation {
        const char *name;
        std::function<Ctl::Outcome(Ctl::Session &)> run;
    };
    const Operation operations[] = {
        {"upload --store", [](Ctl::Session &s) { return Ctl::uploadRules(s, randomConfig(11), true, QString()); }},
        {"firmware (1000 bytes)", [&image](Ctl::Session &s) { return Ctl::installFirmware(s, image); }},
    };
    const QString ports[] = {rig.sim.linkName(), server.comPortName()};

    bool met = true;
    std::printf("bench_netlink: %d runs each, the router's periods, pseudo-terminal against ser2net RFC 2217\n", runs);
    for (const Operation &operation : operations) {
        QList<qint64> local, network;
        for (int run = 0; run < runs; ++run) {
            const qint64 a = timed(ports[0], operation.run);
            const qint64 b = timed(ports[1], operation.run);
            if (a < 0 || b < 0)
                return 1;
            local << a;
            network << b;
            std::printf("  %s run %d: pseudo-terminal %.3f s, ser2net %.3f s\n", operation.name, run + 1, a / 1000.0,
                        b / 1000.0);
        }
        const double ratio = double(median(network)) / double(median(local));
        const bool within = ratio <= 1.02;
        met = met && within;
        std::printf("%s: median pseudo-terminal %.3f s, ser2net %.3f s: %+.2f %% (goal within 2 %%: %s)\n",
                    operation.name, median(local) / 1000.0, median(network) / 1000.0, (ratio - 1) * 100,
                    within ? "met" : "MISSED");
    }
    std::fflush(stdout);
    return met ? 0 : 1;
}
