// The window on the screens of the common laptops, 1366 x 768 at 96 dpi and
// 1920 x 1080 at 144 dpi (ctest runs it once on each, on a virtual X
// screen): the whole board, the tool bar row and the connection status are
// in view with the monitor open, the board does not scroll, and a taller
// window gives its height to the monitor.
#include "gui/mainwindow.h"
#include "windowdriver.h"

#include <QListWidget>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

class tst_WindowFit : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void boardInView_data();
    void boardInView();
    void monitorTakesTheHeight();

private:
    int monitorRows() const;

    std::unique_ptr<MainWindow> m_window;
    QListWidget *m_list = nullptr;
};

void tst_WindowFit::init()
{
    m_window = std::make_unique<MainWindow>();
    // The screen's own factor, as the tool takes it: Qt 5 scales the
    // layout, Qt 6 the pixels.
    QCOMPARE(m_window->displayScaleFactor() * m_window->devicePixelRatioF(),
             qEnvironmentVariableIntValue("QT_FONT_DPI") / 96.0);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // Lines to measure the rows by.
    m_list = namedChild<QListWidget>(m_window.get(), QStringLiteral("listWidget"));
    for (int i = 0; i < 120; ++i)
        m_list->addItem(QStringLiteral("$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A"));
    // Fitted once the frame is known.
    QTest::qWait(100);
}

void tst_WindowFit::cleanup()
{
    m_window.reset();
}

// Whole rows of the monitor the list shows.
int tst_WindowFit::monitorRows() const
{
    return m_list->viewport()->height() / m_list->sizeHintForRow(0);
}

void tst_WindowFit::boardInView_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("output port 11") << "pushButton_output_port_11";
    QTest::newRow("speed of output port 11") << "comboBox_output_port_11";
    QTest::newRow("input port 11") << "label_input_port_11";
    QTest::newRow("channel 11") << "frame_channel_11_reserve";
    QTest::newRow("header of channel 11") << "pushButton_channel_11_hdr_set";
    QTest::newRow("channel area's lower border") << "frame_color_down";
    QTest::newRow("connection status") << "label_kr40_status";
    QTest::newRow("firmware version") << "label_firmware_version";
    QTest::newRow("tool bar row") << "pushButton_Service";
    QTest::newRow("monitor") << "listWidget";
    QTest::newRow("monitor's legend row") << "label_vestrel";
}

void tst_WindowFit::boardInView()
{
    QFETCH(QString, name);
    const QRect screen = m_window->screen()->availableGeometry();
    QVERIFY2(screen.contains(m_window->frameGeometry()),
             qPrintable(QStringLiteral("window %1,%2 %3x%4 on a screen of %5x%6")
                            .arg(m_window->x())
                            .arg(m_window->y())
                            .arg(m_window->width())
                            .arg(m_window->height())
                            .arg(screen.width())
                            .arg(screen.height())));
    const auto *area = namedChild<QScrollArea>(m_window.get(), QStringLiteral("scrollAreaBoard"));
    QVERIFY(!area->verticalScrollBar()->isVisible());
    QVERIFY2(monitorRows() >= 4, qPrintable(QString::number(monitorRows())));

    const auto *widget = namedChild<QWidget>(m_window.get(), name);
    QVERIFY(widget->isVisible());
    // Neither cut by the window nor scrolled out of the board's area.
    QCOMPARE(widget->visibleRegion().boundingRect(), widget->rect());
    const QRect inWindow(widget->mapTo(m_window.get(), QPoint(0, 0)), widget->size());
    QVERIFY(m_window->rect().contains(inWindow));
}

void tst_WindowFit::monitorTakesTheHeight()
{
    const int rows = monitorRows();
    const int boardHeight = namedChild<QWidget>(m_window.get(), QStringLiteral("board"))->height();
    m_window->resize(m_window->width(), m_window->height() + 300);
    QTRY_VERIFY(monitorRows() > rows);
    QVERIFY(monitorRows() >= rows + 300 / m_list->sizeHintForRow(0) - 1);
    // The board keeps its size.
    QCOMPARE(namedChild<QWidget>(m_window.get(), QStringLiteral("board"))->height(), boardHeight);
}

QTEST_MAIN(tst_WindowFit)
#include "tst_windowfit.moc"
