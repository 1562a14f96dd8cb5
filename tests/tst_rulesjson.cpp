// The rules as JSON: nothing of the rules file lost on the way there and
// back, the same text for the same model, and every defect of a hand-edited
// file refused with its path and value.
#include "randomconfig.h"
#include "model/rulesfile.h"
#include "model/rulesjson.h"

#include <QtTest>

Q_DECLARE_METATYPE(RouterConfig)

class tst_RulesJson : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void defect_data();
    void defect();
    void changes_data();
    void changes();
};

void tst_RulesJson::roundTrip_data()
{
    QTest::addColumn<RouterConfig>("config");
    QTest::newRow("start-up") << RouterConfig::startup();
    for (quint32 seed = 1; seed <= 40; ++seed)
        QTest::addRow("random %u", seed) << randomConfig(seed);
}

void tst_RulesJson::roundTrip()
{
    QFETCH(RouterConfig, config);
    const QByteArray json = rulesToJson(config);
    const auto read = rulesFromJson(json);
    if (const QString *error = std::get_if<QString>(&read))
        QFAIL(qPrintable(*error));
    const RouterConfig &back = std::get<RouterConfig>(read);
    bool ok = false;
    const QByteArray file = encodeRulesFile(config, &ok);
    QVERIFY(ok);
    QCOMPARE(encodeRulesFile(back, nullptr), file);
    QCOMPARE(rulesToJson(back), json);

    // The formatters beside the sentences are for the reader: the rules the same without them.
    const QRegularExpression formatters(QStringLiteral("\\s*\"formatters\": \\[[^]]*\\],"));
    const auto without = rulesFromJson(QString::fromUtf8(json).remove(formatters).toUtf8());
    if (const QString *error = std::get_if<QString>(&without))
        QFAIL(qPrintable(*error));
    QCOMPARE(encodeRulesFile(std::get<RouterConfig>(without), nullptr), file);
}

void tst_RulesJson::defect_data()
{
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    QTest::addColumn<QString>("error");

    const QString channel = QStringLiteral("outputs[3].channels[0].");
    QTest::newRow("syntax error") << QByteArray("\"kl9Rules\": 1,") << QByteArray("\"kl9Rules\": 1,,")
                                  << "JSON syntax error at byte 21: unterminated object";
    QTest::newRow("not an object") << QByteArray() << QByteArray("[]") << "document: an array is no object";
    QTest::newRow("unknown version") << QByteArray("\"kl9Rules\": 1") << QByteArray("\"kl9Rules\": 2")
                                     << "kl9Rules: 2 is no known version (1)";
    QTest::newRow("missing field") << QByteArray("\"speed\": 38400,") << QByteArray()
                                   << "outputs[3].speed: missing";
    QTest::newRow("unknown field") << QByteArray("\"checksumCheck\"") << QByteArray("\"checksum\"")
                                   << channel + "checksum: unknown field";
    QTest::newRow("boolean of wrong type") << QByteArray("\"filter\": true") << QByteArray("\"filter\": \"yes\"")
                                           << channel + "filter: \"yes\" is no boolean";
    QTest::newRow("list of wrong type") << QByteArray("[0, 1]") << QByteArray("3")
                                        << channel + "sentences: 3 is no array";
    QTest::newRow("port list too short") << QByteArray(",\n        {\"port\": 11, \"name\": \"\"}") << QByteArray()
                                         << "inputs: 11 entries, not 12";
    QTest::newRow("port out of range") << QByteArray("{\"port\": 2,") << QByteArray("{\"port\": 12,")
                                       << "inputs[2].port: 12 is no port (0-11)";
    QTest::newRow("port twice") << QByteArray("{\"port\": 2,") << QByteArray("{\"port\": 1,")
                                << "inputs[2].port: 1 is given twice";
    QTest::newRow("channel out of range") << QByteArray("\"channel\": 5") << QByteArray("\"channel\": 12")
                                          << channel + "channel: 12 is no channel (0-11)";
    QTest::newRow("input port out of range") << QByteArray("\"mainInput\": 2") << QByteArray("\"mainInput\": 17")
                                             << channel + "mainInput: 17 is no input port (0-11, or null)";
    QTest::newRow("input port not whole") << QByteArray("\"reserveInput\": null")
                                          << QByteArray("\"reserveInput\": 2.5")
                                          << channel + "reserveInput: 2.5 is no input port (0-11, or null)";
    QTest::newRow("speed not a port speed") << QByteArray("38400") << QByteArray("38401")
                                            << "outputs[3].speed: 38401 is no port speed "
                                               "(2400, 4800, 9600, 19200, 38400, 57600, 115200)";
    QTest::newRow("smart code out of range") << QByteArray("\"smartFunction\": 1") << QByteArray("\"smartFunction\": 6")
                                             << channel + "smartFunction: 6 is no smart function "
                                                          "(0 OFF, 1 GPS, 2 HEADING, 3 DEPTH, 4 ARPA, 5 AIS)";
    QTest::newRow("filter bit out of range") << QByteArray("[0, 1]") << QByteArray("[0, 32]")
                                             << channel + "sentences[1]: 32 is no table index (0-31)";
    QTest::newRow("filter bit twice") << QByteArray("[0, 1]") << QByteArray("[1, 1]")
                                      << channel + "sentences[1]: 1 is given twice";
    QTest::newRow("table index out of range") << QByteArray("\"index\": 11") << QByteArray("\"index\": 32")
                                              << "table[11].index: 32 is no table index (0-31)";
    QTest::newRow("formatter other than the table's entry")
        << QByteArray("[\"RMC\", \"GGA\"]") << QByteArray("[\"RMC\", \"ZDA\"]")
        << channel + "formatters[1]: \"ZDA\" does not agree with sentences[1]: table entry 1 is \"GGA\"";
    QTest::newRow("formatter of an entry not in use")
        << QByteArray("[0, 1]") << QByteArray("[0, 20]")
        << channel + "formatters[1]: \"GGA\" does not agree with sentences[1]: table entry 20 is not in use (null)";
    QTest::newRow("fewer formatters than sentences") << QByteArray("[\"RMC\", \"GGA\"]") << QByteArray("[\"RMC\"]")
                                                     << channel + "formatters: 1 formatters for 2 sentences";
    QTest::newRow("formatters of wrong type") << QByteArray("[\"RMC\", \"GGA\"]") << QByteArray("\"RMC\"")
                                              << channel + "formatters: \"RMC\" is no array";
    QTest::newRow("bad header") << QByteArray("\"GP\"") << QByteArray("\"gp\"")
                                << channel + "header: \"gp\" is no talker header (two upper-case letters, or null)";
    QTest::newRow("bad formatter")
        << QByteArray("\"DBT\"") << QByteArray("\"DB1\"")
        << "table[11].formatter: \"DB1\" is no sentence formatter (three upper-case letters)";
    QTest::newRow("bad name") << QByteArray("\"VDR\"") << QByteArray("\"V,DR\"")
                              << "outputs[3].name: \"V,DR\" is no port name "
                                 "(at most 8 printable ASCII characters, none of , * $ !)";
    // Qt keeps the last of the two, as a bad merge leaves them.
    QTest::newRow("field twice: the second taken without a check") << QByteArray("\"speed\": 38400,")
                                                   << QByteArray("\"speed\": 38400, \"speed\": 4800,")
                                                   << "outputs[3].speed: field given twice";
    QTest::newRow("field twice at the top") << QByteArray("\"kl9Rules\": 1,") << QByteArray("\"kl9Rules\": 1, \"kl9Rules\": 1,")
                                            << "kl9Rules: field given twice";
    QTest::newRow("field twice after a list of numbers")
        << QByteArray("\"checksumCheck\"") << QByteArray("\"checksumCheck\": false, \"checksumCheck\"")
        << channel + "checksumCheck: field given twice";
    QTest::newRow("field twice in a one-line entry") << QByteArray("\"DBT\"") << QByteArray("\"DBT\", \"formatter\": \"DBT\"")
                                                     << "table[11].formatter: field given twice";
    QTest::newRow("field twice, once spelt with an escape")
        << QByteArray("\"speed\": 38400,") << QByteArray("\"speed\": 38400, \"sp\\u0065ed\": 4800,")
        << "outputs[3].speed: field given twice";
    QTest::newRow("field twice after a text of quotes, brackets and escapes")
        << QByteArray("\"VDR\"") << QByteArray("\"]{\\\"[\\\\\", \"name\": \"VDR\"")
        << "outputs[3].name: field given twice";
}

// One defect written into the JSON of a model with one channel in use, so
// that each field occurs once; an empty "from" stands for the whole text.
void tst_RulesJson::defect()
{
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    QFETCH(QString, error);

    RouterConfig config;
    config.outputs[3].name = QStringLiteral("VDR");
    config.outputs[3].speed = 38400;
    ChannelRule &rule = config.outputs[3].rules[5];
    rule.mainInput = 2;
    rule.filterEnabled = true;
    rule.filterMask = 0x3;
    rule.headerEnabled = true;
    rule.header = QStringLiteral("GP");
    rule.smartFunction = 1;
    QByteArray json = rulesToJson(config);
    if (from.isEmpty()) {
        json = to;
    } else {
        QCOMPARE(json.count(from), 1);
        json.replace(from, to);
    }
    const auto read = rulesFromJson(json);
    QVERIFY(std::holds_alternative<QString>(read));
    QCOMPARE(std::get<QString>(read), error);
}

// Each field that differs by its path and both values as JSON text, a
// channel by its number; nothing for the same rules.
void tst_RulesJson::changes_data()
{
    QTest::addColumn<RouterConfig>("to");
    QTest::addColumn<QStringList>("changes"); // "path old new"
    const RouterConfig from = randomConfig(5);
    QTest::newRow("the same") << from << QStringList();
    RouterConfig speed = from;
    speed.outputs[9].speed = from.outputs[9].speed == 38400 ? 4800 : 38400;
    QTest::newRow("a speed") << speed
                             << QStringList{QStringLiteral("outputs[9].speed %1 %2")
                                                .arg(from.outputs[9].speed)
                                                .arg(speed.outputs[9].speed)};
    RouterConfig input = from;
    input.outputs[4].rules[1].mainInput = from.outputs[4].rules[1].mainInput == 2 ? 7 : 2;
    input.inputs[0].name = QStringLiteral("NEW");
    QTest::newRow("a main input and an input name")
        << input
        << QStringList{QStringLiteral("outputs[4].channels[1].mainInput %1 %2")
                           .arg(Kl9::inputOrNone(from.outputs[4].rules[1].mainInput) == Kl9::NoInput
                                    ? QStringLiteral("null")
                                    : QString::number(from.outputs[4].rules[1].mainInput))
                           .arg(input.outputs[4].rules[1].mainInput),
                       QStringLiteral("inputs[0].name \"%1\" \"NEW\"").arg(sanitizedPortName(from.inputs[0].name))};
    RouterConfig table = from;
    table.table.setEntry(31, QStringLiteral("XDR"));
    QTest::newRow("a table entry, which no formatter list repeats")
        << table
        << QStringList{QStringLiteral("table[31].formatter %1 \"XDR\"")
                           .arg(from.table.inUse(31) ? QLatin1Char('"') + from.table.entries[31] + QLatin1Char('"')
                                                     : QStringLiteral("null"))};
}

void tst_RulesJson::changes()
{
    QFETCH(RouterConfig, to);
    QFETCH(QStringList, changes);
    QStringList found;
    for (const RulesChange &change : rulesChanges(randomConfig(5), to))
        found += change.path + QLatin1Char(' ') + QString::fromUtf8(change.before) + QLatin1Char(' ')
            + QString::fromUtf8(change.after);
    QCOMPARE(found, changes);
}

QTEST_GUILESS_MAIN(tst_RulesJson)
#include "tst_rulesjson.moc"
