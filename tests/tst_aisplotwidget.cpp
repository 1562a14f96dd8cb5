// The plot as painted, on the offscreen platform: the own ship stays in
// sight over whatever lies at the own position.
#include "aisfeed.h"
#include "ais/aismessagelayouts.h"
#include "ais/aisrecord.h"
#include "ais/aissentences.h"
#include "ais/aisstore.h"
#include "dialogs/aisplotwidget.h"
#include "widgets/palette.h"

#include <QtTest>

namespace {

void send(AisStore &store, int kind, const AisEncoder &message)
{
    const AisPayload payload = armour(message.bits());
    store.processFragment(kind, 1, 1, 0, payload.fillBits, payload.characters);
}

// A station of that type 1 NM east of (0, 0), with no heading or course,
// so that its mark stands alone.
AisEncoder stationEast(int type, const char *form)
{
    AisRecord record = AisRecordCoding::blank(*AisMessageLayouts::find(type, form));
    record.set("mmsi", 211000001).set("longitude", 10000).set("courseOverGround", 3600).set("trueHeading", 511);
    return AisEncoder::record(record);
}

} // namespace

class tst_AisPlotWidget : public QObject
{
    Q_OBJECT

private slots:
    void ownShipOnTop_data();
    void ownShipOnTop();
    void eachKindItsMark_data();
    void eachKindItsMark();
    void everyRingLabelled_data();
    void everyRingLabelled();
};

void tst_AisPlotWidget::ownShipOnTop_data()
{
    QTest::addColumn<bool>("selected");
    QTest::addColumn<int>("ownCourse"); // tenths of a degree; 3600 none
    QTest::newRow("a target at the own position") << false << 3600;
    QTest::newRow("the selected target there") << true << 3600;
    QTest::newRow("own ship steering 045") << false << 450;
}

void tst_AisPlotWidget::ownShipOnTop()
{
    QFETCH(bool, selected);
    QFETCH(int, ownCourse);
    AisStore store;
    store.setOwnPosition(AisStore::RouterPositionSource, GeoPosition{0, 0});
    if (ownCourse != 3600)
        send(store, KRAis::OwnVessel, positionReport(1, 244000001, 0, 0, 50, 1, 0, 0, ownCourse, 511));
    // 0.001 NM north: on the own position at any scale.
    send(store, KRAis::OtherVessel, positionReport(1, 211000001, 0, 0, 0, 1, 0, 10, 900, 90));
    AisPlotWidget plot;
    plot.resize(300, 300);
    plot.setStore(&store);
    if (selected)
        plot.setSelected(211000001);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const QImage shown = plot.grab().toImage();
    const QPoint centre = plot.plotGeometry().centre().toPoint();
    QCOMPARE(QColor(shown.pixel(centre)).name(), Palette::PlotOwnShip.name());
}

void tst_AisPlotWidget::eachKindItsMark_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("form");
    // Ink at the mark's centre, at (2, 2), (2, -2), (-3, 0) and (0, 4)
    // pixels from it; "#" for ink, "." for sea.
    QTest::addColumn<QString>("ink");
    QTest::newRow("class A: filled square") << 1 << QString() << "####.";
    QTest::newRow("class B: hollow square") << 18 << QString() << ".###.";
    QTest::newRow("class B extended: hollow square") << 19 << QString() << ".###.";
    QTest::newRow("base station: upright cross") << 4 << QString() << "#..##";
    QTest::newRow("aid to navigation: diamond") << 21 << QString() << ".##.#";
    QTest::newRow("SAR aircraft: diagonal cross") << 9 << QString() << "###..";
}

// The marks part by shape, not by colour alone.
void tst_AisPlotWidget::eachKindItsMark()
{
    QFETCH(int, type);
    QFETCH(QString, form);
    QFETCH(QString, ink);
    AisStore store;
    store.setOwnPosition(AisStore::RouterPositionSource, GeoPosition{0, 0});
    send(store, KRAis::OtherVessel, stationEast(type, form.toLatin1().constData()));
    QCOMPARE(store.targetCount(), 1);
    AisPlotWidget plot;
    plot.resize(300, 300);
    plot.setStore(&store);
    plot.setScale(2);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const QImage shown = plot.grab().toImage();
    const QPoint at = plot.plotGeometry().toPixel(90, store.targetAt(0)->range).toPoint();
    QString seen;
    for (const QPoint offset : {QPoint(0, 0), QPoint(2, 2), QPoint(2, -2), QPoint(-3, 0), QPoint(0, 4)})
        seen += QColor(shown.pixel(at + offset)) == Palette::PlotTarget ? '#' : '.';
    QCOMPARE(seen, ink);
}

// Each ring has its range written beside it, where it crosses the bearing
// 045: ink just above and right of that point, outside the ring.
void tst_AisPlotWidget::everyRingLabelled_data()
{
    QTest::addColumn<int>("ring");
    for (int ring = 1; ring <= AisPlot::RingCount; ++ring)
        QTest::addRow("ring %d", ring) << ring;
}

void tst_AisPlotWidget::everyRingLabelled()
{
    QFETCH(int, ring);
    AisStore store;
    AisPlotWidget plot;
    plot.resize(300, 300);
    plot.setStore(&store);
    plot.setScale(4);
    plot.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plot));
    const QImage shown = plot.grab().toImage();
    const AisPlot::Geometry geometry = plot.plotGeometry();
    const QPoint at = geometry.toPixel(45, geometry.scale() * ring / AisPlot::RingCount).toPoint();
    int ink = 0;
    for (int y = at.y() - 8; y <= at.y() - 2; ++y) {
        for (int x = at.x() + 4; x <= at.x() + 24; ++x)
            ink += QColor(shown.pixel(x, y)) != Palette::PlotSea;
    }
    QVERIFY2(ink > 5, qPrintable(QString::number(ink)));
}

QTEST_MAIN(tst_AisPlotWidget)
#include "tst_aisplotwidget.moc"
