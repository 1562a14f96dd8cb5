// The traffic monitor and the status area, on a window connected to the
// simulator: captions and separator lines of the viewed port or channel,
// batching, pause and its count of waiting lines, the 100-line list, lines
// with a wrong checksum marked, the checksum error count, the flash bank
// marker, collapsing the monitor and the speed column.
#include "protocol/checksum.h"
#include "protocol/nmeaserialport.h"
#include "gui/board/board.h"
#include "gui/mainwindow.h"
#include "gui/monitor/monitorpanel.h"
#include "gui/monitor/monitortools.h"
#include "gui/routersession.h"
#include "modalboxes.h"
#include "widgets/palette.h"
#include "sim/simrouter.h"
#include "windowdriver.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QtTest>

class tst_Monitor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void viewCaptions_data();
    void viewCaptions();
    void linesWithoutLineEnds();
    void nothingViewedDropsLines();
    void pauseHoldsLines();
    void pausedCountsWaitingLines();
    void hundredNewestLines();
    void wrongChecksumMarked_data();
    void wrongChecksumMarked();
    void floodStaysBounded();
    void playIconsMadeOnce();
    void checksumErrorCount();
    void flashBank();
    void collapseAndExpand();
    void speedColumn();
    void channelTrafficEndToEnd();

private:
    QStringList shown() const;
    // What the router sends, as the link engine reports it.
    NmeaSerialPort *link() const { return m_window->session()->link(); }
    template<typename W>
    W *child(const QString &name) const { return namedChild<W>(m_window, name); }

    SimWindow *m_rig = nullptr;
    SimRouter *m_sim = nullptr;
    MainWindow *m_window = nullptr;
    ModalBoxes *m_boxes = nullptr;
};

void tst_Monitor::init()
{
    m_rig = new SimWindow;
    QVERIFY(m_rig->isReady());
    m_sim = &m_rig->sim;
    m_window = &m_rig->window;
    m_boxes = &m_rig->boxes;
    QVERIFY(m_rig->connect());
}

void tst_Monitor::cleanup()
{
    delete m_rig;
}

QStringList tst_Monitor::shown() const
{
    return monitorLines(m_window);
}

// The code holds the port in its high four bits and the channel in its low four. 0x35 is channel 5
// of output port 3, a high F means an input port (0xF2), a low F a whole output port (0x7F), and
// 0xFF views nothing.
void tst_Monitor::viewCaptions_data()
{
    QTest::addColumn<uchar>("code");
    QTest::addColumn<QString>("caption");
    QTest::newRow("channel 5 of output port 3") << uchar(0x35) << "OUTPUT PORT 3 - CHANNEL 5";
    QTest::newRow("input port 2") << uchar(0xF2) << "INPUT PORT 2";
    QTest::newRow("whole output port 7") << uchar(0x7F) << "OUTPUT PORT 7";
    QTest::newRow("nothing") << uchar(0xFF) << "";
}

void tst_Monitor::viewCaptions()
{
    QFETCH(uchar, code);
    QFETCH(QString, caption);
    // A paused monitor resumes with a new view.
    emit link()->signalKRPortView(0x10);
    child<QPushButton>("pushButton_play")->click();
    QVERIFY(!m_window->monitor()->isPlaying());

    emit link()->signalKRPortView(code);
    QCOMPARE(m_window->monitor()->isPlaying(), code != 0xFF ? true : false);
    QCOMPARE(child<QLabel>("label_receive_port")->text(), caption);
    if (code != 0xFF)
        QCOMPARE(shown().last(), QString("---- %1 ----").arg(caption));
    QCOMPARE(m_window->monitor()->viewCode().byte(), code);
}

void tst_Monitor::linesWithoutLineEnds()
{
    emit link()->signalKRPortView(0x20);
    emit link()->signalNMEA_receive("$HEHDT,274.1,T*2B\r\n");
    emit link()->signalNMEA_receive("$SDDBT,10.2,f,3.1,M,1.7,F*3B\r\r\n\n\r");
    emit link()->signalNMEA_receive(QString::fromUtf8("$GPTXT,\xef\xbf\xbd\x01\x7f odd bytes\r\n"));
    const QStringList lines = shown();
    QCOMPARE(lines.mid(lines.size() - 3),
             (QStringList{"$HEHDT,274.1,T*2B", "$SDDBT,10.2,f,3.1,M,1.7,F*3B",
                          QString::fromUtf8("$GPTXT,\xef\xbf\xbd\x01\x7f odd bytes")}));
}

void tst_Monitor::nothingViewedDropsLines()
{
    QVERIFY(m_window->monitor()->isPlaying());
    emit link()->signalNMEA_receive("$HEHDT,274.1,T*2B\r\n");
    QVERIFY(shown().isEmpty());
    emit link()->signalKRPortView(0x11);
    emit link()->signalKRPortView(0xFF);
    emit link()->signalNMEA_receive("$HEHDT,274.1,T*2B\r\n");
    QCOMPARE(shown(), (QStringList{"---- OUTPUT PORT 1 - CHANNEL 1 ----", "----  ----"}));
}

// Paused, the list stands still; the lines that came meanwhile follow at play.
void tst_Monitor::pauseHoldsLines()
{
    emit link()->signalKRPortView(0xF0);
    emit link()->signalNMEA_receive("$GPGLL,1*00\r\n");
    QCOMPARE(shown().size(), 2);
    emit link()->signalNMEA_receive("$GPGLL,2*00\r\n");
    child<QPushButton>("pushButton_play")->click();
    emit link()->signalNMEA_receive("$GPGLL,3*00\r\n");
    QCOMPARE(shown().mid(1), QStringList{"$GPGLL,1*00"});
    child<QPushButton>("pushButton_play")->click();
    emit link()->signalNMEA_receive("$GPGLL,4*00\r\n");
    QCOMPARE(shown().mid(1), (QStringList{"$GPGLL,1*00", "$GPGLL,2*00", "$GPGLL,3*00", "$GPGLL,4*00"}));
}

// "Paused" stands over the list with every line that came since, though
// only the newest hundred wait; play takes it away.
void tst_Monitor::pausedCountsWaitingLines()
{
    emit link()->signalKRPortView(0xF0);
    shown();
    auto *list = child<QListWidget>("listWidget");
    auto *paused = child<QLabel>("label_paused");
    QVERIFY(!paused->isVisible());
    child<QPushButton>("pushButton_play")->click();
    QVERIFY(paused->isVisible());
    QCOMPARE(paused->text(), QString("Paused: 0 lines waiting"));
    QCOMPARE(paused->parentWidget(), list->viewport());
    QVERIFY(list->viewport()->rect().contains(paused->geometry()));

    emit link()->signalNMEA_receive("$GPGLL,1*00\r\n");
    QTRY_COMPARE(paused->text(), QString("Paused: 1 line waiting"));
    for (int i = 0; i < 150; ++i)
        emit link()->signalNMEA_receive("$GPGLL,2*00\r\n");
    QTRY_COMPARE(paused->text(), QString("Paused: 151 lines waiting"));
    QCOMPARE(m_window->monitor()->pendingLines(), 100);
    QVERIFY(list->viewport()->rect().contains(paused->geometry()));

    child<QPushButton>("pushButton_play")->click();
    QVERIFY(!paused->isVisible());
    QCOMPARE(list->count(), 100);
}

void tst_Monitor::hundredNewestLines()
{
    emit link()->signalKRPortView(0xF1);
    shown();
    for (int i = 0; i < 150; ++i)
        emit link()->signalNMEA_receive(QString("$GPZDA,%1*00\r\n").arg(i));
    const QStringList lines = shown();
    QCOMPARE(lines.size(), 100);
    QCOMPARE(lines.first(), QString("$GPZDA,50*00"));
    QCOMPARE(lines.last(), QString("$GPZDA,149*00"));
    auto *list = child<QListWidget>("listWidget");
    QCOMPARE(list->verticalScrollBar()->value(), list->verticalScrollBar()->maximum());

    // A burst of ten between two ticks is shown whole at the next one.
    for (int i = 0; i < 10; ++i)
        emit link()->signalNMEA_receive(QString("$GPZDA,burst%1*00\r\n").arg(i));
    QCOMPARE(shown().mid(90).first(), QString("$GPZDA,burst0*00"));
}

// Each row a line: the tool tip of a line with a wrong checksum gives the
// one its characters make; a right checksum or none is no mark.
void tst_Monitor::wrongChecksumMarked_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("tip"); // empty: not marked
    QTest::newRow("right checksum") << "$HEHDT,274.1,T*2F" << "";
    QTest::newRow("no checksum") << "$HEHDT,274.1,T" << "";
    QTest::newRow("caption-like line without a star") << "---- INPUT PORT 0 ----" << "";
    QTest::newRow("wrong checksum") << "$HEHDT,274.1,T*DE" << "Checksum *DE is wrong; the line's characters give *2F";
    QTest::newRow("lower-case right checksum") << "$HEHDT,274.1,T*2f" << "";
    QTest::newRow("four digits") << "$HEHDT,274.1,T*002F" << "Checksum *002F is wrong; the line's characters give *2F";
    QTest::newRow("a star and nothing") << "$HEHDT,274.1,T*" << "Checksum * is wrong; the line's characters give *2F";
    QTest::newRow("markup after the star, shown as text")
        << "$GPTXT,a*<b>b</b>" << "Checksum *<b>b</b> is wrong; the line's characters give *02";
}

void tst_Monitor::wrongChecksumMarked()
{
    QFETCH(QString, line);
    QFETCH(QString, tip);
    emit link()->signalKRPortView(0xF2);
    QSignalSpy received(m_window->monitor(), &MonitorPanel::lineReceived);
    emit link()->signalNMEA_receive(line + "\r\n");
    QCOMPARE(shown().last(), line);
    QCOMPARE(received.size(), 1);
    QCOMPARE(received.at(0).at(0).toString(), line);

    auto *list = child<QListWidget>("listWidget");
    const QListWidgetItem *item = list->item(list->count() - 1);
    QString shownTip = item->toolTip();
    if (Qt::mightBeRichText(shownTip)) {
        QTextDocument document;
        document.setHtml(shownTip);
        shownTip = document.toPlainText();
    }
    QCOMPARE(shownTip, tip);

    // Drawn with the badge in its colour, which a right line never shows.
    QStyleOptionViewItem option;
    option.initFrom(list);
    option.font = list->font();
    option.rect = QRect(0, 0, 800, 20);
    QImage image(option.rect.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        list->itemDelegate()->paint(&painter, option, list->model()->index(list->count() - 1, 0));
    }
    int marked = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            marked += image.pixel(x, y) == Palette::BadLineCrimson.rgb();
    }
    QCOMPARE(marked > 100, !tip.isEmpty());

    // Copied as it came.
    list->setCurrentRow(list->count() - 1);
    m_window->monitorTools()->copy();
    QCOMPARE(QApplication::clipboard()->text(), line + "\n");
}

// A flood of valid lines, paused or between two ticks, holds no more than
// the hundred lines the monitor shows.
void tst_Monitor::floodStaysBounded()
{
    emit link()->signalKRPortView(0xF3);
    auto *list = child<QListWidget>("listWidget");
    const QString line = QStringLiteral("$GPGLL,5300.97914,N,00259.98174,E,125926,A*28\r\n");
    child<QPushButton>("pushButton_play")->click();
    QVERIFY(!m_window->monitor()->isPlaying());
    for (int i = 0; i < 100000; ++i) {
        emit link()->signalNMEA_receive(line);
        if (i % 1000 == 0)
            m_window->monitor()->showPending();
    }
    QCOMPARE(m_window->monitor()->pendingLines(), 100);
    QVERIFY(list->count() <= 100);

    child<QPushButton>("pushButton_play")->click();
    for (int i = 0; i < 100000; ++i)
        emit link()->signalNMEA_receive(line);
    QCOMPARE(m_window->monitor()->pendingLines(), 100);
    QCOMPARE(int(shown().size()), 100);
    QCOMPARE(m_window->monitor()->pendingLines(), 0);
}

// However often the monitor pauses and plays, the button shows one of two
// icons made once: every new icon leaves pixmaps in the pixmap cache.
void tst_Monitor::playIconsMadeOnce()
{
    auto *play = child<QPushButton>("pushButton_play");
    play->click();
    const qint64 paused = play->icon().cacheKey();
    play->click();
    const qint64 playing = play->icon().cacheKey();
    QVERIFY(paused != playing);
    for (int i = 0; i < 3; ++i) {
        play->click();
        QCOMPARE(play->icon().cacheKey(), paused);
        emit link()->signalKRPortView(0x10);
        QCOMPARE(play->icon().cacheKey(), playing);
    }
}

void tst_Monitor::checksumErrorCount()
{
    auto *count = child<QLabel>("labelCrsErrorsCount");
    QVERIFY(count->isHidden());
    emit link()->signalCommandCRSError();
    QVERIFY(!count->isHidden() && !child<QLabel>("labelCrsLabel")->isHidden());
    QCOMPARE(count->text(), QString("1"));
    QVERIFY(count->styleSheet().contains("red"));
    for (int i = 0; i < 100010; ++i)
        emit link()->signalCommandCRSError();
    QCOMPARE(count->text(), QString("100000"));
}

void tst_Monitor::flashBank()
{
    auto *marker = child<QLabel>("label_kr40_flash_page");
    emit link()->signalKRUsedFlashBank(1);
    QCOMPARE(marker->text(), QString(">"));
    emit link()->signalKRUsedFlashBank(2);
    QCOMPARE(marker->text(), QString(">"));
    emit link()->signalKRUsedFlashBank(0);
    QCOMPARE(marker->text(), QString("<"));
}

void tst_Monitor::collapseAndExpand()
{
    auto *statusArea = child<QWidget>("statusWidget");
    const int startHeight = statusArea->height();
    const int windowHeight = m_window->height();
    child<QPushButton>("pushButton_view_small")->click();
    QTRY_COMPARE(statusArea->height(), 30);
    QVERIFY(child<QListWidget>("listWidget")->isHidden());
    QVERIFY(!child<QPushButton>("pushButton_view_big")->isHidden());
    QCOMPARE(m_window->maximumHeight(), m_window->shortPreset());
    // The short preset, as far as the screen holds it: the offscreen one
    // holds no more than the window it started with.
    QTRY_COMPARE(m_window->height(), qMin(m_window->shortPreset(), windowHeight));

    child<QPushButton>("pushButton_view_big")->click();
    QTRY_COMPARE(statusArea->height(), startHeight);
    QVERIFY(!child<QListWidget>("listWidget")->isHidden());
    QCOMPARE(m_window->maximumHeight(), 2 * m_window->tallPreset());
    QTRY_COMPARE(m_window->height(), windowHeight);
}

void tst_Monitor::speedColumn()
{
    const int width = m_window->width();
    auto *speed9 = child<QLabel>("label_input_port_speed_9");
    QVERIFY(speed9->isHidden());
    child<QPushButton>("pushButton_view_speed")->click();
    QCOMPARE(m_window->width(), width + 50);
    QVERIFY(!speed9->isHidden());
    QCOMPARE(speed9->text(), QString::number(m_window->board()->config().outputs[9].speed));
    child<QPushButton>("pushButton_view_speed")->click();
    QCOMPARE(m_window->width(), width);
    QVERIFY(speed9->isHidden());
}

// A click on a channel asks the router for its traffic; the router confirms
// and forwards it, and the monitor shows it under the channel's caption.
void tst_Monitor::channelTrafficEndToEnd()
{
    const ChannelRule &channel0 = m_window->board()->config().outputs[0].rules[0];
    QVERIFY(!channel0.isEmpty());
    child<QPushButton>("pushButton_channel_0")->click();
    QTRY_COMPARE_WITH_TIMEOUT(m_window->monitor()->viewCode().byte(), uchar(0x00), 3000);
    QCOMPARE(child<QLabel>("label_receive_port")->text(), QString("OUTPUT PORT 0 - CHANNEL 0"));
    QVERIFY(child<QPushButton>("pushButton_channel_0")->styleSheet().contains(Palette::css(Palette::ViewOrange)));

    auto *list = child<QListWidget>("listWidget");
    QTRY_VERIFY_WITH_TIMEOUT(list->count() >= 5, 5000);
    QCOMPARE(list->item(0)->text(), QString("---- OUTPUT PORT 0 - CHANNEL 0 ----"));
    for (int i = 1; i < list->count(); ++i) {
        const QString line = list->item(i)->text();
        QVERIFY2(line.startsWith('$') || line.startsWith('!'), qPrintable(line));
        QVERIFY2(checkCrs(line), qPrintable(line));
    }
}

QTEST_MAIN(tst_Monitor)
#include "tst_monitor.moc"
