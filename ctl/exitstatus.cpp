#include "ctl/exitstatus.h"

namespace Ctl {

QString exitStatusHelp()
{
    QString text = QStringLiteral("Exit status:\n");
    for (const ExitRow &row : exitTable)
        text += QStringLiteral("  %1  %2\n").arg(int(row.status)).arg(QLatin1String(row.meaning));
    text += QStringLiteral("  %1+N  ended by signal N (Ctrl-C: 130), after disconnecting\n").arg(InterruptedBase);
    return text;
}

} // namespace Ctl
