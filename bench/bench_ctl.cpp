// kl9ctl's own pace against the router's line: kl9-sim (tracing what it
// hears and says) and the real kl9ctl program, a few downloads and
// uploads with --store, each timed from kl9ctl's progress lines.
//
//   bench_ctl [RUNS]     (default 3)
//
// Goals: a download within 10 % of its own line time (its bytes at the
// line's speed) plus the scan; an upload with --store within 2.2 s (the
// pacing of its 80 sentences alone is 2.0 s) plus the router's store time;
// info with --speed, the whole command, under 0.3 s; upload --store
// --verify within the upload's 2.2 s, the store and the download's line
// time plus 10 %.
// The pseudo-terminal does not pace the simulator's answer to the line's
// speed, so a download comes in under its line time here.
#include "bench/benchsupport.h"
#include "model/routerconfig.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

const QString linkName = QStringLiteral("kl9-bench-ctl");
const QString simSpeed = QStringLiteral("38400");

// When kl9ctl told each of its progress lines, in ms from its start.
struct CtlRun {
    int status = -1;
    qint64 totalMs = 0;
    QList<QPair<qint64, QString>> lines;

    qint64 at(const QString &start) const
    {
        for (const auto &line : lines) {
            if (line.second.startsWith(QStringLiteral("kl9ctl: ") + start))
                return line.first;
        }
        return -1;
    }
};

CtlRun runCtl(const QStringList &arguments)
{
    QProcess ctl;
    CtlRun run;
    QElapsedTimer clock;
    QByteArray pending;
    QObject::connect(&ctl, &QProcess::readyReadStandardError, &ctl, [&] {
        pending += ctl.readAllStandardError();
        for (int end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            run.lines.append({clock.elapsed(), QString::fromLocal8Bit(pending.left(end))});
            pending.remove(0, end + 1);
        }
    });
    QEventLoop loop;
    QObject::connect(&ctl, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), &loop, &QEventLoop::quit);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    clock.start();
    ctl.start(QStringLiteral(KL9_CTL_PROGRAM), QStringList{QStringLiteral("-p"), linkName} + arguments);
    loop.exec();
    run.totalMs = clock.elapsed();
    if (ctl.state() != QProcess::NotRunning) {
        ctl.kill();
        ctl.waitForFinished();
        return run;
    }
    run.status = ctl.exitCode();
    return run;
}

// One line of the simulator's trace: "  523 ms  tx  115200  $KRWBL\r\n".
struct TraceLine {
    qint64 ms;
    bool sent;
    qint32 speed;
    QString text;
};

QList<TraceLine> trace(const QByteArray &output)
{
    static const QRegularExpression shape(QStringLiteral("^\\s*(\\d+) ms  (rx|tx)\\s+(\\d+)  (.*)$"));
    QList<TraceLine> lines;
    for (const QByteArray &line : output.split('\n')) {
        const QRegularExpressionMatch match = shape.match(QString::fromLatin1(line));
        if (match.hasMatch())
            lines.append({match.captured(1).toLongLong(), match.captured(2) == QLatin1String("tx"),
                          match.captured(3).toInt(), match.captured(4)});
    }
    return lines;
}

// The seconds the router's answer to the download takes on the line: each
// sentence's bytes (the trace shows "\r\n" as four characters) at its speed.
double downloadLineSeconds(const QList<TraceLine> &lines, int *bytes)
{
    double seconds = 0;
    *bytes = 0;
    bool answering = false;
    for (const TraceLine &line : lines) {
        if (!line.sent && line.text.startsWith(QLatin1String("$KRRLD")))
            answering = true;
        else if (answering && line.sent && line.speed > 0) {
            const int size = int(line.text.size()) - 2;
            *bytes += size;
            seconds += size / Kl9::lineBytesPerSecond(line.speed);
            if (line.text.startsWith(QLatin1String("$KRWBL")))
                break;
        }
    }
    return seconds;
}

// From the store request heard to the answer sent.
qint64 storeMs(const QList<TraceLine> &lines)
{
    qint64 heard = -1;
    for (const TraceLine &line : lines) {
        if (!line.sent && line.text.startsWith(QLatin1String("$KRSVR")))
            heard = line.ms;
        else if (heard >= 0 && line.sent && line.text.startsWith(QLatin1String("$KRSR")))
            return line.ms - heard;
    }
    return -1;
}

bool ok(double figure, double goal)
{
    return figure <= goal;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? qMax(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    QTemporaryDir dir;
    const QString rules = dir.filePath(QStringLiteral("ship.krr"));

    QProcess sim;
    if (!startSimulator(sim, {QStringLiteral("--name"), linkName, QStringLiteral("--speed"), simSpeed,
                              QStringLiteral("--verbose"), QStringLiteral("--rules"),
                              dir.filePath(QStringLiteral("stored.krr"))})) {
        std::fprintf(stderr, "bench_ctl: kl9-sim did not start\n");
        return 1;
    }

    bool met = true;
    std::printf("kl9ctl download (the router's own periods; the scan is from \"connecting\" to \"connected\")\n");
    for (int run = 0; run < runs; ++run) {
        sim.readAllStandardOutput();
        const CtlRun ctl = runCtl({QStringLiteral("download"), rules});
        const QList<TraceLine> lines = trace(sim.readAllStandardOutput());
        int bytes = 0;
        const double lineSeconds = downloadLineSeconds(lines, &bytes);
        const qint64 scan = ctl.at(QStringLiteral("connected")) - ctl.at(QStringLiteral("connecting"));
        const qint64 download = ctl.at(QStringLiteral("rules written")) - ctl.at(QStringLiteral("connected"));
        const double goal = 1.1 * lineSeconds + scan / 1000.0;
        const double figure = (scan + download) / 1000.0;
        met = met && ctl.status == 0 && ok(figure, goal);
        std::printf("  run %d: exit %d, %d bytes, line time %.3f s, scan %.3f s, download %.3f s, "
                    "scan + download %.3f s (goal %.3f s: %s), whole command %.3f s\n",
                    run + 1, ctl.status, bytes, lineSeconds, scan / 1000.0, download / 1000.0, figure, goal,
                    ok(figure, goal) ? "met" : "MISSED", ctl.totalMs / 1000.0);
    }

    std::printf("kl9ctl upload --store (80 sentences at the 25 ms send period: 2.0 s)\n");
    for (int run = 0; run < runs; ++run) {
        sim.readAllStandardOutput();
        const CtlRun ctl = runCtl({QStringLiteral("upload"), rules, QStringLiteral("--store")});
        const QList<TraceLine> lines = trace(sim.readAllStandardOutput());
        const qint64 store = storeMs(lines);
        const qint64 scan = ctl.at(QStringLiteral("connected")) - ctl.at(QStringLiteral("connecting"));
        const qint64 upload = ctl.at(QStringLiteral("rules stored")) - ctl.at(QStringLiteral("connected"));
        const double goal = 2.2 + store / 1000.0;
        met = met && ctl.status == 0 && store >= 0 && ok(upload / 1000.0, goal);
        std::printf("  run %d: exit %d, scan %.3f s, upload and store %.3f s (goal %.3f s with the router's store "
                    "%.3f s: %s), whole command %.3f s\n",
                    run + 1, ctl.status, scan / 1000.0, upload / 1000.0, goal, store / 1000.0,
                    ok(upload / 1000.0, goal) ? "met" : "MISSED", ctl.totalMs / 1000.0);
    }

    std::printf("kl9ctl --speed %s info (the whole command, no scan)\n", qPrintable(simSpeed));
    for (int run = 0; run < runs; ++run) {
        sim.readAllStandardOutput();
        const CtlRun ctl = runCtl({QStringLiteral("--speed"), simSpeed, QStringLiteral("info")});
        const double figure = ctl.totalMs / 1000.0;
        met = met && ctl.status == 0 && ok(figure, 0.3);
        std::printf("  run %d: exit %d, whole command %.3f s (goal 0.300 s: %s)\n", run + 1, ctl.status, figure,
                    ok(figure, 0.3) ? "met" : "MISSED");
    }

    std::printf("kl9ctl upload --store --verify (the upload, the store, then a download on the same connection)\n");
    for (int run = 0; run < runs; ++run) {
        sim.readAllStandardOutput();
        const CtlRun ctl =
            runCtl({QStringLiteral("upload"), rules, QStringLiteral("--store"), QStringLiteral("--verify")});
        const QList<TraceLine> lines = trace(sim.readAllStandardOutput());
        const qint64 store = storeMs(lines);
        int bytes = 0;
        const double lineSeconds = downloadLineSeconds(lines, &bytes);
        const qint64 steps = ctl.at(QStringLiteral("verified")) - ctl.at(QStringLiteral("connected"));
        const double goal = 2.2 + store / 1000.0 + 1.1 * lineSeconds;
        const bool verified = ctl.status == 0 && store >= 0 && steps >= 0;
        met = met && verified && ok(steps / 1000.0, goal);
        std::printf("  run %d: exit %d, upload, store and verify %.3f s (goal %.3f s with the store %.3f s and the "
                    "download's line time %.3f s: %s), whole command %.3f s\n",
                    run + 1, ctl.status, steps / 1000.0, goal, store / 1000.0, lineSeconds,
                    verified && ok(steps / 1000.0, goal) ? "met" : "MISSED", ctl.totalMs / 1000.0);
    }

    sim.terminate();
    sim.waitForFinished(5000);
    std::printf(met ? "all goals met\n" : "a goal missed\n");
    return met ? 0 : 1;
}
