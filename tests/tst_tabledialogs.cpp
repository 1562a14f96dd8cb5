// The four dialogs that show tables, as real widgets on the offscreen
// platform at 96, 120 and 144 dpi, filled with the widest texts they show:
// every heading and every short cell has the room it needs, and the user
// can make the dialog larger, the table taking the room, but not so small
// that its widgets overlap.
#include "dialogs/aisalarmlistdialog.h"
#include "dialogs/aistargetlistdialog.h"
#include "dialogs/surveydialog.h"
#include "dialogs/trafficstatsdialog.h"
#include "ais/aisstore.h"
#include "ais/aistarget.h"
#include "model/routerconfig.h"
#include "model/trafficstats.h"
#include "textfit.h"

#include <QHeaderView>
#include <QTabWidget>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

enum class Kind { Statistics, Survey, Targets, Alarms };

} // namespace

Q_DECLARE_METATYPE(Kind)

namespace {

// A dialog of one kind with rows in its tables, and what they are read from.
class Filled
{
public:
    Filled(Kind kind, double factor);
    QDialog *dialog() const { return m_dialog.get(); }
    QList<QTableWidget *> tables() const { return m_dialog->findChildren<QTableWidget *>(); }

private:
    TrafficStats m_stats;
    AisStore m_store;
    std::vector<std::unique_ptr<AisTarget>> m_targets;
    std::unique_ptr<QDialog> m_dialog; // last, so that it goes first
};

SurveyResult survey()
{
    SurveyResult result;
    result.msPerPort = 5000;
    const QStringList names{"GPS1", "GPS2", "GYRO", "ECHO", "AIS", "RADAR", "AUTOPLT", "WIND", "LOG", "", "VDR", "ECDIS"};
    for (int port = 0; port < Kl9::PortCount; ++port) {
        SurveyedPort surveyed;
        surveyed.port = port;
        surveyed.name = names[port];
        surveyed.speed = port == 4 || port == 10 ? 38400 : 4800;
        surveyed.viewed = true;
        for (int line = 0; line < (port == 9 ? 0 : 40 + 10 * port); ++line)
            surveyed.add(QStringLiteral("$GPRMC,210501.00,A,5300.979,N,00259.982,E,12.1,274.0,181226,1.2,W,D*%1")
                             .arg(line % 3 ? "17" : "00"));
        surveyed.endMs = 5000;
        result.ports.append(surveyed);
    }
    return result;
}

RouterConfig routes()
{
    RouterConfig config = RouterConfig::startup();
    for (int port = 0; port < Kl9::PortCount; ++port) {
        config.outputs[port].name = port == 6 ? QStringLiteral("AUTOPLT") : QStringLiteral("OUT%1").arg(port);
        config.outputs[port].rules[0].mainInput = port;
        config.outputs[port].rules[1].mainInput = (port + 4) % Kl9::PortCount;
    }
    return config;
}

Filled::Filled(Kind kind, double factor)
{
    switch (kind) {
    case Kind::Statistics: {
        // An hour of a busy 4800-baud line.
        for (int line = 0; line < 36000; ++line)
            m_stats.add(line % 2 ? QStringLiteral("$GPRMC,210501.00,A,5300.979,N*17") : QStringLiteral("$PGRMZ,93,f,3*21"));
        m_stats.add(QStringLiteral("noise"));
        m_dialog = std::make_unique<TrafficStatsDialog>(&m_stats, [] { return qint64(3600 * 1000); }, factor);
        break;
    }
    case Kind::Survey: {
        auto *dialog = new SurveyDialog(factor);
        m_dialog.reset(dialog);
        dialog->showResult(survey(), routes());
        break;
    }
    case Kind::Targets: {
        auto *dialog = new AisTargetListDialog(factor);
        m_dialog.reset(dialog);
        const double ranges[] = {0.4, 12.5, 123.4};
        for (uint index = 0; index < 3; ++index) {
            auto target = std::make_unique<AisTarget>();
            target->mmsi = 211000001 + 88888888 * index;
            target->staticValid = true;
            target->shipName = QStringLiteral("NORDIC STAR %1").arg(index);
            target->rangeValid = true;
            target->range = ranges[index];
            dialog->slotAddTarget(target.get());
            m_targets.push_back(std::move(target));
        }
        break;
    }
    case Kind::Alarms: {
        auto *dialog = new AisAlarmListDialog(factor);
        m_dialog.reset(dialog);
        m_store.setPort(3);
        m_store.updateAlarm(7, 23, 59, 58, 1, 0, QStringLiteral("LOW BATTERY"));
        m_store.updateAlarm(255, 8, 0, 0, 0, 1, QStringLiteral("TX MALFUNCTION"));
        dialog->setStore(&m_store);
        dialog->refill();
        break;
    }
    }
}

// Lets posted layouts and the headers' delayed section sizes happen.
void settle()
{
    QTest::qWait(20);
}

void addRows()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<double>("factor");
    const std::pair<Kind, const char *> kinds[] = {{Kind::Statistics, "statistics"},
                                                  {Kind::Survey, "survey"},
                                                  {Kind::Targets, "target list"},
                                                  {Kind::Alarms, "alarm list"}};
    for (const auto &kind : kinds) {
        for (const double factor : {1.0, 1.25, 1.5})
            QTest::addRow("%s at %d dpi", kind.second, int(96 * factor)) << kind.first << factor;
    }
}

// The column that takes the table's spare width holds free text.
bool stretches(const QHeaderView *header, int section)
{
    return header->sectionResizeMode(section) == QHeaderView::Stretch
        || (header->stretchLastSection() && section == header->count() - 1);
}

QString describe(const QTableWidget *table, int column, int width, int needed)
{
    return QStringLiteral("%1 column \"%2\": %3 px of %4 px")
        .arg(table->objectName(), table->horizontalHeaderItem(column)->text())
        .arg(width)
        .arg(needed);
}

// What is wrong with the dialog's own widgets as they are placed: one out
// of the dialog, smaller than it needs, or over another; empty for nothing.
QString overlaps(const QWidget *dialog)
{
    QList<QWidget *> shown;
    for (QWidget *w : dialog->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (w->isVisible() && !w->isWindow())
            shown << w;
    }
    const auto name = [](const QWidget *w) {
        return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
    };
    for (int i = 0; i < shown.size(); ++i) {
        const QWidget *w = shown[i];
        if (!dialog->rect().contains(w->geometry()))
            return QStringLiteral("%1 reaches out of the dialog").arg(name(w));
        const QSize least = w->minimumSizeHint().expandedTo(w->minimumSize());
        if (w->width() < least.width() || w->height() < least.height())
            return QStringLiteral("%1 squeezed below its least size").arg(name(w));
        for (int j = i + 1; j < shown.size(); ++j) {
            if (w->geometry().intersects(shown[j]->geometry()))
                return QStringLiteral("%1 overlaps %2").arg(name(w), name(shown[j]));
        }
    }
    return QString();
}

} // namespace

class tst_TableDialogs : public QObject
{
    Q_OBJECT

private slots:
    void columnsFit_data();
    void columnsFit();
    void resizing_data();
    void resizing();
};

void tst_TableDialogs::columnsFit_data()
{
    addRows();
}

// Every heading has its text's width beside the sort indicator, where the
// table sorts; every column but the stretched one holds its cells whole.
void tst_TableDialogs::columnsFit()
{
    QFETCH(Kind, kind);
    QFETCH(double, factor);
    const DesktopFont font(factor);
    const Filled filled(kind, factor);
    QDialog *dialog = filled.dialog();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    const QList<QTableWidget *> tables = filled.tables();
    QVERIFY(!tables.isEmpty());
    for (QTableWidget *table : tables) {
        // The survey's output table is on a second tab.
        for (QWidget *up = table->parentWidget(); up; up = up->parentWidget()) {
            if (auto *tabs = qobject_cast<QTabWidget *>(up))
                tabs->setCurrentIndex(tabs->indexOf(table));
        }
        settle();
        QVERIFY(table->isVisible());
        QVERIFY(table->rowCount() > 0);
        const QHeaderView *header = table->horizontalHeader();
        for (int column = 0; column < table->columnCount(); ++column) {
            const int width = header->sectionSize(column);
            const int heading = header->sectionSizeHint(column);
            QVERIFY2(width >= heading, qPrintable(describe(table, column, width, heading)));
            if (stretches(header, column))
                continue;
            const int cells = static_cast<const QAbstractItemView *>(table)->sizeHintForColumn(column);
            QVERIFY2(width >= cells, qPrintable(describe(table, column, width, cells)));
        }
    }
}

void tst_TableDialogs::resizing_data()
{
    addRows();
}

// Larger than it opens, the table takes all the room, its columns across
// it; as small as it goes, every widget has its least size, apart, and the
// table shows its headings and two rows.
void tst_TableDialogs::resizing()
{
    QFETCH(Kind, kind);
    QFETCH(double, factor);
    const DesktopFont font(factor);
    const Filled filled(kind, factor);
    QDialog *dialog = filled.dialog();
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    settle();
    // The survey shows one table at a time.
    QTableWidget *table = nullptr;
    for (QTableWidget *each : filled.tables())
        table = table || !each->isVisible() ? table : each;
    QVERIFY(table);
    const QSize opening = dialog->size();
    const QSize table0 = table->size();

    const QSize more(int(200 * factor), int(150 * factor));
    dialog->resize(opening + more);
    settle();
    QCOMPARE(dialog->size(), opening + more);
    QCOMPARE(table->size(), table0 + more);
    QCOMPARE(table->horizontalHeader()->length(), table->viewport()->width());

    dialog->resize(1, 1);
    settle();
    const QString overlap = overlaps(dialog);
    QVERIFY2(overlap.isEmpty(), qPrintable(overlap));
    QVERIFY(table->horizontalHeader()->isVisible());
    QVERIFY(table->viewport()->height() >= 2 * table->verticalHeader()->defaultSectionSize());
    const QSize least = dialog->size();
    QCOMPARE(least, dialog->minimumSize());
    QVERIFY2(least.width() < opening.width() && least.height() < opening.height(),
             qPrintable(QStringLiteral("%1 x %2").arg(least.width()).arg(least.height())));
}

QTEST_MAIN(tst_TableDialogs)
#include "tst_tabledialogs.moc"
