#include "ais/aistexts.h"

#include <QCoreApplication>
#include <QTime>

#include <cmath>

namespace AisText {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("AisText", text);
}

QString twoDigits(uint value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The last digit of passenger, cargo and tanker codes.
QString category(uint digit)
{
    static const char *const texts[] = {"",
                                        "(category A)",
                                        "(category B)",
                                        "(category C)",
                                        "(category D)",
                                        "(Not under command)",
                                        "(Restricted by her ability to manoeuvre)",
                                        "(Constrained by her draught)",
                                        "",
                                        ""};
    return digit < 10 ? tr(texts[digit]) : QString();
}

} // namespace

QString navigationStatus(uint code)
{
    static const char *const texts[] = {"Under way using engine",     "At anchor", "Not under command",
                                        "Restricted manoeuvrability", "Constrained by her draught",
                                        "Moored",                     "Aground",   "Engaged in fishing",
                                        "Under way sailing"};
    return code < std::size(texts) ? tr(texts[code]) : tr("N/A");
}

QString shipType(uint code)
{
    switch (code) {
    case 30: return tr("Fishing");
    case 31: return tr("Towing");
    case 32: return tr("Towing: length exceeds 200 m or breadth exceeds 25 m");
    case 33: return tr("Dredging or underwater ops");
    case 34: return tr("Diving ops");
    case 35: return tr("Military ops");
    case 36: return tr("Sailing");
    case 37: return tr("Pleasure craft");
    case 50: return tr("Pilot boat");
    case 51: return tr("Search and rescue vessel");
    case 52: return tr("Tug");
    case 53: return tr("Port tender");
    case 54: return tr("Vessel with anti-pollution facilities or equipment");
    case 55: return tr("Law enforcement vessel");
    case 56:
    case 57: return tr("Spare - for assignment to local vessels");
    case 58: return tr("Medical transport");
    default: break;
    }
    if (code >= 60 && code <= 69)
        return tr("Passenger ship ") + category(code % 10);
    if (code >= 70 && code <= 79)
        return tr("Cargo ship ") + category(code % 10);
    if (code >= 80 && code <= 89)
        return tr("Tanker ") + category(code % 10);
    return tr("N/A");
}

QString positionFixType(uint code)
{
    static const char *const texts[] = {"N/A",     "GPS",   "GLONASS",
                                        "GPS/GLONASS", "Loran-C", "Chayka",
                                        "Integrated Navigation System", "Surveyed", "Galileo"};
    return code < std::size(texts) ? tr(texts[code]) : tr("N/A");
}

QString aidType(uint code)
{
    static const char *const texts[] = {"Not specified",
                                        "Reference point",
                                        "RACON",
                                        "Fixed structure off shore",
                                        "Spare",
                                        "Light, without sectors",
                                        "Light, with sectors",
                                        "Leading light front",
                                        "Leading light rear",
                                        "Beacon, cardinal N",
                                        "Beacon, cardinal E",
                                        "Beacon, cardinal S",
                                        "Beacon, cardinal W",
                                        "Beacon, port hand",
                                        "Beacon, starboard hand",
                                        "Beacon, preferred channel port hand",
                                        "Beacon, preferred channel starboard hand",
                                        "Beacon, isolated danger",
                                        "Beacon, safe water",
                                        "Beacon, special mark",
                                        "Cardinal mark N",
                                        "Cardinal mark E",
                                        "Cardinal mark S",
                                        "Cardinal mark W",
                                        "Port hand mark",
                                        "Starboard hand mark",
                                        "Preferred channel port hand",
                                        "Preferred channel starboard hand",
                                        "Isolated danger",
                                        "Safe water",
                                        "Special mark",
                                        "Light vessel / LANBY / rig"};
    return code < std::size(texts) ? tr(texts[code]) : tr("N/A");
}

QString stationKind(AisStationKind kind)
{
    switch (kind) {
    case AisStationKind::ClassA:
        return tr("Class A vessel");
    case AisStationKind::ClassB:
        return tr("Class B vessel");
    case AisStationKind::BaseStation:
        return tr("Base station");
    case AisStationKind::AidToNavigation:
        return tr("Aid to navigation");
    case AisStationKind::SarAircraft:
        return tr("SAR aircraft");
    }
    return QString();
}

QStringList labels()
{
    return {tr("MMSI"),
            tr("IMO"),
            tr("Call Sign"),
            tr("Ship Name"),
            tr("Position Fix Type"),
            tr("Position Accuracy"),
            tr("Position"),
            tr("Speed Over Ground (kn)"),
            tr("Course Over Ground (\u00b0)"),
            tr("True Heading (\u00b0)"),
            tr("Rate of Turn (\u00b0/min)"),
            tr("Navigation Status"),
            tr("Ship Type"),
            tr("Length (m)"),
            tr("Beam (m)"),
            tr("Draught (m)"),
            tr("Destination"),
            tr("ETA"),
            tr("Station"),
            tr("Station UTC"),
            tr("Aid Type"),
            tr("Altitude (m)"),
            tr("Range (NM)"),
            tr("Bearing (\u00b0)"),
            tr("CPA (NM)"),
            tr("TCPA (min)"),
            tr("Last Update (min:s ago)")};
}

QStringList values(const AisTarget &t, const FromOwnShip &from)
{
    QStringList v;
    for (int row = 0; row < LastUpdateRow; ++row)
        v << QString();
    v[MmsiRow] = QString::number(t.mmsi);
    if (t.staticValid) {
        v[ImoRow] = QString::number(t.imoNumber);
        v[CallSignRow] = t.callSign;
        v[ShipNameRow] = t.shipName;
        v[FixTypeRow] = positionFixType(t.positionFixType);
        v[ShipTypeRow] = shipType(t.shipType);
        v[LengthRow] = QString::number(t.toBow + t.toStern);
        v[BreadthRow] = QString::number(t.toPort + t.toStarboard);
        v[DraughtRow] = QString::number(t.draught);
        v[DestinationRow] = t.destination;
        const bool etaKnown = t.etaDay != 0 && t.etaMonth != 0 && t.etaHour != 24 && t.etaMinute != 60;
        v[EtaRow] = etaKnown ? tr("%1.%2 %3:%4 UTC")
                                   .arg(twoDigits(t.etaDay), twoDigits(t.etaMonth), twoDigits(t.etaHour),
                                        twoDigits(t.etaMinute))
                             : tr("N/A");
    }
    if (t.positionValid) {
        v[AccuracyRow] = t.positionAccuracy == 1 ? tr("< 10 m") : tr("> 10 m");
        v[PositionRow] = std::fabs(t.position.latitude) >= 5460.0
            ? tr("N/A")
            : tr("%1 %2").arg(t.position.latitudeText(), t.position.longitudeText());
        v[SpeedRow] = t.speedOverGround == 102.3 ? tr("N/A") : tr("%1").arg(t.speedOverGround, 0, 'f', 1);
        v[CourseRow] = t.courseOverGround == 360.0 ? tr("N/A") : tr("%1").arg(t.courseOverGround, 0, 'f', 1);
        v[HeadingRow] = t.trueHeading > 359 ? tr("N/A") : QString::number(t.trueHeading);
        if (t.rateOfTurn != -128) {
            const double root = t.rateOfTurn / 4.733;
            v[RateOfTurnRow] = QString::number(t.rateOfTurn < 0 ? -root * root : root * root, 'f', 2);
        }
        v[StatusRow] = navigationStatus(t.navigationStatus);
    }
    v[KindRow] = stationKind(t.kind);
    if (t.kind != AisStationKind::ClassA) {
        // Sent by class A vessels only.
        v[ImoRow].clear();
        v[DraughtRow].clear();
        v[DestinationRow].clear();
        v[EtaRow].clear();
        v[RateOfTurnRow].clear();
        v[StatusRow].clear();
    }
    switch (t.kind) {
    case AisStationKind::BaseStation: {
        const bool utcKnown = t.utcYear != 0 && t.utcMonth != 0 && t.utcDay != 0 && t.utcHour < 24
            && t.utcMinute < 60 && t.utcSecond < 60;
        v[UtcRow] = utcKnown ? tr("%1-%2-%3 %4:%5:%6 UTC")
                                   .arg(QString::number(t.utcYear), twoDigits(t.utcMonth), twoDigits(t.utcDay),
                                        twoDigits(t.utcHour), twoDigits(t.utcMinute), twoDigits(t.utcSecond))
                             : tr("N/A");
        v[ShipTypeRow].clear();
        break;
    }
    case AisStationKind::AidToNavigation: {
        QStringList notes;
        if (t.virtualAid)
            notes << tr("virtual");
        if (t.offPosition)
            notes << tr("off position");
        v[AidTypeRow] = aidType(t.aidType) + (notes.isEmpty() ? QString() : tr(" (%1)").arg(notes.join(tr(", "))));
        v[ShipTypeRow].clear();
        break;
    }
    case AisStationKind::SarAircraft:
        v[AltitudeRow] = t.altitude >= 4095 ? tr("N/A") : t.altitude == 4094 ? tr("4094 or more")
                                                                               : QString::number(t.altitude);
        break;
    default:
        break;
    }
    if (from.known) {
        const QString none = tr("N/A");
        v[RangeRow] = from.ranged ? QString::number(from.range, 'f', 2) : none;
        v[BearingRow] = from.ranged ? QString::number(from.bearing, 'f', 1) : none;
        v[CpaRow] = from.approach.valid ? QString::number(from.approach.cpa, 'f', 2) : none;
        v[TcpaRow] = from.approach.valid ? QString::number(from.approach.tcpa, 'f', 1) : none;
    }
    return v;
}

QString age(qint64 milliseconds)
{
    if (milliseconds < 0)
        milliseconds = 0;
    return QTime(0, 0).addMSecs(int(milliseconds % (24 * 3600 * 1000))).toString(QStringLiteral("mm:ss"));
}

} // namespace AisText
