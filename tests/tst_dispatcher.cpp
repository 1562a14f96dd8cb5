// The configuration half of the sentence dispatcher: received
// bytes go through NmeaSerialPort::receiveBytes and slot_KRNMEA (no port is
// opened), and every signal raised is recorded as a short text, in order.
//
//   "$KRRUL,3,B,3A5B..."  ->  rule 3 0 3a 5b, rule 3 1 ..., ... (twelve)
#include "protocol/checksum.h"
#include "enginelog.h"
#include "protocol/nmeaserialport.h"

#include <QtTest>

namespace {

// A finished sentence: the text with "*HH\r\n" appended.
QByteArray sent(const QString &text)
{
    // Rows built here carry a checksum that matches, so they test how the fields are read; rows
    // about the checksum itself, or about lines without one, spell out their bytes instead.
    return sentenceBytes(finishSentence(text));
}

// Twelve groups as they were sent: "rule port channel rules flags" (hex).
QStringList rules(int port, const QVector<uint> &groups)
{
    // A mistyped row aborts the run here. With fewer groups the loop below would index past the
    // end, and with more the surplus would be dropped unnoticed.
    if (groups.size() != 12)
        qFatal("a rules row needs twelve groups");
    QStringList out;
    // The high byte is the first number and the low byte the second: 0x3A5B >> 8 is 3a and 0x3A5B
    // & 0xFF is 5b, so channel 0 of port 3 gives "rule 3 0 3a 5b". The digits come out in lower
    // case whatever the sentence used.
    for (int channel = 0; channel < 12; ++channel)
        out << QStringLiteral("rule %1 %2 %3 %4")
                   .arg(port)
                   .arg(channel)
                   .arg(groups[channel] >> 8, 2, 16, QLatin1Char('0'))
                   .arg(groups[channel] & 0xFF, 2, 16, QLatin1Char('0'));
    return out;
}

// Expected filter events, with channels counted up from first: masks(2, 6, {0xDEADBEEF, 1}) gives
// "mask 2 6 deadbeef" and "mask 2 7 00000001". The number of values is not checked, so a row must
// list six itself.
QStringList masks(int port, int first, const QVector<uint> &values)
{
    QStringList out;
    for (int k = 0; k < values.size(); ++k)
        out << QStringLiteral("mask %1 %2 %3").arg(port).arg(first + k).arg(values[k], 8, 16, QLatin1Char('0'));
    return out;
}

// A list shorter than six says that reading stops there: the result has one event per value given.
// The brackets keep an empty name visible, as in "name I 8 []".
QStringList names(const char *kind, int first, const QStringList &values)
{
    QStringList out;
    // The name is filled in last, so a percent sign followed by a digit inside it could not be
    // taken for a place marker.
    for (int k = 0; k < values.size(); ++k)
        out << QStringLiteral("name %1 %2 [%3]").arg(QLatin1String(kind)).arg(first + k).arg(values[k]);
    return out;
}

// Channels start at 0 and follow the position in the list, so an empty header must be listed as ""
// to keep the later ones on their channels. Four values mean that channels 0 to 3 are reported and
// nothing after them.
QStringList headers(int port, const QStringList &values)
{
    QStringList out;
    for (int channel = 0; channel < values.size(); ++channel)
        out << QStringLiteral("hdr %1 %2 [%3]").arg(port).arg(channel).arg(values[channel]);
    return out;
}

// The entry number is plain int arithmetic and does not wrap at 256, so entries(254, ...) with two
// values gives entries 254 and 255.
QStringList entries(int first, const QStringList &values)
{
    QStringList out;
    for (int k = 0; k < values.size(); ++k)
        out << QStringLiteral("flt %1 [%2]").arg(first + k).arg(values[k]);
    return out;
}

// Expecting this means that the line raises no recorded signal at all, not even an error.
const QStringList nothing;
// The whole list is compared, so this also demands that a sentence with a bad checksum delivers
// none of its fields.
const QStringList crsError{QStringLiteral("crs error")};

} // namespace

class tst_Dispatcher : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with dispatch() by the _data suffix: it runs first, and dispatch() then
    // runs once for each row it added. Renaming one without the other breaks the pair.
    void dispatch_data();
    void dispatch();
};

void tst_Dispatcher::dispatch_data()
{
    // The column names and types must match the QFETCH lines in dispatch(), which look them up at
    // run time, so the compiler does not catch a difference.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("events");

    // -- $KRSPD, port speed
    QTest::newRow("SPD, port 3 at 4800 *61")
        << QByteArray("$KRSPD,3,4800*61\r\n") << QStringList{"speed 3 4800"};
    // The XOR of the characters between $ and * is 0x61 here, so 62 is off by one bit pair and the
    // sentence must be refused.
    QTest::newRow("SPD, wrong checksum: only the CRS error")
        << QByteArray("$KRSPD,3,4800*62\r\n") << crsError;
    QTest::newRow("SPD, no checksum field: CRS error") << QByteArray("$KRSPD,3,4800\r\n") << crsError;
    QTest::newRow("SPD, white space around the fields") << sent("$KRSPD, 7 , 115200 ") << QStringList{"speed 7 115200"};
    // A port that fits a byte is passed on as it stands. The next row goes beyond a byte: 258 is
    // 256 + 2, and cutting it to eight bits would set the speed of port 2.
    QTest::newRow("SPD, port 12 passed on unfiltered") << sent("$KRSPD,12,4800") << QStringList{"speed 12 4800"};
    QTest::newRow("SPD, port 258 is ignored, not port 2") << sent("$KRSPD,258,115200") << nothing;
    QTest::newRow("SPD, speed not a number reads 0") << sent("$KRSPD,3,fast") << QStringList{"speed 3 0"};
    QTest::newRow("SPD, no comma after the port") << sent("$KRSPD,3") << nothing;

    // -- $KRRUL, channel rules: twelve four-digit groups, taken blindly
    QTest::newRow("RUL, 3A5B for port 3 then eleven more")
        << sent("$KRRUL,3,B,3A5BFF00F0A100001234ABCDFFFF0F065A5A00FFC3C37E81")
        << rules(3, {0x3A5B, 0xFF00, 0xF0A1, 0x0000, 0x1234, 0xABCD, 0xFFFF, 0x0F06, 0x5A5A, 0x00FF, 0xC3C3, 0x7E81});
    // The data adds nothing to this checksum, because equal digits cancel in pairs under XOR; 19
    // comes from "KRRUL,0,W," alone.
    QTest::newRow("RUL, all channels empty FF00, single edit *19")
        << QByteArray("$KRRUL,0,W,FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00*19\r\n")
        << rules(0, QVector<uint>(12, 0xFF00));
    QTest::newRow("RUL, lower-case hex digits")
        << sent("$KRRUL,1,W,3a5bff00f0a100001234abcdffff0f065a5a00ffc3c37e81")
        << rules(1, {0x3A5B, 0xFF00, 0xF0A1, 0x0000, 0x1234, 0xABCD, 0xFFFF, 0x0F06, 0x5A5A, 0x00FF, 0xC3C3, 0x7E81});
    // A bad group costs its own four characters and no more, so F0A1 still lands on channel 2. The
    // later groups find the checksum field or the end of the line.
    QTest::newRow("RUL, group that is not hex reads 0")
        << sent("$KRRUL,4,B,3A5BZZZZF0A1") << rules(4, {0x3A5B, 0, 0xF0A1, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // After 3A5B and 0102 the next four characters are "*08" and the carriage return, which is not
    // a hex number and reads 0.
    QTest::newRow("RUL, short: groups from the checksum and past the end read 0")
        << QByteArray("$KRRUL,2,B,3A5B0102*08\r\n") << rules(2, {0x3A5B, 0x0102, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    // The cut is every four characters: "3A5B", "01*0", then "A" with CR LF. White space at the
    // end does not spoil a number, so the third group is 10, not 0.
    QTest::newRow("RUL, short by two digits: the group 'A\\r\\n' reads 0x0A")
        << QByteArray("$KRRUL,2,B,3A5B01*0A\r\n") << rules(2, {0x3A5B, 0, 0x000A, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    QTest::newRow("RUL, no data at all: twelve zero groups") << sent("$KRRUL,5,B,") << rules(5, QVector<uint>(12, 0));
    QTest::newRow("RUL, port 13 passed on unfiltered")
        << sent("$KRRUL,13,B," + QString("FF00").repeated(12)) << rules(13, QVector<uint>(12, 0xFF00));
    QTest::newRow("RUL, port 256 is ignored, not port 0")
        << sent("$KRRUL,256,B," + QString("FF00").repeated(12)) << nothing;
    // The number is 2 to the power of 64, which would wrap to port 0 even in 64-bit arithmetic.
    QTest::newRow("RUL, port of 20 digits is ignored")
        << sent("$KRRUL,18446744073709551616,B," + QString("FF00").repeated(12)) << nothing;
    QTest::newRow("RUL, no comma after the letter") << sent("$KRRUL,3,B") << nothing;
    QTest::newRow("RUL, no comma after the port") << sent("$KRRUL,3") << nothing;
    QTest::newRow("RUL, wrong checksum")
        << QByteArray("$KRRUL,0,W,FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00*18\r\n") << crsError;

    // -- $KRFLT, filter masks of six channels from first
    QTest::newRow("FLT, first 0 (receive mix line)")
        << QByteArray("$KRFLT,0,B,0,0000000300000000000000000000000000000000000000000000*06\r\n")
        << masks(0, 0, {3, 0, 0, 0, 0, 0});
    QTest::newRow("FLT, port 11 first 6 all zero *26")
        << QByteArray("$KRFLT,11,W,6,000000000000000000000000000000000000000000000000*26\r\n")
        << masks(11, 6, {0, 0, 0, 0, 0, 0});
    // DEADBEEF and 80000000 have the top bit set, so the masks have to be read as unsigned 32-bit
    // values.
    QTest::newRow("FLT, first 6: channels 6 to 11, lower-case hex")
        << sent("$KRFLT,2,W,6,deadbeef00000001FFFFFFFF8000000000000010Cafe0000")
        << masks(2, 6, {0xDEADBEEF, 1, 0xFFFFFFFF, 0x80000000, 0x10, 0xCAFE0000});
    QTest::newRow("FLT, short: groups past the data read 0")
        << sent("$KRFLT,2,W,0,00000005") << masks(2, 0, {5, 0, 0, 0, 0, 0});
    QTest::newRow("FLT, port 257 is ignored, not port 1") << sent("$KRFLT,257,W,0,00000005") << nothing;
    QTest::newRow("FLT, no first field") << sent("$KRFLT,2,W,6") << nothing;
    QTest::newRow("FLT, no letter field") << sent("$KRFLT,2") << nothing;

    // -- $KRPNM, port names
    QTest::newRow("PNM, output ports 0 to 5 (receive mix line)")
        << QByteArray("$KRPNM,O,0,GPS,GYRO,ECHO,AIS,RADAR,VDR*2C\r\n")
        << names("O", 0, {"GPS", "GYRO", "ECHO", "AIS", "RADAR", "VDR"});
    QTest::newRow("PNM, input ports 6 to 11, third name empty")
        << sent("$KRPNM,I,6,Log,Wind,,Depth,Gyro 2,AIS") << names("I", 6, {"Log", "Wind", "", "Depth", "Gyro 2", "AIS"});
    QTest::newRow("PNM, first with white space") << sent("$KRPNM,O, 6 ,A,B,C,D,E,F")
                                                 << names("O", 6, {"A", "B", "C", "D", "E", "F"});
    // A name counts once the comma after it is found; the sixth ends at the checksum instead. GYRO
    // has no comma behind it, so it is not reported although its text is complete.
    QTest::newRow("PNM, missing separator stops after the first name")
        << sent("$KRPNM,O,0,GPS,GYRO") << names("O", 0, {"GPS"});
    QTest::newRow("PNM, five names: the sixth separator is missing")
        << sent("$KRPNM,I,0,A,B,C,D,E") << names("I", 0, {"A", "B", "C", "D"});
    QTest::newRow("PNM, kind X") << sent("$KRPNM,X,0,A,B,C,D,E,F") << nothing;
    QTest::newRow("PNM, lower-case kind o") << sent("$KRPNM,o,0,A,B,C,D,E,F") << nothing;
    QTest::newRow("PNM, no comma after the kind") << sent("$KRPNM,OO,0,A,B,C,D,E,F") << nothing;
    // The accepted rows start at 0 or 6, the two halves of the twelve ports; a start between them
    // drops the whole sentence.
    QTest::newRow("PNM, first 3") << sent("$KRPNM,O,3,A,B,C,D,E,F") << nothing;
    QTest::newRow("PNM, no comma after first") << sent("$KRPNM,O,0") << nothing;

    // -- $KRHDC, talker headers: fields of 2 or 0 characters
    QTest::newRow("HDC, one header then eleven empty (receive mix line)")
        << QByteArray("$KRHDC,0,B,GP,,,,,,,,,,,*33\r\n")
        << headers(0, {"GP", "", "", "", "", "", "", "", "", "", "", ""});
    QTest::newRow("HDC, twelve headers")
        << sent("$KRHDC,7,W,GP,HE,SD,II,AI,RA,GL,GN,WI,VW,YX,EC")
        << headers(7, {"GP", "HE", "SD", "II", "AI", "RA", "GL", "GN", "WI", "VW", "YX", "EC"});
    // Fields before the faulty one have already been signalled and are not taken back, so a bad
    // sentence can be applied in part.
    QTest::newRow("HDC, fifth field of 3 characters: channels 0 to 3 only")
        << sent("$KRHDC,2,W,GP,HE,,SD,ABC,II,,,,,,") << headers(2, {"GP", "HE", "", "SD"});
    QTest::newRow("HDC, field of 1 character stops") << sent("$KRHDC,2,W,G,HE,,,,,,,,,,")
                                                      << nothing;
    QTest::newRow("HDC, missing separator stops after channel 0")
        << sent("$KRHDC,2,W,GP,HE") << headers(2, {"GP"});
    // In hex this is FFFFFF00: it fits 32 bits, but its low byte is 0.
    QTest::newRow("HDC, port 4294967040 is ignored, not port 0") << sent("$KRHDC,4294967040,W,GP,,,,,,,,,,,")
                                                                 << nothing;
    QTest::newRow("HDC, no letter field") << sent("$KRHDC,2") << nothing;

    // -- $KRFLS, sentence table: fields of 3 or 0 characters
    QTest::newRow("FLS, first 0 (receive mix line)")
        << QByteArray("$KRFLS,0,GGA,RMC,VTG,HDT,DPT,VDM,,*43\r\n")
        << entries(0, {"GGA", "RMC", "VTG", "HDT", "DPT", "VDM", "", ""});
    QTest::newRow("FLS, first 24, eight empty fields") << sent("$KRFLS,24,,,,,,,,")
                                                      << entries(24, {"", "", "", "", "", "", "", ""});
    QTest::newRow("FLS, field of 2 characters stops") << sent("$KRFLS,8,GGA,RM,VTG,,,,,")
                                                     << entries(8, {"GGA"});
    QTest::newRow("FLS, missing separator stops") << sent("$KRFLS,16,GGA,RMC") << entries(16, {"GGA"});
    QTest::newRow("FLS, first 280 is ignored, not entry 24") << sent("$KRFLS,280,GGA,,,,,,,") << nothing;
    // RMC fills entry 255. VTG would be entry 256, which in a byte is entry 0 and would overwrite
    // the start of the table.
    QTest::newRow("FLS, first 254 stops after entry 255, not wrapping to 0")
        << sent("$KRFLS,254,GGA,RMC,VTG,,,,,") << entries(254, {"GGA", "RMC"});
    QTest::newRow("FLS, no comma after first") << sent("$KRFLS,16") << nothing;

    // -- $KRVER, $KRMOD, $KRERR: identity
    QTest::newRow("VER 4.1 (receive mix line)") << QByteArray("$KRVER,4.1*5F\r\n") << QStringList{"version 4 1"};
    QTest::newRow("VER, lower-case checksum digits") << QByteArray("$KRVER,4.1*5f\r\n")
                                                    << QStringList{"version 4 1"};
    // The part after the dot is a whole number, not a decimal fraction: 3.10 is minor version 10,
    // not 1.
    QTest::newRow("VER 3.10 with white space") << sent("$KRVER, 3 . 10 ") << QStringList{"version 3 10"};
    QTest::newRow("VER, no dot") << sent("$KRVER,41") << nothing;
    QTest::newRow("MOD NORM (receive mix line)") << QByteArray("$KRMOD,NORM*6D\r\n") << QStringList{"mode [NORM]"};
    QTest::newRow("MOD, text kept as sent") << sent("$KRMOD, Ab1,x") << QStringList{"mode [ Ab1,x]"};
    QTest::newRow("MOD, empty text") << sent("$KRMOD,") << QStringList{"mode []"};
    QTest::newRow("ERR 00A3,05 (receive mix line)") << QByteArray("$KRERR,00A3,05*2B\r\n")
                                                   << QStringList{"error 163 5"};
    QTest::newRow("ERR, lower-case hex") << sent("$KRERR,00a3,0f") << QStringList{"error 163 15"};
    // The fields sit at fixed places: the code at positions 7 to 10 and the fault at 12 and 13.
    // The character between them may be anything.
    QTest::newRow("ERR, position 11 is not examined") << sent("$KRERR,FFFF;FF") << QStringList{"error 65535 255"};
    QTest::newRow("ERR, invalid hex code") << sent("$KRERR,00G3,05") << nothing;
    QTest::newRow("ERR, invalid hex fault") << sent("$KRERR,00A3,0X") << nothing;
    // Positions 7 to 10 hold "A3,0" here, which is not hex, so nothing is raised.
    QTest::newRow("ERR, code of two digits shifts the fields") << sent("$KRERR,A3,05") << nothing;
    QTest::newRow("ERR, wrong checksum") << QByteArray("$KRERR,00A3,05*2C\r\n") << crsError;

    // -- fixed lines and $KRVVW, (no checksum verified)
    QTest::newRow("WBL: download complete") << QByteArray("$KRWBL\r\n") << QStringList{"download complete"};
    QTest::newRow("WBL with a space before CR LF is ignored") << QByteArray("$KRWBL \r\n") << nothing;
    QTest::newRow("WBL with a checksum field is ignored") << sent("$KRWBL") << nothing;
    QTest::newRow("SRO: save ok") << QByteArray("$KRSRO\r\n") << QStringList{"save ok"};
    QTest::newRow("SRE: save error") << QByteArray("$KRSRE\r\n") << QStringList{"save error"};
    QTest::newRow("SROX is no save answer") << QByteArray("$KRSROX\r\n") << nothing;
    QTest::newRow("VVW 18") << QByteArray("$KRVVW,18\r\n") << QStringList{"view 18"};
    QTest::newRow("VVW 255") << QByteArray("$KRVVW,255\r\n") << QStringList{"view 255"};
    QTest::newRow("VVW 256 is ignored") << QByteArray("$KRVVW,256\r\n") << nothing;
    // Cut to a byte, 300 would be 44, a believable but wrong view.
    QTest::newRow("VVW 300 is ignored") << QByteArray("$KRVVW,300\r\n") << nothing;
    QTest::newRow("VVW far above 32 bits is ignored") << QByteArray("$KRVVW,99999999999\r\n") << nothing;
    // The text read as the number is "18*" and the checksum digits, which is no number and so
    // counts as 0.
    QTest::newRow("VVW with a checksum field reads 0") << sent("$KRVVW,18") << QStringList{"view 0"};
    QTest::newRow("VVW empty reads 0") << QByteArray("$KRVVW,\r\n") << QStringList{"view 0"};

    // -- addresses nobody knows
    QTest::newRow("unknown $KRXYZ, with fields") << sent("$KRXYZ,1,2") << nothing;
    QTest::newRow("unknown $KRXYZ, fixed") << QByteArray("$KRXYZ\r\n") << nothing;
    QTest::newRow("address is case-sensitive") << sent("$KRspd,3,4800") << nothing;
    QTest::newRow("address without its comma") << sent("$KRSPD") << nothing;
    QTest::newRow("connect answer with no port open") << QByteArray("$KRCNU,0*5D\r\n") << nothing;

    // -- several lines in one read, with ordinary traffic between them
    QTest::newRow("a short download")
        << sent("$KRSPD,0,4800") + "$GPHDT,274.07,T\r\n" + sent("$KRVER,4.1") + "noise\r\n"
               + sent("$KRFLS,24,,,,,,,,") + QByteArray("$KRWBL\r\n")
        << QStringList{"speed 0 4800", "nmea $GPHDT,274.07,T", "version 4 1"}
               + entries(24, {"", "", "", "", "", "", "", ""}) + QStringList{"download complete"};
}

void tst_Dispatcher::dispatch()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, events);
    // A new link for each row keeps whatever one row leaves behind from reaching the next.
    NmeaSerialPort link;
    // The link's signal is led back to its own slot. Both ends live in one thread, so the call is
    // direct and the events are complete when receiveBytes returns, with no event loop needed.
    connect(&link, &NmeaSerialPort::signalKRNMEA_receive, &link, &NmeaSerialPort::slot_KRNMEA);
    // The log has to exist before the bytes go in, since a signal raised with no listener is lost.
    // Declared after the link, it is also destroyed before it.
    EngineLog log(&link, EngineLog::Configuration);
    link.receiveBytes(bytes.constData(), bytes.size());
    // Comparing the full lists makes a missing, extra or misplaced event fail the row.
    QCOMPARE(log.events, events);
}

// This main creates a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(tst_Dispatcher)
#include "tst_dispatcher.moc"
