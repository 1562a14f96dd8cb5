// kl9-ais on a log of 200,000 position reports and 20,000 two-fragment
// static reports as plain !AIVDM sentences, made with the AIS encoder, the
// JSON going to a file; then on a log of 220,000 messages of every type in
// the proportions of a coastal log (60 % types 1-3, 10 % 5, 15 % 18, 19
// and 24, 5 % 4, 10 % the others); and, when installed, gpsdecode -u -j on
// the same files in the same run. Prints each one's rate and peak resident
// memory, and the ratio of the rates. Goals: three times gpsdecode's rate,
// under 16 MB.
//
//   bench_ais [RUNS]   each program's best of RUNS runs (default 3)
#include "ais/aisencoder.h"
#include "ais/aismessagelayouts.h"
#include "ais/aisrecord.h"
#include "aisfeed.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

namespace {

constexpr int PositionReports = 200000;
constexpr int StaticReports = 20000;
constexpr int Vessels = 2000;
constexpr double MemoryGoalMb = 16.0;
constexpr double RateGoal = 3.0;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

struct Vessel {
    AisPositionReport position;
    AisStaticReport data;
};

// A fleet spread over the North Sea, each vessel under way.
std::vector<Vessel> fleet(QRandomGenerator &random)
{
    std::vector<Vessel> vessels(Vessels);
    for (int i = 0; i < Vessels; ++i) {
        Vessel &v = vessels[size_t(i)];
        const uint mmsi = 211000000 + uint(i) * 997;
        v.position.mmsi = mmsi;
        AisPositionFields &p = v.position.fields;
        p.navigationStatus = uchar(random.bounded(16));
        p.rateOfTurn = qint8(random.bounded(-127, 128));
        p.speedOverGround = random.bounded(230) / 10.0;
        p.positionAccuracy = uchar(random.bounded(2));
        p.position.latitude = 3000.0 + random.bounded(600000) / 1e4 * 6;
        p.position.longitude = -300.0 + random.bounded(800000) / 1e4;
        p.courseOverGround = random.bounded(3600) / 10.0;
        p.trueHeading = uint(random.bounded(360));
        v.data.mmsi = mmsi;
        AisStaticFields &s = v.data.fields;
        s.imoNumber = 9000000 + uint(i);
        s.callSign = QStringLiteral("D%1").arg(i, 5, 10, QLatin1Char('0'));
        s.shipName = QStringLiteral("NORTHERN TRADER %1").arg(i);
        s.shipType = uchar(70 + random.bounded(20));
        s.toBow = uint(random.bounded(200));
        s.toStern = uint(random.bounded(100));
        s.toPort = uint(random.bounded(30));
        s.toStarboard = uint(random.bounded(30));
        s.positionFixType = 1;
        s.etaMonth = uchar(1 + random.bounded(12));
        s.etaDay = uchar(1 + random.bounded(28));
        s.etaHour = uchar(random.bounded(24));
        s.etaMinute = uchar(random.bounded(60));
        s.draught = float(random.bounded(255) / 10.0);
        s.destination = QStringLiteral("HAMBURG");
    }
    return vessels;
}

// Writes text whole and empties it; false when the disk refused.
bool writeOut(QFile &file, QByteArray &text)
{
    const bool written = file.write(text) == text.size();
    text.clear();
    return written;
}

// Ten position reports, then a static report, over and over.
bool writeLog(const QString &path)
{
    QRandomGenerator random(1371);
    std::vector<Vessel> vessels = fleet(random);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    int sequence = 0;
    for (int i = 0; i < PositionReports; ++i) {
        Vessel &v = vessels[size_t(random.bounded(Vessels))];
        v.position.fields.position.latitude += 0.001;
        const AisEncoder message = AisEncoder::positionReport(uint(1 + i % 3), v.position);
        for (const QString &sentence : message.sentences("!AIVDM", QString(), QStringLiteral("A")))
            text += sentence.toLatin1();
        if (i % (PositionReports / StaticReports) == 0) {
            const Vessel &s = vessels[size_t(random.bounded(Vessels))];
            const QString id = QString::number(sequence++ % 10);
            for (const QString &sentence : AisEncoder::staticData(s.data).sentences("!AIVDM", id, QStringLiteral("B")))
                text += sentence.toLatin1();
        }
        if (text.size() > (1 << 20) && !writeOut(file, text))
            return false;
    }
    return writeOut(file, text) && file.flush();
}

// A message of the layout, every field a random value of its width, the
// fields that tell the form agreeing with it; texts and data of a few
// characters and bits.
AisEncoder randomMessage(const AisMessageLayouts::Layout &layout, uint mmsi, QRandomGenerator &random)
{
    using namespace AisMessageLayouts;
    AisRecord record;
    record.layout = &layout;
    int open = 0;
    for (int i = 0; i < layout.fieldCount; ++i) {
        if (layout.fields[i].width == 0) {
            open = layout.fields[i].kind == Kind::Data ? 4 * (4 + random.bounded(60)) : 6 * (3 + random.bounded(30));
            int after = 0;
            for (int j = i + 1; j < layout.fieldCount; ++j)
                after += layout.fields[j].width;
            record.bits = layout.fields[i].offset + open + after;
        }
    }
    if (!record.bits)
        record.bits = layout.bits;
    for (int i = 0; i < layout.fieldCount; ++i) {
        const Field &field = layout.fields[i];
        if (field.kind == Kind::Spare || field.kind == Kind::Extension)
            continue;
        AisValue &value = record.values[size_t(record.count++)];
        value.field = &field;
        const quint64 mask = field.width > 0 && field.width < 64 ? (quint64(1) << field.width) - 1 : 0;
        value.raw = qint64(random.generate64() & mask);
        if (const std::optional<qint64> formValue = sampleFormValue(layout, field, mmsi))
            value.raw = *formValue;
        else if (QByteArray(field.key) == "repeat")
            value.raw = 0;
        if (field.kind == Kind::Text) {
            value.text = QStringLiteral("NORTHERN TRADER %1 CALLING").arg(mmsi % 1000).left(field.width ? field.width / 6 : open / 6);
        } else if (field.kind == Kind::Data) {
            value.dataBits = open;
            for (int bit = 0; bit < open; bit += 4)
                value.data += "0123456789abcdef"[random.bounded(16)];
        }
    }
    const Block &block = layout.block;
    const int blocks = block.key ? 1 + random.bounded(block.maxCount) : 0;
    for (int repeat = 0; repeat < blocks; ++repeat) {
        for (int i = 0; i < block.fieldCount; ++i) {
            AisValue &value = record.values[size_t(record.count++)];
            value.field = &block.fields[i];
            value.block = repeat;
            value.raw = qint64(random.generate() & ((1u << block.fields[i].width) - 1));
        }
    }
    if (block.key)
        record.bits = block.offset + blocks * block.width;
    return AisEncoder::record(record);
}

// The layouts of a coastal log, each with its share in a thousand messages.
struct Share {
    int type;
    const char *form;
    int perMille;
};
constexpr Share coastalMix[] = {
    {1, "", 400}, {2, "", 50}, {3, "", 150}, {5, "", 100}, {18, "", 100}, {19, "", 10}, {24, "A", 20},
    {24, "B", 18}, {24, "B auxiliary", 2}, {4, "", 50}, {21, "", 30}, {9, "", 4}, {27, "", 10},
    {8, "", 19}, {6, "", 5}, {7, "", 5}, {11, "", 2}, {12, "", 2}, {13, "", 2}, {14, "", 2}, {15, "", 2},
    {16, "", 1}, {17, "", 2}, {20, "", 5}, {22, "broadcast", 1}, {22, "addressed", 1}, {23, "", 1},
    {10, "", 2}, {25, "broadcast", 1}, {25, "addressed structured", 1}, {26, "broadcast structured", 1},
    {26, "addressed", 1},
};

// The coastal mix: the fleet's position and static reports for 1-3 and 5,
// every other layout's messages of random fields.
bool writeMixedLog(const QString &path, int messages)
{
    int total = 0;
    for (const Share &share : coastalMix)
        total += share.perMille;
    if (total != 1000)
        return false;
    QRandomGenerator random(2722);
    std::vector<Vessel> vessels = fleet(random);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    int sequence = 0;
    for (int i = 0; i < messages; ++i) {
        int pick = random.bounded(1000);
        const Share *share = coastalMix;
        while (pick >= share->perMille)
            pick -= share++->perMille;
        Vessel &v = vessels[size_t(random.bounded(Vessels))];
        AisEncoder message(0);
        if (share->type <= 3) {
            v.position.fields.position.latitude += 0.001;
            message = AisEncoder::positionReport(uint(share->type), v.position);
        } else if (share->type == 5) {
            message = AisEncoder::staticData(v.data);
        } else {
            message = randomMessage(*AisMessageLayouts::find(share->type, share->form), v.position.mmsi, random);
        }
        const QString id = message.sentenceCount() > 1 ? QString::number(sequence++ % 10) : QString();
        for (const QString &sentence : message.sentences("!AIVDM", id, QStringLiteral("A")))
            text += sentence.toLatin1();
        if (text.size() > (1 << 20) && !writeOut(file, text))
            return false;
    }
    return writeOut(file, text) && file.flush();
}

struct Run {
    bool ok = false;
    double seconds = 0;
    double peakMb = 0;
};

// Runs the program with stdin and stdout on the files; its wall time and
// peak resident memory.
Run runOnce(const QStringList &command, const QString &input, const QString &output)
{
    std::vector<QByteArray> words;
    for (const QString &word : command)
        words.push_back(word.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    const QByteArray in = input.toLocal8Bit();
    const QByteArray outPath = output.toLocal8Bit();

    QElapsedTimer clock;
    clock.start();
    const pid_t child = fork();
    if (child == 0) {
        const int inFd = open(in.constData(), O_RDONLY);
        const int outFd = open(outPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int nullFd = open("/dev/null", O_WRONLY);
        if (inFd < 0 || outFd < 0 || nullFd < 0)
            _exit(127);
        dup2(inFd, 0);
        dup2(outFd, 1);
        dup2(nullFd, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Run run;
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child)
        return run;
    run.seconds = clock.nsecsElapsed() / 1e9;
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    run.peakMb = usage.ru_maxrss / 1024.0; // kilobytes on Linux
    return run;
}

Run best(const QStringList &command, const QString &input, const QString &output, int runs)
{
    Run fastest;
    for (int i = 0; i < runs; ++i) {
        const Run run = runOnce(command, input, output);
        if (!run.ok)
            return run;
        if (!fastest.ok || run.seconds < fastest.seconds)
            fastest = run;
        fastest.peakMb = qMax(fastest.peakMb, run.peakMb);
    }
    return fastest;
}

int lineCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    int lines = 0;
    while (!file.atEnd())
        lines += int(file.readLine().endsWith('\n'));
    return lines;
}

double rate(const Run &run, int lines)
{
    return lines / run.seconds;
}

// Times kl9-ais, and gpsdecode when installed, on the log; true when the
// goals are met.
bool measure(const QTemporaryDir &dir, const QString &log, int messages, int runs)
{
    const int lines = lineCount(log);
    out() << "  " << lines << " sentences, " << QFile(log).size() / 1e6 << " MB\n";
    const QString json = dir.filePath(QStringLiteral("kl9-ais.json"));
    const Run ais = best({QStringLiteral(KL9_AIS_PROGRAM), log}, QStringLiteral("/dev/null"), json, runs);
    if (!ais.ok) {
        out() << "bench_ais: kl9-ais failed\n";
        return false;
    }
    const int objects = lineCount(json);
    out() << "  kl9-ais:          " << rate(ais, lines) / 1e6 << " M sentences/s (" << ais.seconds << " s, "
          << objects << " objects), peak " << ais.peakMb << " MB (goal under " << MemoryGoalMb << ")\n";
    bool met = ais.peakMb < MemoryGoalMb && objects == messages;

    const QString gpsdecode = QStandardPaths::findExecutable(QStringLiteral("gpsdecode"));
    if (gpsdecode.isEmpty()) {
        out() << "  gpsdecode: not installed (Debian package gpsd-clients); no comparison\n";
        return met;
    }
    const Run other = best({gpsdecode, QStringLiteral("-u"), QStringLiteral("-j")}, log,
                           dir.filePath(QStringLiteral("gpsdecode.json")), runs);
    if (!other.ok) {
        out() << "bench_ais: gpsdecode failed\n";
        return false;
    }
    const double ratio = rate(ais, lines) / rate(other, lines);
    out() << "  gpsdecode -u -j:  " << rate(other, lines) / 1e6 << " M sentences/s (" << other.seconds
          << " s), peak " << other.peakMb << " MB\n"
          << "  ratio: " << ratio << " (goal at least " << RateGoal << ")\n";
    return met && ratio >= RateGoal;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("ais.nmea"));
    if (!dir.isValid() || !writeLog(log)) {
        out() << "bench_ais: cannot write the log\n";
        return 1;
    }
    const QString mixed = dir.filePath(QStringLiteral("mixed.nmea"));
    if (!writeMixedLog(mixed, PositionReports + StaticReports)) {
        out() << "bench_ais: cannot write the mixed log\n";
        return 1;
    }
    out() << "log: " << PositionReports << " position reports and " << StaticReports
          << " two-fragment static reports\n";
    bool met = measure(dir, log, PositionReports + StaticReports, runs);
    out() << "log: " << PositionReports + StaticReports << " messages of every type, as on a coastal receiver\n";
    met = measure(dir, mixed, PositionReports + StaticReports, runs) && met;
    out() << (met ? "goals met\n" : "goals NOT met\n");
    return 0;
}
