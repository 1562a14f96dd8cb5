#include "command.h"

namespace Ctl {

const QList<Command> &commands()
{
    static const QList<Command> table = {portsCommand(), infoCommand(), downloadCommand(), uploadCommand()};
    return table;
}

} // namespace Ctl
