// The AIS store of one router input port: reassembles the port's forwarded
// fragments, decodes the messages into records of vessels (class A and B),
// base stations, aids to navigation and SAR aircraft, measures their
// ranges from an own position, keeps the alarms of the port's AIS device
// and ages out what falls silent. It tells its owner about every change
// through signals, which are delivered synchronously; receivers may call the
// accessors meanwhile.
//
//   processFragment -> decode -> recordFor -> store, count, calcRange -> signal
//
// The owner offers own positions from every port's own-vessel reports and
// from the router's position sentence (source 100) to every store through
// setOwnPosition. A store prefers its own port's reports, keeps any other
// source it has taken and changes to another one only after the current one
// has been silent for 10 seconds.
#pragma once

#include "ais/aisfragmentassembler.h"
#include "ais/aisalarm.h"
#include "ais/aisrecord.h"
#include "ais/aistarget.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTimer>

#include <array>
#include <deque>
#include <functional>
#include <list>
#include <set>

class AisStore : public QObject
{
    Q_OBJECT

public:
    // Milliseconds since any fixed start, never going back.
    using Clock = std::function<qint64()>;

    static constexpr int AgeTickMs = 1000;
    static constexpr qint64 MaxAgeMs = 300000;      // targets and the own position
    static constexpr qint64 SourceSwitchMs = 10000; // silence before another source is taken
    static constexpr uint RouterPositionSource = 100;
    // Vessels kept, far more than one receiver hears within MaxAgeMs; a flood
    // of made-up MMSIs cannot grow the store and its lists without bound.
    // When full, the least recently heard vessel leaves for a new one.
    static constexpr int MaxTargets = 10000;

    struct Record {
        AisTarget *target;
        bool created;
    };

    // Without a clock the store measures ages on a monotonic timer of its own.
    explicit AisStore(QObject *parent = nullptr, Clock clock = Clock());

    // 0 to 11; anything else is refused.
    void setPort(uint port);
    uint port() const { return m_portNumber; }

    // Kind 1 for "$KRAIM,", 2 for "$KRAIO,". True when the fragment completed
    // a message, which has been decoded.
    bool processFragment(int kind, uint count, uint number, uint id, uint fillBits, const QByteArray &payload);

    // Kind 2: the own-vessel record. Otherwise the target with the MMSI, or
    // a new one appended to the targets, after the least recently heard one
    // has left (signalDeleteTarget) when there are MaxTargets. Either way the
    // vessel counts as heard now.
    Record recordFor(int kind, uint mmsi);

    void setOwnPosition(uint source, const GeoPosition &position);
    void calcRange(AisTarget *record);
    void calcAllRanges();
    // The largest valid range, -1.0 when there is none or no own position.
    double maxRange() const;

    bool ownPositionValid() const { return m_ownValid; }
    uint ownPositionSource() const { return m_ownSource; }
    GeoPosition ownPosition() const { return m_ownFix; }

    int targetCount() const { return m_byMmsi.size(); }
    AisTarget *targetAt(int index) const;
    AisTarget *findTarget(uint mmsi) const;
    uint messageCount() const { return m_messages; }
    uint ownMessageCount() const { return m_ownMessages; }
    // Complete messages of that type, 1 to 27, the own vessel's and those
    // of types the store does not keep included; 0 for any other type.
    uint typeCount(uint type) const { return type < m_typeCounts.size() ? m_typeCounts[type] : 0; }
    AisTarget *ownTarget() { return &m_own; }

    void updateAlarm(uchar id, uchar hour, uchar minute, uchar second, uchar condition, uchar acknowledged,
                     const QString &description);
    int alarmCount() const { return m_alarms.size(); }
    AisAlarm *alarmAt(int index) const;
    AisAlarm *findAlarm(uchar id) const;

signals:
    void signalAddTarget(uint port, uint mmsi);
    // The target leaves, for age or for a new one when the store is full. It
    // is still counted while this is delivered; its record is released with
    // deferred deletion afterwards.
    void signalDeleteTarget(uint port, uint mmsi);
    void signalUpdateTarget(uint port, uint mmsi);
    void signalUpdateOwnTarget(uint port);
    // Pos points at the own-vessel record's position.
    void signalNewOwnPosition(uint port, GeoPosition *Pos);
    void signalLostPosition(uint port);
    void signalUpdateAlarm(uint port, uchar alarm_id);

public slots:
    // Once a second: drops the own position and the targets silent for
    // MaxAgeMs.
    void slotAgeTimer();

private:
    struct Known {
        AisTarget *target = nullptr;
        std::list<AisTarget *>::iterator heard; // its place in heardOrder
    };

    void decodeMessage(int kind);
    void decodeRecord(int kind);
    void storePositionReport(int kind, const AisPositionReport &report);
    void storeStaticReport(int kind, const AisStaticReport &report);
    // The other kinds of station, read through the message layouts.
    void storeRecord(int kind, const AisRecord &record);
    // Announces that the target leaves, then takes it out of the index and
    // the heard order; the caller takes it out of targets.
    void release(AisTarget *target);
    void forgetRange(double range);

    Clock m_clock;
    QElapsedTimer m_uptime;
    bool m_ownValid = false;
    uint m_ownSource = 0;
    qint64 m_ownTime = 0; // on the clock
    GeoPosition m_ownFix;
    AisTarget m_own;
    std::deque<AisTarget *> m_targets; // children of the store, in order of first appearance
    QList<AisAlarm *> m_alarms;        // likewise, never removed
    QHash<uint, Known> m_byMmsi;
    std::list<AisTarget *> m_heardOrder; // least recently heard first
    std::multiset<double> m_validRanges;  // of the targets whose range is valid
    // While the ageing pass closes up targets, the gap entries from gapAt on
    // hold ones that have left; targetAt steps over them.
    int m_gapAt = 0;
    int m_gap = 0;
    AisFragmentAssembler m_assembler;
    AisRecord m_record; // reused: its texts keep their buffers
    uint m_portNumber = 0;
    uint m_messages = 0;
    uint m_ownMessages = 0;
    std::array<uint, 28> m_typeCounts{}; // by type; 0 stays unused
    QTimer m_ageTimer;
};
