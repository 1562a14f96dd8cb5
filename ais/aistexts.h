// How a vessel record reads in the target information table: the texts of
// the M.1371 codes (navigational status, ship type, position fixing
// device) and the value of each row.
#pragma once

#include "ais/aistarget.h"

#include <QString>
#include <QStringList>

namespace AisText {

// Rows of the target information table.
enum Row {
    MmsiRow, ImoRow, CallSignRow, ShipNameRow, FixTypeRow, AccuracyRow, PositionRow, SpeedRow, CourseRow,
    HeadingRow, RateOfTurnRow, StatusRow, ShipTypeRow, LengthRow, BreadthRow, DraughtRow, DestinationRow,
    EtaRow, LastUpdateRow, RowCount
};

QString navigationStatus(uint code);
QString shipType(uint code);
QString positionFixType(uint code);

QStringList labels();
// The values of every row but the last; empty where the record holds no
// such data.
QStringList values(const AisTarget &target);
// An age in milliseconds as "mm:ss"; the minutes start again after 59:59.
QString age(qint64 milliseconds);

} // namespace AisText
