// The AIS test dialog and its target list as real widgets on the offscreen
// platform, fed with the sentences the router forwards, on a clock the
// tests move so that targets age out without waiting.
#include "aisfeed.h"
#include "dialogs/aisplotdialog.h"
#include "dialogs/aistargetinfodialog.h"
#include "dialogs/aistargetlistdialog.h"
#include "dialogs/aistestdialog.h"
#include "protocol/checksum.h"
#include "widgets/palette.h"
#include "ais/aisstore.h"
#include "dialogs/aisplotwidget.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <numeric>

namespace {

enum Column { PortColumn, OwnColumn, MessagesColumn, TargetsColumn, ListColumn, RangeColumn, MaxRangeColumn, AlarmsColumn };

// Own position at 0 N 0 E: a target that far north is that many miles away.
const QString routerPosition = finishSentence(QStringLiteral("$KRAIP,0000.0000,N,00000.0000,E"));

AisEncoder northOfOrigin(uint mmsi, double miles)
{
    return positionReport(1, mmsi, 0, 0, 0, 1, 0, qRound(miles * 10000), 0, 511);
}

AisEncoder eastOfOrigin(uint mmsi, double miles)
{
    return positionReport(1, mmsi, 0, 0, 0, 1, qRound(miles * 10000), 0, 0, 511);
}

QStringList texts(const QTableWidget *table, int column)
{
    QStringList result;
    for (int row = 0; row < table->rowCount(); ++row)
        result << table->item(row, column)->text();
    return result;
}

struct Test {
    qint64 now = 0;
    AisTestDialog dialog{1.0, nullptr, [this] { return now; }};

    QTableWidget *table() const { return dialog.findChild<QTableWidget *>(QStringLiteral("ais_table")); }

    int row(uint port) const { return texts(table(), PortColumn).indexOf(QString::number(port)); }
    QString cell(uint port, int column) const { return table()->item(row(port), column)->text(); }
    QPushButton *button(uint port, int column) const
    {
        return table()->cellWidget(row(port), column)->findChild<QPushButton *>();
    }

    void send(const QStringList &lines)
    {
        for (const QString &line : lines)
            dialog.slotAISMessage(line);
    }
    void target(uint port, uint mmsi, double miles) { send(routerSentences(northOfOrigin(mmsi, miles), "$KRAIM", port, 1)); }

    // Moves the clock on and lets the port's store drop what fell silent.
    void age(uint port, qint64 milliseconds)
    {
        now += milliseconds;
        const auto stores = dialog.findChildren<AisStore *>();
        for (AisStore *store : stores) {
            if (store->port() == port)
                store->slotAgeTimer();
        }
    }

    AisTargetListDialog *openList(uint port)
    {
        button(port, ListColumn)->click();
        return dialog.findChild<AisTargetListDialog *>();
    }
};

QTableWidget *listTable(const AisTargetListDialog *list)
{
    return list->findChild<QTableWidget *>(QStringLiteral("ais_list"));
}

void doubleClick(AisTargetListDialog *list, uint mmsi)
{
    QTableWidget *table = listTable(list);
    const int row = texts(table, 0).indexOf(QString::number(mmsi));
    const QPoint at = table->visualItemRect(table->item(row, 0)).center();
    // As a hand does it: the second press of a click arrives as the double click.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
}

} // namespace

class tst_AisTest : public QObject
{
    Q_OBJECT

private slots:
    void headers();
    void firstUpdateCreatesRow_data();
    void firstUpdateCreatesRow();
    void lastTargetAgesOut();
    void allTimeMaxRangeOnlyGrows();
    void lostPositionWithListOpen();
    void infoDialogReused();
    void shownTargetAgesOut();
    void rangeText_data();
    void rangeText();
    void rangesSortAsText();
    void listCellAlignment_data();
    void listCellAlignment();
    void updatesKeepTheOrder();
    void movedRowAmongEqualRanges_data();
    void movedRowAmongEqualRanges();
    void selectionMovesWithoutScrolling();
    void openingListsLikeAddingOneByOne();
    void plotBesideList();
    void sentencesReachTheirSlot_data();
    void sentencesReachTheirSlot();
};

// The eight headers as the router's technicians know them; the ranges'
// unit is in the tool tips.
void tst_AisTest::headers()
{
    Test test;
    const QStringList expected = {"Input\nPort", "Own\nData",           "Message\nCount",       "Targets\nCount",
                                  "AIS\nTargets", "Current\nMax Range", "All Time\nMax Range", "Alarms"};
    QCOMPARE(test.table()->columnCount(), expected.size());
    for (int column = 0; column < expected.size(); ++column)
        QCOMPARE(test.table()->horizontalHeaderItem(column)->text(), expected.at(column));
    QVERIFY(test.table()->horizontalHeaderItem(RangeColumn)->toolTip().contains("nautical miles"));
    QVERIFY(test.table()->horizontalHeaderItem(MaxRangeColumn)->toolTip().contains("nautical miles"));
}

void tst_AisTest::firstUpdateCreatesRow_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<uint>("port");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QList<bool>>("enabled"); // own, targets, alarms
    QTest::addColumn<QString>("opened");      // title of what the enabled button opens
    QTest::newRow("target") << routerSentences(northOfOrigin(211000001, 1), "$KRAIM", 4, 1) << 4u << "1"
                            << QList<bool>{false, true, false}
                            << "Ais Target list - input port 4";
    QTest::newRow("own vessel") << routerSentences(northOfOrigin(211000002, 0), "$KRAIO", 2, 1) << 2u << "0"
                                << QList<bool>{true, false, false}
                                << "AIS Own Info - input port 2";
    QTest::newRow("alarm") << QStringList{finishSentence(QStringLiteral("$KRAIA,B,090500,3,A,V,Low battery"))}
                           << 11u << "0" << QList<bool>{false, false, true}
                           << "Ais Alarm list - input port 11";
}

void tst_AisTest::firstUpdateCreatesRow()
{
    QFETCH(QStringList, lines);
    QFETCH(uint, port);
    QFETCH(QString, count);
    QFETCH(QList<bool>, enabled);
    QFETCH(QString, opened);
    Test test;
    test.send(lines);
    QCOMPARE(test.table()->rowCount(), 1);
    QCOMPARE(test.cell(port, PortColumn), QString::number(port));
    QCOMPARE(test.cell(port, TargetsColumn), count);
    QCOMPARE(test.cell(port, MessagesColumn), QString());
    const QList<QPushButton *> buttons{test.button(port, OwnColumn), test.button(port, ListColumn),
                                       test.button(port, AlarmsColumn)};
    QList<bool> actual;
    for (QPushButton *button : buttons)
        actual << button->isEnabled();
    QCOMPARE(actual, enabled);
    test.dialog.slotDlgTimer();
    QCOMPARE(test.cell(port, MessagesColumn), count);

    buttons.at(enabled.indexOf(true))->click();
    const auto children = test.dialog.findChildren<QDialog *>();
    QCOMPARE(children.size(), 1);
    QVERIFY(children.first()->isVisible());
    QCOMPARE(children.first()->windowTitle(), opened);
}

void tst_AisTest::lastTargetAgesOut()
{
    Test test;
    test.target(4, 211000001, 1);
    test.age(4, AisStore::MaxAgeMs);
    QCOMPARE(test.table()->rowCount(), 1);
    QCOMPARE(test.cell(4, TargetsColumn), QStringLiteral("0"));
    QVERIFY(!test.button(4, ListColumn)->isEnabled());
}

void tst_AisTest::allTimeMaxRangeOnlyGrows()
{
    Test test;
    test.target(4, 211000001, 3.5);
    QCOMPARE(test.cell(4, RangeColumn), QString());
    QCOMPARE(test.cell(4, MaxRangeColumn), QString());

    test.dialog.slotAISPosition(routerPosition);
    test.target(4, 211000002, 12.3);
    QCOMPARE(test.cell(4, RangeColumn), QStringLiteral("12.3"));
    QCOMPARE(test.cell(4, MaxRangeColumn), QStringLiteral("12.3"));

    test.age(4, AisStore::MaxAgeMs - 1);
    test.dialog.slotAISPosition(routerPosition);
    test.target(4, 211000001, 3.5);
    test.age(4, 1);
    // The leaving target is still counted while it leaves.
    QCOMPARE(test.cell(4, RangeColumn), QStringLiteral("12.3"));
    test.target(4, 211000003, 1);
    QCOMPARE(test.cell(4, RangeColumn), QStringLiteral("03.5"));
    QCOMPARE(test.cell(4, MaxRangeColumn), QStringLiteral("12.3"));
}

void tst_AisTest::lostPositionWithListOpen()
{
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    test.target(4, 211000001, 12.3);
    AisTargetListDialog *list = test.openList(4);
    QCOMPARE(texts(listTable(list), 2), QStringList{"12.3"});

    test.age(4, AisStore::MaxAgeMs - 1);
    test.target(4, 211000001, 12.3);
    test.age(4, 1);
    QCOMPARE(texts(listTable(list), 0), QStringList{"211000001"});
    QCOMPARE(texts(listTable(list), 2), QStringList{QString()});
    QCOMPARE(test.cell(4, RangeColumn), QString());
    QCOMPARE(test.cell(4, MaxRangeColumn), QStringLiteral("12.3"));
}

void tst_AisTest::infoDialogReused()
{
    Test test;
    test.target(4, 211000001, 1);
    test.target(4, 211000002, 2);
    AisTargetListDialog *list = test.openList(4);
    QVERIFY(list->isVisible());
    QCOMPARE(list->windowTitle(), QStringLiteral("Ais Target list - input port 4"));

    doubleClick(list, 211000001);
    doubleClick(list, 211000002);
    const auto infos = list->findChildren<AisTargetInfoDialog *>();
    QCOMPARE(infos.size(), 1);
    QVERIFY(infos.first()->isVisible());
    QCOMPARE(infos.first()->target()->mmsi, 211000002u);
    QCOMPARE(infos.first()->windowTitle(), QStringLiteral("AIS Target Info - input port 4"));
}

void tst_AisTest::shownTargetAgesOut()
{
    Test test;
    test.target(4, 211000001, 1);
    AisTargetListDialog *list = test.openList(4);
    test.age(4, AisStore::MaxAgeMs - 1);
    test.target(4, 211000002, 2);
    doubleClick(list, 211000001);
    auto *info = list->findChild<AisTargetInfoDialog *>();
    QVERIFY(info && info->isVisible());

    test.age(4, 1);
    QVERIFY(!info->isVisible());
    QCOMPARE(texts(listTable(list), 0), QStringList{"211000002"});
}

void tst_AisTest::rangeText_data()
{
    QTest::addColumn<double>("range");
    QTest::addColumn<QString>("text");
    QTest::newRow("padded") << 3.5 << "03.5";
    QTest::newRow("zero") << 0.0 << "00.0";
    QTest::newRow("rounded") << 12.34 << "12.3";
    QTest::newRow("wider") << 123.4 << "123.4";
}

void tst_AisTest::rangeText()
{
    QFETCH(double, range);
    QFETCH(QString, text);
    QCOMPARE(AisTargetListDialog::rangeText(range), text);
}

void tst_AisTest::rangesSortAsText()
{
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    test.target(4, 211000001, 99.9);
    test.target(4, 211000002, 3.5);
    AisTargetListDialog *list = test.openList(4);
    test.target(4, 211000003, 123.4);
    test.target(4, 211000004, 12.3);
    QCOMPARE(texts(listTable(list), 2), (QStringList{"03.5", "12.3", "123.4", "99.9"}));
}

// The list's cells all sit in the middle of their rows.
void tst_AisTest::listCellAlignment_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("alignment");
    QTest::newRow("MMSI centred") << 0 << int(Qt::AlignCenter);
    QTest::newRow("ship name left, centred vertically") << 1 << int(Qt::AlignLeft | Qt::AlignVCenter);
    QTest::newRow("range left, centred vertically") << 2 << int(Qt::AlignLeft | Qt::AlignVCenter);
}

void tst_AisTest::listCellAlignment()
{
    QFETCH(int, column);
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    test.target(4, 211000001, 12.3);
    const QTableWidget *table = listTable(test.openList(4));
    QCOMPARE(table->rowCount(), 1);
    QTEST(table->item(0, column)->textAlignment(), "alignment");
}

// A target's new range moves its row where sorting puts it, whichever way
// the user sorts, and the selection stays with it.
void tst_AisTest::updatesKeepTheOrder()
{
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    test.target(4, 211000001, 1);
    test.target(4, 211000002, 2);
    test.target(4, 211000003, 3);
    AisTargetListDialog *list = test.openList(4);
    QTableWidget *table = listTable(list);
    table->selectRow(0);
    test.target(4, 211000001, 2.5);
    QCOMPARE(texts(table, 0), (QStringList{"211000002", "211000001", "211000003"}));
    QCOMPARE(table->selectedItems().first()->row(), 1);
    test.target(4, 211000003, 0.5);
    QCOMPARE(texts(table, 0), (QStringList{"211000003", "211000002", "211000001"}));
    table->sortByColumn(2, Qt::DescendingOrder);
    test.target(4, 211000002, 0.2);
    QCOMPARE(texts(table, 2), (QStringList{"02.5", "00.5", "00.2"}));
    test.target(4, 211000002, 0.24); // the same text: nothing moves
    QCOMPARE(texts(table, 0), (QStringList{"211000001", "211000003", "211000002"}));
}

// A row whose range joins others of the same text lands where a stable sort
// of every row puts it: after them when it comes from below, before them
// when it comes from above.
void tst_AisTest::movedRowAmongEqualRanges_data()
{
    QTest::addColumn<int>("order");
    QTest::addColumn<uint>("mmsi");
    QTest::addColumn<double>("miles");
    // Ranges 1, 2, 2, 3, 4 and 0.5 miles.
    QTest::newRow("up, ascending") << int(Qt::AscendingOrder) << 211000005u << 2.0;
    QTest::newRow("up, descending") << int(Qt::DescendingOrder) << 211000006u << 2.0;
    QTest::newRow("down, ascending") << int(Qt::AscendingOrder) << 211000006u << 2.0;
    QTest::newRow("down, descending") << int(Qt::DescendingOrder) << 211000005u << 2.0;
    QTest::newRow("next to them, ascending") << int(Qt::AscendingOrder) << 211000004u << 2.0;
}

void tst_AisTest::movedRowAmongEqualRanges()
{
    QFETCH(int, order);
    QFETCH(uint, mmsi);
    QFETCH(double, miles);
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    const double ranges[] = {1, 2, 2, 3, 4, 0.5};
    for (uint index = 0; index < 6; ++index)
        test.target(4, 211000001 + index, ranges[index]);
    QTableWidget *table = listTable(test.openList(4));
    table->sortByColumn(2, Qt::SortOrder(order));

    QStringList expected = texts(table, 0);
    QStringList rangeTexts = texts(table, 2);
    rangeTexts[expected.indexOf(QString::number(mmsi))] = AisTargetListDialog::rangeText(miles);
    QVector<int> rows(expected.size());
    std::iota(rows.begin(), rows.end(), 0);
    std::stable_sort(rows.begin(), rows.end(), [&](int first, int second) {
        return order == Qt::AscendingOrder ? rangeTexts[first] < rangeTexts[second] : rangeTexts[second] < rangeTexts[first];
    });
    const QStringList before = expected;
    for (int row = 0; row < rows.size(); ++row)
        expected[row] = before[rows[row]];

    test.target(4, mmsi, miles);
    QCOMPARE(texts(table, 0), expected);
}

// The selected target moving out of sight keeps its selection, and the list
// stays where the user has it.
void tst_AisTest::selectionMovesWithoutScrolling()
{
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    for (uint index = 1; index <= 60; ++index)
        test.target(4, 211000000 + index, index / 10.0);
    QTableWidget *table = listTable(test.openList(4));
    QVERIFY(table->isVisible());
    table->selectRow(0);
    QCOMPARE(table->verticalScrollBar()->value(), 0);
    test.target(4, 211000001, 7);
    QCOMPARE(table->verticalScrollBar()->value(), 0);
    QCOMPARE(table->selectedItems().size(), int(AisTargetListDialog::ColumnCount));
    const int row = table->selectedItems().first()->row();
    QCOMPARE(table->item(row, 0)->text(), QStringLiteral("211000001"));
    QCOMPARE(row, 59);
}

// A list opened on a store with targets of equal ranges orders them as
// adding each in turn does.
void tst_AisTest::openingListsLikeAddingOneByOne()
{
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    const double ranges[] = {2, 1, 2, 1, 2, 3};
    for (uint index = 0; index < 6; ++index)
        test.target(4, 211000001 + index, ranges[index]);
    const QTableWidget *opened = listTable(test.openList(4));

    AisStore *store = nullptr;
    for (AisStore *each : test.dialog.findChildren<AisStore *>())
        store = each->port() == 4 ? each : store;
    QVERIFY(store);
    AisTargetListDialog oneByOne(1.0);
    for (int index = 0; index < store->targetCount(); ++index)
        oneByOne.slotAddTarget(store->targetAt(index));
    QCOMPARE(texts(opened, 0), texts(listTable(&oneByOne), 0));
    QCOMPARE(texts(opened, 2), (QStringList{"01.0", "01.0", "02.0", "02.0", "02.0", "03.0"}));
}

// Ctrl+P on the list opens the plot; the two share the selection, and a
// double-click on a mark opens the list's information dialog.
void tst_AisTest::plotBesideList()
{
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    test.target(4, 211000001, 2);
    test.send(routerSentences(eastOfOrigin(211000002, 1), "$KRAIM", 4, 1));
    AisTargetListDialog *list = test.openList(4);
    list->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(list));
    QTest::keyClick(listTable(list), Qt::Key_P, Qt::ControlModifier);
    auto *dialog = list->findChild<AisPlotDialog *>();
    QVERIFY(dialog && dialog->isVisible());
    QCOMPARE(dialog->windowTitle(), QStringLiteral("Ais Target Plot - input port 4"));

    // Auto scale 2 NM; the outer ring 134 pixels around the middle of 300 x 300.
    AisPlotWidget *plot = dialog->plot();
    plot->resize(300, 300);
    const QPoint north(150, 16);
    const QPoint east(150 + 67, 150);
    const auto colourAt = [plot](const QPoint &at) { return plot->grab().toImage().pixelColor(at); };
    QCOMPARE(colourAt(north), Palette::PlotTarget);
    QCOMPARE(colourAt(east), Palette::PlotTarget);
    // Marks that fall off a window too small for them are cut, not written past it.
    for (const QSize &tiny : {QSize(1, 1), QSize(20, 7)}) {
        plot->resize(tiny);
        QCOMPARE(plot->grab().size(), tiny);
    }
    plot->resize(300, 300);

    QTest::mouseClick(plot, Qt::LeftButton, {}, east);
    QTableWidget *table = listTable(list);
    QCOMPARE(table->selectedItems().size(), int(AisTargetListDialog::ColumnCount));
    QCOMPARE(table->item(table->selectedItems().first()->row(), 0)->text(), QStringLiteral("211000002"));
    QCOMPARE(colourAt(east), Palette::PlotSelected);
    table->selectRow(texts(table, 0).indexOf(QStringLiteral("211000001")));
    QCOMPARE(plot->selected(), 211000001u);

    QTest::mouseDClick(plot, Qt::LeftButton, {}, east);
    auto *info = list->findChild<AisTargetInfoDialog *>();
    QVERIFY(info && info->isVisible());
    QCOMPARE(info->target()->mmsi, 211000002u);
}

// The position sentence goes to slotAISPosition, the other three to
// slotAISMessage; each slot ignores the others' lines.
void tst_AisTest::sentencesReachTheirSlot_data()
{
    QTest::addColumn<bool>("positionLine"); // else a target's report
    QTest::addColumn<bool>("positionSlot"); // else slotAISMessage
    QTest::newRow("report to slotAISMessage") << false << false;
    QTest::newRow("position to slotAISPosition") << true << true;
    QTest::newRow("position to slotAISMessage: ignored") << true << false;
    QTest::newRow("report to slotAISPosition: ignored") << false << true;
}

void tst_AisTest::sentencesReachTheirSlot()
{
    QFETCH(bool, positionLine);
    QFETCH(bool, positionSlot);
    Test test;
    const QStringList lines = positionLine ? QStringList{routerPosition}
                                           : routerSentences(northOfOrigin(211000001, 1), "$KRAIM", 4, 1);
    for (const QString &line : lines)
        positionSlot ? test.dialog.slotAISPosition(line) : test.dialog.slotAISMessage(line);
    const auto stores = test.dialog.findChildren<AisStore *>();
    const bool taken = positionLine ? stores.first()->ownPositionValid() : test.table()->rowCount() == 1;
    QCOMPARE(taken, positionLine == positionSlot);
}

QTEST_MAIN(tst_AisTest)
#include "tst_aistest.moc"
