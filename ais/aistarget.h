// One station as decoded from its AIS messages: the class A position report
// (message types 1, 2 and 3) and the static and voyage related data (type 5)
// fill disjoint sets of fields; only mmsi and lastUpdate are written by both.
// Class B vessels (18, 19, 24), base stations (4), aids to navigation (21)
// and SAR aircraft (9) fill the same fields from their records, and the
// message last heard sets the station's kind. Values that mean "not
// available" (heading 511, speed 102.3, latitude 91 degrees ...) are stored
// as received.
#pragma once

#include "ais/geoposition.h"

#include <optional>

#include <QObject>
#include <QString>
#include <QTime>

// Fields of a position report.
struct AisPositionFields {
    uchar navigationStatus = 0; // 0-15
    qint8 rateOfTurn = 0;       // as sent; -128 = not available
    uchar positionAccuracy = 0; // 1 = high (10 m or better)
    GeoPosition position;
    double courseOverGround = 0.0; // degrees; 360.0 = not available
    uint trueHeading = 0;          // degrees; 511 = not available
    double speedOverGround = 0.0;  // knots; 102.3 = not available
};

// Fields of static and voyage related data.
struct AisStaticFields {
    uchar aisVersion = 0;
    uint imoNumber = 0;
    QString callSign;
    QString shipName;
    uchar shipType = 0;
    uint toBow = 0; // metres from the reference point
    uint toStern = 0;
    uint toPort = 0;
    uint toStarboard = 0;
    uchar positionFixType = 0;
    uchar etaMinute = 0; // UTC; 60, 24, 0, 0 = not available
    uchar etaHour = 0;
    uchar etaDay = 0;
    uchar etaMonth = 0;
    float draught = 0.0f; // metres
    QString destination;
    uchar dte = 0; // 0 = data terminal available
};

enum class AisStationKind : uchar { ClassA, ClassB, BaseStation, AidToNavigation, SarAircraft };

// Fields only some kinds of station send.
struct AisStationFields {
    AisStationKind kind = AisStationKind::ClassA;
    uint altitude = 4095; // SAR aircraft, metres; 4095 = not available
    // A base station's UTC; year 0, month 0, day 0, hour 24, minute 60,
    // second 60 = not available.
    uint utcYear = 0;
    uchar utcMonth = 0;
    uchar utcDay = 0;
    uchar utcHour = 24;
    uchar utcMinute = 60;
    uchar utcSecond = 60;
    uchar aidType = 0; // aid to navigation, 0-31; its name goes to shipName
    bool offPosition = false;
    bool virtualAid = false;
};

struct AisRecord;

struct AisPositionReport {
    uint mmsi = 0;
    AisPositionFields fields;
};

struct AisStaticReport {
    uint mmsi = 0;
    AisStaticFields fields;
};

class AisTarget : public QObject, public AisPositionFields, public AisStaticFields, public AisStationFields
{
    Q_OBJECT

public:
    explicit AisTarget(QObject *parent = nullptr);

    // Overwrite the fields of that kind of message and mark them valid;
    // lastUpdate becomes now.
    void storePositionReport(const AisPositionReport &report, const QTime &now);
    void storeStaticReport(const AisStaticReport &report, const QTime &now);

    // The kind of station a message of that type comes from, for the types
    // stored through storeRecord; none for any other.
    static std::optional<AisStationKind> recordKind(uint type);
    // The fields the record holds, of a type recordKind knows. A position
    // report's latitude and longitude become minutes here, the store's
    // unit. True when the record held a position.
    bool storeRecord(const AisRecord &record, const QTime &now);

    bool positionValid = false;
    QTime lastUpdate; // null until the first message
    // When the store last heard of the vessel, in milliseconds of its
    // monotonic clock: wall-clock times cannot be compared across midnight.
    qint64 heardAt = 0;
    uint mmsi = 0;
    bool rangeValid = false; // range holds a distance from the own position
    double range = 0.0;      // nautical miles
    bool staticValid = false;
};
