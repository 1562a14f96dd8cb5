// AIS messages decoded into vessel records. The messages are packed here
// field by field through the layouts of aislayouts.h and sent as the router
// forwards them, in "$KRAIM," sentences, so each test states what a vessel
// transmits and checks what is decoded. The hand-armoured payloads of
// tst_aisbits hold the bit stream itself against outside truth.
#include "ais/aisdecoder.h"
#include "aisfeed.h"
#include "ais/aisfragmentassembler.h"
#include "ais/aissentences.h"

#include <QtTest>

// Checks the AIS decoder from packed bits to stored record. Most tests build a message with
// AisEncoder, pass it through sentences and an AisFragmentAssembler, then hand the port's stream
// to AisDecoder::decode, which answers with a variant: a position report, a static report or
// nothing. The tests of shortened messages skip the sentences and load a SixBitStream directly, so
// they control the exact bit count. One test leaves decoding out and stores reports in an
// AisTarget. Decoding moves the stream's read position, so code that reads the same stream
// afterwards has to seek first.
Q_DECLARE_METATYPE(AisDecoder::Message)

namespace {

// Sends the message as the router forwards it: "$KRAIM," sentences of port
// 7, sequential id 4, up to 60 payload characters each, the fill bits on
// the last one. True when the last sentence completed the port's message
// and the port holds exactly the bits sent.
bool receive(const AisEncoder &message, AisFragmentAssembler &port)
{
    // Each fragment overwrites the flag, so only the answer to the last one counts. It stays false
    // if there are no sentences at all.
    bool complete = false;
    for (const QString &line : routerSentences(message, "$KRAIM", 7, 4)) {
        const auto fragment = KRAis::parseFragment(line);
        if (!fragment)
            return false;
        complete = port.addFragment(fragment->fragmentCount, fragment->fragmentNumber, fragment->sequenceId,
                                    fragment->fillBits, fragment->payload);
    }
    // QBitArray equality includes the size, so fill bits left on the end fail here even when they
    // are zeros.
    return complete && port.stream().assembled() == message.bits();
}

// Returns the variant rather than the report because the roundTrip rows need a value of exactly
// their column's type.
AisDecoder::Message position(uint mmsi, uchar status, qint8 rateOfTurn, double speed, uchar accuracy, double longitude,
                             double latitude, double course, uint heading)
{
    AisPositionReport report;
    report.mmsi = mmsi;
    report.fields.navigationStatus = status;
    report.fields.rateOfTurn = rateOfTurn;
    report.fields.speedOverGround = speed;
    report.fields.positionAccuracy = accuracy;
    // GeoPosition takes latitude first, while this function takes longitude first, in the order of
    // the message. Swapping either one would mirror every position without a compile error.
    report.fields.position = GeoPosition{latitude, longitude};
    report.fields.courseOverGround = course;
    report.fields.trueHeading = heading;
    return report;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs each test once for every row of
// the slot with the same name plus "_data". A new test must therefore be declared as a slot here,
// and a renamed one needs its data slot renamed too.
class tst_AisDecode : public QObject
{
    Q_OBJECT

private slots:
    void positionReports_data();
    void positionReports();
    void staticData_data();
    void staticData();
    void otherTypesIgnored_data();
    void otherTypesIgnored();
    void messagesCutShort();
    void positionReportsCutShort_data();
    void positionReportsCutShort();
    void staticDataCutShort_data();
    void staticDataCutShort();
    void recordKeepsWhatTheOtherKindWrote();
    void roundTrip_data();
    void roundTrip();
};

void tst_AisDecode::positionReports_data()
{
    // As sent: the fields' values, rate of turn as its 8 bits.
    QTest::addColumn<int>("type");
    // A row value must have exactly the column's type, hence the "u" suffix on the MMSI numbers
    // below.
    QTest::addColumn<uint>("mmsi");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("rotField");
    QTest::addColumn<int>("speedField");
    QTest::addColumn<int>("accuracy");
    QTest::addColumn<int>("longitudeField");
    QTest::addColumn<int>("latitudeField");
    QTest::addColumn<int>("courseField");
    QTest::addColumn<int>("heading");
    // As stored.
    QTest::addColumn<int>("rateOfTurn");
    // Speed and course are sent in tenths, positions in ten-thousandths of a minute. 6000000 is
    // stored as 600.0 minutes, which is 10 degrees east.
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("course");
    QTest::newRow("type 1, under way north-east")
        << 1 << 211234560u << 0 << 0x00 << 123 << 1 << 6000000 << 32400000 << 2345 << 234 //
        << 0 << 12.3 << 600.0 << 3240.0 << 234.5;
    // Rate of turn is signed: 0xFB is 251 unsigned and 251 - 256 = -5 as stored. It stays the raw
    // number, not degrees per minute.
    QTest::newRow("type 2, moored south-west")
        << 2 << 366123456u << 5 << 0xFB << 0 << 0 << -1000000 << -1234567 << 0 << 0 //
        << -5 << 0.0 << -100.0 << -123.4567 << 0.0;
    // The "not available" values are scaled like any other and not turned into a flag or zero:
    // 108600000 becomes 10860.0 minutes, or 181 degrees, and 54600000 becomes 5460.0, or 91
    // degrees.
    QTest::newRow("type 3, every value not available")
        << 3 << 1u << 15 << 0x80 << 1023 << 0 << 108600000 << 54600000 << 3600 << 511 //
        << -128 << 102.3 << 10860.0 << 5460.0 << 360.0;
    // Longitude has 28 bits and latitude 27, so their lowest values are -2^27 = -134217728 and
    // -2^26 = -67108864. Reading either with one bit too few or too many changes the result.
    QTest::newRow("the widest fields")
        << 1 << 1073741823u << 8 << 0x7F << 1022 << 1 << -134217728 << -67108864 << 4095 << 359 //
        << 127 << 102.2 << -13421.7728 << -6710.8864 << 409.5;
    // One below the powers of two, 2^27 - 1 and 2^26 - 1: the sign bit is clear and all others are
    // set.
    QTest::newRow("the largest positions") << 1 << 2u << 1 << 0x01 << 1 << 0 << 134217727 << 67108863 << 1 << 1 //
                                           << 1 << 0.1 << 13421.7727 << 6710.8863 << 0.1;
}

void tst_AisDecode::positionReports()
{
    QFETCH(int, type);
    QFETCH(uint, mmsi);
    QFETCH(int, status);
    QFETCH(int, rotField);
    QFETCH(int, speedField);
    QFETCH(int, accuracy);
    QFETCH(int, longitudeField);
    QFETCH(int, latitudeField);
    QFETCH(int, courseField);
    QFETCH(int, heading);
    QFETCH(int, rateOfTurn);
    QFETCH(double, speed);
    QFETCH(double, longitude);
    QFETCH(double, latitude);
    QFETCH(double, course);
    AisFragmentAssembler port;
    QVERIFY(receive(positionReport(type, mmsi, status, rotField, speedField, accuracy, longitudeField, latitudeField,
                                   courseField, heading),
                    port));
    const AisDecoder::Message message = AisDecoder::decode(port.stream());
    // get_if gives null for another alternative, so a wrong kind fails the QVERIFY instead of
    // throwing as std::get would.
    const auto *report = std::get_if<AisPositionReport>(&message);
    QVERIFY(report);
    QCOMPARE(report->mmsi, mmsi);
    // QCOMPARE wants the same type on both sides, and the small integer fields are converted to
    // match the int columns.
    QCOMPARE(int(report->fields.navigationStatus), status);
    QCOMPARE(int(report->fields.rateOfTurn), rateOfTurn);
    // For doubles QCOMPARE allows a tiny relative difference, so the scaling need not hit the last
    // binary digit.
    QCOMPARE(report->fields.speedOverGround, speed);
    QCOMPARE(int(report->fields.positionAccuracy), accuracy);
    QCOMPARE(report->fields.position.longitude, longitude);
    QCOMPARE(report->fields.position.latitude, latitude);
    QCOMPARE(report->fields.courseOverGround, course);
    QCOMPARE(report->fields.trueHeading, uint(heading));
    // The stream now stands after the heading; decoding again starts over.
    QCOMPARE(std::get<AisPositionReport>(AisDecoder::decode(port.stream())).mmsi, mmsi);
}

void tst_AisDecode::staticData_data()
{
    QTest::addColumn<int>("version");
    QTest::addColumn<uint>("imo");
    QTest::addColumn<QString>("callSignSent"); // padded with "@" to 7 characters
    QTest::addColumn<QString>("callSign");
    QTest::addColumn<QString>("nameSent"); // padded with "@" to 20
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("shipType");
    QTest::addColumn<QList<uint>>("dimensions"); // bow, stern, port, starboard
    QTest::addColumn<int>("fixType");
    QTest::addColumn<QList<int>>("eta"); // month, day, hour, minute
    QTest::addColumn<int>("draughtField");
    // Rows must give float literals such as 12.3f; a plain 12.3 is a double and does not fit the
    // column.
    QTest::addColumn<float>("draught");
    QTest::addColumn<QString>("destinationSent"); // padded with "@" to 20
    QTest::addColumn<QString>("destination");
    QTest::addColumn<int>("dte");
    // The name is filled to 20 characters with spaces instead of "@", and the trailing ones must
    // go.
    QTest::newRow("bound for Hamburg, the name padded with spaces")
        << 0 << 9074729u << "DGPS" << "DGPS" << "SEA STAR            " << "SEA STAR" << 70
        << QList<uint>{100, 20, 5, 6} << 1 << QList<int>{12, 24, 8, 5} << 123 << 12.3f << "HAMBURG"
        << "HAMBURG" << 0;
    // Text ends at the first "@": "ROTTERDAM @ @" loses that, what follows and the space before
    // it. The two spaces inside "NORDIC  ACE" stay.
    QTest::newRow("call sign of seven @, the widest fields")
        << 3 << 1073741823u << "@@@@@@@" << "" << "NORDIC  ACE" << "NORDIC  ACE" << 255
        << QList<uint>{511, 511, 63, 63} << 15 << QList<int>{15, 31, 31, 63} << 255 << 25.5f
        << "ROTTERDAM @ @" << "ROTTERDAM" << 1;
    // Bow and stern, and port and starboard, differ as far as their fields allow, so a swap shows.
    // The row above, with equal pairs, could not reveal one.
    QTest::newRow("no ETA, dimensions told apart")
        << 1 << 0u << "" << "" << "" << "" << 0 << QList<uint>{0, 511, 0, 63} << 0 << QList<int>{0, 0, 24, 60} << 0
        << 0.0f << "" << "" << 0;
}

void tst_AisDecode::staticData()
{
    QFETCH(int, version);
    QFETCH(uint, imo);
    QFETCH(QString, callSignSent);
    QFETCH(QString, callSign);
    QFETCH(QString, nameSent);
    QFETCH(QString, name);
    QFETCH(int, shipType);
    QFETCH(QList<uint>, dimensions);
    QFETCH(int, fixType);
    QFETCH(QList<int>, eta);
    QFETCH(int, draughtField);
    QFETCH(float, draught);
    QFETCH(QString, destinationSent);
    QFETCH(QString, destination);
    QFETCH(int, dte);
    const uint mmsi = 244123000;
    namespace S = AisLayouts::StaticData;
    AisEncoder message(S::Bits);
    // Repeat indicator 3 sets both bits between the type and the MMSI, so an MMSI read from the
    // wrong place comes out changed.
    message.set(S::messageType, 5).set(S::repeatIndicator, 3).set(S::mmsi, mmsi).set(S::aisVersion, version);
    message.set(S::imoNumber, imo).set(S::callSign, callSignSent).set(S::shipName, nameSent);
    message.set(S::shipType, shipType).set(S::toBow, dimensions[0]).set(S::toStern, dimensions[1]);
    message.set(S::toPort, dimensions[2]).set(S::toStarboard, dimensions[3]).set(S::positionFixType, fixType);
    message.set(S::etaMonth, eta[0]).set(S::etaDay, eta[1]).set(S::etaHour, eta[2]).set(S::etaMinute, eta[3]);
    message.set(S::draught, draughtField).set(S::destination, destinationSent).set(S::dte, dte);
    // 424 bits need 71 characters, which carry 426 bits: 60 characters in the first sentence and
    // 11 in the second.
    QCOMPARE(message.bits().size(), 424); // two sentences, 2 fill bits on the second

    AisFragmentAssembler port;
    QVERIFY(receive(message, port));
    const AisDecoder::Message decoded = AisDecoder::decode(port.stream());
    const auto *report = std::get_if<AisStaticReport>(&decoded);
    QVERIFY(report);
    const AisStaticFields &fields = report->fields;
    QCOMPARE(report->mmsi, mmsi);
    QCOMPARE(int(fields.aisVersion), version);
    QCOMPARE(fields.imoNumber, imo);
    QCOMPARE(fields.callSign, callSign);
    QCOMPARE(fields.shipName, name);
    QCOMPARE(int(fields.shipType), shipType);
    // The outer parentheses are needed because the preprocessor would split the braced list at its
    // commas into extra macro arguments.
    QCOMPARE((QList<uint>{fields.toBow, fields.toStern, fields.toPort, fields.toStarboard}), dimensions);
    QCOMPARE(int(fields.positionFixType), fixType);
    // Listed as month, day, hour, minute to match the column; AisStaticFields holds them the other
    // way round.
    QCOMPARE((QList<int>{fields.etaMonth, fields.etaDay, fields.etaHour, fields.etaMinute}), eta);
    QCOMPARE(fields.draught, draught);
    QCOMPARE(fields.destination, destination);
    QCOMPARE(int(fields.dte), dte);
}

void tst_AisDecode::otherTypesIgnored_data()
{
    QTest::addColumn<int>("type");
    // 0 and 4 border the decoded types 1 to 3 and 5, and 63 is the largest value of the six type
    // bits.
    for (const int type : {0, 4, 18, 24, 27, 63})
        QTest::newRow(qPrintable(QStringLiteral("type %1").arg(type))) << type;
}

void tst_AisDecode::otherTypesIgnored()
{
    QFETCH(int, type);
    AisFragmentAssembler port;
    // The body is a complete, plausible position report, so only the type number can make the
    // decoder turn it down.
    QVERIFY(receive(positionReport(type, 211234560, 0, 0, 123, 1, 6000000, 32400000, 2345, 234), port));
    QVERIFY(std::holds_alternative<std::monostate>(AisDecoder::decode(port.stream())));
}

// Some transponders send static data of 420 bits instead of 424: the
// missing bits read as zeros, and only the DTE flag and the spare bit are lost.
void tst_AisDecode::messagesCutShort()
{
    namespace S = AisLayouts::StaticData;
    AisEncoder data(S::Bits);
    data.set(S::messageType, 5).set(S::mmsi, 244123000).set(S::aisVersion, 1).set(S::imoNumber, 9074729);
    data.set(S::callSign, QStringLiteral("DGPS")).set(S::shipName, QStringLiteral("SEA STAR")).set(S::shipType, 70);
    data.set(S::toBow, 100).set(S::toStern, 20).set(S::toPort, 5).set(S::toStarboard, 6).set(S::positionFixType, 1);
    data.set(S::etaMonth, 12).set(S::etaDay, 24).set(S::etaHour, 8).set(S::etaMinute, 5).set(S::draught, 123);
    data.set(S::destination, QStringLiteral("HAMBURG")).set(S::dte, 1);
    SixBitStream stream;
    // 70 characters of 6 bits give the 420 bits, with no fill bits to drop. "HAMBURG" is padded
    // with "@", which is all zeros, so its end survives the cut.
    stream.setPayload(armour(data.bits()).characters.left(70), 0);
    const auto staticData = std::get<AisStaticReport>(AisDecoder::decode(stream));
    QCOMPARE(staticData.fields.shipName, QStringLiteral("SEA STAR"));
    QCOMPARE(staticData.fields.destination, QStringLiteral("HAMBURG"));
    // The flag was sent as 1, so 0 shows that it was really cut off and read as zero.
    QCOMPARE(int(staticData.fields.dte), 0);
}

void tst_AisDecode::positionReportsCutShort_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("type 1, the MMSI and no more") << 1 << 38 << false;
    QTest::newRow("type 1, 72 bits: part of the longitude, no latitude") << 1 << 72 << false;
    QTest::newRow("type 2, up to the true heading") << 2 << 137 << false;
    QTest::newRow("type 3, one bit short of the radio status") << 3 << 167 << true;
    QTest::newRow("type 1, 163 bits: 28 characters, 5 fill bits") << 1 << 163 << true;
    // 149 is the shortest length accepted and 148 the longest refused: the report must reach
    // through the RAIM flag, while the radio status after it may be incomplete.
    QTest::newRow("type 2, up to the RAIM flag") << 2 << 149 << true;
    QTest::newRow("type 3, no RAIM flag") << 3 << 148 << false;
    QTest::newRow("type 1, the whole layout") << 1 << 168 << true;
}

// A report cut short would read as a vessel near latitude 0.
void tst_AisDecode::positionReportsCutShort()
{
    QFETCH(int, type);
    QFETCH(int, bits);
    QFETCH(bool, decoded);
    QBitArray report = positionReport(type, 211234560, 0, 0, 123, 1, 6000000, 32400000, 2345, 234).bits();
    // Shrinking the array drops bits from the end, and armour then works out the fill: 163 bits
    // take 28 characters, or 168 bits, with 5 to fill.
    report.resize(bits);
    const AisPayload payload = armour(report);
    SixBitStream stream;
    stream.setPayload(payload.characters, payload.fillBits);
    // Confirms that the fill bits were removed, so the decoder is judged on the length the row
    // names.
    QCOMPARE(stream.assembled().size(), bits);
    QCOMPARE(std::holds_alternative<AisPositionReport>(AisDecoder::decode(stream)), decoded);
}

void tst_AisDecode::staticDataCutShort_data()
{
    QTest::addColumn<int>("bits");
    QTest::addColumn<bool>("decoded");
    QTest::newRow("one character: the type and no MMSI") << 6 << false;
    QTest::newRow("28 characters: half the name, no dimensions") << 168 << false;
    // 419 bits also take 70 characters, as 420 do, with 1 fill bit. Counting characters alone
    // would accept both.
    QTest::newRow("one bit short of 420") << 419 << false;
    QTest::newRow("420 bits, no DTE flag") << 420 << true;
    QTest::newRow("the whole layout") << 424 << true;
}

// Read as if padded with zeros, a static report cut short would overwrite
// a vessel's name and dimensions, or make up a vessel of MMSI 0.
void tst_AisDecode::staticDataCutShort()
{
    QFETCH(int, bits);
    QFETCH(bool, decoded);
    AisStaticReport data{244123000, {}};
    data.fields.shipName = QStringLiteral("SEA STAR");
    data.fields.toBow = 100;
    QBitArray message = AisEncoder::staticData(data).bits();
    message.resize(bits);
    const AisPayload payload = armour(message);
    SixBitStream stream;
    stream.setPayload(payload.characters, payload.fillBits);
    QCOMPARE(stream.assembled().size(), bits);
    QCOMPARE(std::holds_alternative<AisStaticReport>(AisDecoder::decode(stream)), decoded);
}

void tst_AisDecode::recordKeepsWhatTheOtherKindWrote()
{
    AisStaticReport data;
    data.mmsi = 244123000;
    data.fields.shipName = QStringLiteral("SEA STAR");
    data.fields.toBow = 100;
    AisPositionReport report;
    report.mmsi = 211234560; // an own-vessel record takes any MMSI
    report.fields.position = GeoPosition{-3596.1234, 1815.25};
    report.fields.trueHeading = 511;

    AisTarget target;
    QVERIFY(target.lastUpdate.isNull());
    // Static data comes first so that the position report stored next has a name and dimensions it
    // could wrongly clear.
    target.storeStaticReport(data, QTime(10, 0, 0));
    QVERIFY(target.staticValid);
    QVERIFY(!target.positionValid);
    QCOMPARE(target.mmsi, 244123000u);
    QCOMPARE(target.lastUpdate, QTime(10, 0, 0));

    target.storePositionReport(report, QTime(10, 0, 5));
    QVERIFY(target.positionValid);
    QVERIFY(target.staticValid);
    // Storing a position does not make a range valid.
    QVERIFY(!target.rangeValid);
    // Both kinds of report write the MMSI, so the record has that of the latest one.
    QCOMPARE(target.mmsi, 211234560u);
    QCOMPARE(target.lastUpdate, QTime(10, 0, 5));
    QCOMPARE(target.position.latitude, -3596.1234);
    QCOMPARE(target.trueHeading, 511u);
    QCOMPARE(target.shipName, QStringLiteral("SEA STAR"));
    QCOMPARE(target.toBow, 100u);

    // The reverse case: a second static report replaces the name but must leave the position
    // alone.
    data.fields.shipName = QStringLiteral("NORDIC ACE");
    target.storeStaticReport(data, QTime(10, 0, 9));
    QCOMPARE(target.shipName, QStringLiteral("NORDIC ACE"));
    QCOMPARE(target.position.longitude, 1815.25);
}

void tst_AisDecode::roundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<AisDecoder::Message>("record");
    QTest::newRow("type 1, turning to port, south-west")
        << 1 << position(211234560, 0, -5, 12.3, 1, -1815.25, -3596.1234, 234.5, 234);
    QTest::newRow("type 2, the negative ends, every other field at its widest")
        << 2 << position(1073741823, 15, -128, 102.3, 1, -13421.7728, -6710.8864, 409.5, 511);
    QTest::newRow("type 3, the positive ends")
        << 3 << position(1, 14, 127, 102.2, 0, 13421.7727, 6710.8863, 359.9, 359);
    // -0.0001 minutes is one unit, sent as -1 with all bits set. Without sign extension the 28-bit
    // longitude would read as 268435455.
    QTest::newRow("type 1, a step west and south of the origin")
        << 1 << position(2, 1, -1, 0.1, 1, -0.0001, -0.0001, 0.1, 1);

    // AisStaticFields in order: version, IMO, call sign, name, ship type, bow,
    // stern, port, starboard, fix, ETA minute, hour, day and month, draught,
    // destination, DTE.
    QTest::newRow("type 5, the widest fields, texts filling theirs")
        << 5
        << AisDecoder::Message(AisStaticReport{1073741823,
                                               {3, 1073741823, "ABCDEFG", "NORDIC ACE OF BERGEN", 255, 511, 511, 63, 63,
                                                15, 63, 31, 31, 15, 25.5f, "0123456789:;<=>?[\\]^", 1}});
    // Unlike the row before, whose texts fill their 7 and 20 characters and leave no "@" to end
    // them, these rely on the padding being removed.
    QTest::newRow("type 5, texts padded with @, a space inside kept, no call sign")
        << 5
        << AisDecoder::Message(AisStaticReport{
               244123000, {0, 0, "", "SEA  STAR", 70, 100, 20, 5, 6, 1, 5, 8, 24, 12, 12.3f, "HAMBURG", 0}});
}

// Written through the layouts, sent, read through them: the same record.
void tst_AisDecode::roundTrip()
{
    QFETCH(int, type);
    QFETCH(AisDecoder::Message, record);
    // The type picks the encoder, and std::get throws if a row pairs it with the wrong kind of
    // record.
    const AisEncoder message = type == 5 ? AisEncoder::staticData(std::get<AisStaticReport>(record))
                                         : AisEncoder::positionReport(uint(type), std::get<AisPositionReport>(record));
    AisFragmentAssembler port;
    QVERIFY(receive(message, port));
    // Compared as text, so a failure prints both records.
    QCOMPARE(recordText(AisDecoder::decode(port.stream())), recordText(record));
    // The type is checked on its own because types 1 to 3 decode to the same kind of record.
    // Decoding has moved the read position, so the stream goes back to bit 0 first.
    port.stream().seek(0);
    QCOMPARE(int(port.stream().readBits(6)), type);
}

// Runs on QCoreApplication, so the tests need no display.
QTEST_GUILESS_MAIN(tst_AisDecode)
#include "tst_aisdecode.moc"
