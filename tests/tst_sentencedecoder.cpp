// The sentence decoder over the sentences of tests/data/decoded-sentences.txt,
// each with every value it must give, and over lines no sender would write.
//
//   : GGA, a fix
//   $GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47
//   {"talker":"GP","formatter":"GGA","checksumOk":true,"valid":true,"fields":{"utcTime":"12:35:19",...}}
#include "model/sentencedecoder.h"
#include "model/sentencejson.h"
#include "model/sentencelayouts.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <QtTest>

namespace {

// One case of the data file, taken from three lines in a row. The expected JSON stays text,
// because the order of its keys is checked and a QJsonObject would sort them.
struct Row {
    QString name;
    QString sentence;
    QString expected;
};

QList<Row> readRows()
{
    QFile file(QStringLiteral(KL9_TEST_DATA "/decoded-sentences.txt"));
    // A file that cannot be opened gives no rows, which decode_data() turns into a failure through
    // its row count.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<Row> rows;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    // The step is one line, not three, so blank lines between the cases do no harm. The bound i +
    // 2 keeps both following lines in range; a name within the last two lines is dropped.
    for (int i = 0; i + 2 < lines.size(); ++i) {
        if (lines.at(i).startsWith(QLatin1String(": ")))
            rows.append({lines.at(i).mid(2), lines.at(i + 1), lines.at(i + 2)});
    }
    return rows;
}

// "a":1,"b":{"c":2} -> a, b, c: the keys in the order the text has them.
QStringList keysInOrder(const QString &json)
{
    QStringList keys;
    // The colon must follow the closing quote, so text values with colons inside give no key:
    // "utcTime":"12:35:19" yields utcTime alone.
    const QRegularExpression key(QStringLiteral("\"(\\w+)\":"));
    for (auto match = key.globalMatch(json); match.hasNext();)
        keys << match.next().captured(1);
    return keys;
}

QString checksumWord(DecodedSentence::Checksum checksum)
{
    return checksum == DecodedSentence::Checksum::None ? QStringLiteral("none")
        : checksum == DecodedSentence::Checksum::Ok    ? QStringLiteral("ok")
                                                       : QStringLiteral("bad");
}

// The same three words for the JSON side, so that both can be compared. Null means no checksum; a
// row without the key is not null but undefined, and reads as "bad".
QString checksumWord(const QJsonValue &expected)
{
    return expected.isNull() ? QStringLiteral("none") : expected.toBool() ? QStringLiteral("ok") : QStringLiteral("bad");
}

} // namespace

// decode() compares exact values, hostile() the bounds for extreme input, and
// everyFormatterHasRows() ties the data file to the layouts, so a layout added without a row
// fails.
class tst_SentenceDecoder : public QObject
{
    Q_OBJECT

private slots:
    void decode_data();
    void decode();
    void everyFormatterHasRows();
    void hostile_data();
    void hostile();
};

void tst_SentenceDecoder::decode_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("expected");
    const QList<Row> rows = readRows();
    // Guards against a missing or cut data file, which would otherwise leave little or nothing to
    // check.
    QVERIFY(rows.size() > 60);
    for (const Row &row : rows)
        QTest::newRow(qPrintable(row.name)) << row.sentence << row.expected;
}

void tst_SentenceDecoder::decode()
{
    QFETCH(QString, sentence);
    QFETCH(QString, expected);
    const QJsonObject want = QJsonDocument::fromJson(expected.toUtf8()).object();
    // Expected text that does not parse gives an empty object, and is reported here instead of as
    // a wrong talker.
    QVERIFY2(!want.isEmpty(), qPrintable(expected));
    const DecodedSentence decoded = DecodedSentence::decode(sentence);
    QCOMPARE(decoded.talker().toString(), want.value(QLatin1String("talker")).toString());
    QCOMPARE(decoded.formatter().toString(), want.value(QLatin1String("formatter")).toString());
    QCOMPARE(checksumWord(decoded.checksum()), checksumWord(want.value(QLatin1String("checksumOk"))));
    QCOMPARE(decoded.isValid(), want.value(QLatin1String("valid")).toBool());

    const QString fields = SentenceJson::fields(decoded);
    const QJsonObject wantFields = want.value(QLatin1String("fields")).toObject();
    // Order can be seen in the text alone. The expected line begins with talker, formatter,
    // checksumOk, valid, fields; cutting after "fields" at index 4 leaves the keys from index 5
    // on, nested ones included.
    QCOMPARE(keysInOrder(fields), keysInOrder(expected).mid(keysInOrder(expected).indexOf(QLatin1String("fields")) + 1));
    const QJsonObject got = QJsonDocument::fromJson(fields.toUtf8()).object();
    // With equal sizes, the loop over the expected fields also rules out extra ones.
    QCOMPARE(got.size(), wantFields.size());
    for (auto field = wantFields.begin(); field != wantFields.end(); ++field) {
        const QJsonValue value = got.value(field.key());
        const QByteArray what = (field.key() + QLatin1String(": ") + fields).toUtf8();
        if (field.value().isDouble()) {
            QVERIFY2(value.isDouble(), what.constData());
            QVERIFY2(qAbs(value.toDouble() - field.value().toDouble()) < 1e-7, what.constData());
        } else {
            QVERIFY2(value == field.value(), what.constData());
        }
    }
}

// The formatters marine installations carry, each with a layout, and every
// layout with rows above.
void tst_SentenceDecoder::everyFormatterHasRows()
{
    // The formatters as the decoder reads them from the sentences, not as the row names claim.
    QSet<QString> tested;
    for (const Row &row : readRows())
        tested << DecodedSentence::decode(row.sentence).formatter().toString();
    // Written out apart from the layouts, so that removing a layout fails here. The first loop
    // finds a layout for each name, the second a row for each layout.
    const QStringList named = QStringLiteral("RMC GGA GLL GNS GSA GSV VTG ZDA GST DTM HDT HDG HDM THS ROT RSA DPT DBT "
                                             "DBS MTW MWV MWD VHW VBW VLW XDR RPM RMB APB XTE TTM TLL OSD TXT ALR")
                                  .split(QLatin1Char(' '));
    for (const QString &formatter : named)
        QVERIFY2(SentenceLayouts::find(formatter), qPrintable(formatter));
    for (auto layout = SentenceLayouts::begin(); layout != SentenceLayouts::end(); ++layout)
        QVERIFY2(tested.contains(QLatin1String(layout->formatter)), layout->formatter);
}

// Lines of any length and bytes: no crash, a JSON line that parses, and
// at most MaxFields fields.
void tst_SentenceDecoder::hostile_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("fields");
    // 19 is the hexadecimal exclusive or of the characters between $ and *.
    const QString hdt = QStringLiteral("$HEHDT,274.07,T*19");
    QTest::newRow("empty") << QString() << false << 0;
    QTest::newRow("a dollar alone") << QStringLiteral("$") << false << 0;
    QTest::newRow("CR LF after the checksum") << hdt + QLatin1String("\r\n") << true << 1;
    QTest::newRow("CR LF without a checksum") << QStringLiteral("$HEHDT,274.07,T\r\n") << true << 1;
    // The count must stop at the limit. The cast is needed because the value streamed must have
    // the type of its column, int.
    QTest::newRow("a million commas") << QStringLiteral("$GPXYZ") + QString(1000000, QLatin1Char(',')) << false
                                      << int(DecodedSentence::MaxFields);
    QTest::newRow("a million commas in a layout")
        << QStringLiteral("$IIXDR") + QString(1000000, QLatin1Char(',')) << false << int(DecodedSentence::MaxFields);
    // One huge field still counts as one, but makes the sentence invalid.
    QTest::newRow("a field of a million digits") << QStringLiteral("$HEHDT,") + QString(1000000, QLatin1Char('9'))
                                                 << false << 1;
    QString controls = QStringLiteral("$GPTXT,01,01,02,");
    // Both ends of the control range, DEL, a Latin-1 letter, half a surrogate pair and a
    // noncharacter, all in the fourth field; hence the count of 4.
    for (ushort code : {0, 1, 9, 10, 13, 31, 127, 255, 0xD800, 0xFFFF})
        controls += QChar(code);
    QTest::newRow("control characters and a lone surrogate") << controls << true << 4;
    // Ten fields from a line with a single empty one: the count does not follow the commas.
    QTest::newRow("a star alone") << QStringLiteral("$GPGGA,*") << false << 10;
}

void tst_SentenceDecoder::hostile()
{
    QFETCH(QString, sentence);
    QFETCH(bool, valid);
    QFETCH(int, fields);
    const DecodedSentence decoded = DecodedSentence::decode(sentence);
    QCOMPARE(decoded.isValid(), valid);
    QCOMPARE(decoded.count(), fields);
    const QString line = SentenceJson::line(QDateTime::currentDateTimeUtc(), ViewCode::inputPort(5), decoded);
    QJsonParseError error;
    const QJsonObject object = QJsonDocument::fromJson(line.toUtf8(), &error).object();
    // The message is cut to 200 characters, as a line can hold over a million.
    QVERIFY2(error.error == QJsonParseError::NoError, qPrintable(error.errorString() + QLatin1Char(' ') + line.left(200)));
    // Lengths are compared, not texts, since a lone surrogate has no UTF-8 form to come back from.
    // Line ends count too: the HDT sentence with CR LF must return 20 characters.
    QCOMPARE(object.value(QLatin1String("sentence")).toString().size(), sentence.size());
}

QTEST_GUILESS_MAIN(tst_SentenceDecoder)
#include "tst_sentencedecoder.moc"
