#include "sim/aisreports.h"

#include "ais/aismessagelayouts.h"
#include "ais/aisrecord.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>

namespace Sim {

namespace {

// ROT_AIS: 4.733 times the root of the degrees per minute, signed, at most 126.
qint32 aisRateOfTurn(double degreesPerMinute)
{
    const double value = std::round(4.733 * std::sqrt(std::abs(degreesPerMinute)));
    return qint32(std::min(value, 126.0)) * (degreesPerMinute < 0 ? -1 : 1);
}

AisRecord blankOf(int type, const char *form = "")
{
    return AisRecordCoding::blank(*AisMessageLayouts::find(type, form));
}

// A position in the layouts' 1/10000 minute.
void setPosition(AisRecord &record, const Position &position)
{
    record.set("longitude", std::lround(position.longitude * 600000))
        .set("latitude", std::lround(position.latitude * 600000))
        .set("positionAccuracy", 1);
}

void setSize(AisRecord &record, const Vessel &v)
{
    record.set("toBow", v.toBow).set("toStern", v.toStern).set("toPort", v.toPort).set("toStarboard", v.toStarboard);
}

} // namespace

// Message 1, 2 or 3: one sentence, which needs no sequential id. Not
// repeated, no special manoeuvre, RAIM not in use: those fields stay zero.
AisEncoder positionReport(const AisReport &r)
{
    using namespace AisLayouts::PositionReport;
    AisEncoder message(Bits);
    message.set(messageType, r.type)
        .set(mmsi, r.mmsi)
        .set(navigationStatus, r.navStatus)
        .set(rateOfTurn, aisRateOfTurn(r.rateOfTurn))
        .set(speedOverGround, std::min(std::lround(r.speed * 10), 1022L))
        .set(positionAccuracy, 1) // DGNSS fix, better than 10 m
        .set(longitude, std::lround(r.position.longitude * 600000))
        .set(latitude, std::lround(r.position.latitude * 600000))
        .set(courseOverGround, std::lround(wrap360(r.course) * 10) % 3600)
        .set(trueHeading, std::lround(wrap360(r.heading)) % 360)
        .set(timeStamp, r.second)
        .set(radioStatus, r.communicationState);
    return message;
}

// Message 5: two sentences, tied by a sequential id. The data terminal is
// ready: DTE stays zero.
AisEncoder staticData(const Vessel &v)
{
    using namespace AisLayouts::StaticData;
    AisEncoder message(Bits);
    message.set(messageType, 5)
        .set(mmsi, v.mmsi)
        .set(aisVersion, 2) // M.1371-5 or later
        .set(imoNumber, v.imo)
        .set(callSign, v.callSign)
        .set(shipName, v.name)
        .set(shipType, v.shipType)
        .set(toBow, v.toBow)
        .set(toStern, v.toStern)
        .set(toPort, v.toPort)
        .set(toStarboard, v.toStarboard)
        .set(positionFixType, 1) // GPS
        .set(etaMonth, v.eta.date().month())
        .set(etaDay, v.eta.date().day())
        .set(etaHour, v.eta.time().hour())
        .set(etaMinute, v.eta.time().minute())
        .set(draught, std::min(std::lround(v.draught * 10), 255L))
        .set(destination, v.destination);
    return message;
}

// Message 18 from a class B "CS" unit with a display, DSC and the whole
// marine band, in the unit's own slots (not assigned), RAIM not in use.
AisEncoder classBPosition(const AisReport &r)
{
    AisRecord record = blankOf(18);
    record.set("mmsi", r.mmsi)
        .set("speedOverGround", std::min(std::lround(r.speed * 10), 1022L))
        .set("courseOverGround", std::lround(wrap360(r.course) * 10) % 3600)
        .set("trueHeading", std::lround(wrap360(r.heading)) % 360)
        .set("second", r.second)
        .set("csUnit", 1)
        .set("display", 1)
        .set("dsc", 1)
        .set("band", 1)
        .set("radioStatus", r.communicationState);
    setPosition(record, r.position);
    return AisEncoder::record(record);
}

AisEncoder classBStaticData(const Vessel &v, bool partB)
{
    AisRecord record = blankOf(24, partB ? "B" : "A");
    record.set("mmsi", v.mmsi).set("partNumber", partB ? 1 : 0);
    if (!partB) {
        record.setText("shipName", v.name);
        return AisEncoder::record(record);
    }
    record.set("shipType", v.shipType).setText("vendorId", QStringLiteral("KL9")).setText("callSign", v.callSign);
    setSize(record, v);
    record.set("positionFixType", 1);
    return AisEncoder::record(record);
}

AisEncoder baseStationReport(quint32 mmsi, const Position &position, const QDateTime &utc)
{
    AisRecord record = blankOf(4);
    record.set("mmsi", mmsi)
        .set("year", utc.date().year())
        .set("month", utc.date().month())
        .set("day", utc.date().day())
        .set("hour", utc.time().hour())
        .set("minute", utc.time().minute())
        .set("second", utc.time().second())
        .set("positionFixType", 7); // surveyed
    setPosition(record, position);
    return AisEncoder::record(record);
}

AisEncoder aidToNavigationReport(const Vessel &aid, uint aidType, int second)
{
    AisRecord record = blankOf(21);
    record.bits = 272; // a name of 20 characters needs no extension
    record.set("mmsi", aid.mmsi).set("aidType", aidType).setText("name", aid.name).set("positionFixType", 7).set("second", second);
    setSize(record, aid);
    setPosition(record, aid.position);
    return AisEncoder::record(record);
}

AisEncoder sarAircraftReport(const AisReport &r, uint altitude)
{
    AisRecord record = blankOf(9);
    record.set("mmsi", r.mmsi)
        .set("altitude", std::min(altitude, 4094u))
        .set("speedOverGround", std::min(std::lround(r.speed), 1022L))
        .set("courseOverGround", std::lround(wrap360(r.course) * 10) % 3600)
        .set("second", r.second)
        .set("radioStatus", r.communicationState);
    setPosition(record, r.position);
    return AisEncoder::record(record);
}

QStringList AisRadio::send(const AisEncoder &message, const char *address)
{
    m_channelB = !m_channelB;
    QString id;
    if (message.sentenceCount() > 1) {
        m_sequence = (m_sequence + 1) % 10;
        id = QString::number(m_sequence);
    }
    return message.sentences(address, id, m_channelB ? QStringLiteral("B") : QStringLiteral("A"));
}

} // namespace Sim
