// The plan view of one port's targets around the own position, north up,
// without a window: which scale fits, where a target lands, which target a
// click hits. Pixels have y pointing down.
//
//   scale 4 NM, outer ring radius 100 px around (150, 150):
//   a target 2 NM away bearing 090 lands at (200, 150)
#pragma once

#include "ais/aistarget.h"
#include "ais/closestapproach.h"

#include <QPointF>
#include <QRectF>
#include <QVector>

#include <array>

class AisStore;

namespace AisPlot {

// Nautical miles of the outer ring the plot offers.
inline constexpr std::array<double, 7> Scales{0.5, 1, 2, 4, 8, 16, 32};
// Rings at equal steps out to the scale.
inline constexpr int RingCount = 4;

// The smallest scale that holds a target farthest nautical miles away; the
// largest when none does, the smallest without targets (negative).
double scaleFor(double farthest);

class Geometry
{
public:
    // The outer ring touches the shorter side of area, less margin pixels.
    Geometry(const QRectF &area, double scale, double margin);

    double scale() const { return m_miles; }
    QPointF centre() const { return m_middle; }
    double radius() const { return m_pixels; }
    double ringRadius(int ring) const { return m_pixels * ring / RingCount; }
    // The point range nautical miles away from the centre towards bearing
    // (degrees true).
    QPointF toPixel(double bearing, double range) const;
    // The end of a line length pixels long from at towards direction.
    static QPointF towards(const QPointF &at, double direction, double length);

private:
    double m_miles;
    QPointF m_middle;
    double m_pixels;
};

// A target as plotted: its MMSI, where it lands, and the direction of its
// line, the heading when it has one, else the course over ground, else
// negative (none, and always for a base station or an aid to navigation);
// close when it passes within the limits; its kind chooses its mark.
struct Mark {
    uint mmsi = 0;
    QPointF at;
    double direction = -1.0;
    bool close = false;
    AisStationKind kind = AisStationKind::ClassA;
};

// The own ship as the store has it: its own position, with the course and
// speed of the port's own-vessel reports (not available without them).
ClosestApproach::Vessel ownShip(AisStore &store);

// The store's targets with a range from its own position, within the scale;
// none while the store has no own position. With limits, a target passing
// within them from own is close.
QVector<Mark> marks(const AisStore &store, const Geometry &geometry);
QVector<Mark> marks(const AisStore &store, const Geometry &geometry, const ClosestApproach::Vessel &own,
                    const ClosestApproach::Limits &limits);

// The MMSI of the mark nearest to point, within tolerance pixels; 0 for none.
uint hit(const QVector<Mark> &marks, const QPointF &point, double tolerance);

} // namespace AisPlot
