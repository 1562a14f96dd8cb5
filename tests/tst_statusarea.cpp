// The status area of a real main window on an X server whose screen holds the
// tall preset at both scale factors (1920 x 1440, see CMakeLists.txt): the
// layout right after show, the monitor at 144 dpi, collapse and expand.
// X11 applies a window's new geometry later, hence the QTRY_ waits.
#include "gui/mainwindow.h"
#include "windowdriver.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QSizeGrip>
#include <QStatusBar>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

namespace {

QRect inWindow(const QWidget *w)
{
    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
}

// Shown and clipped by none of its parents, the window included.
bool fullyVisible(const QWidget *w)
{
    if (!w->isVisible())
        return false;
    const QRect r = inWindow(w);
    for (const QWidget *p = w->parentWidget(); p; p = p->parentWidget())
        if (!inWindow(p).contains(r))
            return false;
    return true;
}

// What the routing board must show whole when the window is at a preset.
QList<QWidget *> board(const MainWindow *window)
{
    QList<QWidget *> widgets;
    for (int k = 0; k < 12; ++k) {
        for (const QString &name :
             {QStringLiteral("pushButton_output_port_%1"), QStringLiteral("comboBox_output_port_%1"),
              QStringLiteral("pushButton_channel_%1"), QStringLiteral("frame_channel_%1_main"),
              QStringLiteral("frame_channel_%1_reserve"), QStringLiteral("lineEdit_channel_%1_hdr")})
            widgets << namedChild<QWidget>(window, name.arg(k));
    }
    for (QLabel *label : namedChild<QWidget>(window, QStringLiteral("frame_output_ports_12"))->findChildren<QLabel *>())
        widgets << label;
    return widgets;
}

} // namespace

class tst_StatusArea : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startUpLayout_data();
    void startUpLayout();
    void monitorFillsStatusBar_data();
    void monitorFillsStatusBar();
    void collapseAndExpand_data();
    void collapseAndExpand();

private:
    void addScaleRows();
    bool openWindow();
    template<typename W>
    W *child(const QString &name) const { return namedChild<W>(m_window.get(), name); }

    std::unique_ptr<MainWindow> m_window;
};

void tst_StatusArea::init()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs an X server with a tall screen");
}

void tst_StatusArea::cleanup()
{
    m_window.reset();
}

void tst_StatusArea::addScaleRows()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("tall");
    QTest::addColumn<int>("shortHeight");
    QTest::addColumn<int>("statusHeight");
    QTest::addColumn<int>("strip");

    QTest::newRow("96 dpi") << 1.0 << 802 << 635 << 197 << 30;
    QTest::newRow("144 dpi") << 1.5 << 1202 << 952 << 295 << 45;
}

// Shown at the tall preset, which the screen holds.
bool tst_StatusArea::openWindow()
{
    QFETCH(double, scale);
    m_window = std::make_unique<MainWindow>(nullptr, scale);
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get())
        && QTest::qWaitFor([this] { return m_window->height() == m_window->tallPreset(); });
}

void tst_StatusArea::startUpLayout_data()
{
    addScaleRows();
}

// Right after show the status area is laid out as a speed toggle or a
// collapse and expand leave it, with the list and the view buttons whole.
void tst_StatusArea::startUpLayout()
{
    QVERIFY(openWindow());
    auto *status = child<QWidget>("statusWidget");
    auto *list = child<QListWidget>("listWidget");
    auto *speed = child<QPushButton>("pushButton_view_speed");
    auto *collapse = child<QPushButton>("pushButton_view_small");
    const auto overGrip = [this](const QWidget *w) {
        for (const QSizeGrip *grip : m_window->findChildren<QSizeGrip *>())
            if (grip->isVisible() && inWindow(grip).intersects(inWindow(w)))
                return true;
        return false;
    };
    QVERIFY(fullyVisible(list));
    QVERIFY(fullyVisible(speed));
    QVERIFY(fullyVisible(collapse));
    QVERIFY(!overGrip(speed));
    const QList<QWidget *> placed = {status, list, speed, collapse, child<QWidget>("label_vestrel")};
    QList<QRect> shown;
    for (QWidget *w : placed)
        shown << w->geometry();

    const int width = m_window->width();
    speed->click();
    QTRY_VERIFY(m_window->width() > width);
    speed->click();
    QTRY_COMPARE(m_window->width(), width);
    for (int i = 0; i < placed.size(); ++i)
        QTRY_COMPARE(placed[i]->geometry(), shown[i]);

    collapse->click();
    QTRY_COMPARE(m_window->height(), m_window->shortPreset());
    QVERIFY(!overGrip(speed));
    child<QPushButton>("pushButton_view_big")->click();
    QTRY_COMPARE(m_window->height(), m_window->tallPreset());
    for (int i = 0; i < placed.size(); ++i)
        QTRY_COMPARE(placed[i]->geometry(), shown[i]);
}

void tst_StatusArea::monitorFillsStatusBar_data()
{
    addScaleRows();
}

// The monitor at its design geometry times the factor, as tall as the bar:
// no band under the legend row.
void tst_StatusArea::monitorFillsStatusBar()
{
    QFETCH(double, scale);
    QFETCH(int, statusHeight);
    QVERIFY(openWindow());
    auto *status = child<QWidget>("statusWidget");
    QCOMPARE(child<QStatusBar>("statusBar")->height(), statusHeight);
    QCOMPARE(status->height(), statusHeight);
    QCOMPARE(child<QWidget>("frame_nmea_output")->height(), statusHeight);
    QCOMPARE(child<QListWidget>("listWidget")->height(), int(141 * scale));
    for (const char *name : {"label_rs422", "label_rs232", "label_view", "label_vestrel"}) {
        auto *legend = child<QLabel>(QLatin1String(name));
        QCOMPARE(legend->y(), int(172 * scale));
        QVERIFY2(fullyVisible(legend), name);
    }
    QVERIFY(status->mapTo(m_window.get(), QPoint(0, status->height())).y() >= m_window->height());
}

void tst_StatusArea::collapseAndExpand_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("tall");
    QTest::addColumn<int>("shortHeight");
    QTest::addColumn<int>("statusHeight");
    QTest::addColumn<int>("strip");
    QTest::addColumn<int>("lower"); // than the tall preset at the start

    QTest::newRow("96 dpi, tall preset") << 1.0 << 802 << 635 << 197 << 30 << 0;
    QTest::newRow("96 dpi, cut by a small screen") << 1.0 << 802 << 635 << 197 << 30 << 70;
    QTest::newRow("144 dpi, tall preset") << 1.5 << 1202 << 952 << 295 << 45 << 0;
    QTest::newRow("144 dpi, cut by a small screen") << 1.5 << 1202 << 952 << 295 << 45 << 105;
}

// Collapsing gives the short preset with the whole board in view, from the
// tall preset and from a window a small screen cut lower, where the monitor
// gave up the lines the window lacks; expanding gives back the window it had.
void tst_StatusArea::collapseAndExpand()
{
    QFETCH(int, tall);
    QFETCH(int, shortHeight);
    QFETCH(int, statusHeight);
    QFETCH(int, strip);
    QFETCH(int, lower);
    QVERIFY(openWindow());
    QCOMPARE(m_window->tallPreset(), tall);
    QCOMPARE(m_window->shortPreset(), shortHeight);
    const int start = tall - lower;
    m_window->resize(m_window->width(), start);
    QTRY_COMPARE(m_window->height(), start);
    const QPoint corner = m_window->pos();
    auto *status = child<QWidget>("statusWidget");
    const int expanded = statusHeight - lower;
    QTRY_COMPARE(status->height(), expanded);
    // The Decoded view, shown or not, keeps the list's place and size.
    auto *list = child<QListWidget>("listWidget");
    auto *decoded = child<QTreeWidget>("treeWidget_decoded");
    QCOMPARE(decoded->geometry(), list->geometry());

    child<QPushButton>("pushButton_view_small")->click();
    QTRY_COMPARE(m_window->height(), shortHeight);
    QCOMPARE(m_window->pos(), corner);
    QCOMPARE(status->height(), strip);
    for (QWidget *w : board(m_window.get()))
        QTRY_VERIFY2(fullyVisible(w), qPrintable(w->objectName()));

    child<QPushButton>("pushButton_view_big")->click();
    QTRY_COMPARE(m_window->height(), start);
    QCOMPARE(m_window->pos(), corner);
    QCOMPARE(status->height(), expanded);
    QCOMPARE(child<QStatusBar>("statusBar")->height(), expanded);
    QVERIFY(fullyVisible(list));
    QCOMPARE(decoded->geometry(), list->geometry());
    for (QWidget *w : board(m_window.get()))
        QTRY_VERIFY2(fullyVisible(w), qPrintable(w->objectName()));
}

QTEST_MAIN(tst_StatusArea)
#include "tst_statusarea.moc"
