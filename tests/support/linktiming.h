// The link engine's periods cut to a tenth, for tests against the simulator,
// which answers at once.
#pragma once

#include "protocol/nmeaserialport.h"

inline NmeaSerialPort::Timing shortLinkTiming()
{
    NmeaSerialPort::Timing timing;
    timing.sendMs /= 10;
    timing.connectStepMs /= 10;
    timing.confirmMs /= 10;
    return timing;
}
