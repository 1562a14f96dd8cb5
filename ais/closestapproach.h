// The closest point of approach of a target to the own ship, from both
// vessels' positions, courses and speeds over ground, each held on its
// course and speed.
//
// Worked on a flat plane around the own ship: east miles are minutes of
// longitude times the cosine of the mean latitude, north miles minutes of
// latitude. Over the few tens of miles an AIS receiver hears, that is well
// within what the reports' own resolution gives; it is not meant for ocean
// distances or near the poles.
//
//   own ship at 0 N 0 E steaming 000 at 10 kn, a target 1 NM east steaming
//   270 at 10 kn: they close at 14.1 kn, CPA 0.71 NM in 3 minutes
#pragma once

#include "ais/geoposition.h"

namespace ClosestApproach {

// What a position report says of a vessel's motion, in its units: minutes
// of arc, degrees true, knots. Course 360 and speed 102.3 are "not
// available" (ITU-R M.1371).
struct Vessel {
    GeoPosition position;
    double courseOverGround = 360.0;
    double speedOverGround = 102.3;
};

// Valid only when both vessels have a valid position, course and speed;
// otherwise neither figure means anything, and none is zero.
// tcpa is negative when the closest point is past. A pair without relative
// motion keeps its present range for ever: cpa is that range and tcpa 0,
// the closest point being now.
struct Approach {
    bool valid = false;
    double cpa = 0.0;  // nautical miles
    double tcpa = 0.0; // minutes
};

// Course, speed and position available.
bool hasMotion(const Vessel &vessel);
// False for 102.3 kn, "not available", and for a negative speed; a SAR
// aircraft's faster whole knots are speeds.
bool speedAvailable(double knots);

Approach between(const Vessel &own, const Vessel &target);

// The limits the list and the plot mark a target by.
struct Limits {
    double cpa = 0.5;   // nautical miles
    double tcpa = 12.0; // minutes
};

// Closer than the CPA limit, at a closest point not past and not farther
// ahead than the TCPA limit.
bool isClose(const Approach &approach, const Limits &limits);

} // namespace ClosestApproach
