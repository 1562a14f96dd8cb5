/*
 * Turns a store's targets into marks in pixels and finds the mark under a point. The Geometry
 * passed to marks sets both which targets fit and where they land. Both overloads of marks run
 * through marksOf, which copies what a mark needs out of the store, so hit works on the marks
 * alone.
 */
#include "ais/aisplotgeometry.h"

#include "ais/aisstore.h"

#include <QLineF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace AisPlot {

namespace {

// Not available: heading 511, course 360.0 (ITU-R M.1371).
double directionOf(const AisTarget &target)
{
    // A heading of 360 or more, 511 included, gives way to the course; when that is out of range
    // too, -1 means no line.
    if (target.trueHeading < 360)
        return target.trueHeading;
    if (target.courseOverGround >= 0.0 && target.courseOverGround < 360.0)
        return target.courseOverGround;
    return -1.0;
}

} // namespace

double scaleFor(double farthest)
{
    // The first fit is the smallest only because Scales ascends: 5 gives 8, exactly 4 stays at 4,
    // 40 falls back to 32.
    const auto fits = std::find_if(Scales.begin(), Scales.end(), [farthest](double scale) { return farthest <= scale; });
    return fits == Scales.end() ? Scales.back() : *fits;
}

// The radius is held at one pixel or more, so a margin wider than half the area cannot turn the
// plot inside out. An area of 300 by 400 with margin 50 gives 300 / 2 - 50 = 100.
Geometry::Geometry(const QRectF &area, double scale, double margin)
    : m_miles(scale)
    , m_middle(area.center())
    , m_pixels(std::max(1.0, std::min(area.width(), area.height()) / 2 - margin))
{
}

QPointF Geometry::toPixel(double bearing, double range) const
{
    return towards(m_middle, bearing, range / m_miles * m_pixels);
}

QPointF Geometry::towards(const QPointF &at, double direction, double length)
{
    const double angle = qDegreesToRadians(direction);
    // Bearings run clockwise from north, so the sine moves x and the negated cosine moves y up the
    // screen: 090 adds length to x, 000 takes it from y.
    return at + QPointF(std::sin(angle) * length, -std::cos(angle) * length);
}

ClosestApproach::Vessel ownShip(AisStore &store)
{
    ClosestApproach::Vessel own;
    if (!store.ownPositionValid())
        return own;
    own.position = store.ownPosition();
    const AisTarget *reported = store.ownTarget();
    // Without a valid reported position the course and speed keep the defaults of Vessel, while
    // the store's own position still stands.
    if (reported->positionValid) {
        own.courseOverGround = reported->courseOverGround;
        own.speedOverGround = reported->speedOverGround;
    }
    return own;
}

namespace {

// A null ship leaves every mark's close false, and limits is then not read.
QVector<Mark> marksOf(const AisStore &store, const Geometry &geometry, const ClosestApproach::Vessel *ship,
                      const ClosestApproach::Limits &limits)
{
    QVector<Mark> plotted;
    if (!store.ownPositionValid())
        return plotted;
    const GeoPosition own = store.ownPosition();
    for (int index = 0; index < store.targetCount(); ++index) {
        const AisTarget *target = store.targetAt(index);
        // The store's range is from its present own position while it holds one.
        if (!target->rangeValid || target->range > geometry.scale())
            continue;
        bool close = false;
        if (ship && target->positionValid) {
            const ClosestApproach::Vessel other{target->position, target->courseOverGround, target->speedOverGround};
            close = ClosestApproach::isClose(ClosestApproach::between(*ship, other), limits);
        }
        // Fixed stations send no heading or course: no line.
        const bool fixed = target->kind == AisStationKind::BaseStation || target->kind == AisStationKind::AidToNavigation;
        plotted.append({target->mmsi, geometry.toPixel(own.bearingTo(target->position), target->range),
                        fixed ? -1.0 : directionOf(*target), close, target->kind});
    }
    return plotted;
}

} // namespace

QVector<Mark> marks(const AisStore &store, const Geometry &geometry)
{
    return marksOf(store, geometry, nullptr, {});
}

QVector<Mark> marks(const AisStore &store, const Geometry &geometry, const ClosestApproach::Vessel &own,
                    const ClosestApproach::Limits &limits)
{
    return marksOf(store, geometry, &own, limits);
}

// The tolerance is inclusive, and of two marks equally far from the point the later one in the
// list wins.
uint hit(const QVector<Mark> &marks, const QPointF &point, double tolerance)
{
    uint nearest = 0;
    double best = tolerance;
    for (const Mark &mark : marks) {
        const double distance = QLineF(mark.at, point).length();
        if (distance <= best) {
            best = distance;
            nearest = mark.mmsi;
        }
    }
    return nearest;
}

} // namespace AisPlot
