// Forwarded AIS sentences taken apart, their fragments put back together per
// input port, the assembled bits read field by field, and whole messages
// read and written through the layouts. Payloads are written out by hand
// from the armouring table and the message tables of ITU-R M.1371:
//
//   "0" 000000  "1" 000001  "P" 100000  "W" 100111  "`" 101000  "w" 111111
#include "aisfeed.h"
#include "ais/aisfragmentassembler.h"
#include "ais/aissentences.h"
#include "protocol/checksum.h"
#include "ais/sixbitstream.h"

#include <QtTest>

using namespace KRAis;

namespace {

// The bits as "0" and "1", first bit first.
QString bitText(const QBitArray &bits)
{
    QString text;
    for (int i = 0; i < bits.size(); ++i)
        text += QLatin1Char(bits.testBit(i) ? '1' : '0');
    return text;
}

// What the parsers make of a line; empty when all of them drop it.
QString parsed(const QString &line)
{
    QStringList results;
    if (const auto fragment = parseFragment(line)) {
        results << QStringLiteral("fragment kind %1 count %2 number %3 id %4 port %5 fill %6 [%7]")
                       .arg(fragment->kind)
                       .arg(fragment->fragmentCount)
                       .arg(fragment->fragmentNumber)
                       .arg(fragment->sequenceId)
                       .arg(fragment->port)
                       .arg(fragment->fillBits)
                       .arg(QString::fromLatin1(fragment->payload));
    }
    if (const auto alarm = parseAlarm(line)) {
        results << QStringLiteral("alarm port %1 %2:%3:%4 id %5 condition %6 acknowledged %7 [%8]")
                       .arg(alarm->port)
                       .arg(alarm->hour, 2, 10, QLatin1Char('0'))
                       .arg(alarm->minute, 2, 10, QLatin1Char('0'))
                       .arg(alarm->second, 2, 10, QLatin1Char('0'))
                       .arg(alarm->id)
                       .arg(alarm->condition)
                       .arg(alarm->acknowledged)
                       .arg(alarm->description);
    }
    if (const auto position = parsePosition(line)) {
        results << QStringLiteral("position %1 %2")
                       .arg(QString::number(position->latitude, 'g', 10),
                            QString::number(position->longitude, 'g', 10));
    }
    return results.join(QLatin1String(" | "));
}

const QString dropped;

} // namespace

class tst_AisBits : public QObject
{
    Q_OBJECT

private slots:
    void armouring_data();
    void armouring();
    void messageSizeIsBounded();
    void reading_data();
    void reading();
    void strings_data();
    void strings();
    void parsing_data();
    void parsing();
    void reassembly_data();
    void reassembly();
    void layouts_data();
    void layouts();
};

void tst_AisBits::armouring_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<uint>("fill");
    QTest::addColumn<QString>("bits");
    QTest::newRow("0 and W, the ends of the first range") << QByteArray("0W") << 0u << "000000100111";
    QTest::newRow("` and w, the ends of the second range") << QByteArray("`w") << 0u << "101000111111";
    QTest::newRow("first character first, most significant bit first") << QByteArray("1P") << 0u << "000001100000";
    QTest::newRow("X, Y and _ between the ranges, by the same arithmetic")
        << QByteArray("XY_") << 0u << "101000100001100111";
    QTest::newRow("a space and byte 255, by the same arithmetic") << QByteArray(" \xff") << 0u << "101000000111";
    QTest::newRow("fill 2 drops the last two bits") << QByteArray("w") << 2u << "1111";
    QTest::newRow("fill 6 drops a whole character") << QByteArray("w0") << 6u << "111111";
    QTest::newRow("fill above the payload's bits leaves nothing") << QByteArray("w") << 7u << "";
    QTest::newRow("the largest fill") << QByteArray("ww") << 4294967295u << "";
    QTest::newRow("empty payload with fill") << QByteArray() << 3u << "";
}

void tst_AisBits::armouring()
{
    QFETCH(QByteArray, payload);
    QFETCH(uint, fill);
    QFETCH(QString, bits);
    // A message half read: setPayload must forget both its bits and the position.
    SixBitStream stream;
    stream.setPayload("www", 0);
    stream.readBits(7);
    stream.setPayload(payload, fill);
    QCOMPARE(bitText(stream.assembled()), bits);
    QCOMPARE(stream.position(), 0u);
}

// Fitting continuations could otherwise grow a message without end.
void tst_AisBits::messageSizeIsBounded()
{
    const int kept = SixBitStream::MaxBits / 6 * 6;
    SixBitStream stream;
    stream.setPayload(QByteArray(kept / 6, 'w'), 0);
    stream.appendPayload("00", 0);
    QCOMPARE(stream.assembled().size(), kept);
    stream.appendPayload("0", 6); // its fill must not eat into what is kept
    QCOMPARE(stream.assembled().size(), kept);
    QCOMPARE(stream.assembled().count(true), kept);
}

void tst_AisBits::reading_data()
{
    QTest::addColumn<QByteArray>("payload");
    // "u4" readBits(4), "s8" readSignedBits(8), in order.
    QTest::addColumn<QString>("reads");
    QTest::addColumn<QString>("values");
    QTest::addColumn<uint>("position");
    QTest::newRow("counts 0 and 33 read nothing") << QByteArray("w") << "u0 u33 s0 s33 u6" << "0 0 0 0 63" << 6u;
    QTest::newRow("fields across characters") << QByteArray("1P") << "u4 u4 u4" << "0 6 0" << 12u;
    QTest::newRow("32 bits") << QByteArray("wwwwww") << "u32 u4" << "4294967295 15" << 36u;
    QTest::newRow("signed 6 bits: -1, the minimum, positive") << QByteArray("wPG") << "s6 s6 s6" << "-1 -32 23" << 18u;
    QTest::newRow("signed 31 and 32 bits: -1") << QByteArray("wwwwwwwwwww") << "s31 s32" << "-1 -1" << 63u;
    QTest::newRow("signed 32 bits: the minimum") << QByteArray("P00000") << "s32" << "-2147483648" << 32u;
    QTest::newRow("signed 1 bit") << QByteArray("P") << "s1 u5" << "-1 0" << 6u;
    QTest::newRow("up to the last bit") << QByteArray("ww") << "u12" << "4095" << 12u;
    QTest::newRow("past the end: zero bits, the position moves on")
        << QByteArray("w") << "u4 u4 u8" << "15 12 0" << 16u;
    QTest::newRow("signed past the end") << QByteArray("w") << "u5 s3" << "31 -4" << 8u;
    QTest::newRow("nothing assembled") << QByteArray() << "u32 s32" << "0 0" << 64u;
}

void tst_AisBits::reading()
{
    QFETCH(QByteArray, payload);
    QFETCH(QString, reads);
    QFETCH(QString, values);
    QFETCH(uint, position);
    SixBitStream stream;
    stream.setPayload(payload, 0);
    QStringList read;
    for (const QString &field : reads.split(QLatin1Char(' '))) {
        const int count = QStringView(field).mid(1).toInt();
        read << (field.startsWith(QLatin1Char('s')) ? QString::number(stream.readSignedBits(count))
                                                    : QString::number(stream.readBits(count)));
    }
    QCOMPARE(read.join(QLatin1Char(' ')), values);
    QCOMPARE(stream.position(), position);
}

void tst_AisBits::strings_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("text");
    QTest::newRow("SHIP and four @") << QByteArray("C89@0000") << 8 << "SHIP";
    QTest::newRow("SEA STAR and two spaces") << QByteArray("C51PCD1BPP") << 10 << "SEA STAR";
    QTest::newRow("@ and spaces mixed at the end") << QByteArray("120P00") << 6 << "AB";
    QTest::newRow("a space inside stays, an @ ends the text") << QByteArray("1P203") << 5 << "A B";
    QTest::newRow("the padding after an @ is dropped") << QByteArray("7E1D5=1<10000002") << 16 << "GUATEMALA";
    QTest::newRow("an @ first: no text") << QByteArray("00:ikh2") << 7 << "";
    QTest::newRow("only padding") << QByteArray("0P0P") << 4 << "";
    QTest::newRow("the ends of the table: 31, 32, 63, then 0") << QByteArray("OPw0") << 4 << "_ ?";
    QTest::newRow("past the end reads @") << QByteArray("1") << 3 << "A";
    QTest::newRow("no characters") << QByteArray("1") << 0 << "";
    QTest::newRow("a negative count") << QByteArray("1") << -1 << "";
}

void tst_AisBits::strings()
{
    QFETCH(QByteArray, payload);
    QFETCH(int, characters);
    QFETCH(QString, text);
    SixBitStream stream;
    stream.setPayload(payload, 0);
    QCOMPARE(stream.readString(characters), text);
}

void tst_AisBits::parsing_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("result");

    // -- "$KRAIM," and "$KRAIO,": fragments
    QTest::newRow("fragment: one fragment, empty id")
        << finishSentence("$KRAIM,1,1,,3,1P0w`W,0") << "fragment kind 1 count 1 number 1 id 0 port 3 fill 0 [1P0w`W]";
    QTest::newRow("fragment: the own vessel")
        << finishSentence("$KRAIO,2,1,7,B,w0,2") << "fragment kind 2 count 2 number 1 id 7 port 11 fill 2 [w0]";
    QTest::newRow("fragment: port b in lower case")
        << finishSentence("$KRAIM,2,2,9,b,w,0") << "fragment kind 1 count 2 number 2 id 9 port 11 fill 0 [w]";
    QTest::newRow("fragment: port 0, empty fill")
        << finishSentence("$KRAIM,1,1,,0,w,") << "fragment kind 1 count 1 number 1 id 0 port 0 fill 0 [w]";
    QTest::newRow("fragment: any characters in the payload")
        << finishSentence(QString::fromLatin1("$KRAIM,1,1,,0,\xe9!,0"))
        << QString::fromLatin1("fragment kind 1 count 1 number 1 id 0 port 0 fill 0 [\xe9!]");
    QTest::newRow("fragment: port C") << finishSentence("$KRAIM,1,1,,C,w,0") << dropped;
    QTest::newRow("fragment: port 10") << finishSentence("$KRAIM,1,1,,10,w,0") << dropped;
    QTest::newRow("fragment: empty port") << finishSentence("$KRAIM,1,1,,,w,0") << dropped;
    QTest::newRow("fragment: port of a space") << finishSentence("$KRAIM,1,1,, ,w,0") << dropped;
    QTest::newRow("fragment: empty payload") << finishSentence("$KRAIM,1,1,,3,,0") << dropped;
    QTest::newRow("fragment: count not a number") << finishSentence("$KRAIM,a,1,,3,w,0") << dropped;
    QTest::newRow("fragment: negative id") << finishSentence("$KRAIM,1,1,-1,3,w,0") << dropped;
    QTest::newRow("fragment: fill not a number") << finishSentence("$KRAIM,1,1,,3,w,x") << dropped;
    QTest::newRow("fragment: the id missing") << finishSentence("$KRAIM,1,1,3,w,0") << dropped;
    QTest::newRow("fragment: no star") << "$KRAIM,1,1,,3,w,0\r\n" << dropped;
    QTest::newRow("fragment: nothing after the address") << finishSentence("$KRAIM,") << dropped;
    QTest::newRow("fragment: lower-case address") << finishSentence("$kraim,1,1,,3,w,0") << dropped;
    QTest::newRow("fragment: an alarm address") << finishSentence("$KRAIA,1,1,,3,w,0") << dropped;

    // -- "$KRAIA,": alarms
    QTest::newRow("alarm: port B, a fraction after the time")
        << finishSentence("$KRAIA,B,123456.00,007,A,V,LOW BATTERY")
        << "alarm port 11 12:34:56 id 7 condition 1 acknowledged 0 [LOW BATTERY]";
    QTest::newRow("alarm: the largest time, acknowledged, not exceeded")
        << finishSentence("$KRAIA,0,235959,1,V,A,X") << "alarm port 0 23:59:59 id 1 condition 0 acknowledged 1 [X]";
    QTest::newRow("alarm: id 300 becomes 44")
        << finishSentence("$KRAIA,1,000000,300,A,A,X") << "alarm port 1 00:00:00 id 44 condition 1 acknowledged 1 [X]";
    QTest::newRow("alarm: a description with commas")
        << finishSentence("$KRAIA,1,000000,2,A,A,LOW, VERY LOW")
        << "alarm port 1 00:00:00 id 2 condition 1 acknowledged 1 [LOW, VERY LOW]";
    QTest::newRow("alarm: a port that is no number reads 0")
        << finishSentence("$KRAIA,,000000,2,A,A,X") << "alarm port 0 00:00:00 id 2 condition 1 acknowledged 1 [X]";
    QTest::newRow("alarm: port C") << finishSentence("$KRAIA,C,123456,7,A,V,X") << dropped;
    QTest::newRow("alarm: hours 24") << finishSentence("$KRAIA,0,240000,7,A,V,X") << dropped;
    QTest::newRow("alarm: minutes 60") << finishSentence("$KRAIA,0,006000,7,A,V,X") << dropped;
    QTest::newRow("alarm: seconds 60") << finishSentence("$KRAIA,0,000060,7,A,V,X") << dropped;
    QTest::newRow("alarm: time of four digits") << finishSentence("$KRAIA,0,1234,7,A,V,X") << dropped;
    QTest::newRow("alarm: time not digits") << finishSentence("$KRAIA,0,12ab56,7,A,V,X") << dropped;
    QTest::newRow("alarm: condition X") << finishSentence("$KRAIA,0,123456,7,X,V,X") << dropped;
    QTest::newRow("alarm: condition AA") << finishSentence("$KRAIA,0,123456,7,AA,V,X") << dropped;
    QTest::newRow("alarm: acknowledged in lower case") << finishSentence("$KRAIA,0,123456,7,A,v,X") << dropped;
    QTest::newRow("alarm: empty description") << finishSentence("$KRAIA,0,123456,7,A,V,") << dropped;
    QTest::newRow("alarm: no description field") << finishSentence("$KRAIA,0,123456,7,A,V") << dropped;
    QTest::newRow("alarm: no star") << "$KRAIA,0,123456,7,A,V,X\r\n" << dropped;

    // -- "$KRAIP,": positions
    QTest::newRow("position: north-east")
        << finishSentence("$KRAIP,5956.1234,N,03015.2500,E") << "position 3596.1234 1815.25";
    QTest::newRow("position: south-west")
        << finishSentence("$KRAIP,5956.1234,S,03015.2500,W") << "position -3596.1234 -1815.25";
    QTest::newRow("position: 90 and 180 degrees")
        << finishSentence("$KRAIP,9000.0,N,18000.0,E") << "position 5400 10800";
    QTest::newRow("position: minutes have no limit")
        << finishSentence("$KRAIP,0099.5,N,00099.5,E") << "position 99.5 99.5";
    QTest::newRow("position: more fields after the longitude")
        << finishSentence("$KRAIP,0100.0,N,00100.0,E,A,123") << "position 60 60";
    QTest::newRow("position: latitude point at index 3") << finishSentence("$KRAIP,956.1234,N,03015.2500,E") << dropped;
    QTest::newRow("position: longitude point at index 4")
        << finishSentence("$KRAIP,5956.1234,N,3015.2500,E") << dropped;
    QTest::newRow("position: latitude 91 degrees") << finishSentence("$KRAIP,9100.0,N,03015.2500,E") << dropped;
    QTest::newRow("position: longitude 181 degrees") << finishSentence("$KRAIP,5956.1234,N,18100.0,E") << dropped;
    QTest::newRow("position: minutes past 90 degrees") << finishSentence("$KRAIP,9000.5,N,03015.2500,E") << dropped;
    QTest::newRow("position: minutes past 180 degrees") << finishSentence("$KRAIP,5956.1234,N,18000.5,W") << dropped;
    QTest::newRow("position: minutes with an exponent") << finishSentence("$KRAIP,0012.5e300,N,00000.0,E") << dropped;
    QTest::newRow("position: minutes with a sign") << finishSentence("$KRAIP,00-1.5,N,00000.0,E") << dropped;
    QTest::newRow("position: minutes with a space") << finishSentence("$KRAIP,5956.1234 ,N,03015.2500,E") << dropped;
    QTest::newRow("position: minutes not a number") << finishSentence("$KRAIP,59ab.cd,N,03015.2500,E") << dropped;
    QTest::newRow("position: hemisphere X") << finishSentence("$KRAIP,5956.1234,X,03015.2500,E") << dropped;
    QTest::newRow("position: longitude hemisphere missing")
        << finishSentence("$KRAIP,5956.1234,N,03015.2500,") << dropped;
    QTest::newRow("position: only a latitude") << finishSentence("$KRAIP,5956.1234,N") << dropped;
    QTest::newRow("position: no star") << "$KRAIP,5956.1234,N,03015.2500,E\r\n" << dropped;
}

void tst_AisBits::parsing()
{
    QFETCH(QString, line);
    QFETCH(QString, result);
    QCOMPARE(parsed(line), result);
}

void tst_AisBits::reassembly_data()
{
    // Each line goes, once checksummed and taken apart, to the assembler of
    // its port.
    QTest::addColumn<QStringList>("lines");
    // Per line: "+" a message completed, "-" none did, "x" the line was dropped.
    QTest::addColumn<QString>("results");
    // The bits each port holds at the end, for the ports that hold any.
    QTest::addColumn<QString>("held");
    QTest::newRow("one fragment, empty id") << QStringList{"$KRAIM,1,1,,5,w,0"} << "+" << "5:111111";
    QTest::newRow("three fragments in order")
        << QStringList{"$KRAIM,3,1,9,5,w,0", "$KRAIM,3,2,9,5,0,0", "$KRAIM,3,3,9,5,1,0"} << "--+"
        << "5:111111000000000001";
    QTest::newRow("another id is dropped, a fitting one completes")
        << QStringList{"$KRAIM,2,1,3,5,w,0", "$KRAIM,2,2,4,5,1,0", "$KRAIM,2,2,3,5,0,0"} << "--+"
        << "5:111111000000";
    QTest::newRow("a gap is dropped, the missing fragment completes")
        << QStringList{"$KRAIM,3,1,1,5,w,0", "$KRAIM,3,3,1,5,1,0", "$KRAIM,3,2,1,5,0,0", "$KRAIM,3,3,1,5,1,0"}
        << "---+" << "5:111111000000000001";
    QTest::newRow("a repeated fragment is dropped")
        << QStringList{"$KRAIM,3,1,1,5,w,0", "$KRAIM,3,2,1,5,0,0", "$KRAIM,3,2,1,5,0,0", "$KRAIM,3,3,1,5,1,0"}
        << "---+" << "5:111111000000000001";
    QTest::newRow("a number above its count is dropped")
        << QStringList{"$KRAIM,2,1,1,5,w,0", "$KRAIM,2,2,1,5,0,0", "$KRAIM,2,3,1,5,1,0"} << "-+-"
        << "5:111111000000";
    QTest::newRow("a continuation with another count is dropped")
        << QStringList{"$KRAIM,3,1,1,5,w,0", "$KRAIM,2,2,1,5,1,0", "$KRAIM,3,2,1,5,0,0", "$KRAIM,3,3,1,5,1,0"}
        << "---+" << "5:111111000000000001";
    QTest::newRow("continuations without a first fragment")
        << QStringList{"$KRAIM,2,2,0,5,w,0", "$KRAIM,0,0,0,5,w,0"} << "--" << "";
    QTest::newRow("fragment 1 of 1 abandons fragment 1 of 2")
        << QStringList{"$KRAIM,2,1,1,5,w,0", "$KRAIM,1,1,,5,0,0"} << "-+" << "5:000000";
    QTest::newRow("fill bits of the last fragment")
        << QStringList{"$KRAIM,2,1,1,5,w,0", "$KRAIM,2,2,1,5,w,2"} << "-+" << "5:1111111111";
    QTest::newRow("fill bits of the first fragment")
        << QStringList{"$KRAIM,2,1,1,5,w,2", "$KRAIM,2,2,1,5,0,0"} << "-+" << "5:1111000000";
    QTest::newRow("fill above a continuation's bits keeps the earlier ones")
        << QStringList{"$KRAIM,2,1,1,5,ww,0", "$KRAIM,2,2,1,5,0,9"} << "-+" << "5:111111111111";
    QTest::newRow("other-vessel and own-vessel fragments share the port's message")
        << QStringList{"$KRAIM,2,1,1,5,w,0", "$KRAIO,2,2,1,5,0,0"} << "-+" << "5:111111000000";
    QTest::newRow("ports kept apart")
        << QStringList{"$KRAIM,2,1,1,3,w,0", "$KRAIM,2,1,1,4,0,0", "$KRAIM,2,2,1,3,1,0", "$KRAIM,2,2,1,4,w,0"}
        << "--++" << "3:111111000001 4:000000111111";
    QTest::newRow("interleaved ids on one port, both completed")
        << QStringList{"$KRAIM,2,1,1,5,w,0", "$KRAIM,2,1,2,5,0,0", "$KRAIM,2,2,1,5,1,0", "$KRAIM,2,2,2,5,w,0"}
        << "--++" << "5:000000111111";
    QTest::newRow("a first fragment of the same id starts its message over")
        << QStringList{"$KRAIM,2,1,1,5,w,0", "$KRAIM,2,1,1,5,0,0", "$KRAIM,2,2,1,5,1,0"} << "--+"
        << "5:000000000001";
    // Lines from a receiver, "!" first, stand for port 5 and keep their channel.
    QTest::newRow("a message on B between the fragments of one on A")
        << QStringList{"!AIVDM,2,1,3,A,w,0", "!AIVDM,1,1,,B,1,0", "!AIVDM,2,2,3,A,0,0"} << "-++"
        << "5:111111000000";
    QTest::newRow("the same id on both channels")
        << QStringList{"!AIVDM,2,1,1,A,w,0", "!AIVDM,2,1,1,B,0,0", "!AIVDM,2,2,1,A,1,0", "!AIVDM,2,2,1,B,w,0"}
        << "--++" << "5:000000111111";
    QTest::newRow("a continuation on the other channel is dropped")
        << QStringList{"!AIVDM,2,1,1,A,w,0", "!AIVDM,2,2,1,B,0,0", "!AIVDM,2,2,1,A,1,0"} << "--+"
        << "5:111111000001";
    QTest::newRow("own-vessel fragments of a receiver share its channel's messages")
        << QStringList{"!AIVDM,2,1,1,A,w,0", "!AIVDO,2,2,1,A,0,0"} << "-+" << "5:111111000000";

    // The bounds: how many messages wait at once, and for how many fragments.
    const int most = AisFragmentAssembler::MaxPartialMessages;
    QStringList full;
    for (int id = 0; id < most; ++id)
        full << QStringLiteral("$KRAIM,2,1,%1,5,w,0").arg(id);
    QTest::newRow("as many messages as are held, all completed")
        << (QStringList(full) << "$KRAIM,2,2,0,5,0,0" << QStringLiteral("$KRAIM,2,2,%1,5,1,0").arg(most - 1))
        << QString(most, QLatin1Char('-')) + "++" << "5:111111000001";
    QTest::newRow("one more: the oldest message is abandoned")
        << (QStringList(full) << QStringLiteral("$KRAIM,2,1,%1,5,w,0").arg(most) << "$KRAIM,2,2,0,5,0,0"
                              << QStringLiteral("$KRAIM,2,2,%1,5,1,0").arg(most))
        << QString(most + 2, QLatin1Char('-')) + "+" << "5:111111000001";
    const uint apart = AisFragmentAssembler::MaxFragmentsApart;
    QStringList between;
    while (uint(between.size()) < apart - 1)
        between << QStringLiteral("!AIVDM,1,1,,B,1,0");
    QTest::newRow("a continuation as far apart as is waited for")
        << (QStringList{"!AIVDM,2,1,1,A,w,0"} << between << "!AIVDM,2,2,1,A,0,0")
        << "-" + QString(int(apart) - 1, QLatin1Char('+')) + "+" << "5:111111000000";
    QTest::newRow("one fragment further: the message is abandoned")
        << (QStringList{"!AIVDM,2,1,1,A,w,0"} << between << "!AIVDM,1,1,,B,1,0" << "!AIVDM,2,2,1,A,0,0")
        << "-" + QString(int(apart), QLatin1Char('+')) + "-" << "5:000001";
    QTest::newRow("dropped lines leave no trace")
        << QStringList{"$KRAIM,2,1,1,5,w,0", "$KRAIM,2,2,1,C,0,0", "$KRAIM,2,2,1,5,,0", "$KRAIM,2,2,x,5,0,0",
                       "$KRAIM,2,2,1,5,1,0"}
        << "-xxx+" << "5:111111000001";
}

void tst_AisBits::reassembly()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, results);
    QFETCH(QString, held);
    AisFragmentAssembler ports[AisPortCount];
    QString completed;
    for (const QString &text : lines) {
        const QString line = finishSentence(text);
        const auto fragment = text.startsWith(QLatin1Char('!')) ? parseReceiverFragment(line, 5) : parseFragment(line);
        if (!fragment) {
            completed += QLatin1Char('x');
            continue;
        }
        const bool complete =
            ports[fragment->port].addFragment(fragment->channel, fragment->fragmentCount, fragment->fragmentNumber,
                                              fragment->sequenceId, fragment->fillBits, fragment->payload);
        completed += QLatin1Char(complete ? '+' : '-');
    }
    QCOMPARE(completed, results);
    QStringList bits;
    for (uint port = 0; port < AisPortCount; ++port) {
        const QBitArray &message = ports[port].stream().assembled();
        if (!message.isEmpty())
            bits << QStringLiteral("%1:%2").arg(port).arg(bitText(message));
    }
    QCOMPARE(bits.join(QLatin1Char(' ')), held);
}

void tst_AisBits::layouts_data()
{
    QTest::addColumn<QByteArray>("payload");
    QTest::addColumn<uint>("fill");
    QTest::addColumn<QString>("record");

    // 000001 00 001110100011010000010101111000 0101 11111011 0001111011 1
    //   type 1, repeat 0, MMSI 244123000, status 5, turn -5, speed 123, accuracy 1,
    // 0001000101001111110000110100 101110110110100011001101110 100100101001 011101010
    //   longitude 18152500, latitude -35961234, course 2345, heading 234, 31 zero bits
    QTest::newRow("type 1, every field of the record its own value")
        << QByteArray("13`l5N5visR:OQaMe6Ka:GD00000") << 0u
        << "position 244123000: status 5, turn -5, speed 12.3, accuracy 1, longitude 1815.25, latitude -3596.1234, "
           "course 234.5, heading 234";
    // 000101 00 001100100101110010111100000000 01 000000100010100111100000101001
    //   type 5, repeat 0, MMSI 211234560, version 1, IMO 9074729,
    // "DGPS@@@" "SEA STAR@@@@@@@@@@@@" 01000110 001100100 000010100 000101 000110 0001
    //   call sign, name, ship type 70, bow 100, stern 20, port 5, starboard 6, fix 1,
    // 1100 11000 01000 000101 01111011 "HAMBURG@@@@@@@@@@@@@" 0 0, 2 fill bits
    //   ETA month 12, day 24, hour 8, minute 5, draught 123, destination, DTE 0, spare
    QTest::newRow("type 5, every field its own value")
        << QByteArray("539Lg042:N2T@M1<001<D61=@580000000000016<PD567<85Nj0C@UDQh0000000000000") << 2u
        << "static 211234560: version 1, IMO 9074729, call sign [DGPS], name [SEA STAR], type 70, bow 100, stern 20, "
           "port 5, starboard 6, fix 1, ETA 12-24 8:5, draught 12.3, destination [HAMBURG], DTE 0";
}

// Read through the layouts, then the record written back through them: the
// same bits as written by hand.
void tst_AisBits::layouts()
{
    QFETCH(QByteArray, payload);
    QFETCH(uint, fill);
    QFETCH(QString, record);
    SixBitStream stream;
    stream.setPayload(payload, fill);
    const AisDecoder::Message message = AisDecoder::decode(stream);
    QCOMPARE(recordText(message), record);
    const AisEncoder written = std::holds_alternative<AisPositionReport>(message)
        ? AisEncoder::positionReport(1, std::get<AisPositionReport>(message))
        : AisEncoder::staticData(std::get<AisStaticReport>(message));
    const AisPayload armoured = armour(written.bits());
    QCOMPARE(armoured.characters, payload);
    QCOMPARE(armoured.fillBits, fill);
}

QTEST_GUILESS_MAIN(tst_AisBits)
#include "tst_aisbits.moc"
