// One port's targets painted around the own position, north up, with range
// rings each labelled with its range, each target with a short line along
// its heading or course, a ring around each target passing within the CPA
// and TCPA limits, and the own ship on top of them all. It
// repaints on the store's changes, at most a few times a second, and only
// while shown; a click selects a target, a double-click opens it.
#pragma once

#include "ais/aisplotgeometry.h"

#include <QImage>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class AisStore;

class AisPlotWidget : public QWidget
{
    Q_OBJECT

public:
    // Auto: the smallest scale that fits the farthest target.
    static constexpr double AutoScale = 0.0;

    explicit AisPlotWidget(QWidget *parent = nullptr);

    // "4 NM".
    static QString scaleText(double miles);

    void setStore(AisStore *store);
    // A scale of AisPlot::Scales, or AutoScale.
    void setScale(double scale);
    void setSelected(uint mmsi);
    // The limits a close target is marked by.
    void setLimits(const ClosestApproach::Limits &limits);
    ClosestApproach::Limits limits() const { return m_limits; }
    uint selected() const { return m_selectedMmsi; }
    // The geometry the next repaint uses.
    AisPlot::Geometry plotGeometry() const;

public slots:
    // The store changed: a repaint follows soon, once for many changes.
    void storeChanged();

signals:
    void targetClicked(uint mmsi);
    void targetActivated(uint mmsi);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    uint targetAt(const QPointF &point) const;

    QPointer<AisStore> m_store;
    double m_chosenScale = AutoScale;
    uint m_selectedMmsi = 0;
    ClosestApproach::Limits m_limits;
    QTimer m_repaintTimer;
    // Painted anew each time, then shown: kept only to spare the allocation.
    QImage m_frame;
};
