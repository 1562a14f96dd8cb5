#include "ais/aistarget.h"

AisTarget::AisTarget(QObject *parent)
    : QObject(parent)
{
}

void AisTarget::storePositionReport(const AisPositionReport &report, const QTime &now)
{
    mmsi = report.mmsi;
    static_cast<AisPositionFields &>(*this) = report.fields;
    positionValid = true;
    lastUpdate = now;
}

void AisTarget::storeStaticReport(const AisStaticReport &report, const QTime &now)
{
    mmsi = report.mmsi;
    static_cast<AisStaticFields &>(*this) = report.fields;
    staticValid = true;
    lastUpdate = now;
}
