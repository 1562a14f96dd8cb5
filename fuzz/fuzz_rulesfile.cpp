// A rules file (*.krr) as the window, kl9ctl and the simulator read it, over
// the start-up model; what it accepts is shown as text, written again and
// must read back as the same model.
#include "model/rulesfile.h"
#include "model/rulestext.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size));
    const RouterConfig start = RouterConfig::startup();
    const auto content = decodeRulesFile(bytes, start);
    if (!content)
        return 0;
    rulesText(content->config);
    bool ok = false;
    const QByteArray written = encodeRulesFile(content->config, &ok);
    if (!ok)
        std::abort(); // a model read from a file could not be written
    const auto again = decodeRulesFile(written, start);
    if (!again || again->config != content->config)
        std::abort(); // written and read back, it is another model
    return 0;
}
