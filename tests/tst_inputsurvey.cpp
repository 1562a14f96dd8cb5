// The input survey's sequence against a router played by the test: each
// input port viewed in turn and counted from the moment the view is
// served, a port the router does not serve, a silent one, the view brought
// back; lines of any bytes and a flood; and the two ways it stops early.
#include "protocol/checksum.h"
#include "model/inputsurvey.h"

#include <QSignalSpy>
#include <QtTest>

#include <functional>

namespace {

const ViewCode before = ViewCode::channel(1, 2);

// Plays the router: every view asked for is served at once, unless
// serving says no, and then fed what feeding gives.
struct Router {
    std::function<bool(int port)> serving = [](int) { return true; };
    std::function<QStringList(int port)> feeding = [](int) { return QStringList(); };
    QList<ViewCode> asked;
    InputSurvey *survey = nullptr;

    InputSurvey::ViewStep step()
    {
        return [this](ViewCode code) {
            asked << code;
            if (!code.isInputPort())
                return;
            QTimer::singleShot(0, survey, [this, code] {
                const int port = code.inputPortNumber();
                // Still the last view's traffic: not counted.
                survey->lineReceived(QStringLiteral("$GPZDA,stale*00\r\n"));
                if (!serving(port))
                    return;
                survey->viewServed(code);
                for (const QString &line : feeding(port))
                    survey->lineReceived(line);
            });
        };
    }
};

// With its checksum, without a line end.
QString checked(const char *body)
{
    return finishSentence(QString::fromLatin1(body)).chopped(2);
}

RouterConfig named()
{
    RouterConfig config = RouterConfig::startup();
    config.inputs[0].name = QStringLiteral("GPS1");
    config.outputs[4].speed = 38400;
    return config;
}

} // namespace

class tst_InputSurvey : public QObject
{
    Q_OBJECT

private slots:
    void everyPortInTurn();
    void anyBytesAndFloods();
    void stopsEarly_data();
    void stopsEarly();
    void validity_data();
    void validity();
};

void tst_InputSurvey::everyPortInTurn()
{
    Router router;
    router.serving = [](int port) { return port != 5; };
    router.feeding = [](int port) {
        QStringList lines;
        for (int i = 0; port != 9 && i <= port; ++i)
            lines << QStringLiteral("$GPRMC,%1*00\r\n").arg(i);
        if (port == 4)
            lines << finishSentence(QStringLiteral("!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0"));
        return lines;
    };
    InputSurvey survey(named(), before, 20, router.step());
    router.survey = &survey;
    RouterIdentity identity;
    identity.port = 3;
    identity.versionKnown = true;
    identity.firmware = {4, 1};
    identity.chipId = QByteArray::fromHex("0123456789abcdef4b4c2d3930303031");
    survey.setRouter(QStringLiteral("ttyUSB0"), identity);
    QSignalSpy finished(&survey, &InputSurvey::finished);
    const QDateTime begun = QDateTime::currentDateTime().addSecs(-1);
    survey.start();
    QTRY_VERIFY_WITH_TIMEOUT(!survey.isRunning(), 10000);
    QCOMPARE(finished.count(), 1);

    QList<ViewCode> expected;
    for (int port = 0; port < Kl9::PortCount; ++port)
        expected << ViewCode::inputPort(port);
    expected << before;
    QCOMPARE(router.asked, expected);

    const SurveyResult &result = survey.result();
    QCOMPARE(result.end, SurveyResult::End::Complete);
    QCOMPARE(result.ports.size(), Kl9::PortCount);
    for (const SurveyedPort &port : result.ports) {
        QCOMPARE(port.viewed, port.port != 5);
        const quint64 lines = port.port == 5 || port.port == 9 ? 0 : port.port + 1 + (port.port == 4);
        QCOMPARE(port.stats.lines(), lines);
        QCOMPARE(port.stats.badChecksums(), lines - (port.port == 4));
        QCOMPARE(port.speed, port.port == 4 ? 38400u : 4800u);
    }
    QCOMPARE(result.ports[0].name, QString("GPS1"));
    QCOMPARE(sentencesText(result.ports[5]), QString("no view"));
    QCOMPARE(sentencesText(result.ports[9]), QString("silent"));
    QVERIFY(result.ports[9].isSilent() && !result.ports[5].isSilent());
    QCOMPARE(result.formatters(4).size(), 2);
    QCOMPARE(result.formatters(4)[0].formatter, QString("RMC"));
    QCOMPARE(result.formatters(4)[1].formatter, QString("VDM"));
    QVERIFY(result.formatters(5).isEmpty());
    QVERIFY(surveyEndText(result).isEmpty());

    // The text starts with when, over which port and of which router.
    const QStringList text = surveyText(result).split('\n');
    const QDateTime stated = QDateTime::fromString(text[0].left(19), QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    QVERIFY2(stated >= begun && stated <= QDateTime::currentDateTime(), qPrintable(text[0]));
    QCOMPARE(text[0].mid(19), QString("  Input survey on port ttyUSB0, 0.0 s per port"));
    QCOMPARE(text[1], QString("Router: firmware 4.1, chip identity 31303030 392d4c4b efcdab89 67452301, router port 3"));
    QCOMPARE(text[2], QString("port  name       speed  bytes/s   line    bad  sentences per second"));
    QCOMPARE(text[3 + 9], QString("9                 4800        0    0 %      0  silent"));
}

// Whatever the line carries is counted under a bound, never trusted: no
// byte breaks the text form, and a flood of kinds stops growing the table.
void tst_InputSurvey::anyBytesAndFloods()
{
    QString everyByte;
    for (int byte = 0; byte < 256; ++byte)
        everyByte += QChar(byte);
    const QStringList odd{everyByte, QString(), QStringLiteral("\r\n"), QStringLiteral("$"), QStringLiteral("!,"),
                          QString(100000, QLatin1Char('$')), QStringLiteral("$GP\x01XX,1*00"),
                          QString::fromUtf8("$GPTXT,\xef\xbf\xbd*00")};
    const int flood = 20000;
    Router router;
    router.feeding = [&](int port) {
        QStringList lines = odd;
        for (int i = 0; port == 0 && i < flood; ++i)
            lines << QStringLiteral("$Q%1,x*00").arg(i, 4, 36, QLatin1Char('0')).toUpper();
        return lines;
    };
    InputSurvey survey(named(), before, 20, router.step());
    router.survey = &survey;
    survey.start();
    QTRY_VERIFY_WITH_TIMEOUT(!survey.isRunning(), 10000);

    const SurveyedPort &flooded = survey.result().ports[0];
    QCOMPARE(flooded.stats.lines(), quint64(odd.size() + flood));
    QVERIFY(flooded.stats.kinds().size() <= TrafficStats::MaxKinds + 1);
    const QStringList text = surveyText(survey.result()).split('\n');
    // The flood names some position and depth formatters ("$Q0DBT"): the
    // validity block gets a blank line, its title, its header and port 0.
    QCOMPARE(text.size(), 3 + Kl9::PortCount + 1 + 4);
    // A router that told nothing is said to be unknown.
    QCOMPARE(text[1], QString("Router: firmware unknown, chip identity unknown, router port 0"));
    for (const QString &line : text)
        QVERIFY(std::all_of(line.begin(), line.end(), [](QChar c) { return c.isPrint(); }));
}

void tst_InputSurvey::stopsEarly_data()
{
    QTest::addColumn<bool>("linkEnded");
    QTest::addColumn<QString>("said");
    QTest::newRow("cancelled: the view comes back") << false << "Cancelled after 2 of 12 input ports.";
    QTest::newRow("link ended: nothing more is asked")
        << true << "Stopped after 2 of 12 input ports: the connection ended.";
}

void tst_InputSurvey::stopsEarly()
{
    QFETCH(bool, linkEnded);
    QFETCH(QString, said);
    Router router;
    InputSurvey survey(named(), before, 200, router.step());
    router.survey = &survey;
    QSignalSpy finished(&survey, &InputSurvey::finished);
    survey.start();
    QTRY_COMPARE_WITH_TIMEOUT(survey.currentPort(), 2, 5000);
    if (linkEnded)
        survey.linkEnded();
    else
        survey.cancel();
    QVERIFY(!survey.isRunning());
    QCOMPARE(finished.count(), 1);
    QCOMPARE(survey.result().ports.size(), 2);
    QCOMPARE(surveyEndText(survey.result()), said);
    QCOMPARE(router.asked.last(), linkEnded ? ViewCode::inputPort(2) : before);
    // Late answers of the router change nothing.
    survey.viewServed(ViewCode::inputPort(2));
    survey.lineReceived(QStringLiteral("$GPRMC,late*00"));
    QTest::qWait(50);
    QCOMPARE(survey.result().ports.size(), 2);
    QCOMPARE(finished.count(), 1);
}


void tst_InputSurvey::validity_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("validity");
    const QString fix = checked("$GPRMC,210501.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A");
    const QString voidFix = checked("$GPRMC,001031.00,V,,,,,,,060180,,,N");
    const QString heading = checked("$HEHDT,274.1,T");
    QTest::newRow("nothing judged: wind, satellites, proprietary, AIS")
        << QStringList{checked("$WIMWV,214.8,R,0.1,K,A"), checked("$GPGSV,1,1,01,05,40,083,46"),
                       checked("$PGRME,15.0,M"), checked("!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0")}
        << "";
    QTest::newRow("every fix valid") << QStringList{fix, fix} << "GPRMC valid";
    QTest::newRow("one void of three") << QStringList{fix, voidFix, fix} << "GPRMC valid 2 of 3";
    QTest::newRow("none valid, by address") << QStringList{heading, voidFix}
                                            << "GPRMC not valid, HEHDT valid";
    QTest::newRow("a bad checksum is not valid")
        << QStringList{checked("$SDDPT,3.2,0.5"), QStringLiteral("$SDDPT,3.2,0.5*00"), checked("$SDDBT,10.5,f,3.2,M,1.7,F")}
        << "SDDBT valid, SDDPT valid 1 of 2";
    QTest::newRow("a missing depth is not valid") << QStringList{checked("$SDDPT")} << "SDDPT not valid";
}

// The survey's text gives each port's position, heading and depth
// sentences with their validity, after the table.
void tst_InputSurvey::validity()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, validity);
    SurveyResult result;
    SurveyedPort port;
    port.port = 3;
    port.viewed = true;
    for (const QString &line : lines)
        port.add(line);
    QCOMPARE(validityText(port), validity);
    result.ports << port;
    const QStringList text = surveyText(result).split('\n');
    // After the heading's two lines, the table's header and its port.
    if (validity.isEmpty()) {
        QCOMPARE(text.size(), 5);
        return;
    }
    QCOMPARE(text.mid(4), QStringList({QString(), "Validity of position, heading and depth sentences",
                                       "port  sentences", "3     " + validity, QString()}));
}

QTEST_GUILESS_MAIN(tst_InputSurvey)
#include "tst_inputsurvey.moc"
