// The window at the factor of its own screen has the same size in device
// pixels on Qt 5, which scales the layout by the logical dpi, and on Qt 6,
// which scales the pixels itself (a 144 dpi screen: logical dpi 96, device
// pixel ratio 1.5) and must not be scaled twice. ctest runs it at 96 dpi and,
// with QT_FONT_DPI=144, at 144 dpi; each run checks the row of its screen.
#include "gui/mainwindow.h"
#include "windowdriver.h"

#include <QPushButton>
#include <QtTest>

class tst_ScreenScale : public QObject
{
    Q_OBJECT

private slots:
    void deviceSizes_data();
    void deviceSizes();
};

void tst_ScreenScale::deviceSizes_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("tall");
    QTest::addColumn<QSize>("connect"); // the Connect button

    QTest::newRow("96 dpi") << 96 << 853 << 802 << QSize(90, 35);
    QTest::newRow("144 dpi") << 144 << 1279 << 1202 << QSize(135, 52);
}

void tst_ScreenScale::deviceSizes()
{
    QFETCH(int, dpi);
    QFETCH(int, width);
    QFETCH(int, tall);
    QFETCH(QSize, connect);
    const int screenDpi = qEnvironmentVariableIsSet("QT_FONT_DPI") ? qEnvironmentVariableIntValue("QT_FONT_DPI") : 96;
    if (dpi != screenDpi)
        QSKIP("another screen's row");
    MainWindow window;
    const double ratio = window.devicePixelRatioF();
    // Device pixels; Qt 6 rounds a half pixel its own way.
    const auto near = [ratio](int logical, int device) { return qAbs(logical * ratio - device) <= 1; };
    QVERIFY2(near(window.width(), width), qPrintable(QString::number(window.width() * ratio)));
    QVERIFY2(near(window.tallPreset(), tall), qPrintable(QString::number(window.tallPreset() * ratio)));
    const auto *button = namedChild<QPushButton>(&window, QStringLiteral("pushButton_connect"));
    QVERIFY(near(button->width(), connect.width()));
    QVERIFY(near(button->height(), connect.height()));
}

QTEST_MAIN(tst_ScreenScale)
#include "tst_screenscale.moc"
