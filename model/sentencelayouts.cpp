#include "model/sentencelayouts.h"

#include <iterator>

namespace SentenceLayouts {

namespace {

constexpr Field text(const char *name) { return {name, Kind::Text, ""}; }
constexpr Field number(const char *name, const char *unit = "") { return {name, Kind::Number, unit}; }
constexpr Field time(const char *name = "utcTime") { return {name, Kind::Time, ""}; }
constexpr Field date(const char *name) { return {name, Kind::Date, ""}; }
constexpr Field latitude(const char *name = "latitude") { return {name, Kind::Latitude, "deg"}; }
constexpr Field longitude(const char *name = "longitude") { return {name, Kind::Longitude, "deg"}; }
constexpr Field eastWest(const char *name, const char *unit = "deg") { return {name, Kind::Signed, unit, 'E', 'W'}; }
constexpr Field northSouth(const char *name, const char *unit) { return {name, Kind::Signed, unit, 'N', 'S'}; }
constexpr Field unit() { return {"", Kind::Unit, ""}; }
constexpr Field status(const char *name = "status") { return {name, Kind::Status, ""}; }
constexpr Field mode(const char *name = "mode") { return {name, Kind::Mode, ""}; }
constexpr Field fix(const char *name, int noFix) { return {name, Kind::Fix, "", 0, 0, noFix}; }

constexpr Field alr[] = {time(), number("alarmId"), text("condition"), text("acknowledged"), text("text")};
constexpr Field apb[] = {status(), status("cycleLockStatus"), number("crossTrackError"), text("steer"),
                         text("crossTrackUnit"), text("arrivalCircle"), text("perpendicularPassed"),
                         number("bearingOriginToDestination", "deg"), text("bearingOriginReference"),
                         text("destinationWaypoint"), number("bearingToDestination", "deg"),
                         text("bearingToDestinationReference"), number("headingToSteer", "deg"),
                         text("headingToSteerReference"), mode()};
constexpr Field dbt[] = {number("depthFeet", "ft"), unit(), number("depthMetres", "m"), unit(),
                         number("depthFathoms", "fathom"), unit()};
constexpr Field dpt[] = {number("depth", "m"), number("offset", "m"), number("maxRange", "m")};
constexpr Field dtm[] = {text("datum"), text("subdivision"), northSouth("latitudeOffset", "min"),
                         eastWest("longitudeOffset", "min"), number("altitudeOffset", "m"), text("referenceDatum")};
constexpr Field gga[] = {time(), latitude(), longitude(), fix("quality", 0), number("satellites"), number("hdop"),
                         number("altitude", "m"), unit(), number("geoidSeparation", "m"), unit(),
                         number("dgpsAge", "s"), text("dgpsStation")};
constexpr Field gll[] = {latitude(), longitude(), time(), status(), mode()};
constexpr Field gns[] = {time(), latitude(), longitude(), mode(), number("satellites"), number("hdop"),
                         number("altitude", "m"), number("geoidSeparation", "m"), number("dgpsAge", "s"),
                         text("dgpsStation"), text("navigationalStatus")};
constexpr Field gsa[] = {text("selectionMode"), fix("fixType", 1), number("satellite1"), number("satellite2"),
                         number("satellite3"), number("satellite4"), number("satellite5"), number("satellite6"),
                         number("satellite7"), number("satellite8"), number("satellite9"), number("satellite10"),
                         number("satellite11"), number("satellite12"), number("pdop"), number("hdop"), number("vdop"),
                         number("systemId")};
constexpr Field gst[] = {time(), number("rms", "m"), number("semiMajorError", "m"), number("semiMinorError", "m"),
                         number("orientation", "deg"), number("latitudeError", "m"), number("longitudeError", "m"),
                         number("altitudeError", "m")};
constexpr Field gsv[] = {number("messages"), number("message"), number("satellitesInView"), number("prn"),
                         number("elevation", "deg"), number("azimuth", "deg"), number("snr", "dB-Hz"),
                         number("signalId")};
// The true heading reads the three values before it.
constexpr Field hdg[] = {number("heading", "deg"), eastWest("deviation"), eastWest("variation"),
                         {"headingTrue", Kind::TrueHeading, "deg"}};
constexpr Field hdm[] = {number("headingMagnetic", "deg"), unit()};
constexpr Field hdt[] = {number("headingTrue", "deg"), unit()};
constexpr Field mtw[] = {number("temperature", "degC"), unit()};
constexpr Field mwd[] = {number("directionTrue", "deg"), unit(), number("directionMagnetic", "deg"), unit(),
                         number("speedKnots", "kn"), unit(), number("speedMs", "m/s"), unit()};
constexpr Field mwv[] = {number("angle", "deg"), text("reference"), number("speed"), text("speedUnit"), status()};
constexpr Field osd[] = {number("headingTrue", "deg"), status("headingStatus"), number("courseTrue", "deg"),
                         text("courseReference"), number("speed"), text("speedReference"), number("set", "deg"),
                         number("drift"), text("speedUnit")};
constexpr Field rmb[] = {status(), number("crossTrackError", "nmi"), text("steer"), text("originWaypoint"),
                         text("destinationWaypoint"), latitude("destinationLatitude"),
                         longitude("destinationLongitude"), number("range", "nmi"), number("bearingTrue", "deg"),
                         number("closingVelocity", "kn"), text("arrival"), mode()};
constexpr Field rmc[] = {time(), status(), latitude(), longitude(), number("speedKnots", "kn"),
                         number("courseTrue", "deg"), date("date"), eastWest("magneticVariation"), mode(),
                         text("navigationalStatus")};
constexpr Field rot[] = {number("rateOfTurn", "deg/min"), status()};
constexpr Field rpm[] = {text("source"), number("number"), number("speed", "rpm"), number("pitch", "%"), status()};
// The second rudder's and the ground and stern speeds' statuses are data:
// a ship without them sends V there.
constexpr Field rsa[] = {number("starboardRudder", "deg"), status("starboardStatus"), number("portRudder", "deg"),
                         text("portStatus")};
constexpr Field ths[] = {number("headingTrue", "deg"), mode()};
constexpr Field tll[] = {number("number"), latitude(), longitude(), text("name"), time(), text("targetStatus"),
                         text("referenceTarget")};
constexpr Field ttm[] = {number("number"), number("distance"), number("bearing", "deg"), text("bearingReference"),
                         number("speed"), number("course", "deg"), text("courseReference"), number("cpa"),
                         number("tcpa", "min"), text("unit"), text("name"), text("targetStatus"),
                         text("referenceTarget"), time(), text("acquisition")};
constexpr Field txt[] = {number("messages"), number("message"), number("textId"), text("text")};
constexpr Field vbw[] = {number("waterSpeedLongitudinal", "kn"), number("waterSpeedTransverse", "kn"),
                         status("waterSpeedStatus"), number("groundSpeedLongitudinal", "kn"),
                         number("groundSpeedTransverse", "kn"), text("groundSpeedStatus"),
                         number("sternWaterSpeedTransverse", "kn"), text("sternWaterSpeedStatus"),
                         number("sternGroundSpeedTransverse", "kn"), text("sternGroundSpeedStatus")};
constexpr Field vhw[] = {number("headingTrue", "deg"), unit(), number("headingMagnetic", "deg"), unit(),
                         number("speedKnots", "kn"), unit(), number("speedKmh", "km/h"), unit()};
constexpr Field vlw[] = {number("totalDistance", "nmi"), unit(), number("tripDistance", "nmi"), unit(),
                         number("totalGroundDistance", "nmi"), unit(), number("tripGroundDistance", "nmi"), unit()};
constexpr Field vtg[] = {number("courseTrue", "deg"), unit(), number("courseMagnetic", "deg"), unit(),
                         number("speedKnots", "kn"), unit(), number("speedKmh", "km/h"), unit(), mode()};
constexpr Field xdr[] = {text("type"), number("value"), text("unit"), text("id")};
constexpr Field xte[] = {status(), status("cycleLockStatus"), number("crossTrackError"), text("steer"),
                         text("crossTrackUnit"), mode()};
constexpr Field zda[] = {time(), number("day"), number("month"), number("year"), number("zoneHours"),
                         number("zoneMinutes")};

template <size_t N>
constexpr Layout layout(const char *formatter, const Field (&fields)[N], int optional = 0)
{
    return {formatter, fields, int(N), optional};
}

template <size_t N>
constexpr Layout grouped(const char *formatter, const Field (&fields)[N], int start, int size, int most)
{
    return {formatter, fields, int(N), int(N) - start, start, size, most};
}

// By formatter.
constexpr Layout layouts[] = {
    layout("ALR", alr), // alarm state
    layout("APB", apb, 1), // autopilot sentence B
    layout("DBS", dbt), // depth below surface
    layout("DBT", dbt), // depth below transducer
    layout("DPT", dpt, 1), // depth
    layout("DTM", dtm), // datum reference
    layout("GGA", gga), // GNSS fix data
    layout("GLL", gll, 1), // geographic position
    layout("GNS", gns, 1), // GNSS fix data
    layout("GSA", gsa, 1), // DOP and active satellites
    layout("GST", gst), // GNSS pseudorange error statistics
    grouped("GSV", gsv, 3, 4, 4), // GNSS satellites in view
    layout("HDG", hdg), // heading, deviation and variation
    layout("HDM", hdm), // heading, magnetic
    layout("HDT", hdt), // heading, true
    layout("MTW", mtw), // water temperature
    layout("MWD", mwd), // wind direction and speed
    layout("MWV", mwv), // wind speed and angle
    layout("OSD", osd), // own ship data
    layout("RMB", rmb, 1), // recommended minimum navigation information
    layout("RMC", rmc, 2), // recommended minimum GNSS data
    layout("ROT", rot), // rate of turn
    layout("RPM", rpm), // revolutions
    layout("RSA", rsa), // rudder sensor angle
    layout("THS", ths), // true heading and status
    layout("TLL", tll), // target latitude and longitude
    layout("TTM", ttm, 2), // tracked target message
    layout("TXT", txt), // text transmission
    layout("VBW", vbw, 4), // dual ground/water speed
    layout("VHW", vhw), // water speed and heading
    layout("VLW", vlw, 4), // distance travelled
    layout("VTG", vtg, 1), // course and speed over ground
    grouped("XDR", xdr, 0, 4, 1000), // transducer measurements
    layout("XTE", xte, 1), // cross-track error
    layout("ZDA", zda), // time and date
};

} // namespace

const Layout *begin()
{
    return std::begin(layouts);
}

const Layout *end()
{
    return std::end(layouts);
}

const Layout *find(QStringView formatter)
{
    if (formatter.size() != 3)
        return nullptr;
    for (const Layout &candidate : layouts) {
        if (formatter.at(0) == QLatin1Char(candidate.formatter[0]) && formatter.at(1) == QLatin1Char(candidate.formatter[1])
            && formatter.at(2) == QLatin1Char(candidate.formatter[2]))
            return &candidate;
    }
    return nullptr;
}

int width(Kind kind)
{
    switch (kind) {
    case Kind::Latitude:
    case Kind::Longitude:
    case Kind::Signed:
        return 2;
    case Kind::TrueHeading:
        return 0;
    default:
        return 1;
    }
}

bool hasValue(Kind kind)
{
    return kind != Kind::Unit;
}

namespace {

QStringList documented(const Layout &layout, bool units)
{
    QStringList names;
    for (int i = 0; i < layout.count; ++i) {
        const Field &field = layout.fields[i];
        if (!hasValue(field.kind))
            continue;
        QString name = QLatin1String(field.name);
        if (i >= layout.groupStart && i < layout.groupStart + layout.groupSize)
            name += QLatin1Char('N');
        if (units && *field.unit)
            name += QStringLiteral(" (%1)").arg(QLatin1String(field.unit));
        names << name;
    }
    return names;
}

} // namespace

QStringList documentedFields(const Layout &layout)
{
    return documented(layout, true);
}

QStringList documentedNames(const Layout &layout)
{
    return documented(layout, false);
}

QString helpText()
{
    // Wrapped as Qt wraps the options' descriptions.
    constexpr int Width = 79;
    const QString indent(7, QLatin1Char(' '));
    QString text = QStringLiteral(
        "Fields of --decode, by formatter. Positions and signed values in decimal\n"
        "degrees, south and west negative; an empty field is null, one that does not\n"
        "read is its text and makes valid false. A repeated group's fields are numbered\n"
        "for N (prn1, prn2, ...); other sentences give field1, field2, ...\n");
    for (const Layout &layout : layouts) {
        QString line = QStringLiteral("  %1 ").arg(QLatin1String(layout.formatter)).leftJustified(indent.size());
        const QStringList fields = documentedFields(layout);
        for (int i = 0; i < fields.size(); ++i) {
            const QString word = fields.at(i) + (i + 1 < fields.size() ? QStringLiteral(",") : QString());
            if (line.size() > indent.size() && line.size() + 1 + word.size() > Width) {
                text += line + QLatin1Char('\n');
                line = indent;
            } else if (line.size() > indent.size()) {
                line += QLatin1Char(' ');
            }
            line += word;
        }
        text += line + QLatin1Char('\n');
    }
    return text;
}

} // namespace SentenceLayouts
