// The tool's cost of the AIS test at its busiest: kl9-sim forwards the
// reports of 1000 stations of every kind (class A and B vessels, a base
// station, an aid to navigation, a SAR aircraft) on one port at the full
// 115200-baud rate; the tool's link engine feeds the AIS test dialog, whose
// target list and plot of that port are open, the list sorted by CPA, on
// the offscreen platform. It measures its own processor time and resident
// memory after the warm-up.
//
//   bench_aistest [WARM-UP SECONDS] [SECONDS]     (default 60 and 60)
#include "dialogs/aisplotdialog.h"
#include "dialogs/aistargetlistdialog.h"
#include "dialogs/aistestdialog.h"
#include "bench/benchsupport.h"
#include "sim/fleet.h"
#include "protocol/nmeaserialport.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>

#include <cstdio>

namespace {

int secondsArgument(int argc, char *argv[], int index, int fallback)
{
    return argc > index ? QString::fromLocal8Bit(argv[index]).toInt() : fallback;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int warmUp = secondsArgument(argc, argv, 1, 60);
    const int seconds = secondsArgument(argc, argv, 2, 60);
    const QString linkName = QStringLiteral("kl9-bench-aistest");

    QProcess sim;
    if (!startSimulator(sim, {QStringLiteral("--name"), linkName, QStringLiteral("--speed"), QStringLiteral("115200"),
                              QStringLiteral("--rate"), QStringLiteral("max"), QStringLiteral("--ais-targets"),
                              QString::number(Sim::Fleet::MaxVessels)})) {
        std::fprintf(stderr, "kl9-sim did not start\n");
        return 1;
    }

    NmeaSerialPort link;
    link.openPort(linkName);
    if (!runUntil([&link] { return link.isEstablished(); }, 10000)) {
        std::fprintf(stderr, "the tool did not connect\n");
        return 1;
    }
    AisTestDialog dialog(1.0);
    QObject::connect(&link, &NmeaSerialPort::signalKRAISMessage, &dialog, &AisTestDialog::slotAISMessage);
    QObject::connect(&link, &NmeaSerialPort::signalKRAISPosition, &dialog, &AisTestDialog::slotAISPosition);
    link.sendCommand(QStringLiteral("$KRATM,ON\r\n"));
    dialog.show();

    // The list and the plot of the port that hears the vessels, once it has a row.
    auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("ais_table"));
    runUntil([table] { return table->rowCount() > 0; }, 10000);
    QPushButton *list = table->rowCount() ? table->cellWidget(0, 4)->findChild<QPushButton *>() : nullptr;
    if (!list || (runFor(1000), !list->isEnabled())) {
        std::fprintf(stderr, "no AIS target reached the AIS test\n");
        return 1;
    }
    list->click();
    auto *targets = dialog.findChild<AisTargetListDialog *>();
    // By CPA: every own-ship change recomputes and reorders the whole list.
    targets->findChild<QTableWidget *>(QStringLiteral("ais_list"))
        ->sortByColumn(AisTargetListDialog::CpaColumn, Qt::AscendingOrder);
    targets->showPlot();

    runFor(warmUp * 1000);
    const Usage usage = measureFor(seconds);

    const QTableWidget *listed = targets->findChild<QTableWidget *>(QStringLiteral("ais_list"));
    const int rows = listed->rowCount();
    int approaches = 0;
    for (int row = 0; row < rows; ++row)
        approaches += listed->item(row, AisTargetListDialog::CpaColumn)->text() != AisTargetListDialog::NotAvailable;
    std::printf("AIS test of %d stations of every kind at a saturated line, list by CPA and plot open: %.2f %% of one core over "
                "%.0f s after %d s of warm-up (goal below 3 %%), resident memory grew by %ld KiB (goal flat); "
                "%d targets listed, %d with a CPA\n",
                int(Sim::Fleet::MaxVessels), 100.0 * usage.coreShare, usage.wallSeconds, warmUp,
                usage.residentGrowthKiB, rows, approaches);
    link.sendCommand(QStringLiteral("$KRATM,OFF\r\n"));
    sim.terminate();
    sim.waitForFinished(3000);
    return 0;
}
