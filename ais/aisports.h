// The AIS stores of the router's input ports, fed with the AIS sentences the
// router forwards during its AIS test:
//
//   $KRAIM,... $KRAIO,...   a fragment, for the store of its port
//   $KRAIA,...              an alarm of the port's AIS device
//   $KRAIP,...              the router's own position, offered to every store
//
// An own-vessel position a store takes from its port is offered to every
// store as well, so that each measures its ranges from the best position
// there is (AisStore chooses among the sources).
#pragma once

#include "ais/aissentences.h"
#include "ais/aisstore.h"

#include <QObject>

#include <array>

class AisPorts : public QObject
{
    Q_OBJECT

public:
    static constexpr uint PortCount = KRAis::AisPortCount;

    // The stores measure ages on clock; without one, on their own timers.
    explicit AisPorts(QObject *parent = nullptr, const AisStore::Clock &clock = AisStore::Clock());

    // Null for no port.
    AisStore *store(uint port) const { return port < PortCount ? m_stores[port] : nullptr; }

    // False for a line that is none of the four, or that they refuse.
    bool feed(const QString &line);

    // source: a port, or AisStore::RouterPositionSource.
    void offerOwnPosition(uint source, const GeoPosition &position);

signals:
    // Every store has been offered the position: ranges may have changed.
    void ownPositionOffered(uint source);

private:
    std::array<AisStore *, PortCount> m_stores;
};
