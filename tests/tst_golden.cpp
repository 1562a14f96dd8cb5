// Recorded files beside what they must give (tests/data/README says where
// each comes from): the simulator's rules download read into the model is
// its rules file byte for byte, that file holds the simulator's own
// installation, and a capture of the AIS test traffic decodes to the
// records kept beside it.
#include "ais/aisdecoder.h"
#include "aisfeed.h"
#include "ais/aisfragmentassembler.h"
#include "ais/aissentences.h"
#include "model/configreceiver.h"
#include "protocol/nmeaserialport.h"
#include "model/rulesfile.h"
#include "sim/shipconfig.h"

#include <QFile>
#include <QtTest>

#include <array>

namespace {

// Runs recorded data through the real code and compares the outcome with kept files. The rules
// download goes as bytes into a port object, whose signals fill a model and a tally; the model is
// then encoded and compared, or, with one line lost or spoiled, the tally is asked what is
// missing. The rules file is decoded on its own and compared with the simulator's installation,
// and the AIS capture is parsed, assembled and decoded line by line into text. A file that cannot
// be opened reads as empty.
QByteArray dataFile(const char *name)
{
    QFile file(QStringLiteral(KL9_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The recorded lines, without the first line that says what they are.
QByteArray recorded(const char *name)
{
    const QByteArray bytes = dataFile(name);
    return bytes.startsWith('#') ? bytes.mid(bytes.indexOf('\n') + 1) : bytes;
}

// Trimming takes off the CR as well, and blank lines vanish, so callers that need a line end must
// put it back.
QStringList lines(const QByteArray &bytes)
{
    QStringList list;
    for (const QByteArray &line : bytes.split('\n')) {
        if (!line.trimmed().isEmpty())
            list << QString::fromLatin1(line.trimmed());
    }
    return list;
}

} // namespace

class tst_Golden : public QObject
{
    Q_OBJECT

private slots:
    void downloadGivesTheRulesFile();
    void holeInTheDownload_data();
    void holeInTheDownload();
    void rulesFileHoldsTheInstallation();
    void aisCaptureDecodes();
};

void tst_Golden::downloadGivesTheRulesFile()
{
    const QByteArray download = recorded("ship-download.nmea");
    QVERIFY(!download.isEmpty());
    RouterConfig config = RouterConfig::startup();
    NmeaSerialPort link;
    DownloadTally tally;
    receiveDownload(link, config, tally, *this);
    // The spies have to listen before the bytes go in: the signals are raised within receiveBytes,
    // and a later listener would miss them.
    QSignalSpy complete(&link, &NmeaSerialPort::signalKRUpdateKRData);
    QSignalSpy crs(&link, &NmeaSerialPort::signalCommandCRSError);
    // The engine dispatches router lines only while it has a port open.
    connect(&link, &NmeaSerialPort::signalKRNMEA_receive, &link, &NmeaSerialPort::slot_KRNMEA);

    link.receiveBytes(download.constData(), download.size());
    QCOMPARE(complete.size(), 1);
    QCOMPARE(crs.size(), 0);
    QCOMPARE(tally.missing(), QString());
    bool ok = false;
    // Read with dataFile, not recorded: the comparison is byte for byte and must not lose a first
    // line.
    QCOMPARE(encodeRulesFile(config, &ok), dataFile("ship.krr"));
    QVERIFY(ok);
}

void tst_Golden::holeInTheDownload_data()
{
    // The recorded line that begins so is lost, or arrives spoiled.
    QTest::addColumn<QString>("line");
    QTest::addColumn<QByteArray>("spoiled");
    QTest::addColumn<QString>("missing");

    // The true sum is 79: "KRRUL,0,B," gives 0C, F and 3 make it 79, and the remaining pairs of
    // equal digits cancel.
    QTest::newRow("a rules line with a wrong checksum")
        << "$KRRUL,0," << QByteArray("$KRRUL,0,B,F300FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00*00")
        << "$KRRUL (output port 0)";
    QTest::newRow("a lost rules line") << "$KRRUL,11," << QByteArray() << "$KRRUL (output port 11)";
    QTest::newRow("a lost second filter mask line")
        << "$KRFLT,5,B,6," << QByteArray() << "$KRFLT (output port 5, channels 6-11)";
    // The checksum 64 is right here, so it is the field GPX alone that makes the line unusable,
    // and the whole port counts as missing.
    QTest::newRow("a header line that stops at a field of three letters")
        << "$KRHDC,2," << QByteArray("$KRHDC,2,B,HE,,,GPX,,,,,,,,*64") << "$KRHDC (output port 2)";
    QTest::newRow("a lost speed") << "$KRSPD,3," << QByteArray() << "$KRSPD (output port 3)";
    // The sum 5E is right as well; the speed 300 itself is refused.
    QTest::newRow("a speed that is none of the seven")
        << "$KRSPD,3," << QByteArray("$KRSPD,3,300*5E") << "$KRSPD (output port 3)";
    QTest::newRow("a lost table line") << "$KRFLS,8," << QByteArray() << "$KRFLS (entries 8-15)";
    // One name line covers six ports, so losing the one that starts at 6 is reported as ports
    // 6-11.
    QTest::newRow("lost input port names") << "$KRPNM,I,6," << QByteArray() << "$KRPNM (input ports 6-11)";
    QTest::newRow("lost output port names") << "$KRPNM,O,0," << QByteArray() << "$KRPNM (output ports 0-5)";
}

// The closing line comes all the same: only the tally tells the download
// from the router's rules.
void tst_Golden::holeInTheDownload()
{
    QFETCH(QString, line);
    QFETCH(QByteArray, spoiled);
    QFETCH(QString, missing);

    QByteArray download;
    int replaced = 0;
    for (const QString &recordedLine : lines(recorded("ship-download.nmea"))) {
        const bool hit = recordedLine.startsWith(line);
        replaced += hit;
        // The line ends were taken off by lines(), so they are added again, except for a lost
        // line, which must leave nothing behind.
        download += (hit ? spoiled : recordedLine.toLatin1()) + (hit && spoiled.isEmpty() ? "" : "\r\n");
    }
    // Guards the row itself: a beginning that fits no recorded line, or two, would test something
    // else.
    QCOMPARE(replaced, 1);

    RouterConfig config = RouterConfig::startup();
    NmeaSerialPort link;
    DownloadTally tally;
    receiveDownload(link, config, tally, *this);
    QSignalSpy complete(&link, &NmeaSerialPort::signalKRUpdateKRData);
    connect(&link, &NmeaSerialPort::signalKRNMEA_receive, &link, &NmeaSerialPort::slot_KRNMEA);
    link.receiveBytes(download.constData(), download.size());

    QCOMPARE(complete.size(), 1);
    QVERIFY(!tally.isComplete());
    QCOMPARE(tally.missing(), missing);
}

void tst_Golden::rulesFileHoldsTheInstallation()
{
    // A rules file does not hold unused table entries: they read as empty.
    RouterConfig blank = RouterConfig::startup();
    blank.table = SentenceTable();
    const std::optional<RulesFileContent> content = decodeRulesFile(dataFile("ship.krr"), blank);
    QVERIFY(content);
    QCOMPARE(content->config, shipInstallation());
}

void tst_Golden::aisCaptureDecodes()
{
    // One assembler for each port, so that parts of messages from different ports are never
    // joined.
    std::array<AisFragmentAssembler, KRAis::AisPortCount> assemblers;
    QStringList decoded;
    for (const QString &line : lines(recorded("ais-capture.nmea"))) {
        const QString sentence = line + QStringLiteral("\r\n");
        if (const auto fragment = KRAis::parseFragment(sentence)) {
            AisFragmentAssembler &assembler = assemblers[fragment->port];
            // True only when the part completes a message; earlier parts add no line to the
            // result.
            if (assembler.addFragment(fragment->fragmentCount, fragment->fragmentNumber, fragment->sequenceId,
                                      fragment->fillBits, fragment->payload))
                decoded << QStringLiteral("port %1 kind %2: ").arg(fragment->port).arg(fragment->kind)
                        + recordText(AisDecoder::decode(assembler.stream()));
        } else if (const auto alarm = KRAis::parseAlarm(sentence)) {
            decoded << QStringLiteral("port %1 alarm %2 condition %3 acknowledged %4: %5")
                           .arg(alarm->port)
                           .arg(alarm->id)
                           .arg(alarm->condition)
                           .arg(alarm->acknowledged)
                           .arg(alarm->description);
        } else if (const auto position = KRAis::parsePosition(sentence)) {
            decoded << QStringLiteral("router position %1 %2").arg(position->latitudeText(), position->longitudeText());
        } else {
            // Refused lines are compared too, so a parser that starts to accept or reject more
            // shows up as a difference.
            decoded << QStringLiteral("refused: ") + line;
        }
    }
    QCOMPARE(decoded, lines(recorded("ais-capture.records")));
}

QTEST_GUILESS_MAIN(tst_Golden)
#include "tst_golden.moc"
