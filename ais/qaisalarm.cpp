#include "qaisalarm.h"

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

QAisAlarm::QAisAlarm(QObject *parent)
    : QObject(parent)
{
}

bool QAisAlarm::applyReport(uchar id, uchar newHour, uchar newMinute, uchar newSecond, uchar newCondition,
                            uchar newAcknowledged, const QString &newDescription)
{
    // Bitwise or: every field is compared and overwritten, none skipped.
    return overwrite(alarmId, id) | overwrite(condition, newCondition)
        | overwrite(acknowledged, newAcknowledged) | overwrite(description, newDescription)
        | overwrite(hour, newHour) | overwrite(minute, newMinute) | overwrite(second, newSecond)
        | overwrite(reported, true);
}
