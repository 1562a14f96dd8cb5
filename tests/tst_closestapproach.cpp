// The closest point of approach, worked by hand on the flat plane: at the
// equator a minute of latitude or longitude is one nautical mile, so a
// target's position below reads as miles east and north of the own ship.
#include "ais/closestapproach.h"

#include <QtTest>

using ClosestApproach::Approach;
using ClosestApproach::Limits;
using ClosestApproach::Vessel;

Q_DECLARE_METATYPE(ClosestApproach::Vessel)

namespace {

// Latitude and longitude in minutes, course in degrees, speed in knots.
Vessel vessel(double latitude, double longitude, double course, double speed)
{
    return {GeoPosition{latitude, longitude}, course, speed};
}

} // namespace

class tst_ClosestApproach : public QObject
{
    Q_OBJECT

private slots:
    void approach_data();
    void approach();
    void close_data();
    void close();
};

void tst_ClosestApproach::approach_data()
{
    QTest::addColumn<Vessel>("own");
    QTest::addColumn<Vessel>("target");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("cpa");  // NM
    QTest::addColumn<double>("tcpa"); // minutes

    // Relative position p = target - own, relative velocity v = target's - own's;
    // t = -(p.v) / |v|^2 hours, CPA = |p + v t|.

    // p (1, 0), v (-10, 0) - (0, 10) = (-10, -10): t = 10 / 200 h = 3 min,
    // p + v t = (0.5, -0.5), CPA = 0.7071.
    QTest::newRow("crossing, passing astern") << vessel(0, 0, 0, 10) << vessel(0, 1, 270, 10) << true << 0.7071 << 3.0;
    // p (1, 1), v (-10, -10): t = 20 / 200 h = 6 min, p + v t = (0, 0).
    QTest::newRow("crossing, collision course") << vessel(0, 0, 0, 10) << vessel(1, 1, 270, 10) << true << 0.0 << 6.0;
    // p (0, 2), v (0, -10) - (0, 10) = (0, -20): t = 40 / 400 h = 6 min, CPA 0.
    QTest::newRow("head-on") << vessel(0, 0, 0, 10) << vessel(2, 0, 180, 10) << true << 0.0 << 6.0;
    // p (0.3, 2), v (0, -20): t = 6 min, p + v t = (0.3, 0).
    QTest::newRow("head-on, 0.3 NM apart") << vessel(0, 0, 0, 10) << vessel(2, 0.3, 180, 10) << true << 0.3 << 6.0;
    // p (0.2, -1), v (0, 12) - (0, 6) = (0, 6): t = 6 / 36 h = 10 min, p + v t = (0.2, 0).
    QTest::newRow("overtaken from astern") << vessel(0, 0, 0, 6) << vessel(-1, 0.2, 0, 12) << true << 0.2 << 10.0;
    // p (0, 1.5), v (0, 8) - (0, 14) = (0, -6): t = 9 / 36 h = 15 min, CPA 0.
    QTest::newRow("overtaking her") << vessel(0, 0, 0, 14) << vessel(1.5, 0, 0, 8) << true << 0.0 << 15.0;
    // p (0.5, 1), v (0, 10) - (0, -5) = (0, 15): t = -15 / 225 h = -4 min,
    // p + v t = (0.5, 0): the closest point is past.
    QTest::newRow("diverging") << vessel(0, 0, 180, 5) << vessel(1, 0.5, 0, 10) << true << 0.5 << -4.0;
    // p (-2, 0), v (-10, 0): t = -20 / 100 h = -12 min, p + v t = (0, 0).
    QTest::newRow("diverging after passing") << vessel(0, 0, 0, 0) << vessel(0, -2, 270, 10) << true << 0.0 << -12.0;
    // v (0, 0): the range stays 1.0 (p (0.6, 0.8)) and the closest point is now.
    QTest::newRow("both stopped") << vessel(0, 0, 0, 0) << vessel(0.8, 0.6, 0, 0) << true << 1.0 << 0.0;
    // v (8, 0) - (8, 0) = (0, 0): in company, 0.5 NM apart for good.
    QTest::newRow("same course and speed") << vessel(0, 0, 90, 8) << vessel(-0.5, 0, 90, 8) << true << 0.5 << 0.0;
    // 179 59' E to 179 59' W is 2' east the short way: p (2, 0), v (-12, 0):
    // t = 24 / 144 h = 10 min, CPA 0.
    QTest::newRow("across the 180th meridian")
        << vessel(0, 10799, 0, 0) << vessel(0, -10799, 270, 12) << true << 0.0 << 10.0;
    // At 60 N two minutes of longitude are 2 cos 60 = 1 NM: p (1, 0), v (-6, 0):
    // t = 6 / 36 h = 10 min.
    QTest::newRow("at 60 north") << vessel(3600, 0, 0, 0) << vessel(3600, 2, 270, 6) << true << 0.0 << 10.0;
    // A SAR aircraft sends whole knots, past a vessel's 102.2: p (1, 0),
    // v (-120, 0): t = 1 / 120 h = 0.5 min, CPA 0.
    QTest::newRow("aircraft at 120 kn") << vessel(0, 0, 0, 0) << vessel(0, 1, 270, 120) << true << 0.0 << 0.5;
    // Not available, on either side: course 360, speed 102.3, latitude 91, longitude 181.
    QTest::newRow("own course n/a") << vessel(0, 0, 360, 10) << vessel(0, 1, 270, 10) << false << 0.0 << 0.0;
    QTest::newRow("own speed n/a") << vessel(0, 0, 0, 102.3) << vessel(0, 1, 270, 10) << false << 0.0 << 0.0;
    QTest::newRow("own longitude n/a") << vessel(0, 10860, 0, 10) << vessel(0, 1, 270, 10) << false << 0.0 << 0.0;
    QTest::newRow("target course n/a") << vessel(0, 0, 0, 10) << vessel(0, 1, 360, 10) << false << 0.0 << 0.0;
    QTest::newRow("target speed n/a") << vessel(0, 0, 0, 10) << vessel(0, 1, 270, 102.3) << false << 0.0 << 0.0;
    QTest::newRow("target latitude n/a") << vessel(0, 0, 0, 10) << vessel(5460, 1, 270, 10) << false << 0.0 << 0.0;
    QTest::newRow("both stopped, target course n/a")
        << vessel(0, 0, 0, 0) << vessel(0.8, 0.6, 360, 0) << false << 0.0 << 0.0;
}

void tst_ClosestApproach::approach()
{
    QFETCH(Vessel, own);
    QFETCH(Vessel, target);
    QFETCH(bool, valid);
    QFETCH(double, cpa);
    QFETCH(double, tcpa);
    const Approach approach = ClosestApproach::between(own, target);
    QCOMPARE(approach.valid, valid);
    QCOMPARE(ClosestApproach::hasMotion(own) && ClosestApproach::hasMotion(target), valid);
    if (!valid)
        return;
    QVERIFY2(std::fabs(approach.cpa - cpa) < 1e-3, qPrintable(QString::number(approach.cpa)));
    QVERIFY2(std::fabs(approach.tcpa - tcpa) < 1e-3, qPrintable(QString::number(approach.tcpa)));
}

// Under the CPA limit, within the TCPA limit ahead, at the defaults 0.5 NM
// and 12 minutes.
void tst_ClosestApproach::close_data()
{
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("cpa");
    QTest::addColumn<double>("tcpa");
    QTest::addColumn<bool>("close");
    QTest::newRow("inside both") << true << 0.4 << 5.0 << true;
    QTest::newRow("on the CPA limit") << true << 0.5 << 5.0 << false;
    QTest::newRow("on the TCPA limit") << true << 0.4 << 12.0 << true;
    QTest::newRow("past the TCPA limit") << true << 0.4 << 12.1 << false;
    QTest::newRow("closest point past") << true << 0.1 << -0.5 << false;
    QTest::newRow("closest point now") << true << 0.0 << 0.0 << true;
    QTest::newRow("not available") << false << 0.0 << 0.0 << false;
}

void tst_ClosestApproach::close()
{
    QFETCH(bool, valid);
    QFETCH(double, cpa);
    QFETCH(double, tcpa);
    QTEST(ClosestApproach::isClose(Approach{valid, cpa, tcpa}, Limits{}), "close");
}

QTEST_APPLESS_MAIN(tst_ClosestApproach)
#include "tst_closestapproach.moc"
