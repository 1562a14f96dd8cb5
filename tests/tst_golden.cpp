// Recorded files beside what they must give (tests/data/README says where
// each comes from): the simulator's rules download read into the model is
// its rules file byte for byte, that file holds the simulator's own
// installation, and a capture of the AIS test traffic decodes to the
// records kept beside it.
#include "aisdecoder.h"
#include "aisfeed.h"
#include "aisfragmentassembler.h"
#include "aissentences.h"
#include "configreceiver.h"
#include "nmeaserialport.h"
#include "rulesfile.h"
#include "shipconfig.h"

#include <QFile>
#include <QtTest>

#include <array>

namespace {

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
    void rulesFileHoldsTheInstallation();
    void aisCaptureDecodes();
};

void tst_Golden::downloadGivesTheRulesFile()
{
    const QByteArray download = recorded("ship-download.nmea");
    QVERIFY(!download.isEmpty());
    RouterConfig config = RouterConfig::startup();
    NmeaSerialPort link;
    receiveDownload(link, config, *this);
    QSignalSpy complete(&link, &NmeaSerialPort::signalKRUpdateKRData);
    QSignalSpy crs(&link, &NmeaSerialPort::signalCommandCRSError);
    // The engine dispatches router lines only while it has a port open.
    connect(&link, &NmeaSerialPort::signalKRNMEA_receive, &link, &NmeaSerialPort::slot_KRNMEA);

    link.receiveBytes(download.constData(), download.size());
    QCOMPARE(complete.size(), 1);
    QCOMPARE(crs.size(), 0);
    bool ok = false;
    QCOMPARE(encodeRulesFile(config, &ok), dataFile("ship.krr"));
    QVERIFY(ok);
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
    std::array<AisFragmentAssembler, KRAis::AisPortCount> assemblers;
    QStringList decoded;
    for (const QString &line : lines(recorded("ais-capture.nmea"))) {
        const QString sentence = line + QStringLiteral("\r\n");
        if (const auto fragment = KRAis::parseFragment(sentence)) {
            AisFragmentAssembler &assembler = assemblers[fragment->port];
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
            decoded << QStringLiteral("refused: ") + line;
        }
    }
    QCOMPARE(decoded, lines(recorded("ais-capture.records")));
}

QTEST_GUILESS_MAIN(tst_Golden)
#include "tst_golden.moc"
