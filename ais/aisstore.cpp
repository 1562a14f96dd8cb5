#include "ais/aisstore.h"

#include "ais/aisdecoder.h"
#include "ais/aissentences.h"

#include <QTime>

#include <algorithm>
#include <utility>

namespace {

template<typename T>
T *entryAt(const QList<T *> &list, int index)
{
    return index >= 0 && index < list.size() ? list.at(index) : nullptr;
}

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
    , clock(std::move(clock))
{
    if (!this->clock) {
        uptime.start();
        this->clock = [this] { return uptime.elapsed(); };
    }
    connect(&ageTimer, &QTimer::timeout, this, &AisStore::slotAgeTimer);
    ageTimer.start(AgeTickMs);
}

void AisStore::setPort(uint port)
{
    if (port < KRAis::AisPortCount)
        portNumber = port;
}

bool AisStore::processFragment(int kind, uint count, uint number, uint id, uint fillBits, const QByteArray &payload)
{
    if (!assembler.addFragment(count, number, id, fillBits, payload))
        return false;
    decodeMessage(kind);
    return true;
}

void AisStore::decodeMessage(int kind)
{
    const AisDecoder::Message message = AisDecoder::decode(assembler.stream());
    if (const auto *report = std::get_if<AisPositionReport>(&message))
        storePositionReport(kind, *report);
    else if (const auto *data = std::get_if<AisStaticReport>(&message))
        storeStaticReport(kind, *data);
}

AisStore::Record AisStore::recordFor(int kind, uint mmsi)
{
    const qint64 now = clock();
    if (kind == KRAis::OwnVessel) {
        own.heardAt = now;
        return {&own, false};
    }
    auto known = byMmsi.find(mmsi);
    const bool created = known == byMmsi.end();
    if (created) {
        if (byMmsi.size() >= MaxTargets) {
            AisTarget *oldest = heardOrder.front();
            release(oldest);
            targets.erase(std::find(targets.begin(), targets.end(), oldest));
        }
        auto *target = new AisTarget(this);
        target->mmsi = mmsi;
        targets.push_back(target);
        known = byMmsi.insert(mmsi, {target, heardOrder.insert(heardOrder.end(), target)});
    } else {
        heardOrder.splice(heardOrder.end(), heardOrder, known->heard);
    }
    known->target->heardAt = now;
    return {known->target, created};
}

void AisStore::release(AisTarget *target)
{
    emit signalDeleteTarget(portNumber, target->mmsi);
    if (target->rangeValid)
        forgetRange(target->range);
    const auto known = byMmsi.find(target->mmsi);
    heardOrder.erase(known->heard);
    byMmsi.erase(known);
    // Deferred: whoever still holds the pointer from the signal may compare
    // it until control returns to the event loop.
    target->deleteLater();
}

void AisStore::storePositionReport(int kind, const AisPositionReport &report)
{
    const Record record = recordFor(kind, report.mmsi);
    record.target->storePositionReport(report, QTime::currentTime());
    if (kind == KRAis::OwnVessel) {
        emit signalUpdateOwnTarget(portNumber);
        const GeoPosition &position = own.position;
        if (qAbs(position.latitude) < 5400.0 && qAbs(position.longitude) < 10800.0)
            emit signalNewOwnPosition(portNumber, &own.position);
        ++ownMessages;
        return;
    }
    ++messages;
    calcRange(record.target);
    if (record.created)
        emit signalAddTarget(portNumber, report.mmsi);
    else
        emit signalUpdateTarget(portNumber, report.mmsi);
}

void AisStore::storeStaticReport(int kind, const AisStaticReport &report)
{
    const Record record = recordFor(kind, report.mmsi);
    record.target->storeStaticReport(report, QTime::currentTime());
    if (kind == KRAis::OwnVessel) {
        emit signalUpdateOwnTarget(portNumber);
        ++ownMessages;
        return;
    }
    ++messages;
    if (record.created)
        emit signalAddTarget(portNumber, report.mmsi);
    emit signalUpdateTarget(portNumber, report.mmsi);
}

void AisStore::setOwnPosition(uint source, const GeoPosition &position)
{
    const qint64 now = clock();
    if (source == portNumber || !ownValid || source == ownSource || now - ownTime >= SourceSwitchMs) {
        ownFix = position;
        ownValid = true;
        ownSource = source;
        ownTime = now;
    }
    calcAllRanges();
}

void AisStore::calcRange(AisTarget *record)
{
    if (!record)
        return;
    // Only the store's own targets count towards maxRange.
    const bool counted = byMmsi.value(record->mmsi).target == record;
    if (counted && record->rangeValid)
        forgetRange(record->range);
    record->rangeValid = ownValid && record->positionValid && record->position.isValid();
    if (record->rangeValid)
        record->range = ownFix.distanceTo(record->position);
    if (counted && record->rangeValid)
        validRanges.insert(record->range);
}

void AisStore::forgetRange(double range)
{
    // Fields written from outside the store may not be in the set.
    const auto entry = validRanges.find(range);
    if (entry != validRanges.end())
        validRanges.erase(entry);
}

void AisStore::calcAllRanges()
{
    for (const Known &known : qAsConst(byMmsi))
        calcRange(known.target);
}

double AisStore::maxRange() const
{
    if (!ownValid || validRanges.empty())
        return -1.0;
    return qMax(-1.0, *validRanges.rbegin());
}

AisTarget *AisStore::targetAt(int index) const
{
    if (index < 0 || index >= targetCount())
        return nullptr;
    return targets[size_t(index < gapAt ? index : index + gap)];
}

AisTarget *AisStore::findTarget(uint mmsi) const
{
    return byMmsi.value(mmsi).target;
}

void AisStore::updateAlarm(uchar id, uchar hour, uchar minute, uchar second, uchar condition, uchar acknowledged,
                       const QString &description)
{
    AisAlarm *alarm = findAlarm(id);
    if (!alarm) {
        alarm = new AisAlarm(this);
        alarms.append(alarm);
    }
    if (alarm->applyReport(id, hour, minute, second, condition, acknowledged, description))
        emit signalUpdateAlarm(portNumber, id);
}

AisAlarm *AisStore::alarmAt(int index) const
{
    return entryAt(alarms, index);
}

AisAlarm *AisStore::findAlarm(uchar id) const
{
    return firstWith(alarms, &AisAlarm::alarmId, id);
}

void AisStore::slotAgeTimer()
{
    const qint64 now = clock();
    if (ownValid && now - ownTime >= MaxAgeMs) {
        ownValid = false;
        emit signalLostPosition(portNumber);
    }
    const auto silent = [now](const AisTarget *target) { return now - target->heardAt >= MaxAgeMs; };
    // The least recently heard falls silent first.
    if (heardOrder.empty() || !silent(heardOrder.front()))
        return;
    // One pass from the last target to the first; those that stay move up
    // behind the gap the leaving ones open.
    const int size = int(targets.size());
    int kept = size; // those staying fill [kept, size)
    for (int i = size - 1; i >= 0; --i) {
        AisTarget *target = targets[size_t(i)];
        if (!silent(target)) {
            targets[size_t(--kept)] = target;
            continue;
        }
        gapAt = i + 1;
        gap = kept - gapAt;
        release(target);
    }
    targets.erase(targets.begin(), targets.begin() + kept);
    gapAt = 0;
    gap = 0;
}
