#include "ctl/command.h"

#include <limits>

namespace Ctl {

Outcome readSeconds(const QString &text, const QString &option, int *ms)
{
    // Beyond this a timer's milliseconds no longer fit.
    constexpr double Longest = std::numeric_limits<int>::max() / 1000.0;
    bool ok = false;
    const double seconds = text.toDouble(&ok);
    if (!ok || !(seconds >= 0.001) || seconds > Longest)
        return Outcome::failure(Exit::Usage, QStringLiteral("%1: '%2' is no time in seconds (0.001 to %3)")
                                                 .arg(option, text)
                                                 .arg(int(Longest)));
    *ms = int(seconds * 1000);
    return {};
}

} // namespace Ctl
