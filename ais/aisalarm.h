// One alarm of the AIS device on a port, as last reported in "$KRAIA,"
// (the ALR content of IEC 61162-1). The port's store keeps one record per
// alarm id for as long as it lives.
#pragma once

#include <QObject>
#include <QString>

class AisAlarm : public QObject
{
    Q_OBJECT

public:
    explicit AisAlarm(QObject *parent = nullptr);

    // Overwrites what differs; true when anything did, which the first
    // report always does, whatever its values.
    bool applyReport(uchar id, uchar hour, uchar minute, uchar second, uchar condition, uchar acknowledged,
                     const QString &description);

    uchar alarmId = 0;
    bool reported = false;
    uchar condition = 0;    // 1 = threshold exceeded
    uchar acknowledged = 0; // 1 = acknowledged
    uchar hour = 0;
    uchar minute = 0;
    uchar second = 0;
    QString description;
};
