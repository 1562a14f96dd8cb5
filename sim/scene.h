// The sea the simulated instruments see: the own ship steering a leg of her
// route across the North Sea, the sea bed under her, the wind, and the
// vessels around her. Everything moves on with the seconds given to
// advanceTo(); the wander is random but the same from run to run.
//
//   own ship   53°28'N 003°52'E, 035° at 12.5 kn, heading and speed wandering
//   depth      from the sea bed under her track, 18 to 45 m
//   vessels    four, 2 to 10 NM off; one that falls 15 NM behind comes back ahead
#pragma once

#include <QDateTime>
#include <QRandomGenerator>
#include <QString>

#include <vector>

namespace Sim {

// Degrees, north and east positive.
struct Position {
    double latitude = 0;
    double longitude = 0;
};

// Nautical miles and degrees true over the short distances of a radar
// picture, where the earth may be taken as flat.
double distanceBetween(const Position &from, const Position &to);
double bearingTo(const Position &from, const Position &to);
Position moved(const Position &from, double course, double distance);
// Any angle as 0 to 360 degrees, or as -180 to 180.
double wrap360(double degrees);
double wrap180(double degrees);
// A 7-digit IMO number: six digits and their check digit.
quint32 imoWithCheckDigit(quint32 sixDigits);

struct OwnShip {
    quint32 mmsi = 0;
    Position position;
    double course = 0;      // over ground, degrees true
    double speed = 0;       // over ground, knots
    double heading = 0;     // degrees true
    double rateOfTurn = 0;  // degrees per minute, negative to port
    double waterSpeed = 0;  // through the water, knots
    double rudder = 0;      // degrees, negative to port
    double distanceRun = 0; // nautical miles since the start
};

struct Vessel {
    quint32 mmsi = 0;
    quint32 imo = 0;
    QString name;
    QString callSign;
    QString destination;
    QDateTime eta;
    uchar shipType = 0;  // AIS type of ship and cargo
    uchar navStatus = 0; // AIS navigational status
    uchar reportType = 1; // AIS position report message 1, 2 or 3
    int toBow = 0;       // metres from the antenna
    int toStern = 0;
    int toPort = 0;
    int toStarboard = 0;
    double draught = 0;  // metres
    Position position;
    double course = 0;
    double speed = 0;
    double heading = 0;
    double rateOfTurn = 0;
};

// The leg the ship steers, from its start to the next waypoint.
struct Leg {
    Position from;
    Position to;
    QString toName;
    double course = 0;
};

struct Weather {
    double depth = 0;            // metres below the transducer
    double waterTemperature = 0; // degrees Celsius
    double windDirection = 0;    // true, degrees the wind comes from
    double windSpeed = 0;        // true, knots
    double variation = 0;        // magnetic, degrees, east positive
};

class Scene
{
public:
    explicit Scene(quint32 seed = 0x4B4C39);

    // Moves everything on to this many seconds after the start; never back.
    void advanceTo(double seconds);

    double elapsed() const { return m_time; }
    QDateTime utc() const;
    const OwnShip &ownShip() const { return m_ship; }
    const std::vector<Vessel> &vessels() const { return m_others; }
    const Leg &leg() const { return m_route; }
    const Weather &weather() const { return m_sea; }
    // Off the leg, nautical miles, positive to starboard of it.
    double crossTrackError() const;

private:
    void step(double seconds);
    void steer(double seconds);
    void moveVessel(Vessel &vessel, double seconds);
    // Between -1 and 1.
    double jitter();

    QRandomGenerator m_random;
    QDateTime m_start;
    double m_time = 0;
    OwnShip m_ship;
    std::vector<Vessel> m_others;
    Leg m_route;
    Weather m_sea;
    double m_wanderTurn = 0;
    double m_drift = 0;
    double m_speedThroughWater = 0;
};

} // namespace Sim
