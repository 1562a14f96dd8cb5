#include "ais/closestapproach.h"

#include <cmath>

namespace ClosestApproach {

namespace {

constexpr double Pi = 3.141592653589793;
constexpr double HalfCircleMinutes = 180.0 * 60.0;
// Below this, in knots, the vessels keep their range: dividing by the
// square of the relative speed would only magnify rounding.
constexpr double StillKnots = 1e-6;

double radians(double degrees)
{
    return degrees * Pi / 180.0;
}

struct Plane {
    double east;
    double north;
};

Plane velocity(const Vessel &vessel)
{
    const double course = radians(vessel.courseOverGround);
    return {vessel.speedOverGround * std::sin(course), vessel.speedOverGround * std::cos(course)};
}

} // namespace

bool speedAvailable(double knots)
{
    return knots >= 0.0 && (knots < 102.25 || knots > 102.35);
}

bool hasMotion(const Vessel &vessel)
{
    // Reports hold tenths: 102.3 kn and 360.0 degrees arrive exactly, but
    // any course at or past 360 is as unusable. A speed past 102.3 comes
    // only from a SAR aircraft, in whole knots, and is real.
    return vessel.position.isValid() && ClosestApproach::speedAvailable(vessel.speedOverGround)
        && vessel.courseOverGround >= 0.0 && vessel.courseOverGround < 360.0;
}

Approach between(const Vessel &own, const Vessel &target)
{
    if (!hasMotion(own) || !hasMotion(target))
        return {};
    // Across the 180th meridian the short way round.
    double eastMinutes = target.position.longitude - own.position.longitude;
    if (eastMinutes > HalfCircleMinutes)
        eastMinutes -= 2 * HalfCircleMinutes;
    else if (eastMinutes < -HalfCircleMinutes)
        eastMinutes += 2 * HalfCircleMinutes;
    const double meanLatitude = (own.position.latitude + target.position.latitude) / 2 / 60.0;
    const Plane at{eastMinutes * std::cos(radians(meanLatitude)), target.position.latitude - own.position.latitude};
    const Plane ownVelocity = velocity(own);
    const Plane targetVelocity = velocity(target);
    const Plane relative{targetVelocity.east - ownVelocity.east, targetVelocity.north - ownVelocity.north};
    const double speedSquared = relative.east * relative.east + relative.north * relative.north;
    if (speedSquared < StillKnots * StillKnots)
        return {true, std::hypot(at.east, at.north), 0.0};
    const double hours = -(at.east * relative.east + at.north * relative.north) / speedSquared;
    return {true, std::hypot(at.east + relative.east * hours, at.north + relative.north * hours), hours * 60.0};
}

bool isClose(const Approach &approach, const Limits &limits)
{
    return approach.valid && approach.cpa < limits.cpa && approach.tcpa >= 0.0 && approach.tcpa <= limits.tcpa;
}

} // namespace ClosestApproach
