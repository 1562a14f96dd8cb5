// The rules the simulated router comes with: a bridge installation with two
// GNSS receivers, gyro, echo sounder, AIS, radar, autopilot, wind, log, a
// voyage data recorder and an ECDIS.
//
//   port  input    output   speed
//      0  GPS1     DSC       4800
//      4  AIS      AIS      38400
//     11  ECDIS    ECDIS   115200
#pragma once

#include "model/routerconfig.h"

RouterConfig shipInstallation();
