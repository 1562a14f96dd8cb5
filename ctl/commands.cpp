#include "ctl/command.h"

namespace Ctl {

const QList<Command> &commands()
{
    static const QList<Command> table = {portsCommand(),  infoCommand(),   downloadCommand(), uploadCommand(),
                                         showCommand(),   exportCommand(), importCommand(),   diffCommand(),
                                         monitorCommand(), countersCommand(), reportCommand(), firmwareCommand(),
                                         lockCommand(),   unlockCommand(), passwordCommand(), modeCommand(),
                                         aisCommand()};
    return table;
}

} // namespace Ctl
