/*
 * Works out distance and bearing between positions on a sphere and writes coordinates as text.
 * Angles are held in minutes of arc, so the trigonometry goes through radians() first and both
 * texts go through parts().
 */
#include "ais/geoposition.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr double Pi = 3.141592653589793;

// Takes minutes of arc, not degrees: 5400 gives a quarter circle.
double radians(double minutes)
{
    return minutes / 60.0 * Pi / 180.0;
}

// The texts hold three digits of degrees.
constexpr double ShownMinutes = 1000 * 60.0;

// Degrees, minutes and thousandths of a minute of |minutes|.
struct Parts {
    int degrees;
    int minutes;
    int thousandths;
};

// Splits the absolute value; the callers show the sign as a letter. 3596.1234 gives 59, 56 and
// 123.
std::optional<Parts> parts(double minutes)
{
    const double a = std::fabs(minutes);
    // Negated so that NaN fails as well; the limit also keeps the conversion to int in range.
    if (!(a < ShownMinutes))
        return std::nullopt;
    const double whole = std::trunc(a);
    const int wholeMinutes = int(whole);
    // Thousandths are cut, not rounded; the small addition keeps 0.123, when stored a little low,
    // from becoming 122.
    return Parts{wholeMinutes / 60, wholeMinutes % 60, int((a - whole) * 1000 + 0.0001)};
}

const QString notShown = QStringLiteral("N/A");

} // namespace

// A NaN coordinate fails its comparison, so it is not valid.
bool GeoPosition::isValid() const
{
    return std::abs(latitude) <= 5400.0 && std::abs(longitude) <= 10800.0;
}

double GeoPosition::distanceTo(const GeoPosition &other) const
{
    const double phi1 = radians(latitude);
    const double phi2 = radians(other.latitude);
    const double c = std::sin(phi1) * std::sin(phi2)
        + std::cos(phi1) * std::cos(phi2) * std::cos(radians(longitude - other.longitude));
    // Rounding can put c just outside [-1, 1] for equal or antipodal points,
    // where acos is undefined.
    return std::acos(std::clamp(c, -1.0, 1.0)) * 180.0 / Pi * 60.0;
}

double GeoPosition::bearingTo(const GeoPosition &other) const
{
    const double phi1 = radians(latitude);
    const double phi2 = radians(other.latitude);
    const double lambda = radians(other.longitude - longitude);
    const double theta = std::atan2(std::sin(lambda) * std::cos(phi2),
                                    std::cos(phi1) * std::sin(phi2) - std::sin(phi1) * std::cos(phi2) * std::cos(lambda));
    const double degrees = theta * 180.0 / Pi;
    // atan2 gives -180 to 180; due west, -90, becomes 270.
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

QString GeoPosition::latitudeText() const
{
    const auto p = parts(latitude);
    if (!p)
        return notShown;
    return QString::asprintf("%c  %.2d.%.2d.%.3d", latitude < 0 ? 'S' : 'N', p->degrees, p->minutes, p->thousandths);
}

QString GeoPosition::longitudeText() const
{
    const auto p = parts(longitude);
    if (!p)
        return notShown;
    return QString::asprintf("%c%.3d.%.2d.%.3d", longitude < 0 ? 'W' : 'E', p->degrees, p->minutes, p->thousandths);
}
