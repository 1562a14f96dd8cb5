// What a log told about each vessel and alarm, kept in the AIS test's own
// port stores: the last fields of each kind of message a vessel sent and
// how many messages it sent; the last report of each alarm. A store keeps
// at most AisStore::MaxTargets vessels, so a log of endless made-up MMSIs keeps
// as many records and no more. Nothing ages out: a log has no now.
//
//   the router's own position, as last reported, when there was one;
//   the vessels, port by port, each port's own vessel first, then the
//   others in order of first appearance; then the alarms, port by port
#pragma once

#include "ais/aislogdecoder.h"
#include "ais/aisports.h"

#include <QByteArray>
#include <QHash>

class AisLogSummary
{
public:
    AisLogSummary();

    void addMessage(const AisLogMessage &message);
    void addAlarm(const KRAis::AisAlarmReport &alarm);
    // A "$KRAIP," position: the own vessel's, as the router knows it. Every
    // port's store measures from it, as in the AIS test.
    void addOwnPosition(const GeoPosition &position);

    // One line per vessel and per alarm (aisjson.h).
    QByteArray text() const;

    // The vessel records held, own vessels heard included.
    int vesselCount() const { return int(m_messageCounts.size()); }

private:
    AisPorts m_ports;
    QHash<const AisTarget *, quint64> m_messageCounts; // of the vessels heard
    bool m_released = false;
    GeoPosition m_ownPosition; // the last of m_ownPositions
    quint64 m_ownPositions = 0;
};
