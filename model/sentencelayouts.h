// The fields of the NMEA 0183 sentences the decoder names, one table per
// formatter in the order the sentence carries them, after the public
// descriptions of NMEA 0183 (NMEA 0183 4.10, IEC 61162-1):
//
//   $GPRMC,210501.00,A,4807.038,N,01131.000,E,0.4,84.4,230394,3.1,W,A*hh
//          utcTime   status latitude  longitude  speedKnots courseTrue date
//                           magneticVariation mode
//
// A latitude or longitude with its N/S or E/W letter is one value in signed
// decimal degrees (south and west negative); so is a value with its
// direction letter (Signed). A unit letter that the field's name already
// says (the "M" after GGA's altitude) is read past and gives no value.
// The decoder, kl9ctl's help and the README read these tables.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace SentenceLayouts {

enum class Kind : quint8 {
    Text,      // as sent
    Number,    // a decimal number
    Time,      // hhmmss[.ss], given as "hh:mm:ss[.ss]"
    Date,      // ddmmyy, given as "YYYY-MM-DD"
    Latitude,  // ddmm.mm and N/S: two fields, one value
    Longitude, // dddmm.mm and E/W
    Signed,    // a number and its direction letter: two fields, the negative letter's value negative
    Unit,      // a unit letter the name already says: no value
    Status,    // A valid, V not
    Mode,      // a mode indicator, one letter per system: all N or V is no fix
    Fix,       // a number whose noFix value says there is no fix
    TrueHeading, // HDG's heading with its deviation and variation applied: no field of its own
};

struct Field {
    const char *name;
    Kind kind;
    const char *unit; // empty for none
    char positive = 0; // Signed: the letters
    char negative = 0;
    int noFix = 0; // Fix
};

struct Layout {
    const char *formatter;
    const Field *fields;
    int count;
    // Fields an older sender may leave off at the end (a mode added by NMEA
    // 2.3): fewer than count - optional make the sentence invalid.
    int optional;
    // A group of fields repeated while the sentence carries them (GSV's
    // satellites), named with their number: "prn1", "prn2".
    int groupStart = -1;
    int groupSize = 0;
    int maxGroups = 0;
};

// Every formatter's layout, by formatter.
const Layout *begin();
const Layout *end();
// The layout of a three-letter formatter; null for one without.
const Layout *find(QStringView formatter);

// How many of the sentence's fields a table field takes.
int width(Kind kind);
// Whether the field gives a value.
bool hasValue(Kind kind);

// The layout's value names for the documentation: "prnN" for a group's,
// with the unit: "speedKnots (kn)".
QStringList documentedFields(const Layout &layout);
// The same without the units.
QStringList documentedNames(const Layout &layout);

// Every formatter's names, as kl9ctl monitor --help lists them.
QString helpText();

} // namespace SentenceLayouts
