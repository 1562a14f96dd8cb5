// Bytes as the simulator's line delivers them, through the line assembly
// into the simulated router: every command, edit, store, service and
// firmware sentence. Each input starts from a copy of a router connected at
// the final speed, as a tool leaves it after the handshake; the input may
// disconnect it again.
#include "protocol/lineassembler.h"
#include "sim/router.h"
#include "sim/shipconfig.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const Sim::Router connected = [] {
        Sim::Router fresh(Sim::Router::FinalSpeed, 0, shipInstallation());
        fresh.hear(KR::line(KR::Sentence::ConnectRequest));
        return fresh;
    }();
    Sim::Router router = connected;
    LineAssembler lines;
    lines.feed(reinterpret_cast<const char *>(data), qint64(size),
               [&router](const QString &line) { router.hear(line); });
    return 0;
}
