// The custom widgets and the status widget, as real widgets on the offscreen platform.

#include "widgets/kl9resources.h"
#include "widgets/palette.h"
#include "widgets/clickablelabel.h"
#include "widgets/nowheelcombobox.h"
#include "widgets/portnameedit.h"
#include "widgets/rightclickbutton.h"
#include "widgets/scaling.h"
#include "widgets/statusarea.h"
#include "widgets/tooltipwrap.h"

#include <QDesktopServices>
#include <QFontMetrics>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTextDocument>
#include <QTest>
#include <QToolTip>
#include <QUrl>
#include <QWheelEvent>

#include <memory>

namespace {

QtMessageHandler qtestHandler = nullptr;

// The offscreen platform cannot grab the mouse for a whole window. The
// widget-level grab, which is what routes presses to a name editor, still
// works and is checked directly.
void dropGrabWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message == QLatin1String("This plugin does not support grabbing the mouse"))
        return;
    qtestHandler(type, context, message);
}

// Presses and releases without QTest's complaint about ignored events,
// which several of these widgets ignore on purpose.
bool press(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    QMouseEvent event(QEvent::MouseButtonPress, pos, w->mapToGlobal(pos), button, button, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
    return event.isAccepted();
}

void click(QWidget *w, QPoint pos, Qt::MouseButton button = Qt::LeftButton)
{
    press(w, pos, button);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, w->mapToGlobal(pos), button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

// A name editor as the board makes one: parented, sized, shown, focused.
struct NameEditor {
    std::unique_ptr<QWidget> host{new QWidget};
    PortNameEdit *edit = new PortNameEdit;
    QPushButton *neighbour = new QPushButton(host.get());

    NameEditor()
    {
        host->resize(300, 100);
        neighbour->setGeometry(200, 60, 80, 30);
        edit->setParent(host.get());
        edit->setMaxLength(8);
        edit->setGeometry(10, 10, 95, 31);
        host->show();
        edit->setFocus();
    }
};

// The main window's scaling pass over the status bar; then the widget takes
// its size hint.
void scaleLikeMainWindow(StatusArea &w, double f)
{
    Scaling::scaleChildren(&w, f);
    w.adjustSize();
}

// A status widget as the main window holds it: a child, scaled, shown.
struct Status {
    QWidget host;
    StatusArea *w;

    explicit Status(double scale)
        : w(new StatusArea(scale, &host))
    {
        scaleLikeMainWindow(*w, scale);
        host.resize(1500, 400);
        host.show();
    }
};

class UrlRecorder : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    void open(const QUrl &url) { opened.append(url); }
};

} // namespace

class tst_Widgets : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        kl9InitResources();
        qtestHandler = qInstallMessageHandler(dropGrabWarning);
    }

    void lineEditTyping_data();
    void lineEditTyping();
    void lineEditFinishKeys_data();
    void lineEditFinishKeys();
    void lineEditPressPosition_data();
    void lineEditPressPosition();
    void lineEditPressElsewhereOnWindow();
    void lineEditReleasesMouseWhenDeleted();
    void pushButtonButtons_data();
    void pushButtonButtons();
    void comboBoxWheelIgnored_data();
    void comboBoxWheelIgnored();
    void clickLabelAnyButton_data();
    void clickLabelAnyButton();

    void statusChildren_data();
    void statusChildren();
    void statusLockView_data();
    void statusLockView();
    void statusSmallAndBig_data();
    void statusSmallAndBig();
    void statusRelayoutAfterGrowth_data();
    void statusRelayoutAfterGrowth();
    void statusWiden();
    void statusTextsFit_data();
    void statusTextsFit();
    void statusVestrelOpensBrowser();
    void statusMonitorPaintsPlainText();

    void icons_data();
    void icons();

    void toolTipsWrap_data();
    void toolTipsWrap();
};

void tst_Widgets::lineEditTyping_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("text");

    QTest::newRow("comma dropped") << "" << "GPS,1" << "GPS1";
    QTest::newRow("sentence marks dropped") << "" << "!A$B*C" << "ABC";
    QTest::newRow("lower case, blank, digits, punctuation") << "" << "ais 2#" << "ais 2#";
    QTest::newRow("underscore rejected") << "NAV" << "_" << "NAV";
    QTest::newRow("brace rejected") << "NAV" << "{" << "NAV";
}

void tst_Widgets::lineEditTyping()
{
    QFETCH(QString, start);
    QFETCH(QString, keys);
    QFETCH(QString, text);

    NameEditor e;
    e.edit->setText(start);
    QTest::keyClicks(e.edit, keys);
    QCOMPARE(e.edit->text(), text);
}

void tst_Widgets::lineEditFinishKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("returnPressed");
    QTest::addColumn<int>("editingFinished");

    QTest::newRow("Escape finishes without Return") << int(Qt::Key_Escape) << 0 << 1;
    QTest::newRow("Return takes the name over") << int(Qt::Key_Return) << 1 << 1;
}

void tst_Widgets::lineEditFinishKeys()
{
    QFETCH(int, key);
    QFETCH(int, returnPressed);
    QFETCH(int, editingFinished);

    NameEditor e;
    e.edit->setText(QStringLiteral("GPS"));
    QSignalSpy returnSpy(e.edit, &QLineEdit::returnPressed);
    QSignalSpy finishedSpy(e.edit, &QLineEdit::editingFinished);
    QTest::keyClick(e.edit, Qt::Key(key));
    QCOMPARE(returnSpy.count(), returnPressed);
    QCOMPARE(finishedSpy.count(), editingFinished);
    QCOMPARE(e.edit->text(), QStringLiteral("GPS"));
}

void tst_Widgets::lineEditPressPosition_data()
{
    QTest::addColumn<QPoint>("pos");
    QTest::addColumn<bool>("outside");

    // the edit is 95 x 31
    QTest::newRow("inside") << QPoint(40, 15) << false;
    QTest::newRow("top left corner") << QPoint(0, 0) << false;
    QTest::newRow("on the right and bottom edges") << QPoint(95, 31) << false;
    QTest::newRow("left of it") << QPoint(-1, 15) << true;
    QTest::newRow("above it") << QPoint(40, -1) << true;
    QTest::newRow("right of it") << QPoint(96, 15) << true;
    QTest::newRow("below it") << QPoint(40, 32) << true;
}

void tst_Widgets::lineEditPressPosition()
{
    QFETCH(QPoint, pos);
    QFETCH(bool, outside);

    NameEditor e;
    QSignalSpy finishedSpy(e.edit, &QLineEdit::editingFinished);
    const bool accepted = press(e.edit, pos);
    QCOMPARE(finishedSpy.count(), outside ? 1 : 0);
    QCOMPARE(accepted, !outside);
}

void tst_Widgets::lineEditPressElsewhereOnWindow()
{
    NameEditor e;
    QVERIFY(QTest::qWaitForWindowExposed(e.host.get()));
    QSignalSpy finishedSpy(e.edit, &QLineEdit::editingFinished);
    QSignalSpy neighbourSpy(e.neighbour, &QPushButton::clicked);

    // Through the window, as a real click: the grab routes it to the editor.
    QTest::mouseClick(e.host->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(240, 75));
    QCOMPARE(finishedSpy.count(), 1);
    QCOMPARE(neighbourSpy.count(), 0);
}

void tst_Widgets::lineEditReleasesMouseWhenDeleted()
{
    auto *edit = new PortNameEdit;
    QCOMPARE(QWidget::mouseGrabber(), edit);
    delete edit;
    QCOMPARE(QWidget::mouseGrabber(), nullptr);
}

void tst_Widgets::pushButtonButtons_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<int>("rightPressed");

    QTest::newRow("left") << int(Qt::LeftButton) << 1 << 0;
    QTest::newRow("right") << int(Qt::RightButton) << 0 << 1;
    QTest::newRow("middle") << int(Qt::MiddleButton) << 0 << 0;
}

void tst_Widgets::pushButtonButtons()
{
    QFETCH(int, button);
    QFETCH(int, clicked);
    QFETCH(int, rightPressed);

    RightClickButton b;
    b.resize(93, 25);
    QSignalSpy clickedSpy(&b, &QPushButton::clicked);
    QSignalSpy rightSpy(&b, &RightClickButton::signalPushRightMouse);
    click(&b, QPoint(40, 12), Qt::MouseButton(button));
    QCOMPARE(clickedSpy.count(), clicked);
    QCOMPARE(rightSpy.count(), rightPressed);
}

void tst_Widgets::comboBoxWheelIgnored_data()
{
    QTest::addColumn<QPoint>("angleDelta");

    QTest::newRow("one notch down") << QPoint(0, -120);
    QTest::newRow("three notches down") << QPoint(0, -360);
    QTest::newRow("one notch up") << QPoint(0, 120);
    QTest::newRow("sideways") << QPoint(120, 0);
}

void tst_Widgets::comboBoxWheelIgnored()
{
    QFETCH(QPoint, angleDelta);

    QWidget panel;
    auto *combo = new NoWheelComboBox(&panel);
    combo->addItems({"2400", "4800", "9600", "19200", "38400", "57600", "115200"});
    combo->setCurrentIndex(1);
    combo->setGeometry(125, 4, 87, 25);
    panel.show();
    combo->setFocus();

    const QPoint pos(40, 12);
    QWheelEvent wheel(pos, combo->mapToGlobal(pos), QPoint(), angleDelta, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(combo, &wheel);
    QCOMPARE(combo->currentIndex(), 1);
    QVERIFY(!wheel.isAccepted()); // so Qt hands it on to the panel around
}

void tst_Widgets::clickLabelAnyButton_data()
{
    QTest::addColumn<int>("button");

    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void tst_Widgets::clickLabelAnyButton()
{
    QFETCH(int, button);

    QWidget host;
    auto *label = new ClickableLabel(&host);
    label->setGeometry(0, 0, 56, 20);
    QSignalSpy spy(label, &ClickableLabel::clicked);
    QVERIFY(press(label, QPoint(10, 10), Qt::MouseButton(button)));
    QCOMPARE(spy.count(), 1);
}

void tst_Widgets::statusChildren_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("shown");

    QTest::newRow("frame") << "frame_nmea_output" << "QFrame" << "" << true;
    QTest::newRow("line") << "line" << "QFrame" << "" << true;
    QTest::newRow("play") << "pushButton_play" << "QPushButton" << "" << true;
    QTest::newRow("caption") << "label" << "QLabel" << "Receive NMEA:" << true;
    QTest::newRow("receive port") << "label_receive_port" << "QLabel" << "" << true;
    QTest::newRow("CRS caption hidden while 0") << "labelCrsLabel" << "QLabel" << "CRS Errors:" << false;
    QTest::newRow("CRS count hidden while 0") << "labelCrsErrorsCount" << "QLabel" << "" << false;
    QTest::newRow("small") << "pushButton_view_small" << "QPushButton" << "" << true;
    QTest::newRow("speed") << "pushButton_view_speed" << "QPushButton" << "" << true;
    QTest::newRow("monitor") << "listWidget" << "QListWidget" << "" << true;
    QTest::newRow("RS-422") << "label_rs422" << "QLabel" << "RS-422" << true;
    QTest::newRow("RS-232") << "label_rs232" << "QLabel" << "RS-232" << true;
    QTest::newRow("VIEW") << "label_view" << "QLabel" << "VIEW" << true;
    QTest::newRow("lock hidden at start-up") << "label_lock" << "ClickableLabel" << "UNLOCK" << false;
    QTest::newRow("web link") << "label_vestrel" << "QLabel" << "" << true;
    QTest::newRow("big hidden in the big view") << "pushButton_view_big" << "QPushButton" << "" << false;
}

void tst_Widgets::statusChildren()
{
    QFETCH(QString, name);
    QFETCH(QString, className);
    QFETCH(QString, text);
    QFETCH(bool, shown);

    Status status(1.0);
    StatusArea &w = *status.w;
    auto *child = w.findChild<QWidget *>(name);
    QVERIFY(child);
    QCOMPARE(QString::fromLatin1(child->metaObject()->className()), className);
    if (auto *label = qobject_cast<QLabel *>(child); label && !text.isEmpty())
        QCOMPARE(label->text(), text);
    QCOMPARE(child->isVisible(), shown);
}

void tst_Widgets::statusLockView_data()
{
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QColor>("background");

    QTest::newRow("locked, no access") << true << true << "LOCK" << Palette::LockRed;
    QTest::newRow("locked, access granted") << true << false << "UNLOCK" << Palette::UnlockBlue;
    QTest::newRow("hidden, blue") << false << false << "UNLOCK" << Palette::UnlockBlue;
}

void tst_Widgets::statusLockView()
{
    QFETCH(bool, visible);
    QFETCH(bool, locked);
    QFETCH(QString, text);
    QFETCH(QColor, background);

    Status status(1.0);
    StatusArea &w = *status.w;
    w.setLockView(true, !locked); // the opposite first, so that every row changes something
    w.setLockView(visible, locked);
    QCOMPARE(w.lockLabel()->isVisible(), visible);
    QCOMPARE(w.lockLabel()->text(), text);
    // inside the 1-pixel border, clear of the centred text
    const QImage image = w.lockLabel()->grab().toImage();
    QCOMPARE(QColor(image.pixel(3, 3)), background);
}

void tst_Widgets::statusSmallAndBig_data()
{
    QTest::addColumn<double>("scale");

    QTest::newRow("96 dpi") << 1.0;
    // 172 x 1.3 = 223.6 but 197 x 1.3 - 25 x 1.3 = 224.1 - 32: only whole products agree
    QTest::newRow("125 dpi") << 1.3;
    QTest::newRow("144 dpi") << 1.5;
}

void tst_Widgets::statusSmallAndBig()
{
    QFETCH(double, scale);

    Status status(scale);
    StatusArea &w = *status.w;
    const QList<QWidget *> monitor = {w.playButton(), w.findChild<QWidget *>("label"), w.receivePortLabel(),
                                      w.monitorList(), w.viewSmallButton()};
    const QList<QWidget *> bottom = {w.findChild<QWidget *>("label_rs422"), w.findChild<QWidget *>("label_rs232"),
                                     w.findChild<QWidget *>("label_view"), w.lockLabel(), w.vestrelLabel(),
                                     w.viewBigButton()};
    auto *frame = w.findChild<QWidget *>("frame_nmea_output");
    const QSize startSize = w.size();
    const QRect listGeometry = w.monitorList()->geometry();
    QCOMPARE(startSize, QSize(int(902 * scale), int(197 * scale)));
    QVERIFY(w.bigView());

    w.viewSmall();
    QVERIFY(!w.bigView());
    for (QWidget *c : monitor)
        QVERIFY2(c->isHidden(), qPrintable(c->objectName()));
    QVERIFY(w.viewBigButton()->isVisible());
    QVERIFY(w.viewSpeedButton()->isVisible());
    QCOMPARE(frame->height(), int(30 * scale));
    for (QWidget *c : bottom)
        QCOMPARE(c->y(), w.playButton()->y());

    // what the main window does around the two calls
    w.setFixedHeight(int(30 * scale));
    QCOMPARE(w.viewBigButton()->y(), w.playButton()->y());
    w.setFixedSize(startSize);

    w.viewBig();
    QVERIFY(w.bigView());
    for (QWidget *c : monitor)
        QVERIFY2(c->isVisible(), qPrintable(c->objectName()));
    QVERIFY(w.viewBigButton()->isHidden());
    QCOMPARE(frame->height(), startSize.height());
    QCOMPARE(w.monitorList()->geometry(), listGeometry);
    for (QWidget *c : bottom)
        QCOMPARE(c->y(), int(172 * scale));
}

void tst_Widgets::statusRelayoutAfterGrowth_data()
{
    statusSmallAndBig_data();
}

void tst_Widgets::statusRelayoutAfterGrowth()
{
    QFETCH(double, scale);

    Status status(scale);
    StatusArea &w = *status.w;
    w.setFixedHeight(w.height() + 40);
    QCOMPARE(w.findChild<QWidget *>("frame_nmea_output")->height(), w.height());
    QCOMPARE(w.monitorList()->height(), int(141 * scale) + 40);
    QCOMPARE(w.vestrelLabel()->y(), int(172 * scale) + 40);
    QCOMPARE(w.viewBigButton()->y(), int(172 * scale) + 40);

    // a hidden widget hears of its new size only when shown, hence the explicit call
    w.hide();
    w.setFixedHeight(w.height() - 40);
    w.relayout();
    QCOMPARE(w.monitorList()->height(), int(141 * scale));
    QCOMPARE(w.vestrelLabel()->y(), int(172 * scale));

    // A status bar that leaves us a little less than the design height: the
    // list must end above the bottom row, not lie under its labels.
    w.setFixedHeight(w.height() - 5);
    w.relayout();
    QCOMPARE(w.monitorList()->height(), int(141 * scale) - 5);
    QVERIFY(w.monitorList()->geometry().bottom() < w.vestrelLabel()->y());
}

void tst_Widgets::statusWiden()
{
    Status status(1.5);
    StatusArea &w = *status.w;
    const QList<QWidget *> widened = {&w, w.findChild<QWidget *>("frame_nmea_output"),
                                      w.findChild<QWidget *>("line"), w.monitorList()};
    const QList<int> before = {1353, 1353, 1275, 1264};
    for (int i = 0; i < widened.size(); ++i)
        QCOMPARE(widened[i]->width(), before[i]);

    w.widen(75);
    for (int i = 0; i < widened.size(); ++i)
        QCOMPARE(widened[i]->width(), before[i] + 75);
    QCOMPARE(w.sizeHint().width(), before[0] + 75);

    w.widen(-75);
    for (int i = 0; i < widened.size(); ++i)
        QCOMPARE(widened[i]->width(), before[i]);

    // a width the main window has fixed follows too
    w.setFixedSize(w.size());
    w.widen(75);
    QCOMPARE(w.width(), before[0] + 75);
    w.widen(0);
    QCOMPARE(w.width(), before[0]);
}

void tst_Widgets::statusTextsFit_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text"); // the longest the label shows

    const struct {
        const char *row;
        const char *name;
        const char *text;
    } labels[] = {
        {"caption", "label", "Receive NMEA:"},
        {"viewed channel", "label_receive_port", "OUTPUT PORT 11 - CHANNEL 11"},
        {"CRS caption", "labelCrsLabel", "CRS Errors:"},
        {"CRS count at its ceiling", "labelCrsErrorsCount", "100000"},
        {"RS-422", "label_rs422", "RS-422"},
        {"RS-232", "label_rs232", "RS-232"},
        {"VIEW", "label_view", "VIEW"},
        {"UNLOCK", "label_lock", "UNLOCK"},
        {"not stored", "label_not_stored", "Not stored in the router"},
        {"not saved", "label_not_saved", "Not saved"},
        {"sharing at its most", "label_sharing", "Network: 100 clients"},
    };
    const QUrl web(QString::fromLatin1(StatusArea::vestrelUrl));
    for (double scale : {1.0, 1.5}) {
        const int dpi = int(96 * scale);
        for (const auto &label : labels)
            QTest::addRow("%s at %d dpi", label.row, dpi)
                << scale << QString::fromLatin1(label.name) << QString::fromLatin1(label.text);
        QTest::addRow("web address at %d dpi", dpi) << scale << "label_vestrel" << web.host() + web.path();
    }
}

// Measured as the screen of that resolution would set the label's font.
void tst_Widgets::statusTextsFit()
{
    QFETCH(double, scale);
    QFETCH(QString, name);
    QFETCH(QString, text);

    Status status(scale);
    auto *label = status.w->findChild<QLabel *>(name);
    QVERIFY(label);
    label->ensurePolished(); // the style sheet's font, also while hidden
    QImage screen(1, 1, QImage::Format_RGB32);
    const int dotsPerMeter = qRound(96 * scale / 0.0254);
    screen.setDotsPerMeterX(dotsPerMeter);
    screen.setDotsPerMeterY(dotsPerMeter);
    const int advance = QFontMetrics(label->font(), &screen).horizontalAdvance(text);
    QVERIFY2(advance <= label->contentsRect().width(),
             qPrintable(QStringLiteral("%1 px in %2").arg(advance).arg(label->contentsRect().width())));
}

void tst_Widgets::statusVestrelOpensBrowser()
{
    UrlRecorder browser;
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "open");
    Status status(1.0);
    StatusArea &w = *status.w;
    QVERIFY(QTest::qWaitForWindowExposed(&status.host));
    click(w.vestrelLabel(), w.vestrelLabel()->rect().center());
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(browser.opened, QList<QUrl>{QUrl(QString::fromLatin1(StatusArea::vestrelUrl))});
}

void tst_Widgets::statusMonitorPaintsPlainText()
{
    Status status(1.0);
    QListWidget *list = status.w->monitorList();
    // Counts the red pixels and the dark ones of plain text.
    const auto pixels = [list] {
        const QImage image = list->viewport()->grab().toImage();
        QPair<int, int> counts;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                counts.first += c.red() > 150 && c.green() < 90 && c.blue() < 90;
                counts.second += c.lightness() < 100;
            }
        return counts;
    };
    // Traffic is shown as it came: markup in a line is not obeyed, and
    // control characters and NUL paint like any other character.
    list->addItems({QStringLiteral("$GPTXT,01,01,02,<font color=red><b>RED RED RED RED</b></font>*00"),
                    QString::fromLatin1("$GPTXT,\x01\x7f\x00\x1b[31m odd", 19)});
    list->doItemsLayout();
    const QPair<int, int> counts = pixels();
    QCOMPARE(counts.first, 0);
    QVERIFY(counts.second > 100);
}

void tst_Widgets::icons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("size");

    QTest::newRow("logo") << ":/icons/logo-180x60-transparent.png" << QSize(180, 60);
    for (const char *name : {"player_pause", "player_play", "arrow_up", "arrow_down", "arrow_left", "arrow_right"})
        QTest::newRow(name) << QStringLiteral(":/icons/%1.png").arg(QLatin1String(name)) << QSize(24, 24);
}

void tst_Widgets::icons()
{
    QFETCH(QString, name);
    QFETCH(QSize, size);

    QVERIFY(!QIcon(name).isNull());
    const QImage image(name);
    QCOMPARE(image.size(), size);
    QVERIFY(image.hasAlphaChannel());
    QCOMPARE(qAlpha(image.pixel(0, 0)), 0); // drawn on a transparent ground
}

// Plain tool tips of widgets, table items and headings come in lines of a
// readable width; short and rich ones as they are.
void tst_Widgets::toolTipsWrap_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("lines");
    const QString smart("Smart function: the kind of instrument on the channel's inputs (GPS, HEADING, DEPTH, ARPA "
                        "or AIS), which the router handles as such. Amber while one is on.");
    QTest::newRow("button") << "widget" << smart << 3;
    QTest::newRow("table item") << "item" << smart << 3;
    QTest::newRow("heading") << "heading" << smart << 3;
    QTest::newRow("lines of its own kept") << "widget" << QString("Load: 480 bytes/s\nchannel 0: input 4 AIS") << 2;
    QTest::newRow("short") << "widget" << QString("Expand the monitor") << 1;
    QTest::newRow("rich text, which Qt wraps") << "widget" << QString("<b>Main</b>: " + smart) << 1;
}

void tst_Widgets::toolTipsWrap()
{
    QFETCH(QString, where);
    QFETCH(QString, tip);
    static const bool installed = [] {
        ToolTipWrap::install(QCoreApplication::instance());
        return true;
    }();
    QVERIFY(installed);

    QTableWidget table(1, 1);
    table.setHorizontalHeaderLabels({"Heading"});
    auto *item = new QTableWidgetItem("cell");
    table.setItem(0, 0, item);
    table.resize(300, 200);
    table.show();
    QVERIFY(QTest::qWaitForWindowExposed(&table));
    QWidget *target = &table;
    QPoint at(2, 2);
    if (where == "widget") {
        table.setToolTip(tip);
    } else if (where == "item") {
        item->setToolTip(tip);
        target = table.viewport();
        at = table.visualItemRect(item).center();
    } else {
        table.horizontalHeaderItem(0)->setToolTip(tip);
        target = table.horizontalHeader()->viewport();
        at = QPoint(table.horizontalHeader()->sectionViewportPosition(0) + 4, 4);
    }
    QHelpEvent help(QEvent::ToolTip, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &help);
    QTRY_VERIFY(QToolTip::isVisible());
    const QStringList lines = QToolTip::text().split('\n');
    QTEST(int(lines.size()), "lines");
    if (Qt::mightBeRichText(tip))
        QCOMPARE(QToolTip::text(), tip);
    else
        QCOMPARE(lines.join(' '), QString(tip).replace('\n', ' '));
    const QFontMetrics metrics(QToolTip::font());
    for (const QString &line : lines) {
        if (!Qt::mightBeRichText(tip))
            QVERIFY2(metrics.horizontalAdvance(line) <= metrics.averageCharWidth() * ToolTipWrap::ReadableColumns,
                     qPrintable(line));
    }
    QToolTip::hideText();
}

QTEST_MAIN(tst_Widgets)
#include "tst_widgets.moc"
