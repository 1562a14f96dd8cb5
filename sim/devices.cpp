#include "sim/devices.h"

#include "sim/aisreports.h"
#include "protocol/checksum.h"

#include <QRandomGenerator>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace Sim {

namespace {

QString sentence(const char *address, const QStringList &fields)
{
    return finishSentence(QLatin1String(address) + QLatin1Char(',') + fields.join(QLatin1Char(',')));
}

QString fixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}

// Rounded first, so that 359.96 reads 0.0 and not 360.0.
QString angle(double degrees)
{
    const double rounded = std::round(wrap360(degrees) * 10) / 10;
    return fixed(rounded >= 360 ? rounded - 360 : rounded, 1);
}

QString eastOrWest(double degrees)
{
    return degrees < 0 ? QStringLiteral("W") : QStringLiteral("E");
}

// "ddmm.mmmm,N" and "dddmm.mmmm,E".
QString coordinate(double degrees, int degreeDigits, char positive, char negative)
{
    const double value = std::abs(degrees);
    int whole = int(value);
    double minutes = std::round((value - whole) * 60 * 10000) / 10000;
    if (minutes >= 60) {
        minutes -= 60;
        ++whole;
    }
    return QString::asprintf("%0*d%07.4f,%c", degreeDigits, whole, minutes, degrees < 0 ? negative : positive);
}

// Between -1 and 1.
double jitter(QRandomGenerator &random)
{
    return random.generateDouble() * 2 - 1;
}

class GnssReceiver : public Device
{
public:
    explicit GnssReceiver(int port)
        : m_random(0x474E0000u + quint32(port))
        , m_athwartships(((port % 3) - 1) * 0.004)
    {
    }

    QStringList round(const Scene &scene) override
    {
        const OwnShip &ship = scene.ownShip();
        // Where this antenna stands on the ship, and the metres a fix wanders.
        Position fix = moved(ship.position, ship.heading + 90, m_athwartships);
        fix = moved(fix, m_random.bounded(360.0), m_random.generateDouble() * 0.0015);
        const QDateTime utc = scene.utc();
        const QString time = utcTimeField(utc);
        const QString lat = latitudeFields(fix.latitude);
        const QString lon = longitudeFields(fix.longitude);
        const QString speed = fixed(ship.speed, 1);
        const QString course = angle(ship.course);
        const double variation = scene.weather().variation;
        m_satellites = std::clamp(m_satellites + int(m_random.bounded(3)) - 1, 7, 12);
        const QString hdop = fixed(0.6 + (12 - m_satellites) * 0.1 + m_random.bounded(3) * 0.1, 1);
        return {
            sentence("$GPRMC", {time, "A", lat, lon, speed, course, utc.toString(QStringLiteral("ddMMyy")),
                                fixed(std::abs(variation), 1), eastOrWest(variation), "D"}),
            sentence("$GPGGA", {time, lat, lon, "2", QString::asprintf("%02d", m_satellites), hdop, "21.4", "M",
                                "46.9", "M", fixed(2 + m_random.bounded(5), 1), "0120"}),
            sentence("$GPGLL", {lat, lon, time, "A", "D"}),
            sentence("$GPVTG", {course, "T", angle(ship.course - variation), "M", speed, "N",
                                fixed(ship.speed * 1.852, 1), "K", "D"}),
            sentence("$GPZDA", {time, utc.toString(QStringLiteral("dd")), utc.toString(QStringLiteral("MM")),
                                utc.toString(QStringLiteral("yyyy")), "00", "00"}),
        };
    }

private:
    QRandomGenerator m_random;
    double m_athwartships; // nautical miles to starboard of the ship's reference point
    int m_satellites = 10;
};

class GyroCompass : public Device
{
public:
    explicit GyroCompass(int port)
        : m_random(0x48450000u + quint32(port))
    {
    }

    QStringList round(const Scene &scene) override
    {
        const OwnShip &ship = scene.ownShip();
        const double heading = ship.heading + jitter(m_random) * 0.05;
        const double variation = scene.weather().variation;
        // The heading system also reports the magnetic compass it is checked
        // against, whose deviation changes with the heading.
        const double radians = qDegreesToRadians(heading);
        const double deviation = 1.2 * std::sin(radians) + 0.4 * std::cos(2 * radians);
        return {
            sentence("$HEHDT", {angle(heading), "T"}),
            sentence("$HEHDG", {angle(heading - variation - deviation), fixed(std::abs(deviation), 1),
                                eastOrWest(deviation), fixed(std::abs(variation), 1), eastOrWest(variation)}),
            sentence("$HEROT", {fixed(ship.rateOfTurn, 1), "A"}),
        };
    }

private:
    QRandomGenerator m_random;
};

class EchoSounder : public Device
{
public:
    explicit EchoSounder(int port)
        : m_random(0x53440000u + quint32(port))
    {
    }

    QStringList round(const Scene &scene) override
    {
        const double depth = std::max(0.5, scene.weather().depth + jitter(m_random) * 0.05);
        return {
            sentence("$SDDBT", {fixed(depth * 3.28084, 1), "f", fixed(depth, 1), "M", fixed(depth * 0.546807, 1), "F"}),
            // The transducer sits 0.4 m above the keel; range scale 100 m.
            sentence("$SDDPT", {fixed(depth, 1), "-0.4", "100"}),
            sentence("$SDMTW", {fixed(scene.weather().waterTemperature, 1), "C"}),
        };
    }

private:
    QRandomGenerator m_random;
};

class AisTransponder : public Device
{
public:
    QStringList round(const Scene &scene) override
    {
        const std::vector<Vessel> &vessels = scene.vessels();
        const QDateTime utc = scene.utc();
        const int second = utc.time().second();
        // A slot time-out for every station it reports, the own ship first.
        if (m_timeOuts.size() != vessels.size() + 1)
            m_timeOuts.assign(vessels.size() + 1, 7);

        const OwnShip &ship = scene.ownShip();
        QStringList lines = m_radio.send(positionReport({1, ship.mmsi, 0, ship.rateOfTurn, ship.speed, ship.position,
                                                       ship.course, ship.heading, second, slotState(0, utc)}),
                                       "!AIVDO");
        for (size_t i = 0; i < vessels.size(); ++i) {
            const Vessel &v = vessels[i];
            const quint32 state = v.reportType == 3 ? incrementalState(int(i) + 1) : slotState(i + 1, utc);
            lines += m_radio.send(positionReport({v.reportType, v.mmsi, v.navStatus, v.rateOfTurn, v.speed, v.position,
                                                v.course, v.heading, second, state}),
                                "!AIVDM");
        }
        // Static data is sent far less often than positions.
        if (m_rounds++ % 2 == 0 && !vessels.empty())
            lines += m_radio.send(staticData(vessels[m_nextStatic++ % vessels.size()]), "!AIVDM");
        return lines;
    }

private:
    // SOTDMA: UTC direct, the slot time-out counting down, and what that
    // time-out says the sub message carries.
    quint32 slotState(size_t station, const QDateTime &utc)
    {
        const int timeOut = m_timeOuts[station];
        m_timeOuts[station] = timeOut == 0 ? 7 : timeOut - 1;
        quint32 sub = 0;
        switch (timeOut) {
        case 3:
        case 5:
        case 7:
            sub = quint32(m_timeOuts.size()); // stations heard
            break;
        case 2:
        case 4:
        case 6:
            sub = quint32(100 + 373 * station) % 2250; // the slot used
            break;
        case 1:
            sub = quint32(utc.time().hour()) << 9 | quint32(utc.time().minute()) << 2;
            break;
        default:
            sub = 1125; // the slot offset to the next transmission
            break;
        }
        return quint32(timeOut) << 14 | sub;
    }

    // ITDMA: UTC direct, a slot increment, one slot, not kept.
    static quint32 incrementalState(int station)
    {
        return quint32(375 + 25 * station) << 4;
    }

    std::vector<int> m_timeOuts;
    int m_rounds = 0;
    size_t m_nextStatic = 0;
    AisRadio m_radio;
};

class Radar : public Device
{
public:
    QStringList round(const Scene &scene) override
    {
        const OwnShip &ship = scene.ownShip();
        const QString time = utcTimeField(scene.utc());
        const double ownEast = ship.speed * std::sin(qDegreesToRadians(ship.course));
        const double ownNorth = ship.speed * std::cos(qDegreesToRadians(ship.course));
        QStringList lines;
        int number = 0;
        for (const Vessel &v : scene.vessels()) {
            ++number;
            const double range = distanceBetween(ship.position, v.position);
            if (range > maxRange)
                continue;
            const double bearing = bearingTo(ship.position, v.position);
            // Closest approach from the relative motion, in nautical miles and hours.
            const double east = range * std::sin(qDegreesToRadians(bearing));
            const double north = range * std::cos(qDegreesToRadians(bearing));
            const double relEast = v.speed * std::sin(qDegreesToRadians(v.course)) - ownEast;
            const double relNorth = v.speed * std::cos(qDegreesToRadians(v.course)) - ownNorth;
            const double relSpeed2 = relEast * relEast + relNorth * relNorth;
            const double tcpa = relSpeed2 > 1e-6 ? -(east * relEast + north * relNorth) / relSpeed2 : 0;
            const double cpa = std::hypot(east + relEast * tcpa, north + relNorth * tcpa);
            lines << sentence("$RATTM", {QString::asprintf("%02d", number), fixed(range, 2), angle(bearing), "T",
                                         fixed(v.speed, 1), angle(v.course), "T", fixed(cpa, 2), fixed(tcpa * 60, 1),
                                         "N", "", "T", "", time, "A"});
        }
        return lines;
    }

private:
    static constexpr double maxRange = 12;
};

class WindSensor : public Device
{
public:
    explicit WindSensor(int port)
        : m_random(0x57490000u + quint32(port))
    {
    }

    QStringList round(const Scene &scene) override
    {
        const OwnShip &ship = scene.ownShip();
        const Weather &weather = scene.weather();
        // The air the mast head moves through: true wind less the ship's own motion.
        const double from = qDegreesToRadians(weather.windDirection);
        const double course = qDegreesToRadians(ship.course);
        const double east = -weather.windSpeed * std::sin(from) - ship.speed * std::sin(course);
        const double north = -weather.windSpeed * std::cos(from) - ship.speed * std::cos(course);
        const double apparentFrom = qRadiansToDegrees(std::atan2(-east, -north));
        const double gust = jitter(m_random);
        return {
            sentence("$WIMWV", {angle(apparentFrom - ship.heading + gust * 3), "R",
                                fixed(std::hypot(east, north) + gust * 0.8, 1), "N", "A"}),
            sentence("$WIMWV", {angle(weather.windDirection - ship.heading + gust * 3), "T",
                                fixed(weather.windSpeed + gust * 0.8, 1), "N", "A"}),
        };
    }

private:
    QRandomGenerator m_random;
};

class SpeedLog : public Device
{
public:
    QStringList round(const Scene &scene) override
    {
        const OwnShip &ship = scene.ownShip();
        return {sentence("$VWVHW", {angle(ship.heading), "T", angle(ship.heading - scene.weather().variation), "M",
                                    fixed(ship.waterSpeed, 1), "N", fixed(ship.waterSpeed * 1.852, 1), "K"})};
    }
};

class ChartSystem : public Device
{
public:
    QStringList round(const Scene &scene) override
    {
        const Leg &leg = scene.leg();
        const Position &here = scene.ownShip().position;
        const double offTrack = scene.crossTrackError();
        const QString error = fixed(std::abs(offTrack), 2);
        // To starboard of the leg she has to steer left to get back.
        const QString steer = offTrack > 0 ? QStringLiteral("L") : QStringLiteral("R");
        const double toWaypoint = bearingTo(here, leg.to);
        const QString arrived = distanceBetween(here, leg.to) < 0.5 ? QStringLiteral("A") : QStringLiteral("V");
        return {
            sentence("$ECXTE", {"A", "A", error, steer, "N", "A"}),
            sentence("$ECAPB", {"A", "A", error, steer, "N", arrived, "V", angle(leg.course), "T", leg.toName,
                                angle(toWaypoint), "T", angle(toWaypoint), "T", "A"}),
        };
    }
};

class Autopilot : public Device
{
public:
    QStringList round(const Scene &scene) override
    {
        return {sentence("$AGRSA", {fixed(scene.ownShip().rudder, 1), "A", "", "V"})};
    }
};

struct NamePrefix {
    const char *prefix;
    DeviceKind kind;
};

const NamePrefix namePrefixes[] = {
    {"GPS", DeviceKind::Gnss},         {"GNSS", DeviceKind::Gnss},         {"DGPS", DeviceKind::Gnss},
    {"GYRO", DeviceKind::Gyro},        {"COMPASS", DeviceKind::Gyro},      {"HDG", DeviceKind::Gyro},
    {"ECHO", DeviceKind::EchoSounder}, {"DEPTH", DeviceKind::EchoSounder}, {"SOUNDER", DeviceKind::EchoSounder},
    {"AIS", DeviceKind::Ais},          {"RADAR", DeviceKind::Radar},       {"ARPA", DeviceKind::Radar},
    {"WIND", DeviceKind::Wind},        {"ANEMO", DeviceKind::Wind},        {"LOG", DeviceKind::Log},
    {"SPEED", DeviceKind::Log},        {"ECDIS", DeviceKind::Ecdis},       {"ECS", DeviceKind::Ecdis},
    {"AUTOP", DeviceKind::Autopilot},  {"PILOT", DeviceKind::Autopilot},
};

} // namespace

QString latitudeFields(double degrees)
{
    return coordinate(degrees, 2, 'N', 'S');
}

QString longitudeFields(double degrees)
{
    return coordinate(degrees, 3, 'E', 'W');
}

QString utcTimeField(const QDateTime &utc)
{
    const QTime time = utc.time();
    return QString::asprintf("%02d%02d%02d.%02d", time.hour(), time.minute(), time.second(), time.msec() / 10);
}

DeviceKind deviceKind(const QString &portName)
{
    const QString name = portName.trimmed();
    for (const NamePrefix &entry : namePrefixes) {
        if (name.startsWith(QLatin1String(entry.prefix), Qt::CaseInsensitive))
            return entry.kind;
    }
    return DeviceKind::None;
}

QString deviceKindName(DeviceKind kind)
{
    switch (kind) {
    case DeviceKind::Gnss:
        return QStringLiteral("gnss");
    case DeviceKind::Gyro:
        return QStringLiteral("gyro");
    case DeviceKind::EchoSounder:
        return QStringLiteral("echo sounder");
    case DeviceKind::Ais:
        return QStringLiteral("ais");
    case DeviceKind::Radar:
        return QStringLiteral("radar");
    case DeviceKind::Wind:
        return QStringLiteral("wind");
    case DeviceKind::Log:
        return QStringLiteral("log");
    case DeviceKind::Ecdis:
        return QStringLiteral("ecdis");
    case DeviceKind::Autopilot:
        return QStringLiteral("autopilot");
    case DeviceKind::None:
        break;
    }
    return QStringLiteral("nothing");
}

std::unique_ptr<Device> makeDevice(DeviceKind kind, int inputPort)
{
    switch (kind) {
    case DeviceKind::Gnss:
        return std::make_unique<GnssReceiver>(inputPort);
    case DeviceKind::Gyro:
        return std::make_unique<GyroCompass>(inputPort);
    case DeviceKind::EchoSounder:
        return std::make_unique<EchoSounder>(inputPort);
    case DeviceKind::Ais:
        return std::make_unique<AisTransponder>();
    case DeviceKind::Radar:
        return std::make_unique<Radar>();
    case DeviceKind::Wind:
        return std::make_unique<WindSensor>(inputPort);
    case DeviceKind::Log:
        return std::make_unique<SpeedLog>();
    case DeviceKind::Ecdis:
        return std::make_unique<ChartSystem>();
    case DeviceKind::Autopilot:
        return std::make_unique<Autopilot>();
    case DeviceKind::None:
        break;
    }
    return nullptr;
}

} // namespace Sim
