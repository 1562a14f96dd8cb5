// The command line of kl9-ais: options, the inputs in order, the output and
// the counts at the end; the exit status.
//
//   kl9-ais [--port N] [--summary] [FILE|-]...
#pragma once

#include <QStringList>

namespace AisTool {

// arguments as QCoreApplication::arguments() gives them, the program first.
int run(const QStringList &arguments);

} // namespace AisTool
