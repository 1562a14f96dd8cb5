// The AIS test dialog and its target list as real widgets on the offscreen
// platform, fed with the sentences the router forwards, on a clock the
// tests move so that targets age out without waiting.
#include "aisfeed.h"
#include "ais/aismessagelayouts.h"
#include "ais/aisrecord.h"
#include "ais/aistexts.h"
#include "dialogs/aisplotdialog.h"
#include "dialogs/aistargetinfodialog.h"
#include "dialogs/aistargetlistdialog.h"
#include "dialogs/aistestdialog.h"
#include "protocol/checksum.h"
#include "widgets/palette.h"
#include "ais/aisstore.h"
#include "dialogs/aisplotwidget.h"

#include <QDoubleSpinBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include <algorithm>
#include <numeric>

namespace {

// These serve as raw column indexes into the table, so their order has to match the dialog's
// columns from left to right, 0 for the port to 7 for the alarms.
enum Column { PortColumn, OwnColumn, MessagesColumn, TargetsColumn, ListColumn, RangeColumn, MaxRangeColumn, AlarmsColumn };

// Own position at 0 N 0 E: a target that far north is that many miles away.
const QString routerPosition = finishSentence(QStringLiteral("$KRAIP,0000.0000,N,00000.0000,E"));

// The report takes latitude in ten-thousandths of a minute, and one minute of latitude is one
// nautical mile: 12.3 miles become 123000. Rounding keeps a product just below the whole number
// from losing a unit.
AisEncoder northOfOrigin(uint mmsi, double miles)
{
    return positionReport(1, mmsi, 0, 0, 0, 1, 0, qRound(miles * 10000), 0, 511);
}

AisEncoder eastOfOrigin(uint mmsi, double miles)
{
    return positionReport(1, mmsi, 0, 0, 0, 1, qRound(miles * 10000), 0, 0, 511);
}

// A vessel at latitude and longitude in minutes, steering course degrees at
// speed knots; 360 and 102.3 are "not available".
AisEncoder moving(uint mmsi, double latitude, double longitude, double course, double speed)
{
    return positionReport(1, mmsi, 0, 0, qRound(speed * 10), 1, qRound(longitude * 10000), qRound(latitude * 10000),
                          qRound(course * 10), 511);
}

// A station of that type and form 1 NM north of 0 N 0 E, forwarded on port 3.
QStringList stationNorth(int type, const char *form, uint mmsi)
{
    AisRecord record = AisRecordCoding::blank(*AisMessageLayouts::find(type, form));
    record.set("mmsi", mmsi).set("latitude", 10000).set("partNumber", *form == 'B' ? 1 : 0);
    return routerSentences(AisEncoder::record(record), "$KRAIM", 3, 1);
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

    // Gives -1 for a port without a row. cell() and button() use the result unchecked, so the port
    // must have received something before they are called.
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
    void report(uint port, const AisEncoder &message, const char *prefix = "$KRAIM")
    {
        send(routerSentences(message, prefix, port, 1));
    }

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
    void approachColumns_data();
    void approachColumns();
    void numericColumnsSort_data();
    void numericColumnsSort();
    void limitsMoveTheMarks_data();
    void limitsMoveTheMarks();
    void ownCourseMovesTheApproach();
    void eachKindOnTheList_data();
    void eachKindOnTheList();
    void infoShowsTheApproach_data();
    void infoShowsTheApproach();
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
                            << "AIS Target List - input port 4";
    QTest::newRow("own vessel") << routerSentences(northOfOrigin(211000002, 0), "$KRAIO", 2, 1) << 2u << "0"
                                << QList<bool>{true, false, false}
                                << "AIS Own Info - input port 2";
    QTest::newRow("alarm") << QStringList{finishSentence(QStringLiteral("$KRAIA,B,090500,3,A,V,Low battery"))}
                           << 11u << "0" << QList<bool>{false, false, true}
                           << "AIS Alarm List - input port 11";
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
    // The message count is not written on arrival; the cell stays empty until slotDlgTimer runs
    // below. There count serves again as the expected number, 1 for the target and 0 for the other
    // two rows.
    QCOMPARE(test.cell(port, MessagesColumn), QString());
    const QList<QPushButton *> buttons{test.button(port, OwnColumn), test.button(port, ListColumn),
                                       test.button(port, AlarmsColumn)};
    QList<bool> actual;
    for (QPushButton *button : buttons)
        actual << button->isEnabled();
    QCOMPARE(actual, enabled);
    test.dialog.slotDlgTimer();
    QCOMPARE(test.cell(port, MessagesColumn), count);

    // Exactly one flag is true in each data row; with none, indexOf would give -1 and at() would
    // fail.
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
    QCOMPARE(list->windowTitle(), QStringLiteral("AIS Target List - input port 4"));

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
    // QTEST compares with the named data column directly, so alignment is not fetched. Both sides
    // have to be of type int, hence the casts in the data rows.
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
    QCOMPARE(dialog->windowTitle(), QStringLiteral("AIS Target Plot - input port 4"));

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

void tst_AisTest::eachKindOnTheList_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("counts"); // the tool tip of the port's messages
    QTest::newRow("class A") << stationNorth(1, "", 211000001) << "A" << "Type 1: 1";
    QTest::newRow("class B") << stationNorth(18, "", 211000001) << "B" << "Type 18: 1";
    QTest::newRow("class B, extended") << stationNorth(19, "", 211000001) << "B" << "Type 19: 1";
    QTest::newRow("class B, static data around a position")
        << stationNorth(24, "A", 211000001) + stationNorth(18, "", 211000001) + stationNorth(24, "B", 211000001) << "B"
        << "Type 18: 1\nType 24: 2";
    QTest::newRow("base station") << stationNorth(4, "", 2111000) << "base" << "Type 4: 1";
    QTest::newRow("aid to navigation") << stationNorth(21, "", 992111000) << "AtoN" << "Type 21: 1";
    QTest::newRow("SAR aircraft") << stationNorth(9, "", 111211000) << "SAR" << "Type 9: 1";
    // Heard and counted, but no station of the list.
    QTest::newRow("class A, then a safety broadcast")
        << stationNorth(1, "", 211000001) + stationNorth(14, "", 211000002) << "A" << "Type 1: 1\nType 14: 1";
}

// Every kind of station reaches the list with its kind, and the port counts
// its messages by type.
void tst_AisTest::eachKindOnTheList()
{
    QFETCH(QStringList, lines);
    QFETCH(QString, kind);
    QFETCH(QString, counts);
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    test.send(lines);
    test.dialog.slotDlgTimer();
    QCOMPARE(test.table()->item(test.row(3), MessagesColumn)->toolTip(), counts);
    const QTableWidget *table = listTable(test.openList(3));
    QCOMPARE(table->rowCount(), 1);
    QCOMPARE(table->item(0, AisTargetListDialog::KindColumn)->text(), kind);
    QCOMPARE(table->item(0, AisTargetListDialog::BearingColumn)->text(), QStringLiteral("000"));
}

// One target beside the own ship at 0 N 0 E, as the list shows it: bearing,
// SOG, COG, CPA, TCPA and kind, "!" marking a pass within 0.5 NM and 12
// minutes. At the equator a minute is a mile; CPA and TCPA worked as in
// tst_closestapproach.
void tst_AisTest::approachColumns_data()
{
    QTest::addColumn<bool>("ownReport"); // else the router's position only
    QTest::addColumn<double>("ownCourse");
    QTest::addColumn<double>("ownSpeed");
    QTest::addColumn<double>("latitude");
    QTest::addColumn<double>("longitude");
    QTest::addColumn<double>("course");
    QTest::addColumn<double>("speed");
    QTest::addColumn<QStringList>("shown");
    // p (1, 1), v (-10, -10): t = 6 min, CPA 0.
    QTest::newRow("collision course, marked") << true << 0.0 << 10.0 << 1.0 << 1.0 << 270.0 << 10.0
                                              << QStringList{"045", "10.0", "270.0", "0.00 !", "6.0 !", "A"};
    // p (1, 0), v (-10, -10): t = 3 min, CPA 0.7071.
    QTest::newRow("passing astern") << true << 0.0 << 10.0 << 0.0 << 1.0 << 270.0 << 10.0
                                    << QStringList{"090", "10.0", "270.0", "0.71", "3.0", "A"};
    // p (0.5, 1), v (0, 15): t = -4 min, CPA 0.5: past, not marked.
    QTest::newRow("diverging") << true << 180.0 << 5.0 << 1.0 << 0.5 << 0.0 << 10.0
                               << QStringList{"027", "10.0", "0.0", "0.50", "-4.0", "A"};
    // p (0, 5), v (0, -20): t = 15 min, past the 12 minutes.
    QTest::newRow("head-on beyond the TCPA limit") << true << 0.0 << 10.0 << 5.0 << 0.0 << 180.0 << 10.0
                                                   << QStringList{"000", "10.0", "180.0", "0.00", "15.0", "A"};
    // Both still, 0.2 NM apart: the closest point is now.
    QTest::newRow("both stopped close by") << true << 0.0 << 0.0 << 0.2 << 0.0 << 0.0 << 0.0
                                           << QStringList{"000", "0.0", "0.0", "0.20 !", "0.0 !", "A"};
    QTest::newRow("own course n/a") << true << 360.0 << 10.0 << 1.0 << 1.0 << 270.0 << 10.0
                                    << QStringList{"045", "10.0", "270.0", "-", "-", "A"};
    QTest::newRow("own speed n/a") << true << 0.0 << 102.3 << 1.0 << 1.0 << 270.0 << 10.0
                                   << QStringList{"045", "10.0", "270.0", "-", "-", "A"};
    QTest::newRow("target course n/a") << true << 0.0 << 10.0 << 1.0 << 1.0 << 360.0 << 10.0
                                       << QStringList{"045", "10.0", "-", "-", "-", "A"};
    QTest::newRow("target speed n/a") << true << 0.0 << 10.0 << 1.0 << 1.0 << 270.0 << 102.3
                                      << QStringList{"045", "-", "270.0", "-", "-", "A"};
    QTest::newRow("no own course without its reports") << false << 0.0 << 0.0 << 1.0 << 1.0 << 270.0 << 10.0
                                                       << QStringList{"045", "10.0", "270.0", "-", "-", "A"};
}

void tst_AisTest::approachColumns()
{
    QFETCH(bool, ownReport);
    QFETCH(double, ownCourse);
    QFETCH(double, ownSpeed);
    QFETCH(double, latitude);
    QFETCH(double, longitude);
    QFETCH(double, course);
    QFETCH(double, speed);
    QFETCH(QStringList, shown);
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    if (ownReport)
        test.report(4, moving(244000001, 0, 0, ownCourse, ownSpeed), "$KRAIO");
    test.report(4, moving(211000001, latitude, longitude, course, speed));
    const QTableWidget *table = listTable(test.openList(4));
    QCOMPARE(table->rowCount(), 1);
    QStringList cells;
    for (int column = AisTargetListDialog::BearingColumn; column < AisTargetListDialog::ColumnCount; ++column)
        cells << table->item(0, column)->text();
    QCOMPARE(cells, shown);
    // The mark is a colour of the palette as well as the "!".
    const bool marked = shown.at(3).endsWith(AisTargetListDialog::CloseMark);
    for (int column : {int(AisTargetListDialog::CpaColumn), int(AisTargetListDialog::TcpaColumn)}) {
        const QVariant background = table->item(0, column)->data(Qt::BackgroundRole);
        QCOMPARE(background.isValid() && background.value<QBrush>().color() == Palette::ListClose, marked);
    }
}

// Five targets around the own ship at 0 N 0 E, stopped: CPA is the
// distance of a target's track from the own ship, TCPA its time along it.
//   1: 2 NM east, 000 at 6 kn        CPA 2.00   TCPA 0.0    BRG 090
//   2: 10 S 10.5 E, 000 at 6 kn      CPA 10.50  TCPA 100.0  BRG 134
//   3: 1 N 0.71 E, 000 at 6 kn       CPA 0.71   TCPA -10.0  BRG 035
//   4: 4 NM west, course n/a         CPA -      TCPA -      BRG 270
//   5: 3 NM south, 000 at 12 kn      CPA 0.00   TCPA 15.0   BRG 180
// As text "10.50" would sort before "2.00", and "-" before "-10.0".
void tst_AisTest::numericColumnsSort_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("order");
    QTest::addColumn<QList<int>>("targets");
    const int ascending = Qt::AscendingOrder;
    const int descending = Qt::DescendingOrder;
    QTest::newRow("CPA ascending") << int(AisTargetListDialog::CpaColumn) << ascending << QList<int>{5, 3, 1, 2, 4};
    QTest::newRow("CPA descending") << int(AisTargetListDialog::CpaColumn) << descending << QList<int>{2, 1, 3, 5, 4};
    QTest::newRow("TCPA ascending") << int(AisTargetListDialog::TcpaColumn) << ascending << QList<int>{3, 1, 5, 2, 4};
    QTest::newRow("TCPA descending") << int(AisTargetListDialog::TcpaColumn) << descending << QList<int>{2, 5, 1, 3, 4};
    QTest::newRow("bearing ascending") << int(AisTargetListDialog::BearingColumn) << ascending
                                       << QList<int>{3, 1, 2, 5, 4};
    QTest::newRow("bearing descending") << int(AisTargetListDialog::BearingColumn) << descending
                                        << QList<int>{4, 5, 2, 1, 3};
}

void tst_AisTest::numericColumnsSort()
{
    QFETCH(int, column);
    QFETCH(int, order);
    QFETCH(QList<int>, targets);
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    test.report(4, moving(244000001, 0, 0, 0, 0), "$KRAIO");
    test.report(4, moving(211000001, 0, 2, 0, 6));
    test.report(4, moving(211000002, -10, 10.5, 0, 6));
    AisTargetListDialog *list = test.openList(4);
    // Two before the list opens, three after: both ways into the rows.
    test.report(4, moving(211000003, 1, 0.71, 0, 6));
    test.report(4, moving(211000004, 0, -4, 360, 5));
    test.report(4, moving(211000005, -3, 0, 0, 12));
    QTableWidget *table = listTable(list);
    table->sortByColumn(column, Qt::SortOrder(order));
    QStringList expected;
    for (int target : targets)
        expected << QString::number(211000000 + target);
    QCOMPARE(texts(table, AisTargetListDialog::MmsiColumn), expected);
    // A target that changes keeps its row where sorting puts it: 3 comes
    // to 0.30 NM in 10 minutes, ahead of 5 and after 1 on either order.
    test.report(4, moving(211000003, -1, 0.3, 0, 6));
    QStringList sorted = texts(table, AisTargetListDialog::MmsiColumn);
    table->sortByColumn(column, Qt::SortOrder(order));
    QCOMPARE(texts(table, AisTargetListDialog::MmsiColumn), sorted);
    // Not available still last.
    if (column != AisTargetListDialog::BearingColumn)
        QCOMPARE(sorted.last(), QStringLiteral("211000004"));
}

// The limits chosen above the list mark other targets, in the list and on
// the plot. Target 1 passes 0.3 NM off in 10 minutes, target 2 0.8 NM off
// in 5 (own ship stopped at 0 N 0 E).
void tst_AisTest::limitsMoveTheMarks_data()
{
    QTest::addColumn<double>("cpaLimit");
    QTest::addColumn<double>("tcpaLimit");
    QTest::addColumn<QList<bool>>("marked");
    QTest::newRow("defaults") << 0.5 << 12.0 << QList<bool>{true, false};
    QTest::newRow("1 NM") << 1.0 << 12.0 << QList<bool>{true, true};
    QTest::newRow("1 NM within 6 minutes") << 1.0 << 6.0 << QList<bool>{false, true};
    QTest::newRow("0.2 NM") << 0.2 << 12.0 << QList<bool>{false, false};
}

void tst_AisTest::limitsMoveTheMarks()
{
    QFETCH(double, cpaLimit);
    QFETCH(double, tcpaLimit);
    QFETCH(QList<bool>, marked);
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    test.report(4, moving(244000001, 0, 0, 0, 0), "$KRAIO");
    test.report(4, moving(211000001, -1, 0.3, 0, 6)); // p (0.3, -1), v (0, 6): t = 1/6 h
    test.report(4, moving(211000002, 0.5, 0.8, 180, 6)); // p (0.8, 0.5), v (0, -6): t = 1/12 h
    AisTargetListDialog *list = test.openList(4);
    auto *cpa = list->findChild<QDoubleSpinBox *>(QStringLiteral("cpa_limit"));
    auto *tcpa = list->findChild<QDoubleSpinBox *>(QStringLiteral("tcpa_limit"));
    QVERIFY(cpa && tcpa);
    QCOMPARE(cpa->value(), 0.5);
    QCOMPARE(tcpa->value(), 12.0);
    list->showPlot();
    cpa->setValue(cpaLimit);
    tcpa->setValue(tcpaLimit);
    QCOMPARE(list->limits().cpa, cpaLimit);
    QCOMPARE(list->limits().tcpa, tcpaLimit);
    QCOMPARE(list->plotDialog()->plot()->limits().tcpa, tcpaLimit);
    const QTableWidget *table = listTable(list);
    AisStore *store = nullptr;
    for (AisStore *each : test.dialog.findChildren<AisStore *>())
        store = each->port() == 4 ? each : store;
    QVERIFY(store);
    const AisPlotWidget *plot = list->plotDialog()->plot();
    const QVector<AisPlot::Mark> marks =
        AisPlot::marks(*store, plot->plotGeometry(), AisPlot::ownShip(*store), plot->limits());
    QCOMPARE(marks.size(), 2);
    for (int target = 0; target < 2; ++target) {
        const QString mmsi = QString::number(211000001 + target);
        const int row = texts(table, AisTargetListDialog::MmsiColumn).indexOf(mmsi);
        QCOMPARE(table->item(row, AisTargetListDialog::CpaColumn)->text().endsWith(AisTargetListDialog::CloseMark),
                 marked.at(target));
        const auto mark = std::find_if(marks.begin(), marks.end(),
                                       [&](const AisPlot::Mark &each) { return each.mmsi == mmsi.toUInt(); });
        QVERIFY(mark != marks.end());
        QCOMPARE(mark->close, marked.at(target));
    }
}

// The own ship's reports move every target's CPA, without a word from the
// targets.
void tst_AisTest::ownCourseMovesTheApproach()
{
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    test.report(4, moving(244000001, 0, 0, 0, 0), "$KRAIO");
    test.report(4, moving(211000001, 0, 1, 270, 10));
    const QTableWidget *table = listTable(test.openList(4));
    QCOMPARE(table->item(0, AisTargetListDialog::CpaColumn)->text(), QStringLiteral("0.00 !"));
    // Now 000 at 10 kn: p (1, 0), v (-10, -10), CPA 0.71 in 3 minutes.
    test.report(4, moving(244000001, 0, 0, 0, 10), "$KRAIO");
    QCOMPARE(table->item(0, AisTargetListDialog::CpaColumn)->text(), QStringLiteral("0.71"));
    QCOMPARE(table->item(0, AisTargetListDialog::TcpaColumn)->text(), QStringLiteral("3.0"));
}

// A target opened from the list shows its range, bearing, CPA and TCPA,
// and follows the own ship's changes. Own ship stopped at 0 N 0 E, the
// target 1 NM east steering 270 at 10 kn: CPA 0 in 6 minutes.
void tst_AisTest::infoShowsTheApproach_data()
{
    QTest::addColumn<double>("ownSpeed");
    QTest::addColumn<QStringList>("shown"); // range, bearing, CPA, TCPA
    QTest::newRow("own ship stopped") << 0.0 << QStringList{"1.00", "90.0", "0.00", "6.0"};
    // p (1, 0), v (-10, -10): CPA 0.71 in 3 minutes.
    QTest::newRow("own ship at 10 kn") << 10.0 << QStringList{"1.00", "90.0", "0.71", "3.0"};
    QTest::newRow("own speed n/a") << 102.3 << QStringList{"1.00", "90.0", "N/A", "N/A"};
}

void tst_AisTest::infoShowsTheApproach()
{
    QFETCH(double, ownSpeed);
    QFETCH(QStringList, shown);
    Test test;
    test.dialog.slotAISPosition(routerPosition);
    test.report(4, moving(244000001, 0, 0, 0, 0), "$KRAIO");
    test.report(4, moving(211000001, 0, 1, 270, 10));
    AisTargetListDialog *list = test.openList(4);
    doubleClick(list, 211000001);
    const auto *info = list->findChild<AisTargetInfoDialog *>();
    QVERIFY(info && info->isVisible());
    test.report(4, moving(244000001, 0, 0, 0, ownSpeed), "$KRAIO");
    const auto *table = info->findChild<QTableWidget *>(QStringLiteral("target_info_table"));
    QStringList values;
    for (int row = AisText::RangeRow; row <= AisText::TcpaRow; ++row)
        values << table->item(row, 1)->text();
    QCOMPARE(values, shown);
}

QTEST_MAIN(tst_AisTest)
#include "tst_aistest.moc"
