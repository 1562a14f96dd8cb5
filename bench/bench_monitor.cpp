// The tool's cost of watching a saturated line: kl9-sim forwards the traffic
// of a channel at the full 115200-baud rate; the tool, connected and viewing
// that channel on the offscreen platform, measures its own processor time
// and resident memory.
//
//   bench_monitor [SECONDS]     (default 60, after 10 s of warm-up)
#include "benchsupport.h"
#include "mainwindow.h"
#include "modalboxes.h"
#include "windowdriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;
    const QString linkName = QStringLiteral("kl9-bench-monitor");

    QProcess sim;
    if (!startSimulator(sim, {QStringLiteral("--name"), linkName, QStringLiteral("--speed"), QStringLiteral("115200"),
                              QStringLiteral("--rate"), QStringLiteral("max")})) {
        std::fprintf(stderr, "kl9-sim did not start\n");
        return 1;
    }

    MainWindow window(nullptr, 1.0);
    window.show();
    auto *boxes = new ModalBoxes;
    pressConnectTo(&window, linkName);
    QElapsedTimer wait;
    wait.start();
    while (boxes->seen.isEmpty() && wait.elapsed() < 10000)
        QTest::qWait(20);
    // The box answerer polls the windows; it must not count as the tool's work.
    delete boxes;
    if (!window.isConnected()) {
        std::fprintf(stderr, "the tool did not connect\n");
        return 1;
    }
    namedChild<QPushButton>(&window, QStringLiteral("pushButton_channel_0"))->click();

    runFor(10000);
    const QListWidget *list = namedChild<QListWidget>(&window, QStringLiteral("listWidget"));
    if (list->count() < 50) {
        std::fprintf(stderr, "no traffic reached the monitor\n");
        return 1;
    }
    const double cpu0 = processSeconds();
    const long rss0 = residentKiB();
    QElapsedTimer clock;
    clock.start();
    runFor(seconds * 1000);
    const double wall = clock.elapsed() / 1000.0;
    const double cpu = processSeconds() - cpu0;
    const long rssGrowth = residentKiB() - rss0;

    std::printf("monitor at a saturated line: %.2f %% of one core over %.0f s (goal 2 %%, aim 1 %%), "
                "resident memory grew by %ld KiB (goal < 1024 KiB)\n",
                100.0 * cpu / wall, wall, rssGrowth);
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
