// The tool's link engine on one end of a pseudo-terminal and the simulator
// on the other, in-process: what the protocol tests run against.
#pragma once

#include "protocol/nmeaserialport.h"
#include "sim/simrouter.h"

#include <QString>

struct SimLinkRig {
    explicit SimLinkRig(const SimRouter::Options &options);

    // A link name of its own for every rig of the test program, at speed.
    static SimRouter::Options options(qint32 speed = 4800);

    // The simulator started, its reason printed on failure.
    bool start();
    // Started, and the port opened.
    bool open();
    // Opened, and the handshake answered within timeoutMs.
    bool connectTool(int timeoutMs = 4500);

    SimRouter sim;
    NmeaSerialPort link;
};
