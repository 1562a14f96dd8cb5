// What a vessel record reads as in the target information table, and the
// dialog that shows it.
#include "dialogs/aistargetinfodialog.h"
#include "ais/aistexts.h"

#include <QTableWidget>
#include <QTest>

namespace {

// Builds a record with only the static half filled and hands ownership to the caller: the tests
// hold it in a QScopedPointer or delete it themselves. staticValid is set while positionValid is
// left alone, which is what keeps the position rows empty in staticRecord(). Several tests compare
// against these exact values, so changing one here means changing their expected texts too.
AisTarget *staticOnly()
{
    auto *t = new AisTarget;
    t->mmsi = 244123456;
    t->staticValid = true;
    t->imoNumber = 9074729;
    t->callSign = QStringLiteral("PBXY");
    t->shipName = QStringLiteral("NORDIC SPIRIT");
    t->positionFixType = 1;
    t->shipType = 71;
    t->toBow = 100;
    t->toStern = 20;
    t->toPort = 5;
    t->toStarboard = 6;
    t->draught = 5.3f;
    t->destination = QStringLiteral("ROTTERDAM");
    t->etaDay = 24;
    t->etaMonth = 12;
    t->etaHour = 8;
    t->etaMinute = 5;
    return t;
}

} // namespace

// Qt Test runs the private slots as test cases. A slot ending in _data fills a table first, and
// the slot of the same name then runs once per row of it. There is no shared fixture, so each test
// builds its own record. A failing QCOMPARE or QVERIFY leaves the function it stands in at once.
class tst_AisTexts : public QObject
{
    Q_OBJECT

private slots:
    void staticRecord();
    void positionRows_data();
    void positionRows();
    void shipTypes_data();
    void shipTypes();
    void codeTables();
    void coordinates_data();
    void coordinates();
    void eta();
    void age();
    void dialog();
    void fromOwnShip_data();
    void fromOwnShip();
    void eachKindItsRows_data();
    void eachKindItsRows();
    void labelsCarryUnits_data();
    void labelsCarryUnits();
};

void tst_AisTexts::staticRecord()
{
    QScopedPointer<AisTarget> t(staticOnly());
    const QStringList v = AisText::values(*t);
    // values() stops one row short of labels(): the last row, the age of the record, has a label
    // but no entry in this list. The dialog fills that cell separately through updateLastUpdate().
    QCOMPARE(v.size(), int(AisText::LastUpdateRow));
    QCOMPARE(AisText::labels().size(), int(AisText::RowCount));
    QCOMPARE(v.mid(0, 5), (QStringList{"244123456", "9074729", "PBXY", "NORDIC SPIRIT", "GPS"}));
    // Relies on the rows from AccuracyRow to StatusRow being consecutive in the enum and all
    // coming from position data. A row inserted between them that has another source would break
    // this loop.
    for (int row = AisText::AccuracyRow; row <= AisText::StatusRow; ++row)
        QVERIFY2(v[row].isEmpty(), qPrintable(AisText::labels()[row]));
    // Length and breadth are sums of the antenna distances: 100 + 20 to bow and stern gives 120, 5
    // + 6 to port and starboard gives 11. The ETA reads day.month, then hour:minute padded to two
    // digits, so minute 5 becomes 05.
    QCOMPARE(v.mid(AisText::ShipTypeRow, 6),
             (QStringList{"Cargo ship (category A)", "120", "11", "5.3", "ROTTERDAM", "24.12 08:05 UTC"}));
    // Nothing from an own ship that was not given.
    QCOMPARE(v.mid(AisText::RangeRow), (QStringList{"", "", "", ""}));

    // The draught has no fixed number of decimals: 5.3 keeps its one, while a whole 12.0 reads
    // without a point.
    t->draught = 12.0f;
    QCOMPARE(AisText::values(*t)[AisText::DraughtRow], QStringLiteral("12"));
}

void tst_AisTexts::positionRows_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    // Speed 102.3, course 360 and heading 511 are the values AIS sends for "not available", so
    // they must not be printed as numbers. A plain 0 is a real reading and has to stay visible.
    QTest::newRow("speed n/a") << int(AisText::SpeedRow) << 102.3 << "N/A";
    QTest::newRow("speed 0") << int(AisText::SpeedRow) << 0.0 << "0.0";
    QTest::newRow("speed 12.34") << int(AisText::SpeedRow) << 12.34 << "12.3";
    QTest::newRow("course n/a") << int(AisText::CourseRow) << 360.0 << "N/A";
    QTest::newRow("course 359.9") << int(AisText::CourseRow) << 359.9 << "359.9";
    QTest::newRow("heading 511") << int(AisText::HeadingRow) << 511.0 << "N/A";
    QTest::newRow("heading 0") << int(AisText::HeadingRow) << 0.0 << "0";
    // Unlike the other fields, a rate of turn that is not available leaves the cell empty instead
    // of reading N/A.
    QTest::newRow("rot -128") << int(AisText::RateOfTurnRow) << -128.0 << "";
    QTest::newRow("rot 0") << int(AisText::RateOfTurnRow) << 0.0 << "0.00";
    // The rate of turn is sent on a square-root scale, so the text is (value / 4.733) squared with
    // the sign put back: 1 gives 0.0446, shown as 0.04, and 127 gives 720.00.
    QTest::newRow("rot 1") << int(AisText::RateOfTurnRow) << 1.0 << "0.04";
    QTest::newRow("rot 127") << int(AisText::RateOfTurnRow) << 127.0 << "720.00";
    QTest::newRow("rot -127") << int(AisText::RateOfTurnRow) << -127.0 << "-720.00";
    // Positions are in minutes of arc. 5460 is 91 * 60, a latitude that cannot exist and marks the
    // position as not available. In the next row 3596.1234 is 59 * 60 + 56.1234, hence 59.56.123.
    QTest::newRow("latitude n/a") << int(AisText::PositionRow) << 5460.0 << "N/A";
    QTest::newRow("latitude") << int(AisText::PositionRow) << 3596.1234 << "N  59.56.123 E030.15.250";
    QTest::newRow("accuracy high") << int(AisText::AccuracyRow) << 1.0 << "< 10 m";
    QTest::newRow("accuracy low") << int(AisText::AccuracyRow) << 0.0 << "> 10 m";
    QTest::newRow("status 7") << int(AisText::StatusRow) << 7.0 << "Engaged in fishing";
    QTest::newRow("status 15") << int(AisText::StatusRow) << 15.0 << "N/A";
}

void tst_AisTexts::positionRows()
{
    QFETCH(int, row);
    QFETCH(double, value);
    QFETCH(QString, text);

    AisTarget t;
    t.mmsi = 1;
    t.positionValid = true;
    // The fixed longitude, 30 * 60 + 15.25 minutes, supplies the E030.15.250 half of the position
    // text. Only the latitude varies between the rows.
    t.position = {0.0, 1815.25};
    // Sets just the field the row is about. The table carries every value as a double, so the
    // casts bring it back to the width of the field; -128 still fits a qint8.
    switch (row) {
    case AisText::SpeedRow: t.speedOverGround = value; break;
    case AisText::CourseRow: t.courseOverGround = value; break;
    case AisText::HeadingRow: t.trueHeading = uint(value); break;
    case AisText::RateOfTurnRow: t.rateOfTurn = qint8(value); break;
    case AisText::PositionRow: t.position.latitude = value; break;
    case AisText::AccuracyRow: t.positionAccuracy = uchar(value); break;
    case AisText::StatusRow: t.navigationStatus = uchar(value); break;
    }
    const QStringList v = AisText::values(t);
    QCOMPARE(v[row], text);
    // Position data only: the static rows stay empty.
    QVERIFY(v[AisText::ShipNameRow].isEmpty() && v[AisText::EtaRow].isEmpty());
}

void tst_AisTexts::shipTypes_data()
{
    QTest::addColumn<uint>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("52") << 52u << "Tug";
    // For the tens codes the second digit adds a detail after the group name. Where it has none to
    // add, as in 60 and 89, the separating space remains, and the exact comparison includes it.
    QTest::newRow("60") << 60u << "Passenger ship ";
    QTest::newRow("71") << 71u << "Cargo ship (category A)";
    QTest::newRow("85") << 85u << "Tanker (Not under command)";
    QTest::newRow("89") << 89u << "Tanker ";
    QTest::newRow("57") << 57u << "Spare - for assignment to local vessels";
    QTest::newRow("90") << 90u << "N/A";
    QTest::newRow("59") << 59u << "N/A";
    QTest::newRow("0") << 0u << "N/A";
    QTest::newRow("255") << 255u << "N/A";
}

void tst_AisTexts::shipTypes()
{
    QFETCH(uint, code);
    QFETCH(QString, text);
    QCOMPARE(AisText::shipType(code), text);
}

void tst_AisTexts::codeTables()
{
    QCOMPARE(AisText::navigationStatus(0), QStringLiteral("Under way using engine"));
    QCOMPARE(AisText::navigationStatus(8), QStringLiteral("Under way sailing"));
    // 9 lies just past the last named status checked here, and for the fix types below both ends
    // are checked: 0 and 9 read N/A around the named codes.
    QCOMPARE(AisText::navigationStatus(9), QStringLiteral("N/A"));
    QCOMPARE(AisText::positionFixType(6), QStringLiteral("Integrated Navigation System"));
    QCOMPARE(AisText::positionFixType(8), QStringLiteral("Galileo"));
    QCOMPARE(AisText::positionFixType(9), QStringLiteral("N/A"));
    QCOMPARE(AisText::positionFixType(0), QStringLiteral("N/A"));
}

void tst_AisTexts::coordinates_data()
{
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QString>("latitudeText");
    QTest::addColumn<QString>("longitudeText");
    QTest::newRow("north east") << 3596.1234 << 1815.25 << "N  59.56.123" << "E030.15.250";
    QTest::newRow("south west") << -30.5 << -0.25 << "S  00.30.500" << "W000.00.250";
    // 10860 is 181 * 60, the longitude for "not available", yet GeoPosition formats it like any
    // other number. Its own N/A depends only on whether the degrees fit in three digits.
    QTest::newRow("longitude n/a") << 0.0 << 10860.0 << "N  00.00.000" << "E181.00.000";
    // 59999.999 is 999 * 60 + 59.999. One thousandth of a minute more makes 1000 degrees, which
    // the next row expects as N/A.
    QTest::newRow("999 degrees, the most the texts hold") << -59999.999 << 59999.999 << "S  999.59.999"
                                                           << "E999.59.999";
    QTest::newRow("1000 degrees") << 60000.0 << -60000.0 << "N/A" << "N/A";
    // Such a value fits no integer type, and converting it would be undefined behaviour, so the
    // range has to be checked before degrees are split off. NaN compares false with every number,
    // so the check must be one that NaN fails.
    QTest::newRow("far beyond any whole number") << 12.5e300 << -12.5e300 << "N/A" << "N/A";
    QTest::newRow("not a number, infinite") << qQNaN() << qInf() << "N/A" << "N/A";
}

void tst_AisTexts::coordinates()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QString, latitudeText);
    QFETCH(QString, longitudeText);
    const GeoPosition position{latitude, longitude};
    QCOMPARE(position.latitudeText(), latitudeText);
    QCOMPARE(position.longitudeText(), longitudeText);
}

void tst_AisTexts::eta()
{
    QScopedPointer<AisTarget> t(staticOnly());
    t->etaMonth = 0;
    QCOMPARE(AisText::values(*t)[AisText::EtaRow], QStringLiteral("N/A"));
    // Restores the month so that hour 24 alone is the reason for the second N/A.
    t->etaMonth = 12;
    t->etaHour = 24;
    QCOMPARE(AisText::values(*t)[AisText::EtaRow], QStringLiteral("N/A"));
}

void tst_AisTexts::age()
{
    // The argument is in milliseconds. Whole hours drop out: 61 minutes 5 seconds reads 01:05, the
    // same as an age of 1:05. Fractions of a second are cut off, not rounded, so 59:59.999 in the
    // next line stays 59:59.
    QCOMPARE(AisText::age((61 * 60 + 5) * 1000), QStringLiteral("01:05"));
    QCOMPARE(AisText::age(59 * 60 * 1000 + 59999), QStringLiteral("59:59"));
    QCOMPARE(AisText::age(0), QStringLiteral("00:00"));
}

void tst_AisTexts::dialog()
{
    AisTargetInfoDialog dlg(1.5);
    QCOMPARE(dlg.objectName(), QStringLiteral("AisTargetInfoDlg"));
    QCOMPARE(dlg.size(), QSize(580, 880));
    auto *table = dlg.findChild<QTableWidget *>("target_info_table");
    // The literal row numbers pin the order of the table on purpose, independent of the enum:
    // moving a row in the enum and the labels together would otherwise go unnoticed.
    QCOMPARE(table->rowCount(), 27);
    QCOMPARE(table->item(0, 0)->text(), QStringLiteral("MMSI"));
    QCOMPARE(table->item(18, 0)->text(), QStringLiteral("Station"));
    QCOMPARE(table->item(26, 0)->text(), QStringLiteral("Last Update (min:s ago)"));

    auto *record = staticOnly();
    // Gives an age of 61:05, which wraps to 01:05 below. The text holds as long as the calls up to
    // updateLastUpdate() take less than a second.
    record->lastUpdate = QTime::currentTime().addSecs(-(61 * 60 + 5));
    dlg.setTarget(record);
    // refill() writes the rows that values() supplies and updateLastUpdate() the age.
    dlg.refill();
    dlg.updateLastUpdate();
    QCOMPARE(table->item(AisText::ShipNameRow, 1)->text(), QStringLiteral("NORDIC SPIRIT"));
    QCOMPARE(table->item(AisText::SpeedRow, 1)->text(), QString());
    QCOMPARE(table->item(AisText::LastUpdateRow, 1)->text(), QStringLiteral("01:05"));

    // A record without an MMSI is not shown; a released one reads as none.
    record->mmsi = 0;
    // The new name shows whether refill() touched the table: with the MMSI at 0 the old name must
    // remain.
    record->shipName = QStringLiteral("OTHER");
    dlg.refill();
    QCOMPARE(table->item(AisText::ShipNameRow, 1)->text(), QStringLiteral("NORDIC SPIRIT"));
    // The record belongs to the test, not to the dialog. After the delete, target() has to be
    // null, and both update calls must cope with having no record.
    delete record;
    QVERIFY(!dlg.target());
    dlg.refill();
    dlg.updateLastUpdate();
}

// Range, bearing, CPA and TCPA of a target as the list works them out; the
// own vessel's dialog leaves them empty.
void tst_AisTexts::fromOwnShip_data()
{
    QTest::addColumn<bool>("known");
    QTest::addColumn<bool>("ranged");
    QTest::addColumn<bool>("approach");
    QTest::addColumn<QStringList>("shown");
    // Range and CPA are shown with two decimals, bearing and TCPA with one. A negative TCPA, a
    // closest approach already past, keeps its sign.
    QTest::newRow("target with its approach") << true << true << true << QStringList{"1.23", "45.0", "0.20", "-6.0"};
    QTest::newRow("target, course n/a") << true << true << false << QStringList{"1.23", "45.0", "N/A", "N/A"};
    // known decides between empty cells and N/A: a target whose range cannot be worked out reads
    // N/A in all four rows, whereas the own vessel has nothing to show there.
    QTest::newRow("target without own position") << true << false << false
                                                 << QStringList{"N/A", "N/A", "N/A", "N/A"};
    QTest::newRow("own vessel") << false << false << false << QStringList{"", "", "", ""};
}

void tst_AisTexts::fromOwnShip()
{
    QFETCH(bool, known);
    QFETCH(bool, ranged);
    QFETCH(bool, approach);
    AisTarget t;
    t.mmsi = 1;
    AisText::FromOwnShip from;
    from.known = known;
    from.ranged = ranged;
    from.range = 1.234;
    from.bearing = 45.04;
    from.approach = {approach, 0.2, -6.04};
    // QTEST reads the column as the type of the value it is given, so the result of mid() is
    // converted to the column's QStringList first.
    QTEST(QStringList(AisText::values(t, from).mid(AisText::RangeRow)), "shown");
}

void tst_AisTexts::labelsCarryUnits_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("unit");
    QTest::newRow("speed") << int(AisText::SpeedRow) << "(kn)";
    QTest::newRow("course") << int(AisText::CourseRow) << "(\u00b0)";
    QTest::newRow("heading") << int(AisText::HeadingRow) << "(\u00b0)";
    QTest::newRow("length") << int(AisText::LengthRow) << "(m)";
    QTest::newRow("breadth") << int(AisText::BreadthRow) << "(m)";
    QTest::newRow("draught") << int(AisText::DraughtRow) << "(m)";
    QTest::newRow("altitude") << int(AisText::AltitudeRow) << "(m)";
    QTest::newRow("range") << int(AisText::RangeRow) << "(NM)";
    QTest::newRow("bearing") << int(AisText::BearingRow) << "(\u00b0)";
    QTest::newRow("CPA") << int(AisText::CpaRow) << "(NM)";
    QTest::newRow("TCPA") << int(AisText::TcpaRow) << "(min)";
}

void tst_AisTexts::eachKindItsRows_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("year"); // of a base station's time; 0 none
    QTest::addColumn<uint>("altitude");
    QTest::addColumn<bool>("virtualAid");
    // The station, UTC, aid type and altitude rows, then IMO and ship type.
    QTest::addColumn<QStringList>("shown");
    using K = AisStationKind;
    QTest::newRow("class A") << int(K::ClassA) << 0 << 4095u << false
                             << QStringList{"Class A vessel", "", "", "", "9074729", "Cargo ship (category A)"};
    // Every record here carries the same IMO number and ship type from staticOnly(), so an empty
    // cell is due to the kind alone, not to a lack of data.
    QTest::newRow("class B: no IMO number") << int(K::ClassB) << 0 << 4095u << false
                                            << QStringList{"Class B vessel", "", "", "", "", "Cargo ship (category A)"};
    QTest::newRow("base station") << int(K::BaseStation) << 2027 << 4095u << false
                                  << QStringList{"Base station", "2027-01-03 22:47:05 UTC", "", "", "", ""};
    // The UTC row reads N/A only for a base station whose year is 0; for the other kinds it stays
    // empty.
    QTest::newRow("base station without time") << int(K::BaseStation) << 0 << 4095u << false
                                               << QStringList{"Base station", "N/A", "", "", "", ""};
    QTest::newRow("aid to navigation") << int(K::AidToNavigation) << 0 << 4095u << false
                                       << QStringList{"Aid to navigation", "", "Beacon, starboard hand", "", "", ""};
    QTest::newRow("virtual aid to navigation")
        << int(K::AidToNavigation) << 0 << 4095u << true
        << QStringList{"Aid to navigation", "", "Beacon, starboard hand (virtual)", "", "", ""};
    QTest::newRow("SAR aircraft") << int(K::SarAircraft) << 0 << 1500u << false
                                  << QStringList{"SAR aircraft", "", "", "1500", "", "Cargo ship (category A)"};
    // 4095 is the altitude for "not available". It becomes N/A for an aircraft only, as the rows
    // above with the same value expect an empty cell.
    QTest::newRow("SAR aircraft, altitude not available")
        << int(K::SarAircraft) << 0 << 4095u << false
        << QStringList{"SAR aircraft", "", "", "N/A", "", "Cargo ship (category A)"};
}

// Each kind shows what it sends, and not the rows it has no data for.
void tst_AisTexts::eachKindItsRows()
{
    QFETCH(int, kind);
    QFETCH(int, year);
    QFETCH(uint, altitude);
    QFETCH(bool, virtualAid);
    QScopedPointer<AisTarget> t(staticOnly());
    t->kind = AisStationKind(kind);
    t->utcYear = uint(year);
    // A missing time has year and month 0 while day and clock fields stay filled, so N/A cannot
    // depend on all of them being zero.
    t->utcMonth = year ? 1 : 0;
    t->utcDay = 3;
    t->utcHour = 22;
    t->utcMinute = 47;
    t->utcSecond = 5;
    t->aidType = 14;
    t->virtualAid = virtualAid;
    t->altitude = altitude;
    const QStringList v = AisText::values(*t);
    // Takes the four consecutive rows from KindRow on and appends the IMO and ship type rows,
    // which lie elsewhere in the table, to match the order of the shown column.
    QTEST(QStringList(v.mid(AisText::KindRow, 4)) << v[AisText::ImoRow] << v[AisText::ShipTypeRow], "shown");
}

void tst_AisTexts::labelsCarryUnits()
{
    QFETCH(int, row);
    QFETCH(QString, unit);
    QVERIFY2(AisText::labels().at(row).endsWith(unit), qPrintable(AisText::labels().at(row)));
}

// Supplies main() and the application object that the widgets in dialog() need. The class is
// declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(tst_AisTexts)
#include "tst_aistexts.moc"
