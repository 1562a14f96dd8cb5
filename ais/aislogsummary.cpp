/*
 * Gathers decoded messages, alarms and own positions in one store per port and writes them out as
 * text at the end. The stores hold the vessels, while a hash keyed by vessel pointer holds how
 * many reports each sent. The two must stay in step, so a store's delete signal drops the vessel's
 * count before the object itself is freed.
 */
#include "ais/aislogsummary.h"

#include "ais/aisjson.h"

#include <QCoreApplication>
#include <QTime>

AisLogSummary::AisLogSummary()
    : m_ports(nullptr, [] { return qint64(0); })
{
    for (uint port = 0; port < AisPorts::PortCount; ++port) {
        AisStore *store = m_ports.store(port);
        // The signal has to come while the store can still find the vessel; a count left behind
        // would keep a dangling key.
        QObject::connect(store, &AisStore::signalDeleteTarget, store, [this, store](uint, uint mmsi) {
            m_messageCounts.remove(store->findTarget(mmsi));
            m_released = true;
        });
    }
}

void AisLogSummary::addMessage(const AisLogMessage &message)
{
    AisStore *store = m_ports.store(message.port);
    // Needs the decoder's store records switched on. A message holding neither report changes no
    // store and no count.
    if (const auto *report = std::get_if<AisPositionReport>(&message.message)) {
        AisTarget *vessel = store->recordFor(message.kind, report->mmsi).target;
        vessel->storePositionReport(*report, QTime());
        ++m_messageCounts[vessel];
    } else if (const auto *data = std::get_if<AisStaticReport>(&message.message)) {
        AisTarget *vessel = store->recordFor(message.kind, data->mmsi).target;
        vessel->storeStaticReport(*data, QTime());
        ++m_messageCounts[vessel];
    }
    // A store releases the vessel that leaves for a new one with deferred
    // deletion; there is no event loop to do it.
    if (m_released) {
        // Runs only after the new report is stored and counted, when no vessel pointer is in use
        // here any more.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_released = false;
    }
}

void AisLogSummary::addAlarm(const KRAis::AisAlarmReport &alarm)
{
    m_ports.store(alarm.port)
        ->updateAlarm(alarm.id, alarm.hour, alarm.minute, alarm.second, alarm.condition, alarm.acknowledged,
                      alarm.description);
}

void AisLogSummary::addOwnPosition(const GeoPosition &position)
{
    m_ports.offerOwnPosition(AisStore::RouterPositionSource, position);
    m_ownPosition = position;
    ++m_ownPositions;
}

QByteArray AisLogSummary::text() const
{
    QByteArray out;
    if (m_ownPositions)
        AisJson::appendOwnPosition(out, m_ownPosition, m_ownPositions);
    for (uint port = 0; port < AisPorts::PortCount; ++port) {
        AisStore *store = m_ports.store(port);
        // An absent key gives 0, so a port's own vessel is written only once it has been heard.
        if (const quint64 own = m_messageCounts.value(store->ownTarget()))
            AisJson::appendVessel(out, port, KRAis::OwnVessel, *store->ownTarget(), own);
        for (int i = 0; i < store->targetCount(); ++i) {
            const AisTarget *vessel = store->targetAt(i);
            AisJson::appendVessel(out, port, KRAis::OtherVessel, *vessel, m_messageCounts.value(vessel));
        }
    }
    for (uint port = 0; port < AisPorts::PortCount; ++port) {
        AisStore *store = m_ports.store(port);
        for (int i = 0; i < store->alarmCount(); ++i)
            AisJson::appendAlarm(out, port, *store->alarmAt(i));
    }
    return out;
}
