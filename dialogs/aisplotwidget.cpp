/*
 * Paints a store's targets into an image kept between repaints, then draws that image on the
 * widget. Rings, labels, warnings, the selected target and the own ship go through QPainter in
 * logical pixels, while the many plain marks are written straight into the image in device pixels.
 * Setters keep their value and ask for a repaint; store changes go through a timer that gathers
 * them. Painting and hit testing share plotGeometry, so a click is judged by the same size and
 * scale. A click only emits a signal: the selection changes when setSelected is called.
 */
#include "dialogs/aisplotwidget.h"

#include "widgets/palette.h"
#include "ais/aisstore.h"

#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include <cstdlib>

namespace {

// Repaints wait this long for more changes to come.
const int repaintMs = 250;
const double margin = 16;
const double markRadius = 3;
const double directionLength = 12;
const double hitTolerance = 6;
const double closeRadius = 7;
const double ownLength = 9;

// Writes the plain marks' pixels straight into the frame: through QPainter a
// thousand small squares and lines cost several times all the rest.
class MarkPixels
{
public:
    // Only the raw pointer is kept, so the frame must have 32 bits a pixel and keep its buffer
    // while this object is in use.
    MarkPixels(QImage &frame, const QColor &colour)
        : m_bits(reinterpret_cast<QRgb *>(frame.bits()))
        , m_stride(frame.bytesPerLine() / int(sizeof(QRgb)))
        , m_width(frame.width())
        , m_height(frame.height())
        , m_colour(colour.rgb())
    {
    }

    // The square 2 half pixels wide around centre.
    void square(QPoint centre, int half)
    {
        // Clipped here once, so the loops need no check for each pixel; a square wholly outside
        // gives empty ranges. Centre 10 and half 3 cover pixels 7 to 12.
        const int left = qMax(0, centre.x() - half);
        const int right = qMin(m_width, centre.x() + half);
        for (int y = qMax(0, centre.y() - half); y < qMin(m_height, centre.y() + half); ++y) {
            for (int x = left; x < right; ++x)
                m_bits[y * m_stride + x] = m_colour;
        }
    }

    // The same square's edge only.
    void outline(QPoint centre, int half)
    {
        const QPoint topLeft = centre - QPoint(half, half);
        // One less on this side, because line() draws both its ends: centre 10 and half 3 run from
        // 7 to 12, as in square().
        const QPoint bottomRight = centre + QPoint(half - 1, half - 1);
        line(topLeft, QPoint(bottomRight.x(), topLeft.y()));
        line(QPoint(bottomRight.x(), topLeft.y()), bottomRight);
        line(bottomRight, QPoint(topLeft.x(), bottomRight.y()));
        line(QPoint(topLeft.x(), bottomRight.y()), topLeft);
    }

    // A diamond's edge, its corners reach pixels from centre.
    void diamond(QPoint centre, int reach)
    {
        const QPoint top = centre - QPoint(0, reach);
        const QPoint right = centre + QPoint(reach, 0);
        const QPoint bottom = centre + QPoint(0, reach);
        const QPoint left = centre - QPoint(reach, 0);
        line(top, right);
        line(right, bottom);
        line(bottom, left);
        line(left, top);
    }

    // An upright cross, arms reach pixels long.
    void plus(QPoint centre, int reach)
    {
        line(centre - QPoint(reach, 0), centre + QPoint(reach, 0));
        line(centre - QPoint(0, reach), centre + QPoint(0, reach));
    }

    // A diagonal cross.
    void cross(QPoint centre, int reach)
    {
        line(centre - QPoint(reach, reach), centre + QPoint(reach, reach));
        line(centre + QPoint(reach, -reach), centre + QPoint(-reach, reach));
    }

    // Bresenham's line, both ends drawn.
    void line(QPoint from, QPoint to)
    {
        const int dx = std::abs(to.x() - from.x());
        // Kept negative, so that one error value serves both axes and all slopes. From 0,0 to 3,1
        // the error starts at 2 and the pixels are 0,0, then 1,0, then 2,1, then 3,1.
        const int dy = -std::abs(to.y() - from.y());
        const int stepX = from.x() < to.x() ? 1 : -1;
        const int stepY = from.y() < to.y() ? 1 : -1;
        int error = dx + dy;
        // The point is drawn before the end is tested, so a line of no length still gives one
        // pixel.
        for (QPoint at = from;;) {
            put(at);
            if (at == to)
                return;
            // Taken once for both tests: the first may change error, and the second must still
            // judge the old value. When both hold, the step is diagonal.
            const int twice = 2 * error;
            if (twice >= dy) {
                error += dy;
                at.rx() += stepX;
            }
            if (twice <= dx) {
                error += dx;
                at.ry() += stepY;
            }
        }
    }

private:
    void put(QPoint at)
    {
        // Lines may start, end or run outside the frame; those points are stepped through but not
        // written.
        if (at.x() >= 0 && at.x() < m_width && at.y() >= 0 && at.y() < m_height)
            m_bits[at.y() * m_stride + at.x()] = m_colour;
    }

    QRgb *m_bits;
    // In pixels, not bytes, and taken from bytesPerLine because a row may be longer than the
    // width.
    int m_stride;
    int m_width;
    int m_height;
    QRgb m_colour;
};

} // namespace

AisPlotWidget::AisPlotWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ais_plot"));
    m_repaintTimer.setSingleShot(true);
    m_repaintTimer.setInterval(repaintMs);
    connect(&m_repaintTimer, &QTimer::timeout, this, [this] { update(); });
}

QString AisPlotWidget::scaleText(double miles)
{
    return tr("%1 NM").arg(miles);
}

void AisPlotWidget::setStore(AisStore *newStore)
{
    // No timer here: a new store shows at the next repaint, not after the delay.
    m_store = newStore;
    update();
}

void AisPlotWidget::setScale(double scale)
{
    m_chosenScale = scale;
    update();
}

void AisPlotWidget::setSelected(uint mmsi)
{
    if (mmsi == m_selectedMmsi)
        return;
    m_selectedMmsi = mmsi;
    update();
}

void AisPlotWidget::setLimits(const ClosestApproach::Limits &limits)
{
    m_limits = limits;
    update();
}

void AisPlotWidget::storeChanged()
{
    // Started but not restarted, so steady changes cannot put the repaint off: changes at 0, 100
    // and 200 ms share the one due at 250. A hidden plot needs none, as Qt paints it when it is
    // shown.
    if (isVisible() && !m_repaintTimer.isActive())
        m_repaintTimer.start();
}

AisPlot::Geometry AisPlotWidget::plotGeometry() const
{
    // The exact comparison works because AutoScale is a constant that is handed through, not
    // calculated. Without a store the range passed on is -1.
    const double scale = m_chosenScale != AutoScale ? m_chosenScale : AisPlot::scaleFor(m_store ? m_store->maxRange() : -1.0);
    return AisPlot::Geometry(rect(), scale, margin);
}

void AisPlotWidget::paintEvent(QPaintEvent *)
{
    // A change that comes with another repaint needs no repaint of its own.
    m_repaintTimer.stop();
    const qreal ratio = devicePixelRatioF();
    // The frame has the screen's own resolution: 396 by 396 at a ratio of 1.5 makes 594 by 594
    // pixels.
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_frame.size() != pixels) {
        m_frame = QImage(pixels, QImage::Format_RGB32);
        m_frame.setDevicePixelRatio(ratio);
    }
    m_frame.fill(Palette::PlotSea);
    const AisPlot::Geometry plot = plotGeometry();
    {
        // The block ends this painter before the raw pixels are written and before the second
        // painter opens, as an image takes only one painter at a time.
        QPainter painter(&m_frame);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Palette::PlotRing);
        // Each ring its range, where the rings cross the bearing 045.
        for (int ring = 1; ring <= AisPlot::RingCount; ++ring) {
            painter.drawEllipse(plot.centre(), plot.ringRadius(ring), plot.ringRadius(ring));
            painter.drawText(plot.toPixel(45, plot.scale() * ring / AisPlot::RingCount) + QPointF(2, 0),
                             scaleText(plot.scale() * ring / AisPlot::RingCount));
        }
        const QPointF north = plot.toPixel(0, plot.scale());
        painter.drawLine(plot.centre(), north);
        painter.drawText(north + QPointF(4, 12), QStringLiteral("N"));
    }
    const AisPlot::Mark *chosen = nullptr;
    const ClosestApproach::Vessel own = m_store ? AisPlot::ownShip(*m_store) : ClosestApproach::Vessel();
    const QVector<AisPlot::Mark> marks =
        m_store ? AisPlot::marks(*m_store, plot, own, m_limits) : QVector<AisPlot::Mark>();
    MarkPixels targets(m_frame, Palette::PlotTarget);
    // Marks come in logical pixels. QPainter converts them through the frame's ratio, but
    // MarkPixels does not: at 1.5 the point 10.4, 20 becomes 16, 30.
    const auto device = [ratio](const QPointF &at) { return (at * ratio).toPoint(); };
    for (const AisPlot::Mark &mark : marks) {
        if (mark.mmsi == m_selectedMmsi) {
            // Points into marks, which is const and lives until the repaint ends. If the selected
            // target has no mark, this stays null and nothing is drawn for it.
            chosen = &mark;
            continue;
        }
        // Each kind its own shape, so that the marks part without colour:
        // class A filled, class B hollow, a base station an upright cross,
        // an aid to navigation a diamond, an aircraft a diagonal cross.
        const QPoint at = device(mark.at);
        // Scaled like the positions, so that marks keep their size on dense screens: 3 becomes 6
        // at a ratio of 2.
        const int half = qRound(markRadius * ratio);
        switch (mark.kind) {
        case AisStationKind::ClassA:
            targets.square(at, half);
            break;
        case AisStationKind::ClassB:
            targets.outline(at, half);
            break;
        case AisStationKind::BaseStation:
            targets.plus(at, half + 1);
            break;
        case AisStationKind::AidToNavigation:
            targets.diamond(at, half + 1);
            break;
        case AisStationKind::SarAircraft:
            targets.cross(at, half + 1);
            break;
        }
        // A negative direction means there is none to show.
        if (mark.direction >= 0)
            targets.line(device(mark.at), device(AisPlot::Geometry::towards(mark.at, mark.direction, directionLength)));
    }
    QPainter painter(&m_frame);
    painter.setRenderHint(QPainter::Antialiasing);
    // A close target wears a red ring with a "!" beside it: few do, so
    // QPainter's cost does not matter.
    painter.setPen(QPen(Palette::PlotClose, 2));
    // Goes over all marks again, so the selected one, passed over above, gets its ring too.
    for (const AisPlot::Mark &mark : marks) {
        if (mark.close) {
            painter.drawEllipse(mark.at, closeRadius, closeRadius);
            painter.drawText(mark.at + QPointF(closeRadius + 1, -closeRadius + 4), QStringLiteral("!"));
        }
    }
    // The selected one, larger, over the others.
    if (chosen) {
        // Half the side, in logical pixels: 6, for a square of 12 where the plain marks have 6.
        const double half = 2 * markRadius;
        painter.fillRect(QRectF(chosen->at - QPointF(half, half), QSizeF(2, 2) * half), Palette::PlotSelected);
        painter.setPen(QPen(Palette::PlotSelected, 2));
        if (chosen->direction >= 0)
            painter.drawLine(chosen->at, AisPlot::Geometry::towards(chosen->at, chosen->direction, directionLength));
    }
    // The own ship last, over every target: a triangle along its course
    // when it has one, else a circle, on a light rim that parts it from
    // marks beneath.
    const QPointF centre = plot.centre();
    // The outline is drawn twice, first 4 wide in the sea's colour, then 2 wide in the ship's,
    // which leaves a rim of one pixel outside.
    painter.setPen(QPen(Palette::PlotSea, 4));
    painter.setBrush(Qt::NoBrush);
    // A course outside this range, 360 itself included, counts as none and gives the circle.
    const bool heading = own.courseOverGround >= 0.0 && own.courseOverGround < 360.0;
    QPolygonF hull;
    if (heading) {
        // The bow lies 9 pixels ahead and the two stern corners 6.3 pixels off, each 40 degrees
        // from dead astern: for course 90 at bearings 230 and 310.
        hull << AisPlot::Geometry::towards(centre, own.courseOverGround, ownLength)
             << AisPlot::Geometry::towards(centre, own.courseOverGround + 140, ownLength * 0.7)
             << AisPlot::Geometry::towards(centre, own.courseOverGround + 220, ownLength * 0.7);
        painter.drawPolygon(hull);
    } else {
        painter.drawEllipse(centre, ownLength * 0.6, ownLength * 0.6);
    }
    painter.setPen(QPen(Palette::PlotOwnShip, 2));
    painter.setBrush(Palette::PlotOwnShip);
    if (heading) {
        painter.drawPolygon(hull);
        painter.drawLine(centre, AisPlot::Geometry::towards(centre, own.courseOverGround, 2 * directionLength));
    } else {
        painter.drawEllipse(centre, ownLength * 0.6, ownLength * 0.6);
    }
    // Ended by hand, so that the frame is complete and no longer being painted on when it is drawn
    // on the widget.
    painter.end();
    QPainter(this).drawImage(QPoint(0, 0), m_frame);
}

uint AisPlotWidget::targetAt(const QPointF &point) const
{
    // The marks are worked out anew in logical pixels, the unit of the mouse position. Own ship
    // and limits are left out, as only the places matter here. The result 0 stands for no target,
    // and both mouse handlers then emit nothing.
    return m_store ? AisPlot::hit(AisPlot::marks(*m_store, plotGeometry()), point, hitTolerance) : 0;
}

void AisPlotWidget::mousePressEvent(QMouseEvent *event)
{
    if (const uint mmsi = targetAt(event->pos()))
        emit targetClicked(mmsi);
    QWidget::mousePressEvent(event);
}

void AisPlotWidget::mouseDoubleClickEvent(QMouseEvent *event)
{
    // Qt sends the first press of a double-click as an ordinary one, so targetClicked normally
    // comes before targetActivated.
    if (const uint mmsi = targetAt(event->pos()))
        emit targetActivated(mmsi);
    QWidget::mouseDoubleClickEvent(event);
}
