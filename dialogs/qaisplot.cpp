/*
 * Draws the targets of a QAis store as marks on range rings and reports clicks on them by MMSI.
 * Painting and hit testing both take their layout from plotGeometry() and their marks from
 * AisPlot::marks(), so a click is judged by the same rules as the picture. The widget keeps only a
 * pointer to the store, and storeChanged() has to be called when the contents change. A new store,
 * scale or selection asks for a repaint at once, changed contents through a timer.
 */
#include "qaisplot.h"

#include "palette.h"
#include "qais.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

// Repaints wait this long for more changes to come.
const int repaintMs = 250;
const double margin = 16;
const double markRadius = 3;
const double directionLength = 12;
const double hitTolerance = 6;

} // namespace

QAisPlot::QAisPlot(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("ais_plot"));
    repaintTimer.setSingleShot(true);
    repaintTimer.setInterval(repaintMs);
    connect(&repaintTimer, &QTimer::timeout, this, [this] { update(); });
}

QString QAisPlot::scaleText(double miles)
{
    return tr("%1 NM").arg(miles);
}

void QAisPlot::setStore(QAis *newStore)
{
    store = newStore;
    update();
}

void QAisPlot::setScale(double scale)
{
    chosenScale = scale;
    update();
}

void QAisPlot::setSelected(uint mmsi)
{
    if (mmsi == selectedMmsi)
        return;
    selectedMmsi = mmsi;
    update();
}

// A running timer is not restarted, so a steady stream of changes still gets a repaint about every
// 250 ms instead of putting it off without end. A hidden plot starts nothing, as Qt paints it
// anyway when it is shown.
void QAisPlot::storeChanged()
{
    if (isVisible() && !repaintTimer.isActive())
        repaintTimer.start();
}

AisPlot::Geometry QAisPlot::plotGeometry() const
{
    // An automatic scale follows the store's greatest range and so can differ from one repaint to
    // the next; -1.0 stands in when there is no store.
    const double scale = chosenScale != AutoScale ? chosenScale : AisPlot::scaleFor(store ? store->maxRange() : -1.0);
    return AisPlot::Geometry(rect(), scale, margin);
}

void QAisPlot::paintEvent(QPaintEvent *)
{
    // A change that comes with another repaint needs no repaint of its own.
    repaintTimer.stop();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillRect(rect(), Palette::PlotSea);
    const AisPlot::Geometry plot = plotGeometry();

    painter.setPen(Palette::PlotRing);
    for (int ring = 1; ring <= AisPlot::RingCount; ++ring)
        painter.drawEllipse(plot.centre(), plot.ringRadius(ring), plot.ringRadius(ring));
    const QPointF north = plot.toPixel(0, plot.scale());
    painter.drawLine(plot.centre(), north);
    painter.drawText(north + QPointF(4, 12), QStringLiteral("N"));
    painter.drawText(plot.toPixel(45, plot.scale()) + QPointF(2, 0), scaleText(plot.scale()));

    painter.setPen(Qt::black);
    painter.drawLine(plot.centre() - QPointF(markRadius, 0), plot.centre() + QPointF(markRadius, 0));
    painter.drawLine(plot.centre() - QPointF(0, markRadius), plot.centre() + QPointF(0, markRadius));
    if (!store)
        return;
    const QVector<AisPlot::Mark> marks = AisPlot::marks(*store, plot);
    // A thousand marks: squares and lines without smoothing, each kind drawn
    // at once, are far cheaper.
    painter.setRenderHint(QPainter::Antialiasing, false);
    QVector<QRectF> squares;
    QVector<QLineF> lines;
    squares.reserve(marks.size());
    lines.reserve(marks.size());
    // Points into marks, which is const and outlives the use below; stays null when the selected
    // target has no mark.
    const AisPlot::Mark *chosen = nullptr;
    for (const AisPlot::Mark &mark : marks) {
        if (mark.mmsi == selectedMmsi) {
            chosen = &mark;
            continue;
        }
        // With a radius of 3 this is a 6 by 6 square centred on the mark; the selected one gets 12
        // by 12 below.
        squares.append(QRectF(mark.at - QPointF(markRadius, markRadius), QSizeF(2, 2) * markRadius));
        if (mark.direction >= 0)
            lines.append(QLineF(mark.at, AisPlot::Geometry::towards(mark.at, mark.direction, directionLength)));
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(Palette::PlotTarget);
    painter.drawRects(squares);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Palette::PlotTarget);
    painter.drawLines(lines);
    // The selected one last, larger, over the others.
    if (chosen) {
        const double half = 2 * markRadius;
        painter.fillRect(QRectF(chosen->at - QPointF(half, half), QSizeF(2, 2) * half), Palette::PlotSelected);
        painter.setPen(QPen(Palette::PlotSelected, 2));
        if (chosen->direction >= 0)
            painter.drawLine(chosen->at, AisPlot::Geometry::towards(chosen->at, chosen->direction, directionLength));
    }
}

// Gives 0 when there is no store, which both mouse handlers take as no target.
uint QAisPlot::targetAt(const QPointF &point) const
{
    return store ? AisPlot::hit(AisPlot::marks(*store, plotGeometry()), point, hitTolerance) : 0;
}

void QAisPlot::mousePressEvent(QMouseEvent *event)
{
    if (const uint mmsi = targetAt(event->pos()))
        emit targetClicked(mmsi);
    QWidget::mousePressEvent(event);
}

// Qt sends a press before the double click, so targetClicked has normally gone out for the target
// already.
void QAisPlot::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (const uint mmsi = targetAt(event->pos()))
        emit targetActivated(mmsi);
    QWidget::mouseDoubleClickEvent(event);
}
