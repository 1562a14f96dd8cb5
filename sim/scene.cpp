#include "sim/scene.h"

#include <QtMath>

#include <algorithm>
#include <cmath>

namespace Sim {

namespace {

// The sea areas are small enough for one scale of longitude at the mean latitude.
double eastScale(double latitude)
{
    return std::cos(qDegreesToRadians(latitude));
}


struct VesselStart {
    quint32 mmsi;
    quint32 imoDigits; // 0: none
    const char *name;
    const char *callSign;
    const char *destination;
    int etaHours;
    uchar shipType;
    uchar navStatus;
    uchar reportType;
    int toBow, toStern, toPort, toStarboard;
    double draught;
    double bearing; // from the own ship at the start
    double range;
    double course;
    double speed;
};

const VesselStart vesselStarts[] = {
    {211476830, 934567, "ELBE CARRIER", "DFKE2", "DEHAM", 9, 70, 0, 1, 140, 25, 12, 13, 8.4, 60, 6.2, 250, 14.2},
    {235098760, 927310, "KESTREL BAY", "MHXQ7", "GBIMM", 31, 80, 0, 3, 180, 36, 18, 14, 11.2, 340, 8.5, 160, 11.0},
    {257381240, 941822, "NORDLYS STAR", "LAXT8", "NOBGO", 5, 60, 0, 2, 120, 30, 10, 12, 6.1, 200, 4.0, 30, 17.5},
    // Engaged in fishing, without an IMO number.
    {244690315, 0, "ZEEVALK", "PDQK", "NLIJM", 14, 30, 7, 1, 24, 8, 4, 4, 4.2, 110, 2.6, 95, 3.2},
};

const Position startPosition = {53.0 + 28.0 / 60, 3.0 + 52.0 / 60};
const double plannedCourse = 35;
const double plannedWaterSpeed = 12.9;
// A flood tide setting her back and to starboard.
const double currentAgainst = 0.4;
const double meanDrift = 2.0;
const double meanWindDirection = 250;
const double meanWindSpeed = 18;
// Beyond this a vessel is off the radar picture and comes back ahead.
const double pictureRange = 15;

} // namespace

quint32 imoWithCheckDigit(quint32 sixDigits)
{
    quint32 sum = 0;
    quint32 rest = sixDigits;
    for (quint32 weight = 2; weight <= 7; ++weight, rest /= 10)
        sum += (rest % 10) * weight;
    return sixDigits * 10 + sum % 10;
}

double distanceBetween(const Position &from, const Position &to)
{
    const double north = (to.latitude - from.latitude) * 60;
    const double east = wrap180(to.longitude - from.longitude) * 60 * eastScale((from.latitude + to.latitude) / 2);
    return std::hypot(north, east);
}

double bearingTo(const Position &from, const Position &to)
{
    const double north = (to.latitude - from.latitude) * 60;
    const double east = wrap180(to.longitude - from.longitude) * 60 * eastScale((from.latitude + to.latitude) / 2);
    return wrap360(qRadiansToDegrees(std::atan2(east, north)));
}

Position moved(const Position &from, double course, double distance)
{
    const double radians = qDegreesToRadians(course);
    Position to;
    to.latitude = from.latitude + distance * std::cos(radians) / 60;
    to.longitude = wrap180(from.longitude + distance * std::sin(radians) / (60 * eastScale(from.latitude)));
    return to;
}

double wrap360(double degrees)
{
    const double wrapped = std::fmod(degrees, 360.0);
    return wrapped < 0 ? wrapped + 360 : wrapped;
}

double wrap180(double degrees)
{
    return wrap360(degrees + 180) - 180;
}

Scene::Scene(quint32 seed)
    : random(seed)
    , start(QDateTime::currentDateTimeUtc())
{
    ship.mmsi = 244820417;
    ship.position = startPosition;
    ship.heading = plannedCourse - meanDrift;
    speedThroughWater = plannedWaterSpeed;
    drift = meanDrift;
    route.from = startPosition;
    route.course = plannedCourse;
    route.to = moved(startPosition, plannedCourse, 40);
    route.toName = QStringLiteral("WP07");
    sea.variation = 1.6;
    sea.windDirection = meanWindDirection;
    sea.windSpeed = meanWindSpeed;

    for (const VesselStart &s : vesselStarts) {
        Vessel v;
        v.mmsi = s.mmsi;
        v.imo = s.imoDigits ? imoWithCheckDigit(s.imoDigits) : 0;
        v.name = QLatin1String(s.name);
        v.callSign = QLatin1String(s.callSign);
        v.destination = QLatin1String(s.destination);
        const QDateTime eta = start.addSecs(qint64(s.etaHours) * 3600);
        v.eta = QDateTime(eta.date(), QTime(eta.time().hour(), eta.time().minute()), Qt::UTC);
        v.shipType = s.shipType;
        v.navStatus = s.navStatus;
        v.reportType = s.reportType;
        v.toBow = s.toBow;
        v.toStern = s.toStern;
        v.toPort = s.toPort;
        v.toStarboard = s.toStarboard;
        v.draught = s.draught;
        v.position = moved(startPosition, s.bearing, s.range);
        v.course = v.heading = s.course;
        v.speed = s.speed;
        others.push_back(v);
    }
    step(0);
}

void Scene::advanceTo(double seconds)
{
    // In steps of at most a second, so that a long pause steers like a short one.
    while (time < seconds) {
        const double dt = std::min(1.0, seconds - time);
        step(dt);
        time += dt;
    }
}

QDateTime Scene::utc() const
{
    return start.addMSecs(qint64(time * 1000));
}

double Scene::crossTrackError() const
{
    const double off = distanceBetween(route.from, ship.position);
    return off * std::sin(qDegreesToRadians(bearingTo(route.from, ship.position) - route.course));
}

double Scene::jitter()
{
    return random.generateDouble() * 2 - 1;
}

void Scene::step(double seconds)
{
    steer(seconds);
    const double run = ship.speed * seconds / 3600;
    ship.position = moved(ship.position, ship.course, run);
    ship.distanceRun += run;

    // The sea bed as it lies under her track: long swells of sand waves.
    const double d = ship.distanceRun;
    sea.depth = 31 + 8 * std::sin(d / 3.1) + 4 * std::sin(d / 0.73 + 1) + 1.2 * std::sin(d / 0.11);
    sea.waterTemperature = 11.4 + 0.6 * std::sin(d / 7.0);
    const double veer = wrap180(meanWindDirection - sea.windDirection) * 0.002 + jitter() * 0.3;
    sea.windDirection = wrap360(sea.windDirection + veer * seconds);
    const double freshen = (meanWindSpeed - sea.windSpeed) * 0.01 + jitter() * 0.2;
    sea.windSpeed = std::clamp(sea.windSpeed + freshen * seconds, 5.0, 35.0);

    for (Vessel &vessel : others)
        moveVessel(vessel, seconds);
}

void Scene::steer(double seconds)
{
    // The autopilot holds the leg: back towards it when off, allowing for the drift.
    const double wantedCourse = route.course - std::clamp(crossTrackError() * 12, -15.0, 15.0);
    const double wantedHeading = wantedCourse - drift;
    wanderTurn = std::clamp(wanderTurn * (1 - 0.02 * seconds) + jitter() * 4 * seconds, -12.0, 12.0);
    ship.rateOfTurn = std::clamp(wrap180(wantedHeading - ship.heading) * 6 + wanderTurn, -30.0, 30.0);
    ship.heading = wrap360(ship.heading + ship.rateOfTurn * seconds / 60);
    ship.rudder = std::clamp(ship.rateOfTurn * 0.6, -35.0, 35.0);

    drift = std::clamp(drift + (meanDrift - drift) * 0.01 * seconds + jitter() * 0.05 * seconds, 0.5, 3.5);
    speedThroughWater += (plannedWaterSpeed - speedThroughWater) * 0.02 * seconds + jitter() * 0.05 * seconds;
    ship.waterSpeed = speedThroughWater;
    ship.speed = speedThroughWater - currentAgainst;
    ship.course = wrap360(ship.heading + drift);
}

void Scene::moveVessel(Vessel &vessel, double seconds)
{
    // A trawler zigzags over her grounds; the others hold their courses.
    const double wander = vessel.navStatus == 7 ? 3.0 : 0.5;
    vessel.rateOfTurn = std::clamp(vessel.rateOfTurn * (1 - 0.05 * seconds) + jitter() * wander * seconds, -10.0, 10.0);
    vessel.heading = wrap360(vessel.heading + vessel.rateOfTurn * seconds / 60);
    vessel.course = vessel.heading;
    vessel.position = moved(vessel.position, vessel.course, vessel.speed * seconds / 3600);

    if (distanceBetween(ship.position, vessel.position) > pictureRange) {
        vessel.position = moved(ship.position, ship.course + jitter() * 50, 9 + jitter());
        vessel.course = vessel.heading = wrap360(ship.course + 180 + jitter() * 40);
        vessel.rateOfTurn = 0;
    }
}

} // namespace Sim
