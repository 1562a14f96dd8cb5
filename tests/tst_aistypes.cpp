// Every AIS message type, 1 to 27: each layout tiles its message, every
// layout's record goes through the encoder and back to the same values,
// and kl9-ais decodes real messages of each type to the values the test
// log they come from publishes (tests/data/ais-types.nmea).
#include "ais/aisencoder.h"
#include "ais/aisjson.h"
#include "ais/aismessagelayouts.h"
#include "ais/aisrecord.h"
#include "ais/sixbitstream.h"
#include "aisfeed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <cstring>

using namespace AisMessageLayouts;

namespace {

// Coordinates have kinds of their own yet carry a sign like Signed; sampleRecord asks this to know
// where the sign must be extended.
bool isSigned(Kind kind)
{
    return kind == Kind::Signed || kind == Kind::Longitude || kind == Kind::Latitude;
}

// A record of the layout with every field set to a value of its own, as
// long as the layout is or, for the open fields, a few characters or bits
// into them; the fields that tell the form agree with it.
AisRecord sampleRecord(const Layout &layout)
{
    // The record keeps pointers to the layout and its fields, so the layout has to outlive it.
    AisRecord record;
    record.layout = &layout;
    int open = 0; // bits of the open field
    // This pass finds the length. A field of width 0 is open, so the length is its offset, a
    // chosen number of bits and the widths of all fields after it. Open text gets 72 bits, 12
    // characters; an extension 30 bits, 5 characters; data 50 bits, which is no whole number of
    // bytes or of hexadecimal digits.
    for (int i = 0; i < layout.fieldCount; ++i) {
        const Field &field = layout.fields[i];
        if (field.width != 0)
            continue;
        open = field.kind == Kind::Data ? 50 : field.kind == Kind::Extension ? 30 : 72;
        int after = 0;
        for (int j = i + 1; j < layout.fieldCount; ++j)
            after += layout.fields[j].width;
        record.bits = field.offset + open + after;
    }
    // No open field was met, so the length is the layout's own.
    if (!record.bits)
        record.bits = layout.bits;
    for (int i = 0; i < layout.fieldCount; ++i) {
        const Field &field = layout.fields[i];
        // Spare bits are not values. A decoded record has none to compare with, so one stored here
        // would fail roundTrip.
        if (field.kind == Kind::Spare)
            continue;
        if (field.kind == Kind::Extension)
            continue; // the rest of the text before it
        AisValue &value = record.values[size_t(record.count++)];
        value.field = &field;
        // Texts and data are set below; their raw bits stay zero.
        const quint64 mask = field.width > 0 && field.width < 64 ? (quint64(1) << field.width) - 1 : 0;
        // The multiplication runs first, then the shift, then the mask. The product may wrap,
        // which is defined for unsigned numbers. The large factor scatters the bits so that fields
        // taken for one another are likely to show, and i + 7 keeps the multiplier above zero. For
        // an open field the mask is 0 and so is raw.
        quint64 raw = (0x2545F4914F6CDD1DULL * quint64(i + 7) >> 17) & mask;
        // Extends the sign: with width 8 and raw 0x90 the top bit is set, and or-ing in ~0xFF
        // gives -112, the number those bits stand for. Without it raw would stay 144 and would not
        // match what a signed field decodes to.
        if (isSigned(field.kind) && (raw >> (field.width - 1)) & 1)
            value.raw = qint64(raw | ~mask);
        else
            value.raw = qint64(raw);
        // Comes after the general value because it replaces it: a field that picks the form must
        // name this form, or the decoder would read the bits by another layout.
        if (const std::optional<qint64> formValue = sampleFormValue(layout, field, 244123456))
            value.raw = *formValue;
        if (field.kind == Kind::Text) {
            const bool extended = i + 1 < layout.fieldCount && layout.fields[i + 1].kind == Kind::Extension;
            const int characters = field.width ? field.width / 6 : open / 6;
            // The text is cut to what the message can carry, or the round trip would lose the
            // rest. A name of 120 bits holds 20 characters and 30 bits of extension hold 5 more:
            // CHINA ROSE MURPHY EXPRESS, the last five, PRESS, in the extension.
            value.text = QStringLiteral("CHINA ROSE MURPHY EXPRESS ALERT %1").arg(i).left(characters + (extended ? 5 : 0));
            value.raw = 0;
        } else if (field.kind == Kind::Data) {
            value.raw = 0;
            value.dataBits = open;
            value.data = "3a53dbb7be4a4"; // 50 bits, the last digit's two low bits zero
        }
        // The header is held twice, among the values and in members of its own. Fields 1 and 2 are
        // repeat and MMSI in every layout, as layoutTables checks.
        if (i == 1)
            record.repeat = uint(value.raw);
        if (i == 2)
            record.mmsi = uint(value.raw);
    }
    record.type = uint(layout.type);
    const Block &block = layout.block;
    // A layout without a block has a null key and skips the loop. Otherwise the block's values
    // follow the single fields, repeated as often as the layout allows, and value.block tells
    // which repeat a value belongs to.
    for (int repeat = 0; block.key && repeat < block.maxCount; ++repeat) {
        for (int i = 0; i < block.fieldCount; ++i) {
            AisValue &value = record.values[size_t(record.count++)];
            value.field = &block.fields[i];
            value.block = repeat;
            // repeat * 8 + i + 1 gives each value a multiplier of its own as long as a block has
            // no more than 8 fields, so that swapped repeats or fields are likely to show.
            value.raw = qint64((0x9E3779B97F4A7C15ULL * quint64(repeat * 8 + i + 1) >> 23)
                               & ((quint64(1) << block.fields[i].width) - 1));
        }
    }
    return record;
}

// Flattens a record to one string for each value, so that a comparison covers order, number and
// content, and a failure points at the first value that differs. Values of a block begin with
// their repeat, such as 1.offset=, the others with the key alone.
QStringList valuesText(const AisRecord &record)
{
    QStringList text;
    for (int i = 0; i < record.count; ++i) {
        const AisValue &value = record.values[size_t(i)];
        text << QStringLiteral("%1%2=%3/%4/%5:%6")
                    .arg(value.block >= 0 ? QString::number(value.block) + QLatin1Char('.') : QString())
                    .arg(QLatin1String(value.field->key))
                    .arg(value.raw)
                    .arg(value.text)
                    .arg(QLatin1String(value.data))
                    .arg(value.dataBits);
    }
    return text;
}

// The records kl9-ais printed for the sample, read once.
QList<QJsonObject> printed;
// Like the records, filled once by initTestCase and just read afterwards, so the tests that use
// them do not depend on each other's order.
QByteArray printedCounts;

// Walks nested JSON by a dotted path: a number picks from an array, anything else is a key.
// acknowledged.0.mmsi takes the key acknowledged, its first element and the mmsi in it. A step
// that finds nothing gives an undefined value, and further steps keep it undefined; published
// relies on that for fields that must be absent.
QJsonValue pathValue(const QJsonObject &record, const QString &path)
{
    QJsonValue value = record;
    for (const QString &step : path.split(QLatin1Char('.'))) {
        bool index = false;
        const int at = step.toInt(&index);
        value = index ? value.toArray().at(at) : value.toObject().value(step);
    }
    return value;
}

} // namespace

// The layout tests work on the tables inside this process and take their rows from them, so a new
// layout is covered once it is in the table. published and countsByType judge the output of the
// one program run made by initTestCase.
class tst_AisTypes : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before the tests and skips them when it fails, so that they do not run on
    // an empty list.
    void initTestCase()
    {
        QProcess ais;
        ais.start(QStringLiteral(KL9_AIS_PROGRAM), {QStringLiteral(KL9_TEST_DATA "/ais-types.nmea")});
        QVERIFY(ais.waitForFinished(60000));
        QCOMPARE(ais.exitCode(), 0);
        for (const QByteArray &line : ais.readAllStandardOutput().split('\n')) {
            // published_data refers to records by their position in this list, so nothing but
            // empty lines may be passed over.
            if (!line.isEmpty())
                printed << QJsonDocument::fromJson(line).object();
        }
        printedCounts = ais.readAllStandardError();
    }

    void layoutTables_data()
    {
        QTest::addColumn<int>("index");
        // A set, because several layouts can belong to one type, one for each form: type 22 has a
        // form of its own for addressed stations. 27 distinct types must remain.
        QSet<int> types;
        for (int i = 0; i < layoutCount(); ++i) {
            const Layout &layout = AisMessageLayouts::layouts()[i];
            types << layout.type;
            QTest::newRow(qPrintable(QStringLiteral("type %1 %2").arg(layout.type).arg(QLatin1String(layout.form))))
                << i;
        }
        QCOMPARE(types.size(), 27);
    }

    // The fields follow each other without gap or overlap, the message
    // opens with type, repeat and MMSI, keys are lowerCamelCase and the
    // shortest message accepted is within the layout.
    void layoutTables()
    {
        QFETCH(int, index);
        const Layout &layout = AisMessageLayouts::layouts()[index];
        QVERIFY(tiles(layout.fields, layout.fieldCount, layout.bits, layout.block));
        QVERIFY(layout.fieldCount >= 3);
        QCOMPARE(QByteArray(layout.fields[0].key), QByteArray("type"));
        QCOMPARE(QByteArray(layout.fields[1].key), QByteArray("repeat"));
        QCOMPARE(QByteArray(layout.fields[2].key), QByteArray("mmsi"));
        // Type, repeat and MMSI take 6 + 2 + 30 = 38 bits, and an accepted message must hold more
        // than those.
        QVERIFY(layout.minimumBits > 38 && layout.minimumBits <= layout.bits);
        // sampleRecord relies on this bound: it fills the fixed array up to the last repeat of the
        // block without looking at the limit. Spare fields are counted here although they take no
        // place in a record, so the bound is on the high side.
        QVERIFY(layout.fieldCount + layout.block.fieldCount * layout.block.maxCount <= AisRecord::MaxValues);
        QSet<QByteArray> keys;
        for (int i = 0; i < layout.fieldCount; ++i) {
            const QByteArray key(layout.fields[i].key);
            QVERIFY2(QRegularExpression(QStringLiteral("^[a-z][A-Za-z0-9]*$")).match(QLatin1String(key)).hasMatch(),
                     key.constData());
            const Kind kind = layout.fields[i].kind;
            // Spares and extensions give no value of their own, so their keys may repeat. Two
            // equal keys among the other fields would collide in one JSON object.
            if (kind != Kind::Spare && kind != Kind::Extension)
                QVERIFY2(!keys.contains(key), key.constData());
            keys << key;
            QVERIFY(layout.fields[i].scale > 0);
        }
        // Compares addresses: the search by type and form must come back to this very entry, so no
        // two entries may share both.
        QCOMPARE(find(layout.type, layout.form), &layout);
    }

    void roundTrip_data() { layoutTables_data(); }

    // Written through the layout, armoured, read back: the same values.
    void roundTrip()
    {
        QFETCH(int, index);
        const Layout &layout = AisMessageLayouts::layouts()[index];
        const AisRecord record = sampleRecord(layout);
        const QBitArray bits = AisEncoder::record(record).bits();
        QCOMPARE(bits.size(), record.bits);
        // Armour carries six bits in a character. A length that is not a multiple of 6 is filled
        // up, and the number of fill bits has to travel along: 424 bits need 71 characters, which
        // hold 426, so 2 are taken off again. Without that the stream would be longer than the
        // message.
        const AisPayload payload = armour(bits);
        SixBitStream stream;
        stream.setPayload(payload.characters, payload.fillBits);
        AisRecord decoded;
        QCOMPARE(decoded.decode(stream), AisRecord::Status::Decoded);
        // The same layout object, not just the same type, shows that the form was recognised from
        // the bits.
        QCOMPARE(decoded.layout, &layout);
        QCOMPARE(decoded.mmsi, record.mmsi);
        QCOMPARE(valuesText(decoded), valuesText(record));
    }

    void shortMessages_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("cut"); // bits off the shortest message accepted
        QTest::addColumn<bool>("decoded");
        for (int i = 0; i < layoutCount(); ++i) {
            const Layout &layout = AisMessageLayouts::layouts()[i];
            const QString name = QStringLiteral("type %1 %2").arg(layout.type).arg(QLatin1String(layout.form));
            QTest::newRow(qPrintable(name + QStringLiteral(", the shortest"))) << i << 0 << true;
            QTest::newRow(qPrintable(name + QStringLiteral(", one bit short"))) << i << 1 << false;
        }
    }

    // One bit short of its shortest, a message is refused as incomplete.
    void shortMessages()
    {
        QFETCH(int, index);
        QFETCH(int, cut);
        QFETCH(bool, decoded);
        const Layout &layout = AisMessageLayouts::layouts()[index];
        QBitArray bits = AisRecordCoding::encode(sampleRecord(layout));
        // The bits come from a full sample, so that the fields that tell the form are set, and are
        // then cut at the end. A sample shorter than the target would be filled up with zero bits.
        bits.resize(layout.minimumBits - cut);
        const AisPayload payload = armour(bits);
        SixBitStream stream;
        stream.setPayload(payload.characters, payload.fillBits);
        AisRecord record;
        // One bit short, the message must come back as Incomplete and not as UnsupportedType: its
        // type is known, its end is not there.
        QCOMPARE(record.decode(stream), decoded ? AisRecord::Status::Decoded : AisRecord::Status::Incomplete);
    }

    void unsupported_data()
    {
        QTest::addColumn<QByteArray>("payload");
        // The first character carries the six bits of the type: L is 76 in ASCII, and 76 - 48 =
        // 28. Types 0 and 28 lie just outside 1 to 27, and 63 is the highest number six bits can
        // give.
        QTest::newRow("type 0") << QByteArray("0000000000000000000000000000");
        QTest::newRow("type 28") << QByteArray("L02Lo4@000000000000000000000");
        QTest::newRow("type 63") << QByteArray("w02Lo4@000000000000000000000");
        // Type 24 itself is known, but this part number has no layout, which counts as unsupported
        // and not as incomplete.
        QTest::newRow("type 24, part 2") << QByteArray("H42O55r18tMET00000000000000");
        // With no bits at all there is no type to go by, and the result is unsupported here as
        // well.
        QTest::newRow("nothing") << QByteArray();
    }

    void unsupported()
    {
        QFETCH(QByteArray, payload);
        SixBitStream stream;
        stream.setPayload(payload, 0);
        AisRecord record;
        QCOMPARE(record.decode(stream), AisRecord::Status::UnsupportedType);
    }

    void published_data()
    {
        // Counts the records printed, from 0, not the lines of the log: fragments and skipped
        // lines shift the two against each other.
        QTest::addColumn<int>("line");
        // key=value pairs: a dotted key goes into a block; a value N/D is a
        // position published in 1/10000 (D 600000) or 1/10 minute (600);
        // "^=" a prefix of the data, where the log's decoder stopped short
        // of the message's end; "absent" a field the message does not hold
        // whole.
        QTest::addColumn<QString>("values");
        // Coordinates keep the published whole number: -74037230 / 600000 is about -123.39538
        // degrees, 600000 being 60 minutes of 10000 parts. Other fields are compared in the unit
        // printed, such as 12.3 for the speed.
        QTest::newRow("type 1") << 0 << "mmsi=371798000; repeat=0; navigationStatus=0; rateOfTurn=-127; "
                                        "speedOverGround=12.3; positionAccuracy=1; longitude=-74037230/600000; "
                                        "latitude=29028980/600000; courseOverGround=224; trueHeading=215; second=33; "
                                        "raim=false; radioStatus=34017";
        QTest::newRow("type 2") << 1 << "mmsi=356302000; rateOfTurn=127; speedOverGround=13.9; positionAccuracy=0; "
                                        "longitude=-42975686/600000; latitude=24235415/600000; courseOverGround=87.7; "
                                        "trueHeading=91; second=41; radioStatus=49158";
        QTest::newRow("type 3") << 2 << "mmsi=563808000; navigationStatus=5; rateOfTurn=0; speedOverGround=0; "
                                        "positionAccuracy=1; longitude=-45796520/600000; latitude=22146000/600000; "
                                        "courseOverGround=252; trueHeading=352; second=35";
        // Its radio status is cut short: not printed.
        QTest::newRow("type 1 of 163 bits") << 3 << "mmsi=244740981; rateOfTurn=-128; positionAccuracy=1; "
                                                    "longitude=3442480/600000; latitude=31919541/600000; "
                                                    "trueHeading=511; second=45; raim=true; radioStatus=absent";
        QTest::newRow("type 4") << 4 << "mmsi=3669702; year=2007; month=5; day=14; hour=19; minute=57; second=39; "
                                        "positionAccuracy=1; longitude=-45811417/600000; latitude=22130260/600000; "
                                        "positionFixType=7; raim=false; radioStatus=67039";
        QTest::newRow("type 5") << 5 << "mmsi=351759000; aisVersion=0; imoNumber=9134270; callSign=3FOF8; "
                                        "shipName=EVER DIADEM; shipType=70; toBow=225; toStern=70; toPort=1; "
                                        "toStarboard=31; positionFixType=1; etaMonth=5; etaDay=15; etaHour=14; "
                                        "etaMinute=0; draught=12.2; destination=NEW YORK; dte=0";
        // 48 bits of data make 12 hexadecimal digits. The destination, dac and fid are fields of
        // their own and not part of them.
        QTest::newRow("type 6") << 6 << "repeat=1; mmsi=150834090; sequenceNumber=3; destinationMmsi=313240222; "
                                        "retransmit=false; dac=669; fid=11; dataBits=48; data=eb2f118f7ff1";
        QTest::newRow("type 6, no data but its identifier")
            << 7 << "mmsi=265538450; sequenceNumber=0; destinationMmsi=2655651; retransmit=false; dac=1; fid=40; "
                    "dataBits=16; data=0000";
        QTest::newRow("type 7") << 8 << "mmsi=2655651; acknowledged.0.mmsi=265538450";
        QTest::newRow("type 8") << 9 << "mmsi=366999712; dac=366; fid=56; dataBits=256; "
                                        "data=3a53dbb7be4a773137f87d7b0445f040dea05d93f593783194ae9b9d9dbe05fb";
        QTest::newRow("type 9") << 10 << "mmsi=111265591; altitude=15; speedOverGround=0; positionAccuracy=0; "
                                         "longitude=7128960/600000; latitude=34667073/600000; courseOverGround=0; "
                                         "second=28; dte=0; assigned=false; raim=false; radioStatus=49194";
        QTest::newRow("type 9, under way") << 11 << "mmsi=111232511; altitude=303; speedOverGround=42; "
                                                    "longitude=-3767306/600000; latitude=34886400/600000; "
                                                    "courseOverGround=154.5; second=15; dte=1; radioStatus=33392";
        QTest::newRow("type 10") << 12 << "mmsi=366814480; destinationMmsi=366832740";
        QTest::newRow("type 11") << 13 << "mmsi=304137000; year=2009; month=5; day=22; hour=2; minute=22; "
                                          "second=40; positionAccuracy=1; longitude=-56644610/600000; "
                                          "latitude=17045470/600000; positionFixType=1; raim=false";
        QTest::newRow("type 12") << 14 << "mmsi=2275200; sequenceNumber=0; destinationMmsi=215724000; "
                                          "retransmit=false; text=PLEASE REPORT TO JOBOURG TRAFFIC CHANNEL 13";
        QTest::newRow("type 12, retransmitted") << 15 << "mmsi=271002099; destinationMmsi=271002111; "
                                                         "retransmit=true; text=MSG FROM 271002099";
        QTest::newRow("type 13") << 16 << "mmsi=211378120; acknowledged.0.mmsi=211217560";
        QTest::newRow("type 14") << 17 << "mmsi=351809000; text=RCVD YR TEST MSG";
        // One request fits into 88 bits: 40 up to the first station's MMSI, then 30 + 6 + 12 for
        // the MMSI, the type and the slot offset. The next row adds a second request and a second
        // station.
        QTest::newRow("type 15 of 88 bits") << 18 << "mmsi=368578000; interrogatedMmsi1=5158; requestedType1=5; "
                                                     "slotOffset1=0";
        QTest::newRow("type 15 of 160 bits")
            << 19 << "mmsi=211439370; interrogatedMmsi1=211507560; requestedType1=5; slotOffset1=0; "
                     "requestedType2=55; slotOffset2=663; interrogatedMmsi2=605843451; requestedType3=32; "
                     "slotOffset3=560";
        QTest::newRow("type 16, one station") << 20 << "mmsi=2053501; destinationMmsiA=224251000; offsetA=200; "
                                                       "incrementA=0";
        QTest::newRow("type 16, two stations")
            << 21 << "mmsi=439952844; destinationMmsiA=315920; offsetA=2049; incrementA=681; "
                     "destinationMmsiB=230137673; offsetB=424; incrementB=419";
        // Positions of this type are in tenths of a minute, so the divisor is 60 * 10: 17478 / 600
        // = 29.13 degrees.
        QTest::newRow("type 17") << 22 << "mmsi=2734450; longitude=17478/600; latitude=35992/600; dataBits=376; "
                                          "data=7c0556c07031febbf52924fe33fa2933ffa0fd2932fdb7062922fe3809292afde91"
                                          "22929fcf7002923ffd20c29aaaa";
        QTest::newRow("type 18") << 23 << "mmsi=338087471; speedOverGround=0.1; positionAccuracy=0; "
                                          "longitude=-44443279/600000; latitude=24410724/600000; "
                                          "courseOverGround=79.6; trueHeading=511; second=49; csUnit=true; "
                                          "display=false; dsc=true; band=true; message22=true; raim=true; "
                                          "radioStatus=917510";
        QTest::newRow("type 18, no message 22") << 24 << "mmsi=368161000; speedOverGround=5.1; positionAccuracy=1; "
                                                         "longitude=-43340309/600000; latitude=23688555/600000; "
                                                         "courseOverGround=34.9; trueHeading=511; second=17; "
                                                         "csUnit=true; display=false; dsc=true; band=true; "
                                                         "message22=false; assigned=false; raim=true";
        QTest::newRow("type 19") << 25 << "mmsi=367059850; speedOverGround=8.7; positionAccuracy=0; "
                                          "longitude=-53286235/600000; latitude=17726217/600000; "
                                          "courseOverGround=335.9; trueHeading=511; second=46; shipName=CAPT.J.RIMES; "
                                          "shipType=70; toBow=5; toStern=21; toPort=4; toStarboard=4; "
                                          "positionFixType=1; raim=false; dte=0; assigned=false";
        QTest::newRow("type 20, one reservation")
            << 26 << "repeat=3; mmsi=3669705; reservations.0.offset=2182; reservations.0.slots=5; "
                     "reservations.0.timeout=7; reservations.0.increment=225";
        QTest::newRow("type 20, three reservations")
            << 27 << "mmsi=3160097; reservations.0.offset=47; reservations.0.slots=1; reservations.0.timeout=7; "
                     "reservations.0.increment=250; reservations.1.offset=2250; reservations.1.slots=1; "
                     "reservations.1.timeout=7; reservations.1.increment=1125; reservations.2.offset=856; "
                     "reservations.2.slots=5; reservations.2.timeout=7; reservations.2.increment=1125";
        // The name has 31 characters: 20 in the field itself and 11, which are 66 bits, in the
        // extension. They must come out as one text.
        QTest::newRow("type 21, the name with its extension")
            << 28 << "mmsi=123456789; aidType=20; name=CHINA ROSE MURPHY EXPRESS ALERT; positionAccuracy=0; "
                     "longitude=-73619155/600000; latitude=28752371/600000; toBow=5; toStern=5; toPort=5; "
                     "toStarboard=5; positionFixType=1; second=50; offPosition=false; raim=false; virtualAid=false; "
                     "assigned=false";
        // Type 22 has two forms: the corners of an area here, two MMSIs in the next row. The field
        // addressed tells which one a message has.
        QTest::newRow("type 22, an area") << 29 << "mmsi=3160048; channelA=2087; channelB=2088; txRxMode=0; "
                                                   "lowPower=false; northEastLongitude=-44100/600; "
                                                   "northEastLatitude=27330/600; southWestLongitude=-48100/600; "
                                                   "southWestLatitude=25400/600; addressed=false; bandA=false; "
                                                   "bandB=false; zoneSize=4";
        QTest::newRow("type 22, two stations")
            << 30 << "repeat=1; mmsi=17419965; channelA=3584; channelB=8; txRxMode=1; lowPower=true; "
                     "destinationMmsiA=28144881; destinationMmsiB=268435519; addressed=true; bandA=false; "
                     "bandB=false; zoneSize=4";
        QTest::newRow("type 23") << 31 << "mmsi=2268120; northEastLongitude=1578/600; northEastLatitude=30642/600; "
                                          "southWestLongitude=1096/600; southWestLatitude=30408/600; stationType=6; "
                                          "shipType=0; reportingInterval=9; quietTime=0";
        // Parts A and B come out as two records, each with its own fields, although the MMSI is
        // the same.
        QTest::newRow("type 24, part A") << 32 << "mmsi=271041815; partNumber=0; shipName=PROGUY";
        QTest::newRow("type 24, part B") << 33 << "mmsi=271041815; partNumber=1; shipType=60; vendorId=1D0; "
                                                  "unitModel=12; serialNumber=199796; callSign=TC6163; toBow=0; "
                                                  "toStern=15; toPort=0; toStarboard=5";
        // With structured false all the bits behind the address stay data: 96 bits, 24 digits.
        // With it true the first 16 are split into dac and fid by 64: the 134 of the next row is 2
        // * 64 + 6.
        QTest::newRow("type 25, addressed") << 34 << "mmsi=440006460; addressed=true; structured=false; "
                                                     "destinationMmsi=134218384; dataBits=96; "
                                                     "data=81be156d59b200ff9e80c185";
        // Application identifier 134: DAC 2, FID 6.
        QTest::newRow("type 25, broadcast with an identifier")
            << 35 << "mmsi=563648328; addressed=false; structured=true; dac=2; fid=6; data^=082900a31880a2a636fffe03";
        QTest::newRow("type 25, broadcast") << 36 << "mmsi=440002170; addressed=false; structured=false; "
                                                     "dataBits=128; data=00001a438085956deb8d86a0100008c8";
        // Application identifiers 28815 and 24576: DAC 450, FID 15; DAC 384, FID 0.
        QTest::newRow("type 26, addressed with an identifier")
            << 37 << "repeat=1; mmsi=137920605; addressed=true; structured=true; destinationMmsi=838351848; "
                     "dac=450; fid=15; data^=32fc0a85c39e2c0070; radioStatus=4096";
        QTest::newRow("type 26, addressed") << 38 << "mmsi=84148325; addressed=true; structured=false; "
                                                     "destinationMmsi=834699643; data^=907100000000000000; "
                                                     "radioStatus=824515";
        // 92 bits make 23 hexadecimal digits, an odd number, so the data is not filled up to whole
        // bytes.
        QTest::newRow("type 26, broadcast with an identifier")
            << 39 << "repeat=2; mmsi=633353704; addressed=false; structured=true; dac=384; fid=0; dataBits=92; "
                     "data^=0014f2251db2ce9000ff960; radioStatus=27732";
        QTest::newRow("type 26, broadcast") << 40 << "mmsi=16777280; addressed=false; structured=false; "
                                                     "data^=c700ef007300e0000000080018; radioStatus=957988";
        // Type 27 is accepted with 96 bits and, in the next row, with 168. Its coordinates are in
        // tenths of a minute too: 52239 / 600 = 87.065 degrees.
        QTest::newRow("type 27 of 96 bits") << 41 << "repeat=1; mmsi=236091959; navigationStatus=3; "
                                                     "positionAccuracy=0; longitude=-92521/600; latitude=52239/600; "
                                                     "speedOverGround=0; courseOverGround=0";
        QTest::newRow("type 27 of 168 bits") << 42 << "repeat=1; mmsi=206914217; navigationStatus=2; "
                                                      "positionAccuracy=0; longitude=82214/600; latitude=2904/600; "
                                                      "speedOverGround=57; courseOverGround=167";
    }

    void published()
    {
        QFETCH(int, line);
        QFETCH(QString, values);
        QVERIFY(line < printed.size());
        const QJsonObject record = printed.at(line);
        for (const QString &pair : values.split(QStringLiteral("; "))) {
            // In data^=0829 the first = is at 5: the key is the 4 characters before the ^, and the
            // expected text starts at 6. Without the prefix mark the key runs right up to the =.
            const bool prefix = pair.contains(QStringLiteral("^="));
            const int at = pair.indexOf(QLatin1Char('='));
            const QString key = pair.left(prefix ? at - 1 : at);
            const QString expected = pair.mid(at + 1);
            const QJsonValue value = pathValue(record, key);
            // Has to come before the next check, which treats an undefined value as a failure.
            // That check also catches a key misspelt in the table, which would otherwise be
            // compared through a default value.
            if (expected == QLatin1String("absent")) {
                QVERIFY2(value.isUndefined(), qPrintable(key));
                continue;
            }
            QVERIFY2(!value.isUndefined(), qPrintable(key));
            // Wrapped in an array because a QJsonDocument holds an array or an object at its top,
            // not a bare value.
            const QString message = key + QStringLiteral(": ") + QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
            if (prefix) {
                QVERIFY2(value.toString().startsWith(expected), qPrintable(message));
            } else if (value.isString()) {
                // The type found in the JSON decides how to compare, so the table needs no types
                // of its own.
                QVERIFY2(value.toString() == expected, qPrintable(message));
            } else if (value.isBool()) {
                QVERIFY2(value.toBool() == (expected == QLatin1String("true")), qPrintable(message));
            } else {
                const QStringList parts = expected.split(QLatin1Char('/'));
                const double number = parts.size() == 2 ? parts[0].toDouble() / parts[1].toDouble() : expected.toDouble();
                // The smallest step of a coordinate is 1 / 600000, about 1.7e-6 degrees, so 1e-9
                // forgives rounding in the double but not an error of one unit.
                QVERIFY2(qAbs(value.toDouble() - number) < 1e-9, qPrintable(message));
            }
        }
    }

    // One count for each type heard.
    void countsByType()
    {
        QVERIFY2(printedCounts.endsWith("; by type: 1: 2, 2: 1, 3: 1, 4: 1, 5: 1, 6: 2, 7: 1, 8: 1, 9: 2, 10: 1, "
                                        "11: 1, 12: 2, 13: 1, 14: 1, 15: 2, 16: 2, 17: 1, 18: 2, 19: 1, 20: 2, 21: 1, "
                                        "22: 2, 23: 1, 24: 2, 25: 3, 26: 4, 27: 2\n"),
                 printedCounts.constData());
        // 46 lines for 43 messages: the other three are further fragments, as each fragment counts
        // as a decoded line. The counts by type above add up to the same 43.
        QVERIFY(printedCounts.contains("46 decoded (43 messages, 0 alarms, 0 own positions), 1 skipped"));
        // Matches the rows 0 to 42 of published_data, so each record printed has its row of
        // expected values.
        QCOMPARE(printed.size(), 43);
    }
};

QTEST_GUILESS_MAIN(tst_AisTypes)
#include "tst_aistypes.moc"
