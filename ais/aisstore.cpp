/*
 * Turns one port's message fragments into vessel records and announces changes through signals. A
 * completed message is decoded from the assembler's shared stream, recordFor finds or creates its
 * target, and the content is stored there before ranges are measured and signals sent. Three
 * containers hold the same targets, by first appearance, by MMSI and by last hearing, and a
 * multiset holds their valid ranges, so adding, evicting and ageing must keep all four in step.
 * Ages are differences of m_clock readings in milliseconds.
 */
#include "ais/aisstore.h"

#include "ais/aisdecoder.h"
#include "ais/aissentences.h"
#include "ais/sixbitstream.h"

#include <QTime>

#include <algorithm>
#include <utility>

namespace {

template<typename T>
T *entryAt(const QList<T *> &list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

// Linear search on the member that field points to; among duplicates the earliest entry wins.
template<typename T, typename Key>
T *firstWith(const QList<T *> &list, Key T::*field, Key key)
{
    for (T *entry : list) {
        if (entry->*field == key)
            return entry;
    }
    return nullptr;
}

} // namespace

AisStore::AisStore(QObject *parent, Clock clock)
    : QObject(parent)
    , m_clock(std::move(clock))
{
    // The fallback clock reads m_uptime, which has to be started first because elapsed() is
    // meaningless on an unstarted timer.
    if (!this->m_clock) {
        m_uptime.start();
        this->m_clock = [this] { return m_uptime.elapsed(); };
    }
    connect(&m_ageTimer, &QTimer::timeout, this, &AisStore::slotAgeTimer);
    m_ageTimer.start(AgeTickMs);
}

void AisStore::setPort(uint port)
{
    if (port < KRAis::AisPortCount)
        m_portNumber = port;
}

bool AisStore::processFragment(int kind, uint count, uint number, uint id, uint fillBits, const QByteArray &payload)
{
    if (!m_assembler.addFragment(count, number, id, fillBits, payload))
        return false;
    decodeMessage(kind);
    return true;
}

void AisStore::decodeMessage(int kind)
{
    SixBitStream &stream = m_assembler.stream();
    stream.seek(0);
    const uint type = stream.readBits(6);
    // Six bits give 0 to 63 but the counters cover 1 to 27, so a type such as 40 goes on to the
    // decoder uncounted.
    if (type >= 1 && type < m_typeCounts.size())
        ++m_typeCounts[type];
    const AisDecoder::Message message = AisDecoder::decode(m_assembler.stream());
    if (const auto *report = std::get_if<AisPositionReport>(&message))
        storePositionReport(kind, *report);
    else if (const auto *data = std::get_if<AisStaticReport>(&message))
        storeStaticReport(kind, *data);
    else
        decodeRecord(kind);
}

void AisStore::decodeRecord(int kind)
{
    SixBitStream &stream = m_assembler.stream();
    // Earlier reads have moved the shared stream, so it is rewound before the type is read again.
    stream.seek(0);
    if (!AisTarget::recordKind(stream.readBits(6)))
        return;
    if (m_record.decode(stream) == AisRecord::Status::Decoded)
        storeRecord(kind, m_record);
}

AisStore::Record AisStore::recordFor(int kind, uint mmsi)
{
    const qint64 now = m_clock();
    if (kind == KRAis::OwnVessel) {
        m_own.heardAt = now;
        return {&m_own, false};
    }
    auto known = m_byMmsi.find(mmsi);
    const bool created = known == m_byMmsi.end();
    if (created) {
        // Room is made before the insert: a full store drops from 10000 to 9999 and then returns
        // to 10000. release leaves m_targets alone, hence the separate erase.
        if (m_byMmsi.size() >= MaxTargets) {
            AisTarget *oldest = m_heardOrder.front();
            release(oldest);
            m_targets.erase(std::find(m_targets.begin(), m_targets.end(), oldest));
        }
        auto *target = new AisTarget(this);
        target->mmsi = mmsi;
        m_targets.push_back(target);
        known = m_byMmsi.insert(mmsi, {target, m_heardOrder.insert(m_heardOrder.end(), target)});
    } else {
        // splice relinks the node at the end without invalidating the iterator kept in the hash,
        // so known->heard stays usable.
        m_heardOrder.splice(m_heardOrder.end(), m_heardOrder, known->heard);
    }
    known->target->heardAt = now;
    return {known->target, created};
}

void AisStore::release(AisTarget *target)
{
    // Sent first, while findTarget still returns the target. Afterwards known->heard must be used
    // before the hash entry holding it is erased.
    emit signalDeleteTarget(m_portNumber, target->mmsi);
    if (target->rangeValid)
        forgetRange(target->range);
    const auto known = m_byMmsi.find(target->mmsi);
    m_heardOrder.erase(known->heard);
    m_byMmsi.erase(known);
    // Deferred: whoever still holds the pointer from the signal may compare
    // it until control returns to the event loop.
    target->deleteLater();
}

void AisStore::storePositionReport(int kind, const AisPositionReport &report)
{
    const Record record = recordFor(kind, report.mmsi);
    record.target->storePositionReport(report, QTime::currentTime());
    if (kind == KRAis::OwnVessel) {
        emit signalUpdateOwnTarget(m_portNumber);
        const GeoPosition &position = m_own.position;
        // Positions are in minutes, so the limits are 90 * 60 and 180 * 60. The AIS "not
        // available" values of 91 and 181 degrees become 5460 and 10860 and are held back, as are
        // exactly 90 and 180 degrees.
        if (qAbs(position.latitude) < 5400.0 && qAbs(position.longitude) < 10800.0)
            emit signalNewOwnPosition(m_portNumber, &m_own.position);
        ++m_ownMessages;
        return;
    }
    ++m_messages;
    calcRange(record.target);
    if (record.created)
        emit signalAddTarget(m_portNumber, report.mmsi);
    else
        emit signalUpdateTarget(m_portNumber, report.mmsi);
}

void AisStore::storeStaticReport(int kind, const AisStaticReport &report)
{
    const Record record = recordFor(kind, report.mmsi);
    record.target->storeStaticReport(report, QTime::currentTime());
    if (kind == KRAis::OwnVessel) {
        emit signalUpdateOwnTarget(m_portNumber);
        ++m_ownMessages;
        return;
    }
    ++m_messages;
    if (record.created)
        emit signalAddTarget(m_portNumber, report.mmsi);
    // A new vessel gets the add signal and then this update as well, unlike a position report,
    // which sends one or the other.
    emit signalUpdateTarget(m_portNumber, report.mmsi);
}

void AisStore::storeRecord(int kind, const AisRecord &record)
{
    const Record entry = recordFor(kind, record.mmsi);
    const bool positioned = entry.target->storeRecord(record, QTime::currentTime());
    if (kind == KRAis::OwnVessel) {
        emit signalUpdateOwnTarget(m_portNumber);
        const GeoPosition &position = m_own.position;
        // Without the positioned test, a message lacking coordinates would announce the position
        // left by an earlier one.
        if (positioned && qAbs(position.latitude) < 5400.0 && qAbs(position.longitude) < 10800.0)
            emit signalNewOwnPosition(m_portNumber, &m_own.position);
        ++m_ownMessages;
        return;
    }
    ++m_messages;
    if (positioned)
        calcRange(entry.target);
    if (entry.created)
        emit signalAddTarget(m_portNumber, record.mmsi);
    // A new target with a position gets the add signal alone; a new one without gets add and
    // update; a known one gets the update.
    if (!entry.created || !positioned)
        emit signalUpdateTarget(m_portNumber, record.mmsi);
}

void AisStore::setOwnPosition(uint source, const GeoPosition &position)
{
    const qint64 now = m_clock();
    // With port 3 current and heard 4000 ms ago, an offer from source 5 is refused; at 10000 ms it
    // is taken. Port 3's own report takes over at once from any source, and after the position is
    // lost the first offer wins.
    if (source == m_portNumber || !m_ownValid || source == m_ownSource || now - m_ownTime >= SourceSwitchMs) {
        m_ownFix = position;
        m_ownValid = true;
        m_ownSource = source;
        m_ownTime = now;
    }
    calcAllRanges();
}

void AisStore::calcRange(AisTarget *record)
{
    if (!record)
        return;
    // Only the store's own targets count towards maxRange.
    const bool counted = m_byMmsi.value(record->mmsi).target == record;
    // The old range leaves the set before it is overwritten, since the set can find it only by its
    // value. An own-vessel or foreign record still gets its range, but it stays out of the set.
    if (counted && record->rangeValid)
        forgetRange(record->range);
    record->rangeValid = m_ownValid && record->positionValid && record->position.isValid();
    if (record->rangeValid)
        record->range = m_ownFix.distanceTo(record->position);
    if (counted && record->rangeValid)
        m_validRanges.insert(record->range);
}

void AisStore::forgetRange(double range)
{
    // Fields written from outside the store may not be in the set.
    const auto entry = m_validRanges.find(range);
    // Erasing by iterator removes one entry; erasing by value would also drop equal ranges
    // belonging to other targets.
    if (entry != m_validRanges.end())
        m_validRanges.erase(entry);
}

void AisStore::calcAllRanges()
{
    for (const Known &known : qAsConst(m_byMmsi))
        calcRange(known.target);
}

double AisStore::maxRange() const
{
    if (!m_ownValid || m_validRanges.empty())
        return -1.0;
    return qMax(-1.0, *m_validRanges.rbegin());
}

AisTarget *AisStore::targetAt(int index) const
{
    if (index < 0 || index >= targetCount())
        return nullptr;
    // During ageing, with m_gapAt 2 and m_gap 1, indexes 0 and 1 map to themselves and index 2
    // reads slot 3. Outside the pass the gap is 0.
    return m_targets[size_t(index < m_gapAt ? index : index + m_gap)];
}

AisTarget *AisStore::findTarget(uint mmsi) const
{
    return m_byMmsi.value(mmsi).target;
}

void AisStore::updateAlarm(uchar id, uchar hour, uchar minute, uchar second, uchar condition, uchar acknowledged,
                       const QString &description)
{
    AisAlarm *alarm = findAlarm(id);
    if (!alarm) {
        alarm = new AisAlarm(this);
        m_alarms.append(alarm);
    }
    // A new alarm is already in the list here, so a receiver of the signal can find it by id.
    if (alarm->applyReport(id, hour, minute, second, condition, acknowledged, description))
        emit signalUpdateAlarm(m_portNumber, id);
}

AisAlarm *AisStore::alarmAt(int index) const
{
    return entryAt(m_alarms, index);
}

AisAlarm *AisStore::findAlarm(uchar id) const
{
    return firstWith(m_alarms, &AisAlarm::alarmId, id);
}

void AisStore::slotAgeTimer()
{
    const qint64 now = m_clock();
    if (m_ownValid && now - m_ownTime >= MaxAgeMs) {
        m_ownValid = false;
        emit signalLostPosition(m_portNumber);
    }
    const auto silent = [now](const AisTarget *target) { return now - target->heardAt >= MaxAgeMs; };
    // The least recently heard falls silent first.
    if (m_heardOrder.empty() || !silent(m_heardOrder.front()))
        return;
    // One pass from the last target to the first; those that stay move up
    // behind the gap the leaving ones open.
    const int size = int(m_targets.size());
    int kept = size; // those staying fill [kept, size)
    for (int i = size - 1; i >= 0; --i) {
        AisTarget *target = m_targets[size_t(i)];
        if (!silent(target)) {
            m_targets[size_t(--kept)] = target;
            continue;
        }
        // Set before release so that receivers of its signal can use targetAt. With five targets,
        // 1 and 3 silent: at i = 3 the gap is 0; target 2 then moves to slot 3, and at i = 1 the
        // gap is 3 - 2 = 1. The final erase of two slots leaves 0, 2 and 4 in order.
        m_gapAt = i + 1;
        m_gap = kept - m_gapAt;
        release(target);
    }
    m_targets.erase(m_targets.begin(), m_targets.begin() + kept);
    m_gapAt = 0;
    m_gap = 0;
}
