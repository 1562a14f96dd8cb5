// The JSON form of the rules as kl9ctl import reads it; what it accepts is
// written as the rules file import writes, and as JSON again (export), and
// both must read back as the same rules.
#include "model/rulesfile.h"
#include "model/rulesjson.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const auto parsed = rulesFromJson(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    const RouterConfig *config = std::get_if<RouterConfig>(&parsed);
    if (!config)
        return 0;
    bool ok = false;
    const QByteArray file = encodeRulesFile(*config, &ok);
    // The file holds only the table entries in use; the others read as the
    // reader's model had them, so the file is compared, not the model.
    const auto read = decodeRulesFile(file, RouterConfig::startup());
    bool again = false;
    if (!ok || !read || encodeRulesFile(read->config, &again) != file || !again)
        std::abort(); // import would write a file that reads as other rules
    const auto exported = rulesFromJson(rulesToJson(*config));
    if (!std::holds_alternative<RouterConfig>(exported) || std::get<RouterConfig>(exported) != *config)
        std::abort(); // export prints what import reads as other rules
    return 0;
}
