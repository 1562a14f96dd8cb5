#include "ais/qaistarget.h"

QAisTarget::QAisTarget(QObject *parent)
    : QObject(parent)
{
}

void QAisTarget::storePositionReport(const AisPositionReport &report, const QTime &now)
{
    mmsi = report.mmsi;
    static_cast<AisPositionFields &>(*this) = report.fields;
    positionValid = true;
    lastUpdate = now;
}

void QAisTarget::storeStaticReport(const AisStaticReport &report, const QTime &now)
{
    mmsi = report.mmsi;
    static_cast<AisStaticFields &>(*this) = report.fields;
    staticValid = true;
    lastUpdate = now;
}
