// The traffic counts by talker and formatter, with bad checksums, rates and
// the bound on kinds; the lines of a traffic log; and its recording into
// real files: failing part way, rotating, losing its file.
#include "protocol/checksum.h"
#include "model/trafficlog.h"
#include "model/trafficrecorder.h"
#include "model/trafficstats.h"
#include "fullfolder.h"

#include <QtTest>

namespace {

// A whole sentence of 70 characters, shared by the tag block and recording tests. They compare it
// byte for byte, so its own checksum must come out of the log unchanged.
const QString gpsLine = QStringLiteral("$GPRMC,210501.00,A,5300.979,N,00259.982,E,12.1,274.0,181226,1.2,W,D*17");

// The lines of a file, each ended by LF; a line without its end fails.
QStringList wholeLines(const QString &fileName)
{
    // Opened without the Text flag, so a CR written before the LF would stay in the line and break
    // the comparisons.
    QFile file(fileName);
    // Either failure comes back as a list of one message, so the caller's comparison fails and can
    // show the cause. An empty file gives an empty list, which is no failure here.
    if (!file.open(QIODevice::ReadOnly))
        return {QStringLiteral("cannot read ") + fileName};
    const QByteArray bytes = file.readAll();
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        return {QStringLiteral("cut last line in ") + fileName};
    // The LF that ends the file leaves an empty part after it, which SkipEmptyParts drops;
    // otherwise two lines would count as three.
    return QString::fromUtf8(bytes).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

} // namespace

// QFETCH and addColumn carry values in a QVariant, which needs this for a type of one's own. It
// has to stand at global scope, outside the unnamed namespace, and ahead of its first use in
// rotation_data().
Q_DECLARE_METATYPE(RecordingOptions)

class tst_Traffic : public QObject
{
    Q_OBJECT

private slots:
    void classify_data();
    void classify();
    void countsAndRates();
    void noiseStaysBounded();
    void logLine();
    void tagBlockLine();
    void failingRecording_data();
    void failingRecording();
    void rotation_data();
    void rotation();
    void removedRecording();
};

// A row with both columns empty is a line that classify() must refuse to name. The address
// otherwise splits after two characters, GP and RMC, except after a leading P, which is the talker
// by itself and leaves GRMZ as the formatter.
void tst_Traffic::classify_data()
{
    QTest::addColumn<QString>("sentence");
    QTest::addColumn<QString>("talker");
    QTest::addColumn<QString>("formatter");

    QTest::newRow("GPS") << "$GPRMC,210501.00,A*6F" << "GP" << "RMC";
    QTest::newRow("AIS") << "!AIVDM,1,1,,A,13u?etPv2;0n:dDPwUM1U1Cb069D,0*24" << "AI" << "VDM";
    QTest::newRow("proprietary") << "$PGRMZ,93,f,3*21" << "P" << "GRMZ";
    QTest::newRow("address alone") << "$IIMTW" << "II" << "MTW";
    QTest::newRow("checksum after the address") << "$HEHDT*2B" << "HE" << "HDT";
    QTest::newRow("no start character") << "GPRMC,1" << "" << "";
    QTest::newRow("lower case") << "$gprmc,1" << "" << "";
    QTest::newRow("too short") << "$GPR,1" << "" << "";
    QTest::newRow("too long") << "$GPRMCXXXXXXX,1" << "" << "";
    QTest::newRow("markup") << "$<b>GP</b>,1" << "" << "";
    QTest::newRow("empty") << "" << "" << "";
    // The length of 8 is needed: without it fromLatin1() would stop at the NUL and the row would
    // test the short address "$GP" instead.
    QTest::newRow("NUL in the address") << QString::fromLatin1("$GP\0MC,1", 8) << "" << "";
}

void tst_Traffic::classify()
{
    QFETCH(QString, sentence);
    QString talker, formatter;
    TrafficStats::classify(sentence, &talker, &formatter);
    QTEST(talker, "talker");
    QTEST(formatter, "formatter");
}

void tst_Traffic::countsAndRates()
{
    // The argument is the start time in milliseconds, against which perSecond() below measures.
    TrafficStats stats(1000);
    const QString rmc = finishSentence(QStringLiteral("$GPRMC,1,A")).trimmed();
    const QString hdt = finishSentence(QStringLiteral("$HEHDT,10.0,T")).trimmed();
    // Changing the A to V but keeping the old checksum makes the line wrong: the characters of
    // GPRMC,1,A XOR to 3B, those of GPRMC,1,V to 2C. The address holds no A, so the line still
    // counts as GP RMC.
    QString broken = rmc;
    broken.replace(QLatin1Char('A'), QLatin1Char('V'));
    for (int i = 0; i < 4; ++i)
        stats.add(rmc);
    stats.add(broken);
    stats.add(hdt);
    stats.add(QStringLiteral("noise"));

    // The order is by talker: the empty one of "noise", then GP, then HE. The checks below use
    // fixed positions and depend on it.
    const QList<TrafficStats::Kind> kinds = stats.kinds();
    QCOMPARE(kinds.size(), 3);
    QCOMPARE(kinds.at(0).formatter, QString()); // the unnamed sort first
    QCOMPARE(kinds.at(1).talker, QStringLiteral("GP"));
    QCOMPARE(kinds.at(1).count, quint64(5));
    QCOMPARE(kinds.at(1).badChecksums, quint64(1));
    // The lines are added without their line end, yet the count includes two bytes for the CR LF
    // of each. The broken line is as long as the good one, so five times one size holds.
    QCOMPARE(kinds.at(1).bytes, quint64(5 * (rmc.size() + 2)));
    QCOMPARE(kinds.at(2).formatter, QStringLiteral("HDT"));
    QCOMPARE(kinds.at(2).badChecksums, quint64(0));
    QCOMPARE(stats.lines(), quint64(7));
    // Seven lines are 4 good, 1 broken, 1 HDT and 1 noise. The noise has no checksum at all and
    // must not be counted as a bad one.
    QCOMPARE(stats.badChecksums(), quint64(1));

    // At the start time no time has passed, so the rate must be 0 and not a division by zero. Two
    // seconds later 10 lines make 10 / 2 = 5 a second.
    QCOMPARE(stats.perSecond(10, 1000), 0.0);
    QCOMPARE(stats.perSecond(10, 3000), 5.0);

    stats.reset(5000);
    QVERIFY(stats.kinds().isEmpty());
    QCOMPARE(stats.lines(), quint64(0));
    QCOMPARE(stats.startMs(), qint64(5000));
}

void tst_Traffic::noiseStaysBounded()
{
    TrafficStats stats;
    // The number in base 36, padded to four digits, gives 5000 different addresses from GP0000 to
    // GP3UUV. arg() writes the digits above 9 in lower case, which classify() does not name, hence
    // toUpper(). The bound is tested only while MaxKinds stays below 5000.
    for (int i = 0; i < 5000; ++i)
        stats.add(QStringLiteral("$GP%1,1").arg(i, 4, 36, QLatin1Char('0')).toUpper());
    QVERIFY(stats.kinds().size() <= TrafficStats::MaxKinds + 1);
    QCOMPARE(stats.lines(), quint64(5000));
    // Lines past the bound may lose their own kind but not their count, so the kinds together must
    // still add up to the 5000 lines added.
    quint64 counted = 0;
    for (const TrafficStats::Kind &kind : stats.kinds())
        counted += kind.count;
    QCOMPARE(counted, quint64(5000));
}

void tst_Traffic::logLine()
{
    const QDateTime received(QDate(2026, 12, 18), QTime(21, 5, 1, 123), Qt::UTC);
    QCOMPARE(TrafficLog::line(received, ViewCode::channel(1, 2), QStringLiteral("$GPRMC,1*00")),
             QStringLiteral("2026-12-18T21:05:01.123Z output1-channel2 $GPRMC,1*00"));
    // The same instant on a clock one hour ahead, 22:05:01.123, must still be written in UTC.
    QCOMPARE(TrafficLog::timestamp(received.toOffsetFromUtc(3600)), QStringLiteral("2026-12-18T21:05:01.123Z"));
    // Any run of CR and LF at the end goes, whatever its order or length, and a line made of
    // nothing else becomes empty.
    QCOMPARE(TrafficLog::withoutLineEnd(QStringLiteral("$GPRMC\r\n")), QStringLiteral("$GPRMC"));
    QCOMPARE(TrafficLog::withoutLineEnd(QStringLiteral("$GPRMC\n\r\r")), QStringLiteral("$GPRMC"));
    QCOMPARE(TrafficLog::withoutLineEnd(QStringLiteral("\r\n")), QString());
}

// The tag block of IEC 61162-1: source, time in milliseconds, its checksum
// (worked out by hand).
void tst_Traffic::tagBlockLine()
{
    const QDateTime received = QDateTime::fromMSecsSinceEpoch(1766091901123, Qt::UTC);
    // The tag block's checksum is the XOR of the characters between the first backslash and the
    // star. Here "s:input5," comes to 26, "c:" takes that to 7F and the thirteen digits, 36
    // together, to 49. A new source name or time needs a new value.
    const QString line = TrafficLog::line(received, ViewCode::inputPort(5), gpsLine, TrafficLog::Form::TagBlock);
    QCOMPARE(line, "\\s:input5,c:1766091901123*49\\" + gpsLine);
    QCOMPARE(TrafficLog::line(received, ViewCode::channel(1, 2), gpsLine, TrafficLog::Form::TagBlock),
             "\\s:output1-channel2,c:1766091901123*58\\" + gpsLine);
}

void tst_Traffic::failingRecording_data()
{
    QTest::addColumn<FullFolder::Kind>("kind");
    QTest::addColumn<int>("linesBefore"); // written before the room runs out
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("nextStep");
    QTest::newRow("file size limit") << FullFolder::Kind::FileSizeLimit << 0 << "File too large"
                                     << "Record to another folder";
    QTest::newRow("full filesystem") << FullFolder::Kind::FullFileSystem << 1 << "No space left on device"
                                     << "Free some space";
}

// The room runs out part way through a line: the file keeps whole lines
// only, all that were counted, and the message names file and reason.
void tst_Traffic::failingRecording()
{
    // The folder is filled after the recording has started, so that the failure comes from writing
    // a line and not from opening the file.
    QFETCH(FullFolder::Kind, kind);
    QFETCH(int, linesBefore);
    QFETCH(QString, reason);
    QFETCH(QString, nextStep);
    FullFolder full(kind);
    if (!full.isValid())
        QSKIP(full.skipReason());
    const QString fileName = full.filePath(QStringLiteral("traffic.log"));
    TrafficRecorder recorder;
    QVERIFY(recorder.start(fileName));
    const QDateTime received = QDateTime::currentDateTimeUtc();
    for (int i = 0; i < linesBefore; ++i)
        QVERIFY(recorder.record(received, ViewCode::inputPort(5), gpsLine));
    QVERIFY(full.fill());
    int tries = 0;
    // The bound of 1000 ends the loop if the recorder never fails; the check that it has stopped
    // then reports that.
    while (tries < 1000 && recorder.record(received, ViewCode::inputPort(5), gpsLine))
        ++tries;
    // Comes before the checks, since a failing QVERIFY leaves the function at once and would skip
    // it.
    full.release();
    QVERIFY(!recorder.isRecording());
    const QString error = recorder.error();
    QVERIFY2(error.contains(QStringLiteral("%1 lines: %2.").arg(recorder.lines()).arg(reason)), qPrintable(error));
    QVERIFY2(error.contains(fileName) && error.contains(nextStep), qPrintable(error));
    const QStringList lines = wholeLines(fileName);
    // The line that did not fit must be neither counted nor left in the file as a piece. A message
    // from wholeLines() also counts as one line and could match a count of 1, so the loop below
    // looks at the content too.
    QCOMPARE(quint64(lines.size()), recorder.lines());
    for (const QString &line : lines)
        QVERIFY2(line.endsWith(QLatin1String(" input5 ") + gpsLine), qPrintable(line));
}

void tst_Traffic::rotation_data()
{
    QTest::addColumn<RecordingOptions>("options");
    QTest::addColumn<int>("msBetween");
    QTest::addColumn<QStringList>("names");
    const TrafficLog::Form stamped = TrafficLog::Form::TimeStamped;
    // Two lines of 44 bytes (42 with a tag block) to a file; names in one second numbered.
    QTest::newRow("at 100 bytes") << RecordingOptions{stamped, RecordingOptions::Rotation::AtSize, 100} << 200
                                  << QStringList{"log-20261218T215958Z.txt", "log-20261218T215958Z-2.txt",
                                                 "log-20261218T215959Z.txt", "log-20261218T215959Z-2.txt",
                                                 "log-20261218T220000Z.txt"};
    QTest::newRow("every hour") << RecordingOptions{stamped, RecordingOptions::Rotation::Hourly, 0} << 200
                                << QStringList{"log-20261218T215958Z.txt", "log-20261218T220000Z.txt"};
    // Two lines fit in 90 bytes and a third does not. With a second between lines the pairs start
    // two seconds apart, so no name repeats and none is numbered.
    QTest::newRow("tag blocks at 90 bytes")
        << RecordingOptions{TrafficLog::Form::TagBlock, RecordingOptions::Rotation::AtSize, 90} << 1000
        << QStringList{"log-20261218T215958Z.txt", "log-20261218T220000Z.txt", "log-20261218T220002Z.txt",
                       "log-20261218T220004Z.txt", "log-20261218T220006Z.txt"};
}

// Ten lines from 21:59:58.500 on: each file (names in the order made)
// named after its first line's time, whole lines within the size, and all
// of them in order.
void tst_Traffic::rotation()
{
    QFETCH(RecordingOptions, options);
    QFETCH(int, msBetween);
    QFETCH(QStringList, names);
    QTemporaryDir dir;
    const QDateTime start(QDate(2026, 12, 18), QTime(21, 59, 58, 500), Qt::UTC);
    TrafficRecorder recorder;
    // The start time is passed in because it names the first file; with the clock's time the
    // expected names could not be fixed.
    QVERIFY(recorder.start(dir.filePath(QStringLiteral("log.txt")), options, start));
    QStringList written;
    for (int i = 0; i < 10; ++i) {
        const QDateTime received = start.addMSecs(qint64(i) * msBetween);
        const QString sentence = QStringLiteral("$GPZDA,%1*00").arg(i);
        QVERIFY2(recorder.record(received, ViewCode::inputPort(5), sentence), qPrintable(recorder.error()));
        written << TrafficLog::line(received, ViewCode::inputPort(5), sentence, options.form);
    }
    QCOMPARE(recorder.fileName(), dir.filePath(names.last()));
    recorder.stop();
    QStringList made = QDir(dir.path()).entryList(QDir::Files);
    QStringList named = names;
    // Both lists are sorted to compare them as sets. Sorting puts "-2.txt" ahead of ".txt", which
    // is not the order the files were made in, so names itself stays unsorted for the reading
    // below.
    made.sort();
    named.sort();
    QCOMPARE(made, named);
    QStringList read;
    for (const QString &name : qAsConst(names)) {
        // The size on disk includes the line ends, so the bound holds for the whole file. Hourly
        // files have no bound to check.
        QVERIFY(options.rotation != RecordingOptions::Rotation::AtSize
                || QFileInfo(dir.filePath(name)).size() <= options.maxBytes);
        read += wholeLines(dir.filePath(name));
    }
    QCOMPARE(read, written);
}

// Lines into a file that is no longer there would go nowhere: it stops.
void tst_Traffic::removedRecording()
{
    QTemporaryDir dir;
    const QString fileName = dir.filePath(QStringLiteral("traffic.log"));
    TrafficRecorder recorder;
    QVERIFY(recorder.start(fileName));
    QVERIFY(recorder.record(QDateTime::currentDateTimeUtc(), ViewCode::inputPort(5), gpsLine));
    QVERIFY(recorder.checkFile());
    // On Unix an open file can be removed and still takes writes, so record() need not fail. It is
    // checkFile() that has to notice the loss and end the recording.
    QVERIFY(QFile::remove(fileName));
    QVERIFY(!recorder.checkFile());
    QVERIFY(!recorder.isRecording());
    QVERIFY2(recorder.error().contains(fileName + QStringLiteral(" stopped after 1 lines: the file was removed")),
             qPrintable(recorder.error()));
}

QTEST_GUILESS_MAIN(tst_Traffic)
#include "tst_traffic.moc"
