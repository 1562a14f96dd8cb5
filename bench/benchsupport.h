// What the benchmarks that run the window beside the kl9-sim program share:
// the event loop as the application runs it, the process's own processor
// time and resident memory, and the simulator started as a program.
#pragma once

#include <QProcess>
#include <QStringList>

// Runs the event loop for ms; QTest::qWait would poll.
void runFor(int ms);
// User and system time of this process, in seconds.
double processSeconds();
// Resident memory of this process, from /proc/self/statm; 0 when unknown.
long residentKiB();
// Starts kl9-sim with the arguments and waits for its first line; false
// when it did not start within 5 s.
bool startSimulator(QProcess &sim, const QStringList &arguments);
