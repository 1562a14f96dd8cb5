// A geographic position in signed minutes of arc, north and east positive:
// 59 degrees 56.1234 minutes south is latitude -3596.1234.
#pragma once

#include <QString>

struct GeoPosition {
    double latitude = 0.0;
    double longitude = 0.0;

    // Within 90 degrees of latitude and 180 of longitude, the limits
    // included; the "not available" values 91 and 181 degrees are not.
    bool isValid() const;
    // Nautical miles along the great circle, on a sphere on which one minute
    // of arc is one nautical mile (spherical law of cosines).
    double distanceTo(const GeoPosition &other) const;
    // Degrees true, 0 to 360, of the great circle towards other where it
    // leaves this position; 0 for the same position.
    double bearingTo(const GeoPosition &other) const;

    // "N  59.56.123" and "E030.15.250": degrees, minutes and thousandths;
    // "N/A" for 1000 degrees or more and for what is not a number.
    QString latitudeText() const;
    QString longitudeText() const;
};
