// What the benchmarks that run the window beside the kl9-sim program share:
// the measures of processmeter.h and the simulator started as a program.
#pragma once

#include "bench/processmeter.h"

#include <QProcess>
#include <QStringList>

// Starts kl9-sim with the arguments and waits for its first line; false
// when it did not start within 5 s.
bool startSimulator(QProcess &sim, const QStringList &arguments);
