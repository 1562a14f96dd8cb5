// The monitor's Decoded view on a window connected to the simulator: shown
// with Ctrl+D in the lines' place, a row per address drawn on the monitor's
// tick, started over by a view change, idle while hidden; a row turning
// stale, with time driven through its table's clock.
#include "gui/mainwindow.h"
#include "gui/monitor/decodedview.h"
#include "gui/monitor/monitortools.h"
#include "gui/routersession.h"
#include "protocol/nmeaserialport.h"
#include "widgets/palette.h"
#include "windowdriver.h"

#include <QListWidget>
#include <QTreeWidget>
#include <QtTest>

namespace {

const QString rmc = QStringLiteral("$GPRMC,210501.00,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W,A*23");
const QString hdt = QStringLiteral("$HEHDT,274.1,T*2F");
const QString badHdt = QStringLiteral("$HEHDT,274.1,T*2C");
const QString voidRmc = QStringLiteral("$GNRMC,001031.00,V,,,,,,,060180,,,N*6F");

} // namespace

class tst_DecodedView : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void followsTheView();
    void staleRow();

private:
    void receive(const QString &line) { emit m_window->session()->link()->signalNMEA_receive(line + "\r\n"); }
    void view(uchar code) { emit m_window->session()->link()->signalKRPortView(code); }
    // Sentence, validity, age and values of each row.
    QStringList rows() const;
    QTreeWidget *table() const { return namedChild<QTreeWidget>(m_window, "treeWidget_decoded"); }
    DecodedView *decoded() const { return m_window->monitorTools()->decodedView(); }

    SimWindow *m_rig = nullptr;
    MainWindow *m_window = nullptr;
};

void tst_DecodedView::init()
{
    m_rig = new SimWindow;
    QVERIFY(m_rig->isReady());
    m_window = &m_rig->window;
    QVERIFY(m_rig->connect());
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window));
}

void tst_DecodedView::cleanup()
{
    delete m_rig;
}

QStringList tst_DecodedView::rows() const
{
    QStringList shown;
    for (int i = 0; i < table()->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = table()->topLevelItem(i);
        shown << QStringList{item->text(DecodedView::Sentence), item->text(DecodedView::Validity),
                             item->text(DecodedView::Values)}
                     .join(" | ");
    }
    return shown;
}

void tst_DecodedView::followsTheView()
{
    auto *list = namedChild<QListWidget>(m_window, "listWidget");
    QTest::keyClick(m_window, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(table()->isVisible() && !list->isVisible());

    view(0x20);
    for (const QString &line : {voidRmc, badHdt, rmc, QStringLiteral("no sentence"), voidRmc})
        receive(line);
    // Drawn by the monitor's tick, not per line.
    QCOMPARE(table()->topLevelItemCount(), 0);
    QTRY_COMPARE(table()->topLevelItemCount(), 3);
    QCOMPARE(rows(), QStringList({"GNRMC | not valid | utcTime 00:10:31.00, status V, date 1980-01-06, mode N",
                                  "HEHDT | bad checksum | headingTrue 274.1 deg",
                                  "GPRMC | valid | utcTime 21:05:01.00, status A, latitude 48.1173 deg, longitude "
                                  "11.5166667 deg, speedKnots 22.4 kn, courseTrue 84.4 deg, date 1994-03-23, "
                                  "magneticVariation -3.1 deg, mode A"}));
    QCOMPARE(table()->topLevelItem(0)->foreground(DecodedView::Validity).color(), Palette::AlertRed);
    QCOMPARE(table()->topLevelItem(2)->foreground(DecodedView::Validity).color(), Palette::DecodedValid);

    // Another view starts over with its own sentences.
    view(0x21);
    QCOMPARE(table()->topLevelItemCount(), 0);
    receive(hdt);
    decoded()->refresh();
    QCOMPARE(rows(), QStringList({"HEHDT | valid | headingTrue 274.1 deg"}));

    // Hidden, it takes no line; shown again, it starts empty.
    QTest::keyClick(m_window, Qt::Key_D, Qt::ControlModifier);
    QVERIFY(!table()->isVisible() && list->isVisible());
    receive(rmc);
    QVERIFY(decoded()->table().rows().isEmpty());
    QTest::keyClick(m_window, Qt::Key_D, Qt::ControlModifier);
    decoded()->refresh();
    QCOMPARE(table()->topLevelItemCount(), 0);
}

// A heading once a second turns stale 3 s after its last line, says so
// and goes grey; the next line makes it fresh again.
void tst_DecodedView::staleRow()
{
    qint64 now = 0;
    decoded()->table().setClock([&now] { return now; });
    decoded()->setShown(true);
    view(0x20);
    for (now = 0; now <= 2000; now += 1000)
        receive(hdt);
    const auto age = [this] { return table()->topLevelItem(0)->text(DecodedView::Age); };
    const auto colour = [this](int column) { return table()->topLevelItem(0)->foreground(column).color(); };
    now = 4900;
    decoded()->refresh();
    QCOMPARE(age(), QString("2.9 s"));
    QCOMPARE(table()->topLevelItem(0)->text(DecodedView::Rate), QString("1.0/s"));
    QCOMPARE(colour(DecodedView::Validity), Palette::DecodedValid);
    now = 5100;
    decoded()->refresh();
    QCOMPARE(age(), QString("stale, 3.1 s"));
    for (int column = 0; column < DecodedView::Columns; ++column)
        QCOMPARE(colour(column), Palette::DecodedStale);
    QCOMPARE(table()->topLevelItem(0)->text(DecodedView::Validity), QString("valid"));
    now = 65000;
    decoded()->refresh();
    QCOMPARE(age(), QString("stale, 63 s"));
    receive(hdt);
    decoded()->refresh();
    QCOMPARE(age(), QString("0.0 s"));
    QCOMPARE(colour(DecodedView::Validity), Palette::DecodedValid);
}

QTEST_MAIN(tst_DecodedView)
#include "tst_decodedview.moc"
