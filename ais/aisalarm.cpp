#include "ais/aisalarm.h"

#include <algorithm>
#include <iterator>

namespace {

template<typename T>
bool overwrite(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

AisAlarm::AisAlarm(QObject *parent)
    : QObject(parent)
{
}

bool AisAlarm::applyReport(uchar id, uchar newHour, uchar newMinute, uchar newSecond, uchar newCondition,
                            uchar newAcknowledged, const QString &newDescription)
{
    // Every field is compared and overwritten, none skipped.
    const bool changed[] = {overwrite(alarmId, id),
                            overwrite(condition, newCondition),
                            overwrite(acknowledged, newAcknowledged),
                            overwrite(description, newDescription),
                            overwrite(hour, newHour),
                            overwrite(minute, newMinute),
                            overwrite(second, newSecond),
                            overwrite(reported, true)};
    return std::any_of(std::begin(changed), std::end(changed), [](bool c) { return c; });
}
