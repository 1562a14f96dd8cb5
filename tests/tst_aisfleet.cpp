// The AIS test dialog, its target list and plot beside the simulator's
// fleet of 1000 vessels over the pseudo-terminal at a saturated line: after
// seconds of traffic every store, its row and its list agree.
#include "dialogs/aisplotdialog.h"
#include "dialogs/aistargetlistdialog.h"
#include "dialogs/aistestdialog.h"
#include "sim/fleet.h"
#include "dialogs/aisplotwidget.h"
#include "simlinkrig.h"

#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>

namespace {

enum Column { PortColumn, OwnColumn, MessagesColumn, TargetsColumn, ListColumn };

// The transponder's input in the ship installation.
const uint aisInput = 4;

} // namespace

class tst_AisFleet : public QObject
{
    Q_OBJECT

private slots:
    void storesAndListsAgree();
};

void tst_AisFleet::storesAndListsAgree()
{
    SimLinkRig rig(SimLinkRig::options());
    rig.sim.setTrafficRate(SimRouter::FullLine);
    rig.sim.setAisTargets(Sim::Fleet::MaxVessels);
    QVERIFY(rig.connectTool());
    AisTestDialog dialog(1.0);
    connect(&rig.link, &NmeaSerialPort::signalKRAISMessage, &dialog, &AisTestDialog::slotAISMessage);
    connect(&rig.link, &NmeaSerialPort::signalKRAISPosition, &dialog, &AisTestDialog::slotAISPosition);
    rig.link.sendCommand(QStringLiteral("$KRATM,ON\r\n"));

    AisStore *store = nullptr;
    for (AisStore *each : dialog.findChildren<AisStore *>()) {
        if (each->port() == aisInput)
            store = each;
    }
    QVERIFY(store);
    QVERIFY(QTest::qWaitFor([store] { return store->targetCount() >= 200; }, 20000));
    auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("ais_table"));
    QCOMPARE(table->rowCount(), 1);
    table->cellWidget(0, ListColumn)->findChild<QPushButton *>()->click();
    auto *list = dialog.findChild<AisTargetListDialog *>();
    QVERIFY(list);
    list->showPlot();
    // More traffic with both open: additions, updates, names and ranges.
    const uint heard = store->messageCount();
    QVERIFY(QTest::qWaitFor([&] { return store->messageCount() >= heard + 600; }, 20000));
    rig.link.sendCommand(QStringLiteral("$KRATM,OFF\r\n"));
    QVERIFY(QTest::qWaitFor([&] { return !rig.sim.isAisTestOn(); }, 3000));
    dialog.slotDlgTimer();

    for (AisStore *each : dialog.findChildren<AisStore *>()) {
        const bool heardHere = each->port() == aisInput;
        QCOMPARE(each->targetCount() > 0, heardHere);
    }
    QCOMPARE(table->item(0, PortColumn)->text(), QString::number(aisInput));
    QCOMPARE(table->item(0, TargetsColumn)->text(), QString::number(store->targetCount()));
    QCOMPARE(table->item(0, MessagesColumn)->text(), QString::number(store->messageCount()));

    const QTableWidget *rows = list->findChild<QTableWidget *>(QStringLiteral("ais_list"));
    QCOMPARE(rows->rowCount(), store->targetCount());
    QSet<uint> listed;
    int named = 0;
    int ranged = 0;
    for (int row = 0; row < rows->rowCount(); ++row) {
        const uint mmsi = rows->item(row, 0)->text().toUInt();
        const AisTarget *target = store->findTarget(mmsi);
        QVERIFY2(target, qPrintable(rows->item(row, 0)->text()));
        listed << mmsi;
        QCOMPARE(rows->item(row, 1)->text(), target->staticValid ? target->shipName : QString());
        QCOMPARE(rows->item(row, 2)->text(),
                 target->rangeValid ? AisTargetListDialog::rangeText(target->range) : QString());
        named += target->staticValid ? 1 : 0;
        ranged += target->rangeValid ? 1 : 0;
    }
    QCOMPARE(listed.size(), store->targetCount());
    // Every kind of station the fleet holds, and some on courses close past
    // the own ship.
    QSet<QString> kinds;
    int close = 0;
    for (int row = 0; row < rows->rowCount(); ++row) {
        kinds << rows->item(row, AisTargetListDialog::KindColumn)->text();
        close += rows->item(row, AisTargetListDialog::CpaColumn)->text().endsWith(AisTargetListDialog::CloseMark);
    }
    QCOMPARE(kinds, (QSet<QString>{"A", "B", "base", "AtoN", "SAR"}));
    QVERIFY2(close > 0, qPrintable(QString::number(close)));
    QStringList ranges;
    for (int row = 0; row < rows->rowCount(); ++row)
        ranges << rows->item(row, 2)->text();
    QVERIFY(std::is_sorted(ranges.begin(), ranges.end()));
    QVERIFY(named > 0);
    // The plot shows every vessel with a range: on auto, the scale holds them all.
    const AisPlotWidget *plot = list->plotDialog()->plot();
    QVERIFY(ranged > 0);
    QCOMPARE(AisPlot::marks(*store, plot->plotGeometry()).size(), ranged);
}

QTEST_MAIN(tst_AisFleet)
#include "tst_aisfleet.moc"
