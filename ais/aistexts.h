// How a station's record reads in the target information table: the texts
// of the M.1371 codes (navigational status, ship type, position fixing
// device, type of aid to navigation) and the value of each row; the rows a
// kind of station does not send stay empty.
#pragma once

#include "ais/aistarget.h"
#include "ais/closestapproach.h"

#include <QString>
#include <QStringList>

namespace AisText {

// Rows of the target information table.
enum Row {
    MmsiRow, ImoRow, CallSignRow, ShipNameRow, FixTypeRow, AccuracyRow, PositionRow, SpeedRow, CourseRow,
    HeadingRow, RateOfTurnRow, StatusRow, ShipTypeRow, LengthRow, BreadthRow, DraughtRow, DestinationRow,
    EtaRow, KindRow, UtcRow, AidTypeRow, AltitudeRow, RangeRow, BearingRow, CpaRow, TcpaRow, LastUpdateRow, RowCount
};

// What the target is from the own ship, as the target list works it out.
struct FromOwnShip {
    bool known = false; // a target, shown beside an own position
    bool ranged = false;
    double range = 0.0;   // nautical miles
    double bearing = 0.0; // degrees true
    ClosestApproach::Approach approach;
};

QString navigationStatus(uint code);
QString shipType(uint code);
QString positionFixType(uint code);
QString aidType(uint code);
// "Class A vessel", "Class B vessel", "Base station", "Aid to navigation",
// "SAR aircraft".
QString stationKind(AisStationKind kind);

QStringList labels();
// The values of every row but the last; empty where the record holds no
// such data, and in the rows from the own ship unless from is known. The
// labels carry the units.
QStringList values(const AisTarget &target, const FromOwnShip &from = {});
// An age in milliseconds as "mm:ss"; the minutes start again after 59:59.
QString age(qint64 milliseconds);

} // namespace AisText
