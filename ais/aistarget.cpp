/*
 * Fills one vessel's record from three kinds of decoded message. Position and static reports each
 * replace their own group of fields and leave the other group as it was, so a record builds up
 * over several messages. Other stations arrive as key and value records, from which storeRecord
 * takes what is present and sets defaults for missing motion data.
 */
#include "ais/aistarget.h"

#include "ais/aisrecord.h"

AisTarget::AisTarget(QObject *parent)
    : QObject(parent)
{
}

void AisTarget::storePositionReport(const AisPositionReport &report, const QTime &now)
{
    mmsi = report.mmsi;
    // Assigns only the base-class part, replacing all position fields at once while static data
    // stays untouched.
    static_cast<AisPositionFields &>(*this) = report.fields;
    kind = AisStationKind::ClassA;
    positionValid = true;
    lastUpdate = now;
}

void AisTarget::storeStaticReport(const AisStaticReport &report, const QTime &now)
{
    mmsi = report.mmsi;
    static_cast<AisStaticFields &>(*this) = report.fields;
    kind = AisStationKind::ClassA;
    staticValid = true;
    lastUpdate = now;
}

// Serves as a filter too: AisStore drops a record whose type gives nullopt here before decoding
// it.
std::optional<AisStationKind> AisTarget::recordKind(uint type)
{
    switch (type) {
    case 4:
        return AisStationKind::BaseStation;
    case 9:
        return AisStationKind::SarAircraft;
    case 18:
    case 19:
    case 24:
        return AisStationKind::ClassB;
    case 21:
        return AisStationKind::AidToNavigation;
    default:
        return std::nullopt;
    }
}

namespace {

// A missing key leaves the field as it was. The raw number is converted without scaling, so scaled
// quantities go through value() instead.
template<typename T>
void take(const AisRecord &record, const char *key, T &field)
{
    if (const AisValue *value = record.find(key))
        field = T(value->raw);
}

void takeText(const AisRecord &record, const char *key, QString &field)
{
    if (const AisValue *value = record.find(key))
        field = value->text;
}

} // namespace

bool AisTarget::storeRecord(const AisRecord &record, const QTime &now)
{
    const std::optional<AisStationKind> station = recordKind(record.type);
    if (!station)
        return false;
    mmsi = record.mmsi;
    kind = *station;
    lastUpdate = now;

    const AisValue *latitude = record.find("latitude");
    const AisValue *longitude = record.find("longitude");
    const bool positioned = latitude && longitude;
    if (positioned) {
        // Fixed stations send no motion: they stand still, with no status.
        const bool fixed = *station == AisStationKind::BaseStation || *station == AisStationKind::AidToNavigation;
        // Clears everything from an older position first, then sets the AIS "not available" codes:
        // status 15, turn -128, heading 511, course 360.0 and speed 102.3. Fixed stations get 0.0
        // for missing course and speed.
        static_cast<AisPositionFields &>(*this) = AisPositionFields();
        navigationStatus = 15;
        rateOfTurn = -128;
        take(record, "positionAccuracy", positionAccuracy);
        // Degrees become minutes: 54.5 gives 3270.0.
        position = GeoPosition{latitude->value() * 60.0, longitude->value() * 60.0};
        const AisValue *course = record.find("courseOverGround");
        courseOverGround = course ? course->value() : fixed ? 0.0 : 360.0;
        trueHeading = 511;
        take(record, "trueHeading", trueHeading);
        // The raw 1023 is tested before scaling, because in whole knots it would otherwise be
        // stored as a speed of 1023 instead of the 102.3 code.
        const AisValue *speed = record.find("speedOverGround");
        // A SAR aircraft sends whole knots, 1023 for not available.
        if (speed && record.type == 9)
            speedOverGround = speed->raw == 1023 ? 102.3 : speed->value();
        else
            speedOverGround = speed ? speed->value() : fixed ? 0.0 : 102.3;
        positionValid = true;
    }

    takeText(record, "shipName", shipName);
    // Both keys feed shipName; if a record had both, "name" would win.
    takeText(record, "name", shipName);
    takeText(record, "callSign", callSign);
    take(record, "shipType", shipType);
    take(record, "toBow", toBow);
    take(record, "toStern", toStern);
    take(record, "toPort", toPort);
    take(record, "toStarboard", toStarboard);
    take(record, "positionFixType", positionFixType);
    take(record, "dte", dte);
    take(record, "altitude", altitude);
    take(record, "year", utcYear);
    take(record, "month", utcMonth);
    take(record, "day", utcDay);
    take(record, "hour", utcHour);
    take(record, "minute", utcMinute);
    // For other types utcSecond keeps its earlier value, even if the record has a "second".
    if (record.type == 4)
        take(record, "second", utcSecond);
    take(record, "aidType", aidType);
    take(record, "offPosition", offPosition);
    take(record, "virtualAid", virtualAid);
    if (record.type == 19 || record.type == 21 || record.type == 24)
        staticValid = true;
    // False means only that no position was stored; the other fields may still have changed.
    // AisStore uses it to decide on ranging and signals.
    return positioned;
}
