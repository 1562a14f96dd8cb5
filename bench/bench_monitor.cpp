// The tool's cost of watching a saturated line: kl9-sim forwards the traffic
// of a channel at the full 115200-baud rate; the tool, connected and viewing
// that channel on the offscreen platform, measures its own processor time
// and resident memory. With --tools it also records the traffic to a file
// and keeps the statistics window open; with --decoded it shows the Decoded
// view in the lines' place, on the recorder's output port, where every
// instrument's sentences come mixed.
//
//   bench_monitor [--tools] [--decoded] [SECONDS]   (default 60, after 10 s of warm-up)
#include "bench/benchsupport.h"
#include "gui/mainwindow.h"
#include "gui/monitor/decodedview.h"
#include "gui/monitor/monitortools.h"
#include "gui/routersession.h"
#include "modalboxes.h"
#include "windowdriver.h"

#include <QApplication>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool tools = args.removeAll(QStringLiteral("--tools")) > 0;
    const bool decoded = args.removeAll(QStringLiteral("--decoded")) > 0;
    const int seconds = args.isEmpty() ? 60 : args.first().toInt();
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
    runUntil([boxes] { return !boxes->seen.isEmpty(); }, 10000);
    // The box answerer polls the windows; it must not count as the tool's work.
    delete boxes;
    if (!window.session()->isConnected()) {
        std::fprintf(stderr, "the tool did not connect\n");
        return 1;
    }
    // The Decoded view watches the recorder's output port: every instrument's sentences, mixed.
    namedChild<QPushButton>(&window, decoded ? QStringLiteral("pushButton_output_port_10")
                                             : QStringLiteral("pushButton_channel_0"))
        ->click();
    QTemporaryDir logDir;
    if (tools) {
        window.monitorTools()->recordTo(logDir.filePath(QStringLiteral("bench.log")));
        window.monitorTools()->showStatistics();
    }
    if (decoded)
        window.monitorTools()->decodedView()->setShown(true);

    runFor(10000);
    const QListWidget *list = namedChild<QListWidget>(&window, QStringLiteral("listWidget"));
    const QTreeWidget *table = namedChild<QTreeWidget>(&window, QStringLiteral("treeWidget_decoded"));
    if (decoded ? table->topLevelItemCount() < 2 : list->count() < 50) {
        std::fprintf(stderr, "no traffic reached the monitor\n");
        return 1;
    }
    const Usage usage = measureFor(seconds);
    if (tools && (!window.monitorTools()->recorder().isRecording() || !window.monitorTools()->statisticsDialog())) {
        std::fprintf(stderr, "the recording or the statistics window ended: %s\n",
                     qPrintable(window.monitorTools()->recorder().error()));
        return 1;
    }

    std::printf("monitor%s%s at a saturated line: %.2f %% of one core over %.0f s (goal %s), "
                "resident memory grew by %ld KiB (goal < 1024 KiB)\n",
                decoded ? " with the Decoded view" : "", tools ? " recording, with statistics," : "",
                100.0 * usage.coreShare, usage.wallSeconds, decoded ? "1 %" : tools ? "1.5 %" : "2 %, aim 1 %",
                usage.residentGrowthKiB);
    if (decoded)
        std::printf("%d sentence kinds in the Decoded view\n", table->topLevelItemCount());
    if (tools)
        std::printf("%llu lines recorded\n", static_cast<unsigned long long>(window.monitorTools()->recorder().lines()));
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
