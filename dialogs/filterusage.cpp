#include "dialogs/filterusage.h"

#include <QCoreApplication>

QStringList filterUsage(const RouterConfig &config, quint32 mask)
{
    QStringList lines;
    for (int p = 0; p < Kl9::PortCount; ++p) {
        for (int c = 0; c < Kl9::ChannelCount; ++c) {
            const ChannelRule &rule = config.outputs[p].rules[c];
            if (rule.filterEnabled && (rule.filterMask & mask))
                lines << QCoreApplication::translate("FilterUsage", "Output Port %1 -> input channel %2").arg(p).arg(c);
        }
    }
    return lines;
}
