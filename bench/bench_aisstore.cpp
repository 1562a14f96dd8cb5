// The AIS store of one port under a flood of vessels: each of them heard
// once within five minutes (on the store's clock), twice over, then the most
// recently heard ones again, then the ageing ticks. Prints the store's cost
// per message, from fragment to record, and the time of one ageing tick.
//
//   bench_aisstore [VESSELS]     (default 120000)
#include "aisfeed.h"
#include "ais/aissentences.h"
#include "ais/aisstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int vessels = argc > 1 ? std::atoi(argv[1]) : 120000;
    if (vessels < 1) {
        std::fprintf(stderr, "usage: bench_aisstore [VESSELS]\n");
        return 1;
    }

    // Taken apart beforehand: only the store is measured.
    std::vector<KRAis::AisFragment> reports;
    reports.reserve(size_t(vessels));
    for (int i = 0; i < vessels; ++i) {
        const int latitude = (3000 + i % 600) * 10000;
        const int longitude = (600 + i % 900) * 10000;
        const AisEncoder message = positionReport(1, 200000000u + uint(i), 0, 0, 123, 1, longitude, latitude, 900, 90);
        reports.push_back(*KRAis::parseFragment(routerSentences(message, "$KRAIM", 0, 0).constFirst()));
    }

    qint64 now = 0;
    AisStore store(nullptr, [&now] { return now; });
    store.setOwnPosition(AisStore::RouterPositionSource, GeoPosition{3300, 1050});
    int released = 0;
    QObject::connect(&store, &AisStore::signalDeleteTarget, [&released] { ++released; });

    // Messages from..to-1 spread evenly over five minutes from start.
    const auto feed = [&](int from, int to, qint64 start) {
        return secondsOf([&] {
            for (int i = from; i < to; ++i) {
                now = start + qint64(i - from) * AisStore::MaxAgeMs / (to - from);
                const KRAis::AisFragment &f = reports[size_t(i)];
                store.processFragment(f.kind, f.fragmentCount, f.fragmentNumber, f.sequenceId, f.fillBits,
                                      f.payload);
            }
        });
    };
    const auto perMessage = [](double seconds, int count) { return seconds / count * 1e6; };

    const double first = feed(0, vessels, 0);
    std::printf("%d vessels, each heard for the first time: %.2f us per message, %d kept\n", vessels,
                perMessage(first, vessels), store.targetCount());
    const qint64 secondRound = AisStore::MaxAgeMs;
    const double again = feed(0, vessels, secondRound);
    std::printf("the same vessels heard again: %.2f us per message, %d kept, %d released\n",
                perMessage(again, vessels), store.targetCount(), released);
    const int kept = store.targetCount();
    const double known = feed(vessels - kept, vessels, 2 * AisStore::MaxAgeMs);
    std::printf("the %d kept ones heard again: %.2f us per message\n", kept, perMessage(known, kept));

    // The last round took its five minutes from 2 * MaxAgeMs on.
    const auto tick = [&](qint64 at, const char *what) {
        now = at;
        const int before = released;
        const double seconds = secondsOf([&] { store.slotAgeTimer(); });
        std::printf("ageing tick, %s: %.3f ms, %d aged out, %d kept\n", what, seconds * 1e3, released - before,
                    store.targetCount());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    tick(3 * AisStore::MaxAgeMs - 1, "none silent for five minutes");
    tick(3 * AisStore::MaxAgeMs + 1000, "one second of them silent for five minutes");
    tick(4 * AisStore::MaxAgeMs, "all silent for five minutes");
    return 0;
}
