// One board edit as a change between two models: carried over to a third
// model channel by channel, the single-edit sentences it takes on the wire,
// and the count of output ports two models differ in.
#include "model/builders.h"
#include "model/configchange.h"

#include <QtTest>

#include <functional>

using ConfigEdit = std::function<void(RouterConfig &)>;
Q_DECLARE_METATYPE(ConfigEdit)

class tst_ConfigChange : public QObject
{
    Q_OBJECT

private slots:
    void changeCarriesOnlyWhatChanged();
    void editSentences_data();
    void editSentences();
    void differingPorts();
};

// The edit touched channel 1 of port 0, port 3's speed and table entry 20;
// port 5 was edited elsewhere since and keeps that edit.
void tst_ConfigChange::changeCarriesOnlyWhatChanged()
{
    const RouterConfig before = RouterConfig::startup();
    RouterConfig after = before;
    after.outputs[0].rules[1].mainInput = 3;
    after.outputs[3].speed = 38400;
    after.table.setEntry(20, QStringLiteral("XDR"));

    RouterConfig current = after;
    current.outputs[5].rules[2].reserveInput = 7;
    current.outputs[0].rules[2].checksumCheck = true;

    RouterConfig undone = current;
    applyChange(undone, after, before);
    RouterConfig expected = before;
    expected.outputs[5].rules[2].reserveInput = 7;
    expected.outputs[0].rules[2].checksumCheck = true;
    QCOMPARE(undone, expected);

    applyChange(undone, before, after);
    QCOMPARE(undone, current);
}

void tst_ConfigChange::editSentences_data()
{
    QTest::addColumn<ConfigEdit>("edit");
    QTest::addColumn<QStringList>("kinds"); // address and port of each sentence

    QTest::newRow("nothing changed") << ConfigEdit([](RouterConfig &) {}) << QStringList();
    QTest::newRow("a drop: the port's rules")
        << ConfigEdit([](RouterConfig &c) { c.outputs[4].rules[0].mainInput = 2; }) << QStringList{"$KRRUL,4"};
    QTest::newRow("a mask in channel 7: the second half only")
        << ConfigEdit([](RouterConfig &c) { c.outputs[2].rules[7].filterMask = 0x5; }) << QStringList{"$KRFLT,2,W,6"};
    QTest::newRow("a header switched on: rules and headers")
        << ConfigEdit([](RouterConfig &c) {
               c.outputs[1].rules[3].headerEnabled = true;
               c.outputs[1].rules[3].header = QStringLiteral("GP");
           })
        << QStringList{"$KRRUL,1", "$KRHDC,1"};
    QTest::newRow("header text while HDR is off: nothing on the wire")
        << ConfigEdit([](RouterConfig &c) { c.outputs[1].rules[3].header = QStringLiteral("GP"); }) << QStringList();
    QTest::newRow("a speed") << ConfigEdit([](RouterConfig &c) { c.outputs[9].speed = 115200; })
                             << QStringList{"$KRSPD,9"};
    QTest::newRow("a table entry: the whole table")
        << ConfigEdit([](RouterConfig &c) { c.table.setEntry(20, QStringLiteral("XDR")); })
        << QStringList{"$KRFLS,0", "$KRFLS,8", "$KRFLS,16", "$KRFLS,24"};
    QTest::newRow("a rename: nothing, names go with the upload")
        << ConfigEdit([](RouterConfig &c) { c.inputs[3].name = QStringLiteral("GPS"); }) << QStringList();
    QTest::newRow("rules of two ports before the table and the masks")
        << ConfigEdit([](RouterConfig &c) {
               c.outputs[6].rules[0].filterEnabled = true;
               c.outputs[6].rules[0].filterMask = 0x10;
               c.outputs[0].rules[11].smartFunction = 2;
               c.table.setEntry(4, QString());
           })
        << QStringList{"$KRRUL,0", "$KRRUL,6", "$KRFLS,0", "$KRFLS,8", "$KRFLS,16", "$KRFLS,24", "$KRFLT,6,W,0"};
}

// Each sentence is the one the edit's own builder makes from the new model.
void tst_ConfigChange::editSentences()
{
    QFETCH(ConfigEdit, edit);
    QFETCH(QStringList, kinds);
    const RouterConfig before = RouterConfig::startup();
    RouterConfig after = before;
    edit(after);

    const QStringList sentences = buildEditSentences(before, after);
    QStringList seen;
    for (const QString &sentence : sentences) {
        const QString kind = sentence.section(',', 0, 1);
        seen << (kind.startsWith("$KRFLT") ? sentence.section(',', 0, 3) : kind);
    }
    QCOMPARE(seen, kinds);
    for (const QString &sentence : sentences) {
        const int port = sentence.section(',', 1, 1).toInt();
        if (sentence.startsWith("$KRRUL"))
            QCOMPARE(sentence, buildRulSentence(after, port, false));
        else if (sentence.startsWith("$KRSPD"))
            QCOMPARE(sentence, buildSpdSentence(uchar(port), after.outputs[port].speed));
    }
    QCOMPARE(buildEditSentences(after, after), QStringList());
}

void tst_ConfigChange::differingPorts()
{
    const RouterConfig a = RouterConfig::startup();
    RouterConfig b = a;
    QCOMPARE(differingOutputPorts(a, b), 0);
    b.outputs[0].rules[5].mainInput = 1;
    b.outputs[0].speed = 9600;
    b.outputs[7].name = QStringLiteral("VDR");
    b.inputs[2].name = QStringLiteral("GYRO");
    b.table.setEntry(30, QStringLiteral("MWV"));
    QCOMPARE(differingOutputPorts(a, b), 2);
}

QTEST_GUILESS_MAIN(tst_ConfigChange)
#include "tst_configchange.moc"
