// The alarms of a port's AIS device, fed as "$KRAIA," sentences, and the
// alarm list as a real widget on the offscreen platform.
#include "dialogs/aisalarmlistdialog.h"
#include "ais/aissentences.h"
#include "protocol/checksum.h"
#include "ais/aisstore.h"
#include "textfit.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

namespace {

QString alarmLine(uint id, const char *time, char condition, char acknowledged, const char *text)
{
    return finishSentence(QStringLiteral("$KRAIA,3,%1,%2,%3,%4,%5")
                              .arg(QLatin1String(time))
                              .arg(id)
                              .arg(QLatin1Char(condition))
                              .arg(QLatin1Char(acknowledged))
                              .arg(QLatin1String(text)));
}

// As the AIS test dialog hands a line to the port's store.
void feed(AisStore &store, const QString &line)
{
    const auto alarm = KRAis::parseAlarm(line);
    QVERIFY(alarm);
    store.updateAlarm(alarm->id, alarm->hour, alarm->minute, alarm->second, alarm->condition,
                      alarm->acknowledged, alarm->description);
}

// A port-3 store whose announcements reach the dialog as the AIS test
// dialog forwards them.
struct Wired {
    explicit Wired(double factor = 1.0)
        : dialog(factor)
    {
        store.setPort(3);
        dialog.setStore(&store);
        QObject::connect(&store, &AisStore::signalUpdateAlarm, &dialog,
                         [this](uint, uchar id) { dialog.updateRow(id); });
    }

    QTableWidget *table() const { return dialog.findChild<QTableWidget *>(QStringLiteral("ais_alarm_list")); }

    QStringList row(int index) const
    {
        QStringList texts;
        for (int column = 0; column < table()->columnCount(); ++column)
            texts << table()->item(index, column)->text();
        return texts;
    }

    QStringList column(int index) const
    {
        QStringList texts;
        for (int row = 0; row < table()->rowCount(); ++row)
            texts << table()->item(row, index)->text();
        return texts;
    }

    AisStore store;
    AisAlarmListDialog dialog;
};

} // namespace

class tst_AisAlarms : public QObject
{
    Q_OBJECT

private slots:
    void reports_data();
    void reports();
    void firstReportAnnounced();
    void form_data();
    void form();
    void headingsFit_data();
    void headingsFit();
    void resizing_data();
    void resizing();
    void cells();
    void refillOrder();
    void nothingToShow();
};

void tst_AisAlarms::reports_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<int>("announced");
    QTest::addColumn<int>("records");
    QTest::addColumn<QString>("last"); // the last record's id, time, flags and text

    const QString battery = alarmLine(7, "123456.50", 'A', 'V', "LOW BATTERY");
    QTest::newRow("first report") << QStringList{battery} << 1 << 1 << "7 12:34:56 1 0 LOW BATTERY";
    QTest::newRow("identical report") << QStringList{battery, battery} << 1 << 1 << "7 12:34:56 1 0 LOW BATTERY";
    QTest::newRow("acknowledged") << QStringList{battery, alarmLine(7, "123456", 'A', 'A', "LOW BATTERY")} << 2
                                  << 1 << "7 12:34:56 1 1 LOW BATTERY";
    QTest::newRow("only the time differs") << QStringList{battery, alarmLine(7, "123457", 'A', 'V', "LOW BATTERY")}
                                           << 2 << 1 << "7 12:34:57 1 0 LOW BATTERY";
    QTest::newRow("ids 7 and 263 share a record")
        << QStringList{battery, alarmLine(263, "123456", 'V', 'V', "BATTERY OK")} << 2 << 1
        << "7 12:34:56 0 0 BATTERY OK";
    QTest::newRow("two ids") << QStringList{battery, alarmLine(8, "000000", 'V', 'V', "TX MALFUNCTION")} << 2 << 2
                             << "8 00:00:00 0 0 TX MALFUNCTION";
}

void tst_AisAlarms::reports()
{
    QFETCH(QStringList, lines);
    AisStore store;
    store.setPort(3);
    QSignalSpy announced(&store, &AisStore::signalUpdateAlarm);
    for (const QString &line : lines)
        feed(store, line);
    QTEST(int(announced.size()), "announced");
    QTEST(store.alarmCount(), "records");
    const AisAlarm *last = store.alarmAt(store.alarmCount() - 1);
    QTEST(QStringLiteral("%1 %2 %3 %4 %5")
              .arg(last->alarmId)
              .arg(QTime(last->hour, last->minute, last->second).toString(QStringLiteral("hh:mm:ss")))
              .arg(last->condition)
              .arg(last->acknowledged)
              .arg(last->description),
          "last");
    for (const QList<QVariant> &signal : qAsConst(announced)) {
        QCOMPARE(signal.at(0).toUInt(), 3u);
        QVERIFY(store.findAlarm(uchar(signal.at(1).toUInt())));
    }
}

// Values equal to a new record's initial ones change nothing but the
// record's first report, which counts.
void tst_AisAlarms::firstReportAnnounced()
{
    AisStore store;
    QSignalSpy announced(&store, &AisStore::signalUpdateAlarm);
    store.updateAlarm(0, 0, 0, 0, 0, 0, QString());
    QCOMPARE(announced.size(), 1);
    QVERIFY(store.findAlarm(0)->reported);
    store.updateAlarm(0, 0, 0, 0, 0, 0, QString());
    QCOMPARE(announced.size(), 1);
}

void tst_AisAlarms::form_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("table");
    QTest::addColumn<QList<int>>("widths");
    // The id column is as wide as its heading and sort arrow need, which
    // Qt 6 measures a pixel narrower.
    const int idExtra = QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) ? 0 : 1;
    QTest::newRow("96 dpi") << 1.0 << QSize(626, 222) << QRect(2, 0, 624, 216)
                            << QList<int>{82 + idExtra, 62, 124, 124};
    QTest::newRow("144 dpi") << 1.5 << QSize(939, 333) << QRect(3, 0, 936, 324)
                             << QList<int>{117 + idExtra, 93, 186, 186};
}

void tst_AisAlarms::form()
{
    QFETCH(double, factor);
    const DesktopFont font(factor);
    AisAlarmListDialog dialog(factor);
    QCOMPARE(dialog.objectName(), QStringLiteral("AisAlarmListDlg"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("AIS Alarms"));
    QVERIFY(!(dialog.windowFlags() & Qt::WindowContextHelpButtonHint));
    QTEST(dialog.size(), "size");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTEST(dialog.size(), "size");
    QCOMPARE(dialog.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));

    const auto *table = dialog.findChild<QTableWidget *>(QStringLiteral("ais_alarm_list"));
    QTEST(table->geometry(), "table");
    // No smaller than the table needs within its margins.
    QCOMPARE(dialog.minimumSize(), table->minimumSize() + QSize(table->x(), dialog.height() - table->height()));
    QList<int> widths;
    QStringList headers;
    for (int column = 0; column < table->columnCount(); ++column) {
        widths << table->columnWidth(column);
        headers << table->horizontalHeaderItem(column)->text();
    }
    widths.removeLast();
    QTEST(widths, "widths");
    QCOMPARE(headers, (QStringList{"Alarm Id", "Time", "Condition", "Acknowledged", "Alarm"}));
    QVERIFY(table->isSortingEnabled());
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QCOMPARE(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    QCOMPARE(table->selectionMode(), QAbstractItemView::NoSelection);

    AisStore store;
    store.setPort(11);
    dialog.setStore(&store);
    QCOMPARE(dialog.windowTitle(), QStringLiteral("AIS Alarm List - input port 11"));
}

// Every heading keeps its whole text beside the sort indicator.
void tst_AisAlarms::headingsFit_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");

    const QStringList headings{"Alarm Id", "Time", "Condition", "Acknowledged", "Alarm"};
    for (const double f : {1.0, 1.5}) {
        for (int column = 0; column < headings.size(); ++column) {
            QTest::addRow("%s at %d dpi", qPrintable(headings[column]), int(96 * f))
                << f << column << headings[column];
        }
    }
}

void tst_AisAlarms::headingsFit()
{
    QFETCH(double, factor);
    QFETCH(int, column);
    QFETCH(QString, text);
    const DesktopFont font(factor);
    AisAlarmListDialog dialog(factor);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QHeaderView *header = dialog.findChild<QTableWidget *>()->horizontalHeader();
    QCOMPARE(header->model()->headerData(column, Qt::Horizontal).toString(), text);
    const QRect room = TextFit::room(header, column);
    const QRect drawn = TextFit::textRect(header, column);
    QVERIFY2(room.contains(drawn), qPrintable(TextFit::sizes(drawn, room)));
}

void tst_AisAlarms::resizing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("table"); // 0: the dialog's least size, less the margins
    QTest::newRow("smaller") << QSize(560, 150) << QSize(558, 144);
    QTest::newRow("larger") << QSize(900, 500) << QSize(898, 494);
    // The headings and a few rows stay in view.
    QTest::newRow("no narrower than its least") << QSize(1, 10) << QSize(0, 0);
    QTest::newRow("no lower than its least") << QSize(700, 9) << QSize(698, 0);
}

void tst_AisAlarms::resizing()
{
    QFETCH(QSize, size);
    QFETCH(QSize, table);
    const DesktopFont font(1.0);
    AisAlarmListDialog dialog(1.0);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    const QSize least = dialog.minimumSize();
    QVERIFY(least.width() > 100 && least.height() > 50);
    dialog.resize(size);
    QCOMPARE(dialog.size(),
             QSize(table.width() ? size.width() : least.width(), table.height() ? size.height() : least.height()));
    const QSize margins(2, 6);
    QCOMPARE(dialog.findChild<QTableWidget *>()->size(),
             QSize(table.width() ? table.width() : least.width() - margins.width(),
                   table.height() ? table.height() : least.height() - margins.height()));
}

void tst_AisAlarms::cells()
{
    Wired wired;
    feed(wired.store, alarmLine(7, "090500", 'A', 'V', "LOW BATTERY"));
    QCOMPARE(wired.table()->rowCount(), 1);
    QCOMPARE(wired.row(0), (QStringList{"7", "09:05:00", "exceeded", "no", "LOW BATTERY"}));
    QCOMPARE(wired.table()->item(0, 0)->textAlignment(), int(Qt::AlignCenter));
    QCOMPARE(wired.table()->item(0, 4)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));

    QList<int> changed;
    connect(wired.table(), &QTableWidget::itemChanged, this,
            [&changed](QTableWidgetItem *cell) { changed << cell->column(); });
    feed(wired.store, alarmLine(7, "090500", 'A', 'V', "LOW BATTERY"));
    wired.dialog.updateRow(7);
    QCOMPARE(changed, QList<int>());

    feed(wired.store, alarmLine(7, "090500", 'A', 'A', "LOW BATTERY"));
    QCOMPARE(changed, QList<int>{3});
    QCOMPARE(wired.row(0), (QStringList{"7", "09:05:00", "exceeded", "yes", "LOW BATTERY"}));

    // The new time moves the row before its other cells are written.
    feed(wired.store, alarmLine(8, "100000", 'A', 'V', "ANTENNA"));
    wired.table()->sortByColumn(1, Qt::AscendingOrder);
    feed(wired.store, alarmLine(7, "110000", 'V', 'A', "BATTERY OK"));
    QCOMPARE(wired.row(0), (QStringList{"8", "10:00:00", "exceeded", "no", "ANTENNA"}));
    QCOMPARE(wired.row(1), (QStringList{"7", "11:00:00", "not exceeded", "yes", "BATTERY OK"}));
}

// Rows come in the store's order and are sorted as the header says; rows
// that sort alike keep the store's order.
void tst_AisAlarms::refillOrder()
{
    Wired wired;
    feed(wired.store, alarmLine(30, "100000", 'A', 'V', "ANTENNA"));
    feed(wired.store, alarmLine(7, "080000", 'V', 'V', "LOW BATTERY"));
    feed(wired.store, alarmLine(12, "090000", 'A', 'V', "TX MALFUNCTION"));
    wired.table()->sortByColumn(1, Qt::AscendingOrder);
    wired.table()->sortByColumn(2, Qt::DescendingOrder);
    QCOMPARE(wired.column(0), (QStringList{"7", "12", "30"}));
    wired.dialog.refill();
    QCOMPARE(wired.column(0), (QStringList{"7", "30", "12"}));

    // The id sorts as text.
    wired.table()->sortByColumn(0, Qt::AscendingOrder);
    feed(wired.store, alarmLine(200, "110000", 'V', 'V', "HEADING LOST"));
    QCOMPARE(wired.column(0), (QStringList{"12", "200", "30", "7"}));
    QCOMPARE(wired.row(1), (QStringList{"200", "11:00:00", "not exceeded", "no", "HEADING LOST"}));
}

void tst_AisAlarms::nothingToShow()
{
    AisAlarmListDialog dialog(1.0);
    auto *table = dialog.findChild<QTableWidget *>();
    dialog.updateRow(7);
    dialog.refill();
    QCOMPARE(table->rowCount(), 0);

    AisStore store;
    dialog.setStore(&store);
    dialog.updateRow(7);
    QCOMPARE(table->rowCount(), 0);
}

QTEST_MAIN(tst_AisAlarms)
#include "tst_aisalarms.moc"
