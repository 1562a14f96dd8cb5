// The tool's cost of watching a saturated line: kl9-sim forwards the traffic
// of a channel at the full 115200-baud rate; the tool, connected and viewing
// that channel on the offscreen platform, measures its own processor time
// and resident memory. With --tools it also records the traffic to a file
// and keeps the statistics window open; with --decoded it shows the Decoded
// view in the lines' place, on the recorder's output port, where every
// instrument's sentences come mixed. With --share it measures SECONDS
// without sharing, then SECONDS sharing the view with ten TCP clients, each
// a process of its own (this program with --client PORT), and prints the
// difference.
//
//   bench_monitor [--tools] [--decoded] [--share] [SECONDS]   (default 60, after 10 s of warm-up)
#include "bench/benchsupport.h"
#include "gui/mainwindow.h"
#include "gui/monitor/monitorpanel.h"
#include "gui/monitor/decodedview.h"
#include "gui/monitor/monitortools.h"
#include "gui/routersession.h"
#include "modalboxes.h"
#include "windowdriver.h"

#include <QApplication>
#include <QTcpSocket>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr int ShareClients = 10;

// A sharing client: reads every line until the tool drops the connection,
// then prints how many came.
int runClient(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTcpSocket socket;
    qint64 lines = 0;
    QObject::connect(&socket, &QTcpSocket::readyRead, &socket, [&] { lines += socket.readAll().count('\n'); });
    QObject::connect(&socket, &QTcpSocket::disconnected, &app, &QCoreApplication::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &app, &QCoreApplication::quit);
    socket.connectToHost(QHostAddress::LocalHost, quint16(app.arguments().value(2).toUInt()));
    app.exec();
    return std::printf("%lld\n", static_cast<long long>(lines)) > 0 ? 0 : 1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc > 2 && qstrcmp(argv[1], "--client") == 0)
        return runClient(argc, argv);
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool tools = args.removeAll(QStringLiteral("--tools")) > 0;
    const bool decoded = args.removeAll(QStringLiteral("--decoded")) > 0;
    const bool share = args.removeAll(QStringLiteral("--share")) > 0;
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
    if (share) {
        MonitorTools *monitorTools = window.monitorTools();
        ShareTarget target = ShareTarget::firstChoice();
        target.tcpPort = 0;
        monitorTools->shareTo(target);
        if (!monitorTools->server().isSharing()) {
            std::fprintf(stderr, "the sharing did not start: %s\n", qPrintable(monitorTools->server().error()));
            return 1;
        }
        std::vector<std::unique_ptr<QProcess>> clients;
        for (int i = 0; i < ShareClients; ++i) {
            clients.push_back(std::make_unique<QProcess>());
            clients.back()->start(app.applicationFilePath(),
                                  {QStringLiteral("--client"), QString::number(monitorTools->server().tcpPort())});
        }
        if (!runUntil([monitorTools] { return monitorTools->server().clients() == ShareClients; }, 10000)) {
            std::fprintf(stderr, "%d of %d clients connected\n", monitorTools->server().clients(), ShareClients);
            return 1;
        }
        qint64 sent = 0;
        QObject::connect(window.monitor(), &MonitorPanel::lineReceived, &app, [&sent] { ++sent; });
        runFor(2000);
        const Usage shared = measureFor(seconds);
        const int kept = monitorTools->server().clients();
        const int dropped = monitorTools->server().dropped();
        monitorTools->stopSharing();
        qint64 fewest = -1;
        for (const auto &client : clients) {
            client->waitForFinished(5000);
            const qint64 got = client->readAllStandardOutput().trimmed().toLongLong();
            fewest = fewest < 0 ? got : qMin(fewest, got);
        }
        std::printf("monitor at a saturated line: %.2f %% of one core over %.0f s without sharing, %.2f %% over "
                    "%.0f s sharing with %d TCP clients: %+.2f %% (goal at most +0.5 %%), resident memory grew by "
                    "%ld KiB while sharing (goal < 1024 KiB)\n",
                    100.0 * usage.coreShare, usage.wallSeconds, 100.0 * shared.coreShare, shared.wallSeconds,
                    ShareClients, 100.0 * (shared.coreShare - usage.coreShare), shared.residentGrowthKiB);
        std::printf("%d clients kept, %d dropped; the slowest received %lld of the %lld lines shared\n", kept,
                    dropped, static_cast<long long>(fewest), static_cast<long long>(sent));
        sim.terminate();
        sim.waitForFinished(3000);
        return kept == ShareClients ? 0 : 1;
    }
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
