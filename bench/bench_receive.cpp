// Receive-path throughput: a recorded mix of router and NMEA lines pushed
// through the line assembly and the sentence dispatcher, in 95-byte reads as
// the serial port delivers them. Prints bytes per second on one core.
#include "protocol/nmeaserialport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(KL9_BENCH_DATA "/receive-mix.nmea");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray mix = file.readAll();
    const qint64 target = 64ll * 1024 * 1024;
    QByteArray stream;
    stream.reserve(int(target + mix.size()));
    while (stream.size() < target)
        stream += mix;

    NmeaSerialPort port;
    QObject::connect(&port, &NmeaSerialPort::signalKRNMEA_receive, &port, &NmeaSerialPort::slot_KRNMEA);
    qint64 routerLines = 0;
    qint64 nmeaLines = 0;
    QObject::connect(&port, &NmeaSerialPort::signalKRNMEA_receive, [&] { ++routerLines; });
    QObject::connect(&port, &NmeaSerialPort::signalNMEA_receive, [&] { ++nmeaLines; });

    const int chunk = LineAssembler::MaxLine;
    QElapsedTimer clock;
    clock.start();
    for (qint64 i = 0; i < stream.size(); i += chunk)
        port.receiveBytes(stream.constData() + i, qMin<qint64>(chunk, stream.size() - i));
    const double seconds = clock.nsecsElapsed() / 1e9;

    const double rate = stream.size() / seconds;
    std::printf("receive path: %lld bytes, %lld router lines, %lld NMEA lines in %.3f s: %.1f MB/s (goal 20 MB/s)\n",
                static_cast<long long>(stream.size()), static_cast<long long>(routerLines),
                static_cast<long long>(nmeaLines), seconds, rate / 1e6);
    return 0;
}
