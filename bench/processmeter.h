// What the benchmarks measure of their own process: processor time and
// resident memory, over a stretch of the event loop run as the
// application runs it.
#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QList>
#include <QTimer>

#include <functional>

#include <sys/resource.h>
#include <unistd.h>

// Runs the event loop as the application does; QTest::qWait would poll.
inline void runFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until done or ms have passed; whether it is done.
inline bool runUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > ms)
            return false;
        runFor(20);
    }
    return true;
}

// User and system time of the process so far.
inline double processSeconds()
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

inline long residentKiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The event loop run for seconds: the process's share of one core and the
// growth of its resident memory meanwhile.
struct Usage {
    double wallSeconds;
    double coreShare; // 1.0: one core all the time
    long residentGrowthKiB;
};

inline Usage measureFor(int seconds)
{
    const double cpu0 = processSeconds();
    const long rss0 = residentKiB();
    QElapsedTimer clock;
    clock.start();
    runFor(seconds * 1000);
    const double wall = clock.elapsed() / 1000.0;
    return {wall, (processSeconds() - cpu0) / wall, residentKiB() - rss0};
}
