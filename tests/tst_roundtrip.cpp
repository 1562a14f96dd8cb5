// A configuration sent in upload form and heard back by the link engine's
// dispatcher comes out of the receivers as it went in.
#include "model/builders.h"
#include "protocol/checksum.h"
#include "model/configreceiver.h"
#include "protocol/nmeaserialport.h"
#include "randomconfig.h"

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
    DownloadTally tally;
    receiveDownload(link, heard, tally, *this);
    QSignalSpy crsErrors(&link, &NmeaSerialPort::signalCommandCRSError);
    QSignalSpy names(&link, &NmeaSerialPort::signalKRNewPortName);

    QByteArray bytes;
    for (const QString &sentence : buildUploadSentences(sent)) {
        QVERIFY2(sentence.size() <= 95, qPrintable(sentence));
        bytes += sentenceBytes(sentence);
    }
    // In reads of up to 95 bytes, as the serial port hands them over.
    for (int i = 0; i < bytes.size(); i += 95)
        link.receiveBytes(bytes.constData() + i, qMin(95, bytes.size() - i));

    QCOMPARE(crsErrors.count(), 0);
    QCOMPARE(names.count(), 4 * 6);
    QCOMPARE(tally.missing(), QString());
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
