#include "sim/aisreports.h"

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
