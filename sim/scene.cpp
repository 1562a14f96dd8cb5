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
    : m_random(seed)
    , m_start(QDateTime::currentDateTimeUtc())
{
    m_ship.mmsi = 244820417;
    m_ship.position = startPosition;
    m_ship.heading = plannedCourse - meanDrift;
    m_speedThroughWater = plannedWaterSpeed;
    m_drift = meanDrift;
    m_route.from = startPosition;
    m_route.course = plannedCourse;
    m_route.to = moved(startPosition, plannedCourse, 40);
    m_route.toName = QStringLiteral("WP07");
    m_sea.variation = 1.6;
    m_sea.windDirection = meanWindDirection;
    m_sea.windSpeed = meanWindSpeed;

    for (const VesselStart &s : vesselStarts) {
        Vessel v;
        v.mmsi = s.mmsi;
        v.imo = s.imoDigits ? imoWithCheckDigit(s.imoDigits) : 0;
        v.name = QLatin1String(s.name);
        v.callSign = QLatin1String(s.callSign);
        v.destination = QLatin1String(s.destination);
        const QDateTime eta = m_start.addSecs(qint64(s.etaHours) * 3600);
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
        m_others.push_back(v);
    }
    step(0);
}

void Scene::advanceTo(double seconds)
{
    // In steps of at most a second, so that a long pause steers like a short one.
    while (m_time < seconds) {
        const double dt = std::min(1.0, seconds - m_time);
        step(dt);
        m_time += dt;
    }
}

QDateTime Scene::utc() const
{
    return m_start.addMSecs(qint64(m_time * 1000));
}

double Scene::crossTrackError() const
{
    const double off = distanceBetween(m_route.from, m_ship.position);
    return off * std::sin(qDegreesToRadians(bearingTo(m_route.from, m_ship.position) - m_route.course));
}

double Scene::jitter()
{
    return m_random.generateDouble() * 2 - 1;
}

void Scene::step(double seconds)
{
    steer(seconds);
    const double run = m_ship.speed * seconds / 3600;
    m_ship.position = moved(m_ship.position, m_ship.course, run);
    m_ship.distanceRun += run;

    // The sea bed as it lies under her track: long swells of sand waves.
    const double d = m_ship.distanceRun;
    m_sea.depth = 31 + 8 * std::sin(d / 3.1) + 4 * std::sin(d / 0.73 + 1) + 1.2 * std::sin(d / 0.11);
    m_sea.waterTemperature = 11.4 + 0.6 * std::sin(d / 7.0);
    const double veer = wrap180(meanWindDirection - m_sea.windDirection) * 0.002 + jitter() * 0.3;
    m_sea.windDirection = wrap360(m_sea.windDirection + veer * seconds);
    const double freshen = (meanWindSpeed - m_sea.windSpeed) * 0.01 + jitter() * 0.2;
    m_sea.windSpeed = std::clamp(m_sea.windSpeed + freshen * seconds, 5.0, 35.0);

    for (Vessel &vessel : m_others)
        moveVessel(vessel, seconds);
}

void Scene::steer(double seconds)
{
    // The autopilot holds the leg: back towards it when off, allowing for the drift.
    const double wantedCourse = m_route.course - std::clamp(crossTrackError() * 12, -15.0, 15.0);
    const double wantedHeading = wantedCourse - m_drift;
    m_wanderTurn = std::clamp(m_wanderTurn * (1 - 0.02 * seconds) + jitter() * 4 * seconds, -12.0, 12.0);
    m_ship.rateOfTurn = std::clamp(wrap180(wantedHeading - m_ship.heading) * 6 + m_wanderTurn, -30.0, 30.0);
    m_ship.heading = wrap360(m_ship.heading + m_ship.rateOfTurn * seconds / 60);
    m_ship.rudder = std::clamp(m_ship.rateOfTurn * 0.6, -35.0, 35.0);

    m_drift = std::clamp(m_drift + (meanDrift - m_drift) * 0.01 * seconds + jitter() * 0.05 * seconds, 0.5, 3.5);
    m_speedThroughWater += (plannedWaterSpeed - m_speedThroughWater) * 0.02 * seconds + jitter() * 0.05 * seconds;
    m_ship.waterSpeed = m_speedThroughWater;
    m_ship.speed = m_speedThroughWater - currentAgainst;
    m_ship.course = wrap360(m_ship.heading + m_drift);
}

void Scene::moveVessel(Vessel &vessel, double seconds)
{
    // A trawler zigzags over her grounds; the others hold their courses.
    const double wander = vessel.navStatus == 7 ? 3.0 : 0.5;
    vessel.rateOfTurn = std::clamp(vessel.rateOfTurn * (1 - 0.05 * seconds) + jitter() * wander * seconds, -10.0, 10.0);
    vessel.heading = wrap360(vessel.heading + vessel.rateOfTurn * seconds / 60);
    vessel.course = vessel.heading;
    vessel.position = moved(vessel.position, vessel.course, vessel.speed * seconds / 3600);

    if (distanceBetween(m_ship.position, vessel.position) > pictureRange) {
        vessel.position = moved(m_ship.position, m_ship.course + jitter() * 50, 9 + jitter());
        vessel.course = vessel.heading = wrap360(m_ship.course + 180 + jitter() * 40);
        vessel.rateOfTurn = 0;
    }
}

} // namespace Sim
