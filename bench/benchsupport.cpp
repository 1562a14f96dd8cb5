/*
 * Starts the simulator with its stderr forwarded, then blocks until stdout has data.
 */
#include "bench/benchsupport.h"

bool startSimulator(QProcess &sim, const QStringList &arguments)
{
    sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    sim.start(QStringLiteral(KL9_SIM_PROGRAM), arguments);
    return sim.waitForReadyRead(5000);
}
