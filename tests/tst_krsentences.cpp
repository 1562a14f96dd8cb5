// The catalogue of the router's sentence addresses: every address well
// formed and used once, and the texts taken from it byte for byte as on the
// line.
//
//   KR::line(Disconnect)                          "$KRDCN\r\n"
//   KR::compose(PortSpeed, ToRouter, "4,38400")   "$KRSPD,4,38400*55\r\n"
#include "protocol/krsentences.h"

#include <QRegularExpression>
#include <QSet>
#include <QtTest>

using KR::Direction;
using KR::Sentence;
using KR::Shape;

Q_DECLARE_METATYPE(KR::Sentence)
Q_DECLARE_METATYPE(KR::Direction)
Q_DECLARE_METATYPE(KR::Shape)

class tst_KRSentences : public QObject
{
    Q_OBJECT

private slots:
    void addresses();
    void shapes_data();
    void shapes();
    void lines_data();
    void lines();
    void composed_data();
    void composed();
    void fieldStarts_data();
    void fieldStarts();
};

void tst_KRSentences::addresses()
{
    const QRegularExpression form(QStringLiteral("^\\$KR[A-Z]{3}$"));
    QSet<QString> seen;
    for (int i = 0; i < KR::SentenceCount; ++i) {
        const Sentence s = Sentence(i);
        const QString address = KR::address(s);
        QVERIFY2(form.match(address).hasMatch(), qPrintable(address));
        QVERIFY2(!seen.contains(address), qPrintable(address + QStringLiteral(" twice")));
        seen.insert(address);
        QVERIFY2(KR::shape(s, Direction::ToRouter) != Shape::None || KR::shape(s, Direction::ToTool) != Shape::None,
                 qPrintable(address + QStringLiteral(" goes neither way")));
    }
}

void tst_KRSentences::shapes_data()
{
    QTest::addColumn<Sentence>("sentence");
    QTest::addColumn<Shape>("toRouter");
    QTest::addColumn<Shape>("toTool");

    QTest::newRow("connect request: a line to the router only")
        << Sentence::ConnectRequest << Shape::Line << Shape::None;
    QTest::newRow("connect answer: checked fields to the tool only")
        << Sentence::ConnectAnswer << Shape::None << Shape::FieldsCrs;
    QTest::newRow("version: asked as a line, answered with fields")
        << Sentence::Version << Shape::Line << Shape::FieldsCrs;
    QTest::newRow("port view: fields without checksum both ways")
        << Sentence::PortView << Shape::Fields << Shape::Fields;
    QTest::newRow("group end: a line both ways") << Sentence::GroupEnd << Shape::Line << Shape::Line;
    QTest::newRow("AIS test switch: fields without checksum") << Sentence::AisTest << Shape::Fields << Shape::None;
}

void tst_KRSentences::shapes()
{
    QFETCH(Sentence, sentence);
    QFETCH(Shape, toRouter);
    QFETCH(Shape, toTool);
    QCOMPARE(KR::shape(sentence, Direction::ToRouter), toRouter);
    QCOMPARE(KR::shape(sentence, Direction::ToTool), toTool);
}

void tst_KRSentences::lines_data()
{
    QTest::addColumn<Sentence>("sentence");
    QTest::addColumn<QString>("expected");

    QTest::newRow("connect request") << Sentence::ConnectRequest << "$KRCNT\r\n";
    QTest::newRow("busy") << Sentence::Busy << "$KRCNB\r\n";
    QTest::newRow("disconnect") << Sentence::Disconnect << "$KRDCN\r\n";
    QTest::newRow("version request") << Sentence::Version << "$KRVER\r\n";
    QTest::newRow("group end") << Sentence::GroupEnd << "$KRWBL\r\n";
    QTest::newRow("firmware write") << Sentence::FirmwareWrite << "$KRFWW\r\n";
}

void tst_KRSentences::lines()
{
    QFETCH(Sentence, sentence);
    QFETCH(QString, expected);
    QCOMPARE(KR::line(sentence), expected);
}

void tst_KRSentences::composed_data()
{
    QTest::addColumn<Sentence>("sentence");
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QString>("fields");
    QTest::addColumn<QString>("expected");

    QTest::newRow("speed: checksum and CR LF")
        << Sentence::PortSpeed << Direction::ToRouter << "4,38400" << "$KRSPD,4,38400*55\r\n";
    QTest::newRow("status request: checksum over the port")
        << Sentence::StatusCounters << Direction::ToRouter << "3" << "$KRSTA,3*40\r\n";
    QTest::newRow("version answer") << Sentence::Version << Direction::ToTool << "4.1" << "$KRVER,4.1*5F\r\n";
    QTest::newRow("view: CR LF alone") << Sentence::PortView << Direction::ToRouter << "18" << "$KRVVW,18\r\n";
    QTest::newRow("AIS test on: CR LF alone") << Sentence::AisTest << Direction::ToRouter << "ON" << "$KRATM,ON\r\n";
}

void tst_KRSentences::composed()
{
    QFETCH(Sentence, sentence);
    QFETCH(Direction, direction);
    QFETCH(QString, fields);
    QFETCH(QString, expected);
    QCOMPARE(KR::compose(sentence, direction, fields), expected);
}

void tst_KRSentences::fieldStarts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("starts");

    QTest::newRow("address and comma") << "$KRSPD,3,4800*61\r\n" << true;
    QTest::newRow("the field start alone") << "$KRSPD," << true;
    QTest::newRow("no comma") << "$KRSPD\r\n" << false;
    QTest::newRow("a longer address") << "$KRSPDX,3" << false;
    QTest::newRow("lower case") << "$krspd,3,4800*61\r\n" << false;
    QTest::newRow("another address") << "$KRSPE,3,4800*62\r\n" << false;
}

void tst_KRSentences::fieldStarts()
{
    QFETCH(QString, text);
    QFETCH(bool, starts);
    QCOMPARE(KR::fieldStart(Sentence::PortSpeed), QLatin1String("$KRSPD,"));
    // Taken as a C string where a caller wants one.
    QCOMPARE(int(qstrlen(KR::fieldStart(Sentence::PortSpeed).latin1())), 7);
    QCOMPARE(KR::hasFieldStart(text, Sentence::PortSpeed), starts);
}

QTEST_APPLESS_MAIN(tst_KRSentences)
#include "tst_krsentences.moc"
