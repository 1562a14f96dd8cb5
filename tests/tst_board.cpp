// The routing board on the offscreen platform: how the channel rows, the
// output port buttons, the input labels and the speed selectors show the
// model, the colours of the viewed traffic, and the screen scaling.
#include "gui/board/board.h"
#include "gui/mainwindow.h"
#include "model/configreceiver.h"
#include "protocol/version.h"
#include "textfit.h"
#include "widgets/palette.h"
#include "windowdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QtTest>

class tst_Board : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startState();
    void channelRefresh_data();
    void channelRefresh();
    void outputPortButtonTexts();
    void inputLabelPlacement();
    void viewStyling_data();
    void viewStyling();
    void portSpeeds_data();
    void portSpeeds();
    void speedLabelsFit_data();
    void speedLabelsFit();
    void notConnectedFits_data();
    void notConnectedFits();
    void outOfRangeValuesIgnored();
    void scaling();

private:
    template<typename W>
    W *child(const QString &name) const { return namedChild<W>(m_window, name); }
    // The board's model.
    RouterConfig &config() const { return m_window->board()->config(); }

    MainWindow *m_window = nullptr;
};

static const QString orange = Palette::css(Palette::ViewOrange);

// A speed as the router or a rules file gives it: into the model, then onto
// the selector and the label of the port.
static void takeSpeed(MainWindow &window, uchar port, uint speed)
{
    Board *board = window.board();
    const RouterConfig before = board->config();
    applyPortSpeed(board->config(), port, speed);
    board->showSpeedsChangedFrom(before);
}

void tst_Board::init()
{
    m_window = new MainWindow(nullptr, 1.0);
    m_window->show();
}

void tst_Board::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

void tst_Board::startState()
{
    for (int k = 0; k < 12; ++k) {
        QCOMPARE(child<QComboBox>(QString("comboBox_output_port_%1").arg(k))->currentText(), QString("4800"));
        QVERIFY(!child<QCheckBox>(QString("checkBox_channel_%1_filter").arg(k))->isEnabled());
        QVERIFY(!child<QPushButton>(QString("pushButton_channel_%1_smart").arg(k))->isEnabled());
        QCOMPARE(m_window->board()->inputPlacement(k), uchar(0x30 | k));
        QCOMPARE(child<QLabel>(QString("label_input_port_tag_%1").arg(k))->text(), QString(" PORT %1").arg(k));
    }
    QCOMPARE(child<QLabel>("label_cur_ch_out")->text(), QString("< OUTPUT PORT 0 >"));
    QCOMPARE(m_window->windowTitle(), QString("Norvane - KL-9 v") + QLatin1String(Kl9::Version));
    QCOMPARE(config(), RouterConfig::startup());
}

void tst_Board::channelRefresh_data()
{
    QTest::addColumn<uchar>("rules");
    QTest::addColumn<uchar>("flags");
    QTest::addColumn<QString>("header");
    // Expected: enabled and checked of filter, CRS, HDR; filter Set, header field, header Set enabled; header text; smart amber.
    QTest::addColumn<QString>("expected");

    QTest::newRow("empty channel, smart in the model")
        << uchar(0xFF) << uchar(0x20) << QString() << "filter -- crs -- hdr -- set - field - hset - '' plain";
    QTest::newRow("main 3, filter on, CRS and HDR off")
        << uchar(0xF3) << uchar(0x02) << QString() << "filter EC crs E- hdr E- set E field - hset - '' plain";
    QTest::newRow("reserve only, CRS on") << uchar(0x5F) << uchar(0x01) << QString()
                                          << "filter E- crs EC hdr E- set - field - hset - '' plain";
    QTest::newRow("header on") << uchar(0x12) << uchar(0x08) << QString("GP")
                               << "filter E- crs E- hdr EC set - field E hset E 'GP' plain";
    QTest::newRow("header stored but off") << uchar(0x12) << uchar(0x00) << QString("HE")
                                           << "filter E- crs E- hdr E- set - field - hset - '' plain";
    QTest::newRow("smart function GPS") << uchar(0xF0) << uchar(0x10) << QString()
                                        << "filter E- crs E- hdr E- set - field - hset - '' amber";
}

void tst_Board::channelRefresh()
{
    QFETCH(uchar, rules);
    QFETCH(uchar, flags);
    QFETCH(QString, header);
    QFETCH(QString, expected);
    const int c = 7;
    applyRule(config(), 0, c, rules, flags);
    applyHeader(config(), 0, c, header);
    m_window->board()->refresh();

    auto state = [](QWidget *w) { return QString(w->isEnabled() ? "E" : "-"); };
    auto box = [&](const char *kind) {
        auto *b = child<QCheckBox>(QString("checkBox_channel_%1_%2").arg(c).arg(kind));
        return state(b) + (b->isChecked() ? "C" : "-");
    };
    auto *smart = child<QPushButton>(QString("pushButton_channel_%1_smart").arg(c));
    auto *field = child<QLineEdit>(QString("lineEdit_channel_%1_hdr").arg(c));
    const QString seen = QString("filter %1 crs %2 hdr %3 set %4 field %5 hset %6 '%7' %8")
                             .arg(box("filter"), box("crs"), box("hdr"),
                                  state(child<QPushButton>(QString("pushButton_channel_%1_filter_set").arg(c))),
                                  state(field), state(child<QPushButton>(QString("pushButton_channel_%1_hdr_set").arg(c))),
                                  field->text(), smart->styleSheet().contains(Palette::css(Palette::SmartAmber)) ? "amber" : "plain");
    QCOMPARE(seen, expected);
    QCOMPARE(smart->isEnabled(), rules != 0xFF);
}

void tst_Board::outputPortButtonTexts()
{
    applyPortName(config(), true, 8, "GPS");
    applyPortName(config(), true, 3, "ecdis");
    m_window->board()->refresh();
    QCOMPARE(child<QPushButton>("pushButton_output_port_8")->text(), QString("8. GPS"));
    QCOMPARE(child<QPushButton>("pushButton_output_port_3")->text(), QString("3. ecdis"));
    QCOMPARE(child<QPushButton>("pushButton_output_port_9")->text(), QString("PORT   9"));
    QCOMPARE(child<QPushButton>("pushButton_output_port_10")->text(), QString("PORT  10"));
    applyPortName(config(), true, 8, "");
    m_window->board()->refresh();
    QCOMPARE(child<QPushButton>("pushButton_output_port_8")->text(), QString("PORT   8"));
}

void tst_Board::inputLabelPlacement()
{
    applyPortName(config(), false, 4, "GYRO");
    applyRule(config(), 0, 2, 0xF4, 0); // main 4
    applyRule(config(), 0, 1, 0xF5, 0); // main 5 ...
    applyRule(config(), 0, 3, 0x5F, 0); // ... and reserve 5: the higher channel wins
    applyRule(config(), 1, 0, 0x4F, 0); // another output port
    m_window->board()->refresh();

    QCOMPARE(m_window->board()->inputPlacement(4), uchar(0x12));
    QCOMPARE(m_window->board()->inputPlacement(5), uchar(0x23));
    QCOMPARE(m_window->board()->inputPlacement(6), uchar(0x36));
    QLabel *gyro = child<QLabel>("label_input_port_4");
    QCOMPARE(gyro->text(), QString("4. GYRO"));
    QCOMPARE(gyro->parentWidget(), child<QFrame>("frame_channel_2_main"));
    QVERIFY(gyro->isVisible());
    QCOMPARE(child<QLabel>("label_input_port_tag_4")->text(), QString(" 4. GYRO"));
    QCOMPARE(child<QLabel>("label_input_port_tag_4")->parentWidget(), child<QFrame>("frame_input_port_4"));
    QVERIFY(!child<QLabel>("label_input_port_tag_4")->isEnabled());
    QCOMPARE(child<QLabel>("label_input_port_5")->parentWidget(), child<QFrame>("frame_channel_3_reserve"));
    QCOMPARE(child<QLabel>("label_input_port_6")->parentWidget(), child<QFrame>("frame_input_port_6"));
}

void tst_Board::viewStyling_data()
{
    QTest::addColumn<uchar>("code");
    QTest::addColumn<QString>("orangeWidgets");
    QTest::newRow("channel 5 of port 3") << uchar(0x35) << "pushButton_channel_5";
    QTest::newRow("whole output port 7") << uchar(0x7F) << "pushButton_output_port_7";
    QTest::newRow("green output port 9") << uchar(0x9F) << "pushButton_output_port_9";
    QTest::newRow("input port 11") << uchar(0xFB) << "label_input_port_11";
    QTest::newRow("nothing viewed") << uchar(0xFF) << "";
}

void tst_Board::viewStyling()
{
    QFETCH(uchar, code);
    QFETCH(QString, orangeWidgets);
    m_window->board()->applyViewStyling(ViewCode::fromByte(code));
    QStringList marked;
    for (int k = 0; k < 12; ++k) {
        for (const QString &name : {QString("pushButton_output_port_%1").arg(k), QString("pushButton_channel_%1").arg(k),
                                    QString("label_input_port_%1").arg(k)}) {
            if (child<QWidget>(name)->styleSheet().contains(orange))
                marked << name;
        }
    }
    QCOMPARE(marked.join(' '), orangeWidgets);
    // Normal colours: blue ports 0-7 and inputs 0-9, green above.
    QVERIFY(child<QWidget>("pushButton_output_port_8")->styleSheet().contains(code == 0x8F ? orange : Palette::css(Palette::Rs232Green)));
    QVERIFY(child<QWidget>("pushButton_output_port_0")->styleSheet().contains(Palette::css(Palette::Rs422Blue)));
    QVERIFY(child<QWidget>("label_input_port_10")->styleSheet().contains(Palette::css(Palette::Rs232Green)));
    QVERIFY(child<QWidget>("pushButton_channel_0")->styleSheet().contains("background-color: white"));
}

void tst_Board::portSpeeds_data()
{
    QTest::addColumn<int>("port");
    QTest::addColumn<uint>("speed");
    QTest::addColumn<QString>("selected");
    QTest::newRow("9600 on port 2") << 2 << 9600u << "9600";
    QTest::newRow("115200 on port 11") << 11 << 115200u << "115200";
    QTest::newRow("300 is no speed") << 2 << 300u << "4800";
    QTest::newRow("port 12 does not exist") << 12 << 9600u << "";
}

void tst_Board::portSpeeds()
{
    QFETCH(int, port);
    QFETCH(uint, speed);
    QFETCH(QString, selected);
    takeSpeed(*m_window, uchar(port), speed);
    if (port > 11) {
        QCOMPARE(config(), RouterConfig::startup());
        return;
    }
    QCOMPARE(child<QComboBox>(QString("comboBox_output_port_%1").arg(port))->currentText(), selected);
    QCOMPARE(config().outputs[port].speed, selected.toUInt());
    QCOMPARE(child<QLabel>(QString("label_input_port_speed_%1").arg(port))->text(), selected);
}

// Every speed shows whole in the speed column, inside the widened board.
void tst_Board::speedLabelsFit_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<uint>("speed");
    for (const double f : {1.0, 1.5}) {
        for (const quint32 speed : Kl9::PortSpeeds)
            QTest::addRow("%u at %d dpi", speed, int(96 * f)) << f << uint(speed);
    }
}

void tst_Board::speedLabelsFit()
{
    QFETCH(double, factor);
    QFETCH(uint, speed);
    const DesktopFont font(factor);
    MainWindow board(nullptr, factor);
    namedChild<QPushButton>(&board, "pushButton_view_speed")->click();
    takeSpeed(board, 11, speed);
    const auto *label = namedChild<QLabel>(&board, "label_input_port_speed_11");
    QVERIFY(!label->isHidden());
    QCOMPARE(label->text(), QString::number(speed));

    const QRect room = TextFit::room(label);
    const QRect drawn = TextFit::textRect(label);
    QVERIFY2(room.contains(drawn), qPrintable(TextFit::sizes(drawn, room)));
    QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
}

// The router's status says "Not connected" whole, and has room beside it
// for the highest router port, at 96 and 144 dpi.
void tst_Board::notConnectedFits_data()
{
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text"); // empty: as the window shows it
    for (const double f : {1.0, 1.5}) {
        const int dpi = int(96 * f);
        QTest::addRow("not connected at %d dpi", dpi) << f << "label_kr40_status" << "";
        QTest::addRow("router port 11 at %d dpi", dpi) << f << "label_kr40_port" << "Port:11";
    }
}

void tst_Board::notConnectedFits()
{
    QFETCH(double, factor);
    QFETCH(QString, name);
    QFETCH(QString, text);
    const DesktopFont font(factor);
    MainWindow board(nullptr, factor);
    auto *label = namedChild<QLabel>(&board, name);
    if (text.isEmpty())
        QCOMPARE(label->text(), QString("Not connected"));
    else
        label->setText(text);
    const QRect room = TextFit::room(label);
    const QRect drawn = TextFit::textRect(label);
    QVERIFY2(room.contains(drawn), qPrintable(TextFit::sizes(drawn, room)));
}

void tst_Board::outOfRangeValuesIgnored()
{
    applyRule(config(), 12, 0, 0x12, 0x0F);
    applyRule(config(), 0, 12, 0x12, 0x0F);
    applyRule(config(), 0, -1, 0x12, 0x0F);
    applyFilterMask(config(), 200, 3, 7);
    applyHeader(config(), 0, 99, "GP");
    applyFilterStr(config(), 32, "ABC");
    applyFilterStr(config(), 255, "");
    applyPortName(config(), false, 12, "X");
    m_window->board()->refresh();
    QCOMPARE(config(), RouterConfig::startup());

    // Nibbles 12-14 are no input port.
    applyRule(config(), 0, 0, 0xCD, 0x00);
    m_window->board()->refresh();
    QVERIFY(config().outputs[0].rules[0].isEmpty());
    QVERIFY(!child<QCheckBox>("checkBox_channel_0_filter")->isEnabled());
}

void tst_Board::scaling()
{
    MainWindow big(nullptr, 1.5);
    QFrame *slot = big.findChild<QFrame *>("frame_channel_0_main");
    QVERIFY(slot);
    QCOMPARE(slot->pos(), QPoint(67, 7));
    QCOMPARE(slot->minimumSize(), QSize(142, 46));
    QPushButton *connect = big.findChild<QPushButton *>("pushButton_connect");
    QCOMPARE(connect->pos(), QPoint(420, 9));
    QCOMPARE(connect->minimumSize(), QSize(135, 52));
    QCOMPARE(big.minimumWidth(), 1279);
    QCOMPARE(big.maximumWidth(), 1279);
    // One scroll area holds the whole board at its design size, the channel
    // table on it at its own.
    QScrollArea *area = big.findChild<QScrollArea *>("scrollAreaBoard");
    QVERIFY(area);
    QCOMPARE(area->widget(), big.findChild<QWidget *>("board"));
    QCOMPARE(area->widget()->size(), QSize(int(853 * 1.5), int(558 * 1.5)));
    QFrame *channels = big.findChild<QFrame *>("frame_input_channels_tabl");
    QVERIFY(channels);
    QCOMPARE(channels->parentWidget(), area->widget());
    QCOMPARE(channels->size(), QSize(int(463 * 1.5), int(481 * 1.5)));
}

QTEST_MAIN(tst_Board)
#include "tst_board.moc"
