// The target plot's geometry without a window: the scale that fits, where a
// target of a store lands, which mark a click hits.
#include "aisfeed.h"
#include "ais/aisplotgeometry.h"
#include "ais/aissentences.h"
#include "ais/aisstore.h"

#include <QtTest>

namespace {

// 300 x 300 pixels, margin 16: the outer ring has radius 134 around (150, 150).
const QRectF area(0, 0, 300, 300);
const double margin = 16;

// A store with its own position at 0 N 0 E and the targets given as
// latitude and longitude in minutes.
struct Store {
    AisStore store;
    Store() { store.setOwnPosition(AisStore::RouterPositionSource, GeoPosition{0, 0}); }
    // The defaults 511 and 3600 are the values AIS sends for no heading and no course. Heading is
    // in whole degrees, course in tenths.
    void target(uint mmsi, double latitude, double longitude, int heading = 511, int course = 3600)
    {
        // Positions travel in ten-thousandths of a minute, so 2 minutes east is sent as 20000.
        const AisPayload payload = armour(
            positionReport(1, mmsi, 0, 0, 0, 1, qRound(longitude * 10000), qRound(latitude * 10000), course, heading)
                .bits());
        store.processFragment(KRAis::OtherVessel, 1, 1, 0, payload.fillBits, payload.characters);
    }
};

} // namespace

class tst_AisPlot : public QObject
{
    Q_OBJECT

private slots:
    void scaleFits_data();
    void scaleFits();
    void targetLands_data();
    void targetLands();
    void onlyWithOwnPositionAndWithinScale();
    void clickHitsNearest();
};

void tst_AisPlot::scaleFits_data()
{
    QTest::addColumn<double>("farthest");
    QTest::addColumn<double>("scale");
    // -1 is what AisStore::maxRange() gives while no target has a range, so an empty plot gets the
    // smallest scale.
    QTest::newRow("no target") << -1.0 << 0.5;
    QTest::newRow("at the own position") << 0.0 << 0.5;
    QTest::newRow("on the smallest ring") << 0.5 << 0.5;
    // A ring includes its own limit: 0.5 still fits the 0.5 NM scale, 0.51 needs the next one.
    QTest::newRow("just past it") << 0.51 << 1.0;
    QTest::newRow("3 NM") << 3.0 << 4.0;
    QTest::newRow("on the 8 NM ring") << 8.0 << 8.0;
    QTest::newRow("15 NM") << 15.0 << 16.0;
    QTest::newRow("on the largest") << 32.0 << 32.0;
    // Past the largest scale the answer stays at 32, and targets farther out are left off the
    // plot.
    QTest::newRow("beyond every scale") << 120.0 << 32.0;
}

void tst_AisPlot::scaleFits()
{
    QFETCH(double, farthest);
    QFETCH(double, scale);
    QCOMPARE(AisPlot::scaleFor(farthest), scale);
}

void tst_AisPlot::targetLands_data()
{
    QTest::addColumn<double>("latitude"); // minutes; one minute of arc is a mile
    QTest::addColumn<double>("longitude");
    QTest::addColumn<QPointF>("pixel");
    QTest::newRow("on the own position") << 0.0 << 0.0 << QPointF(150, 150);
    QTest::newRow("4 NM north: the top of the outer ring") << 4.0 << 0.0 << QPointF(150, 16);
    // At scale 4 the radius of 134 pixels makes 33.5 pixels a mile: 2 NM east is 150 + 67 = 217.
    QTest::newRow("2 NM east") << 0.0 << 2.0 << QPointF(217, 150);
    // Pixel y grows downwards, so south adds to it: 150 + 33.5.
    QTest::newRow("1 NM south") << -1.0 << 0.0 << QPointF(150, 183.5);
    QTest::newRow("3 NM west") << 0.0 << -3.0 << QPointF(49.5, 150);
    QTest::newRow("north-east, 2.8284 NM") << 2.0 << 2.0 << QPointF(150 + 67, 150 - 67);
}

void tst_AisPlot::targetLands()
{
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(QPointF, pixel);
    Store s;
    s.target(211000001, latitude, longitude);
    const QVector<AisPlot::Mark> marks = AisPlot::marks(s.store, AisPlot::Geometry(area, 4, margin));
    QCOMPARE(marks.size(), 1);
    QCOMPARE(marks[0].mmsi, 211000001u);
    // The position passes through spherical range and bearing, so the pixel is compared by
    // distance, not for equality.
    QVERIFY2(QLineF(marks[0].at, pixel).length() < 0.05,
             qPrintable(QStringLiteral("at %1, %2").arg(marks[0].at.x()).arg(marks[0].at.y())));
}

void tst_AisPlot::onlyWithOwnPositionAndWithinScale()
{
    AisStore without;
    Store s;
    s.target(211000001, 1, 0, 45);     // heading 045
    s.target(211000002, 0, 1, 511, 900); // no heading: course 090
    s.target(211000003, 0, -1);        // neither
    // Five minutes of latitude are 5 NM, outside the ring, so three marks remain of four targets,
    // in the order they were heard.
    s.target(211000004, 5, 0);         // beyond 4 NM
    const AisPlot::Geometry plot(area, 4, margin);
    QVERIFY(AisPlot::marks(without, plot).isEmpty());
    const QVector<AisPlot::Mark> marks = AisPlot::marks(s.store, plot);
    QCOMPARE(marks.size(), 3);
    // Direction is in degrees: the heading where there is one, else the course (900 tenths become
    // 90), else a negative value.
    QCOMPARE(marks[0].direction, 45.0);
    QCOMPARE(marks[1].direction, 90.0);
    QVERIFY(marks[2].direction < 0);
}

void tst_AisPlot::clickHitsNearest()
{
    const QVector<AisPlot::Mark> marks{{1, QPointF(100, 100), -1}, {2, QPointF(104, 100), -1}};
    QCOMPARE(AisPlot::hit(marks, QPointF(101, 100), 6), 1u);
    // (103, 101) lies 3.2 pixels from mark 1 and 1.4 from mark 2. Both are within the reach of 6,
    // and the nearer wins.
    QCOMPARE(AisPlot::hit(marks, QPointF(103, 101), 6), 2u);
    // Mark 1 is 7 pixels away and mark 2 about 8, both out of reach; 0 stands for no mark.
    QCOMPARE(AisPlot::hit(marks, QPointF(100, 107), 6), 0u);
    QCOMPARE(AisPlot::hit({}, QPointF(100, 100), 6), 0u);
}

QTEST_GUILESS_MAIN(tst_AisPlot)
#include "tst_aisplot.moc"
