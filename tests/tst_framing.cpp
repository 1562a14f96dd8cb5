// Sentence checksum, line assembly and the classing of received lines.
#include "protocol/checksum.h"
#include "protocol/lineassembler.h"
#include "protocol/nmeaserialport.h"

#include <QRandomGenerator>
#include <QtTest>

class tst_Framing : public QObject
{
    Q_OBJECT

private slots:
    void finishing_data();
    void finishing();
    void checking_data();
    void checking();
    void assembly_data();
    void assembly();
    void noiseStaysBounded();
    void endlessLineStaysBounded();
    void classing_data();
    void classing();
};

void tst_Framing::finishing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sentence");
    QTest::newRow("speed command") << "$KRSPD,3,4800" << "$KRSPD,3,4800*61\r\n";
    QTest::newRow("zero-filled") << "$KRRUL,0,B,0006" << "$KRRUL,0,B,0006*0A\r\n";
    QTest::newRow("only the start character") << "$" << "$*00\r\n";
    // Sent as Latin-1: what it has no code for goes as "?".
    QTest::newRow("beyond Latin-1") << QString::fromUtf8("$KRPNM,O,0,\u03A9\u00E9")
                                    << QString::fromUtf8("$KRPNM,O,0,\u03A9\u00E9*CF\r\n");
}

void tst_Framing::finishing()
{
    QFETCH(QString, text);
    QFETCH(QString, sentence);
    QCOMPARE(finishSentence(text), sentence);
    QVERIFY(checkCrs(sentence));
    uchar crs = 0xAA;
    QVERIFY(!calcCrs(text, &crs));
    QVERIFY(calcCrs(sentence, &crs));
    QCOMPARE(sentence.mid(sentence.indexOf('*') + 1, 2).toUInt(nullptr, 16), uint(crs));
}

void tst_Framing::checking_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("valid");
    QTest::newRow("upper-case digits") << "$GPGLL,5300.97914,N,00259.98174,E,125926,A*28\r\n" << true;
    QTest::newRow("lower-case digits") << "$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6a\r\n"
                                       << true;
    QTest::newRow("two digits at the end of the text") << "$KRSPD,3,4800*61" << true;
    QTest::newRow("white space around the digits") << "$KRSPD,3,4800* 61 \r\n" << false;
    QTest::newRow("blank before the digits") << "$KRSPD,3,4800* 61\r\n" << false;
    QTest::newRow("blank after the digits") << "$KRSPD,3,4800*61 \r\n" << false;
    QTest::newRow("leading zeros") << "$KRSPD,3,4800*0061\r\n" << false;
    QTest::newRow("plus sign") << "$KRSPD,3,4800*+61\r\n" << false;
    QTest::newRow("one digit before CR LF") << "$KRRUL,0,B,0006*A\r\n" << false;
    QTest::newRow("LF without CR") << "$KRSPD,3,4800*61\n" << false;
    QTest::newRow("empty range, sum 0") << "$*12\r\n" << false;
    QTest::newRow("empty range, written 0") << "$*00\r\n" << true;
    QTest::newRow("nothing after the star but CR LF") << "$ABC*\r\n" << false;
    QTest::newRow("one character after the star") << "$ABC*1" << false;
    QTest::newRow("no star") << "$KRWBL\r\n" << false;
    QTest::newRow("not hexadecimal") << "$KRSPD,3,4800*G1\r\n" << false;
    QTest::newRow("wrong value") << "$KRSPD,3,4800*62\r\n" << false;
    QTest::newRow("first star decides") << "$A*B*41\r\n" << false;
}

void tst_Framing::checking()
{
    QFETCH(QString, line);
    QFETCH(bool, valid);
    QCOMPARE(checkCrs(line), valid);
    QCOMPARE(hasCrs(line), line.contains('*'));
    // Only a line that carries a checksum can carry a wrong one.
    QCOMPARE(rightCrsOfWrong(line).has_value(), hasCrs(line) && !valid);
}

static QStringList assemble(const QByteArray &bytes, int chunk)
{
    LineAssembler assembler;
    QStringList lines;
    for (int i = 0; i < bytes.size(); i += chunk) {
        assembler.feed(bytes.constData() + i, qMin(chunk, bytes.size() - i),
                       [&](const QString &line) { lines << line; });
    }
    return lines;
}

void tst_Framing::assembly_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QByteArray body93 = "$" + QByteArray(92, 'A') + "\r";
    QCOMPARE(body93.size(), 94);

    QTest::newRow("noise before a line") << QByteArray("ab$KRWBL\r\n") << QStringList{"$KRWBL\r\n"};
    QTest::newRow("cut by a new start") << QByteArray("$KRW$KRWBL\r\n") << QStringList{"$KRWBL\r\n"};
    QTest::newRow("AIS start character") << QByteArray("!AIVDM,1,1,,A,13aG?P0P00PD;88MD5MTDww@2<0L,0*23\r\n")
                                         << QStringList{"!AIVDM,1,1,,A,13aG?P0P00PD;88MD5MTDww@2<0L,0*23\r\n"};
    QTest::newRow("five bytes dropped") << QByteArray("$AB\r\n") << QStringList();
    QTest::newRow("six bytes delivered") << QByteArray("$ABC\r\n") << QStringList{"$ABC\r\n"};
    QTest::newRow("lone CR and LF between lines") << QByteArray("\r\n$KRWBL\r\n\r\n") << QStringList{"$KRWBL\r\n"};
    QTest::newRow("95 bytes with the line feed") << body93 + "\n" << QStringList{QString::fromLatin1(body93 + "\n")};
    QTest::newRow("95 bytes before the line feed")
        << body93 + "B\n$KRWBL\r\n" << QStringList{"$KRWBL\r\n"};
    QTest::newRow("rest of an over-long line dropped")
        << "$" + QByteArray(200, 'x') + "\r\n" + "tail\r\n$KRSRO\r\n" << QStringList{"$KRSRO\r\n"};
    QTest::newRow("text ends at NUL") << QByteArray("$KRABC\0xyz\r\n", 12) << QStringList{"$KRABC"};
    QTest::newRow("NUL leaves too little") << QByteArray("$AB\0CDEF\r\n", 10) << QStringList();
    QTest::newRow("UTF-8 decoded") << QByteArray("$KRPNM,\xc3\xa9t\xc3\xa9\r\n")
                                   << QStringList{QString::fromUtf8("$KRPNM,\xc3\xa9t\xc3\xa9\r\n")};
}

void tst_Framing::assembly()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    // The same lines whether the bytes come in one read or byte by byte.
    QCOMPARE(assemble(bytes, bytes.size()), lines);
    QCOMPARE(assemble(bytes, 1), lines);
    QCOMPARE(assemble(bytes, 7), lines);
}

void tst_Framing::noiseStaysBounded()
{
    QRandomGenerator random(20261218);
    LineAssembler assembler;
    int delivered = 0;
    for (int round = 0; round < 2000; ++round) {
        QByteArray chunk(1 + random.bounded(300), Qt::Uninitialized);
        for (char &c : chunk)
            c = char(random.bounded(256));
        assembler.feed(chunk.constData(), chunk.size(), [&](const QString &line) {
            ++delivered;
            QVERIFY(line.startsWith('$') || line.startsWith('!'));
            QVERIFY(line.toUtf8().size() <= LineAssembler::MaxLine * 3);
        });
        QVERIFY(assembler.pending() < LineAssembler::MaxLine);
    }
    // The assembler still works after all that noise.
    QStringList lines;
    assembler.feed("$KRWBL\r\n", 8, [&](const QString &line) { lines << line; });
    QCOMPARE(lines, QStringList{"$KRWBL\r\n"});
}

// A line that never ends holds no more than the one buffer, whatever its
// length; the next start character begins afresh.
void tst_Framing::endlessLineStaysBounded()
{
    LineAssembler assembler;
    QStringList lines;
    const auto deliver = [&](const QString &line) { lines << line; };
    assembler.feed("$GPGGA,", 7, deliver);
    const QByteArray endless(LineAssembler::MaxLine, '7');
    for (int round = 0; round < 100000; ++round) {
        assembler.feed(endless.constData(), endless.size(), deliver);
        QVERIFY(assembler.pending() < LineAssembler::MaxLine);
    }
    assembler.feed("\r\n$KRWBL\r\n", 10, deliver);
    QCOMPARE(lines, QStringList{"$KRWBL\r\n"});
}

void tst_Framing::classing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("router sentence, no check here")
        << QByteArray("$KRSPD,3,4800*00\r\n") << QStringList{"KR $KRSPD,3,4800*00\r\n"};
    QTest::newRow("ordinary, good checksum")
        << QByteArray("$GPGLL,5300.97914,N,00259.98174,E,125926,A*28\r\n")
        << QStringList{"NMEA $GPGLL,5300.97914,N,00259.98174,E,125926,A*28\r\n"};
    QTest::newRow("ordinary, wrong checksum")
        << QByteArray("$GPGLL,5300.97914,N,00259.98174,E,125926,A*29\r\n")
        << QStringList{"CRS", "NMEA $GPGLL,5300.97914,N,00259.98174,E,125926,A*29\r\n"};
    QTest::newRow("ordinary, no checksum") << QByteArray("$GPHDT,274.07,T\r\n")
                                           << QStringList{"NMEA $GPHDT,274.07,T\r\n"};
    QTest::newRow("ordinary, checksum of three digits")
        << QByteArray("$GPHDT,274.07,T*003\r\n") << QStringList{"CRS", "NMEA $GPHDT,274.07,T*003\r\n"};
    QTest::newRow("lower-case talker is ordinary") << QByteArray("$krWBL\r\n") << QStringList{"NMEA $krWBL\r\n"};
}

void tst_Framing::classing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, events);
    NmeaSerialPort port;
    QStringList seen;
    connect(&port, &NmeaSerialPort::signalKRNMEA_receive, [&](const QString &s) { seen << "KR " + s; });
    connect(&port, &NmeaSerialPort::signalNMEA_receive, [&](const QString &s) { seen << "NMEA " + s; });
    connect(&port, &NmeaSerialPort::signalCommandCRSError, [&] { seen << "CRS"; });
    port.receiveBytes(bytes.constData(), bytes.size());
    QCOMPARE(seen, events);
}

QTEST_GUILESS_MAIN(tst_Framing)
#include "tst_framing.moc"
