#include "ais/aisports.h"

AisPorts::AisPorts(QObject *parent, const AisStore::Clock &clock)
    : QObject(parent)
{
    for (uint p = 0; p < PortCount; ++p) {
        m_stores[p] = new AisStore(this, clock);
        m_stores[p]->setPort(p);
        connect(m_stores[p], &AisStore::signalNewOwnPosition, this, [this](uint port, GeoPosition *position) {
            if (position)
                offerOwnPosition(port, *position);
        });
    }
}

bool AisPorts::feed(const QString &line)
{
    if (const auto alarm = KRAis::parseAlarm(line)) {
        m_stores[alarm->port]->updateAlarm(alarm->id, alarm->hour, alarm->minute, alarm->second, alarm->condition,
                                         alarm->acknowledged, alarm->description);
        return true;
    }
    if (const auto fragment = KRAis::parseFragment(line)) {
        m_stores[fragment->port]->processFragment(fragment->kind, fragment->fragmentCount, fragment->fragmentNumber,
                                                fragment->sequenceId, fragment->fillBits, fragment->payload);
        return true;
    }
    if (const auto position = KRAis::parsePosition(line)) {
        offerOwnPosition(AisStore::RouterPositionSource, *position);
        return true;
    }
    return false;
}

void AisPorts::offerOwnPosition(uint source, const GeoPosition &position)
{
    for (AisStore *store : m_stores)
        store->setOwnPosition(source, position);
    emit ownPositionOffered(source);
}
