// A configuration sent in upload form and heard back by the link engine's
// dispatcher comes out of the receivers as it went in.
#include "builders.h"
#include "checksum.h"
#include "configreceiver.h"
#include "nmeaserialport.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

class tst_RoundTrip : public QObject
{
    Q_OBJECT

private slots:
    void uploadHeardBack_data();
    void uploadHeardBack();
};

static QString randomText(QRandomGenerator &random, const QString &alphabet, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random.bounded(alphabet.size()));
    return text;
}

static uchar randomInput(QRandomGenerator &random)
{
    const int value = random.bounded(13);
    return value == 12 ? Kl9::NoInput : uchar(value);
}

// A header exists only where it is switched on and an unused table entry has
// no text, as after any edit: only what the router is sent can come back.
static RouterConfig randomConfig(quint32 seed)
{
    QRandomGenerator random(seed);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString nameCharacters;
    for (char c = ' '; c <= '~'; ++c) {
        if (!QByteArray(",*$!").contains(c))
            nameCharacters += QLatin1Char(c);
    }

    RouterConfig config = RouterConfig::startup();
    for (OutputPort &output : config.outputs) {
        for (ChannelRule &rule : output.rules) {
            rule.mainInput = randomInput(random);
            rule.reserveInput = randomInput(random);
            rule.filterEnabled = random.bounded(2);
            rule.filterMask = random.generate();
            rule.blackList = random.bounded(2);
            rule.checksumCheck = random.bounded(2);
            rule.headerEnabled = random.bounded(2);
            rule.header = rule.headerEnabled ? randomText(random, letters, 2) : QString();
            rule.smartFunction = uchar(random.bounded(int(Kl9::SmartFunctionCount)));
        }
        output.speed = Kl9::PortSpeeds[random.bounded(int(Kl9::PortSpeeds.size()))];
        output.name = randomText(random, nameCharacters, random.bounded(Kl9::NameLength + 1));
    }
    for (InputPort &input : config.inputs)
        input.name = randomText(random, nameCharacters, random.bounded(Kl9::NameLength + 1));
    for (int index = 0; index < Kl9::TableSize; ++index)
        config.table.setEntry(index, random.bounded(2) ? randomText(random, letters, 3) : QString());
    return config;
}

static QStringList uploadSentences(const RouterConfig &config)
{
    QStringList sentences;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        sentences << buildRulSentence(config, port, true) << buildFltSentence(config, port, 0, true)
                  << buildFltSentence(config, port, 6, true) << buildHdcSentence(config, port, true)
                  << buildSpdSentence(uchar(port), config.outputs[port].speed);
    }
    for (uchar first : {0, 8, 16, 24})
        sentences << buildFlsSentence(config.table, first);
    sentences << buildPnmSentence(config, true, 0) << buildPnmSentence(config, true, 6)
              << buildPnmSentence(config, false, 0) << buildPnmSentence(config, false, 6);
    return sentences;
}

void tst_RoundTrip::uploadHeardBack_data()
{
    QTest::addColumn<quint32>("seed");
    QRandomGenerator seeds(20250611);
    for (int i = 0; i < 50; ++i)
        QTest::addRow("configuration %d", i) << seeds.generate();
}

void tst_RoundTrip::uploadHeardBack()
{
    QFETCH(quint32, seed);
    const RouterConfig sent = randomConfig(seed);

    RouterConfig heard = RouterConfig::startup();
    NmeaSerialPort link;
    connect(&link, &NmeaSerialPort::signalKRNMEA_receive, &link, &NmeaSerialPort::slot_KRNMEA);
    connect(&link, &NmeaSerialPort::signalKRNewRule, this,
            [&](uchar port, int channel, uchar rules, uchar flags) { applyRule(heard, port, channel, rules, flags); });
    connect(&link, &NmeaSerialPort::signalKRNewFilterMask, this,
            [&](uchar port, int channel, uint mask) { applyFilterMask(heard, port, channel, mask); });
    connect(&link, &NmeaSerialPort::signalKRNewHdr, this,
            [&](uchar port, int channel, QString hdr) { applyHeader(heard, port, channel, hdr); });
    connect(&link, &NmeaSerialPort::signalKRNewFilterStr, this,
            [&](uchar index, QString flt) { applyFilterStr(heard, index, flt); });
    connect(&link, &NmeaSerialPort::signalKRNewPortName, this,
            [&](bool output, uchar port, QString name) { applyPortName(heard, output, port, name); });
    connect(&link, &NmeaSerialPort::signalKRNewPortSpeed, this,
            [&](uchar port, uint baud) { applyPortSpeed(heard, port, baud); });
    QSignalSpy crsErrors(&link, &NmeaSerialPort::signalCommandCRSError);
    QSignalSpy names(&link, &NmeaSerialPort::signalKRNewPortName);

    QByteArray bytes;
    for (const QString &sentence : uploadSentences(sent)) {
        QVERIFY2(sentence.size() <= 95, qPrintable(sentence));
        bytes += sentenceBytes(sentence);
    }
    // In reads of up to 95 bytes, as the serial port hands them over.
    for (int i = 0; i < bytes.size(); i += 95)
        link.receiveBytes(bytes.constData() + i, qMin(95, bytes.size() - i));

    QCOMPARE(crsErrors.count(), 0);
    QCOMPARE(names.count(), 4 * 6);
    for (int port = 0; port < Kl9::PortCount; ++port) {
        for (int channel = 0; channel < Kl9::ChannelCount; ++channel)
            QCOMPARE(heard.outputs[port].rules[channel], sent.outputs[port].rules[channel]);
        QCOMPARE(heard.outputs[port].speed, sent.outputs[port].speed);
        QCOMPARE(heard.outputs[port].name, sent.outputs[port].name);
        QCOMPARE(heard.inputs[port].name, sent.inputs[port].name);
    }
    QCOMPARE(heard.table.entries, sent.table.entries);
    QCOMPARE(heard.table.validMask, sent.table.validMask);
    QVERIFY(heard == sent);
}

QTEST_GUILESS_MAIN(tst_RoundTrip)
#include "tst_roundtrip.moc"
