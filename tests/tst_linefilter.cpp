// The monitor's line filter: an address word picks sentences by talker,
// formatter or both; any other text the lines containing it; "bad checksums
// only" the lines whose checksum is wrong.
#include "model/linefilter.h"

#include <QtTest>

// Runs LineFilter over a table of cases: matches_data() gives a filter text, the bad-checksum
// switch, a line and the expected verdict, and Qt Test calls matches() once for each row. Every
// row gets a fresh filter, so no setting carries over to the next.
class tst_LineFilter : public QObject
{
    Q_OBJECT

private slots:
    void matches_data();
    void matches();
};

void tst_LineFilter::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("badOnly");
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("shown");
    const QString rmc = "$GPRMC,210501.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*23";
    // RMC stands in this line's text but not in its address, and the rows expect its *00 to count
    // as a wrong checksum.
    const QString txt = "$GPTXT,01,01,02,RMC output on*00";
    QTest::newRow("nothing set") << "" << false << txt << true;
    QTest::newRow("blanks only") << "  " << false << txt << true;
    QTest::newRow("address") << "GPRMC" << false << rmc << true;
    QTest::newRow("formatter") << "RMC" << false << rmc << true;
    QTest::newRow("talker") << "GP" << false << rmc << true;
    QTest::newRow("formatter in a text field: not its address") << "RMC" << false << txt << false;
    QTest::newRow("another talker") << "GN" << false << rmc << false;
    // PRM straddles talker and formatter of GPRMC. Capitals like these are taken as an address, so
    // finding them inside the line is not enough.
    QTest::newRow("letters inside an address") << "PRM" << false << rmc << false;
    QTest::newRow("proprietary address") << "PGRME" << false << "$PGRME,15.0,M*00" << true;
    QTest::newRow("AIS address") << "VDM" << false << "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24" << true;
    QTest::newRow("text, any case") << "output" << false << txt << true;
    QTest::newRow("digits") << "4807" << false << rmc << true;
    QTest::newRow("text not there") << ",V," << false << rmc << false;
    QTest::newRow("bad only: good checksum") << "" << true << rmc << false;
    QTest::newRow("bad only: bad checksum") << "" << true << txt << true;
    // A missing checksum is not a wrong one.
    QTest::newRow("bad only: no checksum") << "" << true << "$GPRMC,1,A" << false;
    QTest::newRow("bad only and address") << "TXT" << true << txt << true;
    QTest::newRow("bad only, another address") << "RMC" << true << txt << false;
}

void tst_LineFilter::matches()
{
    QFETCH(QString, text);
    QFETCH(bool, badOnly);
    QFETCH(QString, line);
    QFETCH(bool, shown);
    LineFilter filter;
    filter.setText(text);
    filter.setBadChecksumsOnly(badOnly);
    QCOMPARE(filter.matches(line), shown);
    // The filter is open only when nothing is set: blanks without the switch leave it open, an
    // empty text with the switch does not.
    QCOMPARE(filter.isOpen(), text.trimmed().isEmpty() && !badOnly);
}

QTEST_GUILESS_MAIN(tst_LineFilter)
#include "tst_linefilter.moc"
