// The AIS sentences the router forwards, through the line assembly into the
// port stores: fragment assembly, decoding, the vessel records, ranges,
// alarms and ageing, on a clock the input moves.
//
//   $KRAIM,1,1,4,7,15M67FC000G?ufbE`FepT@3n00000,0*4B    as forwarded
//   +301                                                 301 s pass, a tick each second
//
// Checksums are not checked: the dispatcher does that before the stores, and
// the stores must hold whatever reaches them.
#include "ais/aisports.h"
#include "ais/aistexts.h"
#include "protocol/lineassembler.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace {

// The longest wait a line asks for: past every age limit.
constexpr int maxStepSeconds = 2 * AisStore::MaxAgeMs / 1000;

void readBack(const AisStore &store)
{
    for (int i = 0; i < store.targetCount(); ++i) {
        if (const AisTarget *target = store.targetAt(i))
            AisText::values(*target);
    }
    store.maxRange();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The stores' timers and deferred deletions need one.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    qint64 now = 0;
    {
        AisPorts ports(nullptr, [&now] { return now; });
        LineAssembler lines;
        const char *text = reinterpret_cast<const char *>(data);
        size_t at = 0;
        while (at < size) {
            const char *end = static_cast<const char *>(std::memchr(text + at, '\n', size - at));
            const size_t length = end ? size_t(end - (text + at)) + 1 : size - at;
            if (text[at] == '+') {
                const int seconds = qBound(0, QByteArray(text + at + 1, int(length) - 1).trimmed().toInt(),
                                           maxStepSeconds);
                for (int s = 0; s < seconds; ++s) {
                    now += AisStore::AgeTickMs;
                    for (uint p = 0; p < AisPorts::PortCount; ++p)
                        ports.store(p)->slotAgeTimer();
                }
            } else {
                lines.feed(text + at, qint64(length), [&ports](const QString &line) { ports.feed(line); });
            }
            at += length;
        }
        for (uint p = 0; p < AisPorts::PortCount; ++p)
            readBack(*ports.store(p));
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
