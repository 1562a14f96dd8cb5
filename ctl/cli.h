// The command line of kl9ctl: global options, the command and its own; the
// exit status.
//
//   kl9ctl [-p PORT] COMMAND [OPTIONS] [ARGUMENTS]
#pragma once

#include <QStringList>

namespace Ctl {

// arguments as QCoreApplication::arguments() gives them, the program first.
int run(const QStringList &arguments);

} // namespace Ctl
