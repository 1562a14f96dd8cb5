// The routing editor on the offscreen platform, without a router: the enter
// and drop rules of the board's slots, option clearing, label placement,
// output port choice, the return button and in-place renaming.
#include "gui/board/board.h"
#include "gui/mainwindow.h"
#include "model/configreceiver.h"
#include "widgets/dragframe.h"
#include "widgets/portnameedit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

class tst_Editor : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dragAndDrop_data();
    void dragAndDrop();
    void outputPortChoicePlacesLabels();
    void returnClearsThePort();
    void renameInputPort_data();
    void renameInputPort();
    void renameOutputPort();
    void framePresses();

private:
    DragFrame *frame(uchar code) const;
    // The board's model.
    RouterConfig &config() const { return m_window->board()->config(); }

    MainWindow *m_window = nullptr;
};

// Output port 0 as the rows start from: channel 1 main 3 with options,
// channel 2 reserve 7 only with filter, header and smart function.
void tst_Editor::init()
{
    m_window = new MainWindow(nullptr, 1.0);
    applyRule(config(), 0, 1, 0xF3, 0x03);
    applyRule(config(), 0, 2, 0x7F, 0x2A);
    applyHeader(config(), 0, 2, "HE");
    applyFilterMask(config(), 0, 2, 0x5);
    m_window->board()->refresh();
    m_window->show();
}

void tst_Editor::cleanup()
{
    delete m_window;
    m_window = nullptr;
}

DragFrame *tst_Editor::frame(uchar code) const
{
    const int k = code & 0x0F;
    switch (code & 0xF0) {
    case 0x10:
        return m_window->findChild<DragFrame *>(QString("frame_channel_%1_main").arg(k));
    case 0x20:
        return m_window->findChild<DragFrame *>(QString("frame_channel_%1_reserve").arg(k));
    case 0x30:
        return m_window->findChild<DragFrame *>(QString("frame_input_port_%1").arg(k));
    default:
        return nullptr;
    }
}

// The warnings Qt prints while it lives: a deferred delete through a null
// pointer shows up as "Unexpected null receiver" in a release build.
class WarningLog
{
public:
    WarningLog() : m_previous(qInstallMessageHandler(&WarningLog::handle)) { lines().clear(); }
    ~WarningLog() { qInstallMessageHandler(m_previous); }
    static QStringList &lines()
    {
        static QStringList seen;
        return seen;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &text)
    {
        if (type != QtDebugMsg && type != QtInfoMsg)
            lines() << text;
    }
    QtMessageHandler m_previous;
};

// The editor with the keyboard focus, as a user's click gives it: finishing
// then moves the focus away, which finishes the editing a second time.
static bool focusedEditor(MainWindow *window, PortNameEdit **editor)
{
    *editor = window->findChild<PortNameEdit *>();
    return *editor && QTest::qWaitForWindowActive(window) && QTest::qWaitFor([&] { return (*editor)->hasFocus(); });
}

// A channel as "main/reserve", with " options" when any option is on.
static QString channelText(const ChannelRule &r)
{
    const bool options = r.filterEnabled || r.smartFunction || r.headerEnabled || r.checksumCheck;
    return QString("%1/%2%3").arg(r.mainInput).arg(r.reserveInput).arg(options ? " options" : "");
}

void tst_Editor::dragAndDrop_data()
{
    QTest::addColumn<uchar>("source");
    QTest::addColumn<uchar>("target");
    QTest::addColumn<bool>("accepted");
    // Channels 1, 2 and 4 of output port 0 afterwards, and where the moved port's label stands.
    QTest::addColumn<QString>("channels");
    QTest::addColumn<int>("movedPort");
    QTest::addColumn<uchar>("placement");

    QTest::newRow("panel 4 into the empty Main of channel 4") << uchar(0x34) << uchar(0x14) << true
                                                             << "3/15 options | 15/7 options | 4/15" << 4 << uchar(0x14);
    QTest::newRow("panel 4 into the empty Main of channel 2") << uchar(0x34) << uchar(0x12) << true
                                                             << "3/15 options | 4/7 options | 15/15" << 4 << uchar(0x12);
    QTest::newRow("panel onto another panel frame") << uchar(0x34) << uchar(0x35) << false << "" << 4 << uchar(0x34);
    QTest::newRow("panel onto an occupied slot") << uchar(0x34) << uchar(0x11) << false << "" << 4 << uchar(0x34);
    QTest::newRow("a label onto its own slot") << uchar(0x11) << uchar(0x11) << false << "" << 3 << uchar(0x11);
    QTest::newRow("Main to the Reserve of its own channel") << uchar(0x11) << uchar(0x21) << true
                                                           << "15/3 options | 15/7 options | 15/15" << 3 << uchar(0x21);
    QTest::newRow("last input back to the panel clears the options")
        << uchar(0x22) << uchar(0x37) << true << "3/15 options | 15/15 | 15/15" << 7 << uchar(0x37);
    QTest::newRow("onto another port's panel frame lands at home")
        << uchar(0x11) << uchar(0x39) << true << "15/15 | 15/7 options | 15/15" << 3 << uchar(0x33);
    QTest::newRow("a slot onto a slot of another channel") << uchar(0x22) << uchar(0x24) << true
                                                          << "3/15 options | 15/15 | 15/7" << 7 << uchar(0x24);
    QTest::newRow("source is no board frame") << uchar(0x00) << uchar(0x14) << false << "" << 4 << uchar(0x34);
}

void tst_Editor::dragAndDrop()
{
    QFETCH(uchar, source);
    QFETCH(uchar, target);
    QFETCH(bool, accepted);
    QFETCH(QString, channels);
    QFETCH(int, movedPort);
    QFETCH(uchar, placement);
    const RouterConfig before = config();

    DragFrame *to = frame(target);
    // Without a source frame, a press on the target that names none.
    DragFrame *from = frame(source);
    emit (from ? from : to)->signalPressEvent(from);
    emit to->signalEnterEvent(to);
    QCOMPARE(to->acceptsEnter(), accepted);
    if (accepted) {
        emit to->signalDropEvent(to);
        QVERIFY(to->acceptsDrop());
        const auto &rules = config().outputs[0].rules;
        QCOMPARE(QString("%1 | %2 | %3").arg(channelText(rules[1]), channelText(rules[2]), channelText(rules[4])),
                 channels);
    } else {
        QCOMPARE(config(), before);
    }
    QCOMPARE(m_window->board()->inputPlacement(movedPort), placement);
    QLabel *label = m_window->findChild<QLabel *>(QString("label_input_port_%1").arg(movedPort));
    QCOMPARE(label->parentWidget(), frame(placement));
    // The greyed tag always stays at home.
    QCOMPARE(m_window->findChild<QLabel *>(QString("label_input_port_tag_%1").arg(movedPort))->parentWidget(),
             frame(uchar(0x30 | movedPort)));
}

void tst_Editor::outputPortChoicePlacesLabels()
{
    applyRule(config(), 5, 0, 0x21, 0x00);
    applyRule(config(), 5, 3, 0xF1, 0x00); // input 1 twice: the higher channel wins
    m_window->findChild<QPushButton *>("pushButton_output_port_5")->click();
    QCOMPARE(m_window->board()->currentOutputPort(), uchar(5));
    QCOMPARE(m_window->findChild<QLabel *>("label_cur_ch_out")->text(), QString("< OUTPUT PORT 5 >"));
    QCOMPARE(m_window->board()->inputPlacement(1), uchar(0x13));
    QCOMPARE(m_window->board()->inputPlacement(2), uchar(0x20));
    QCOMPARE(m_window->board()->inputPlacement(3), uchar(0x33));
    QVERIFY(m_window->findChild<QWidget *>("checkBox_channel_0_filter")->isEnabled());
    QVERIFY(!m_window->findChild<QWidget *>("checkBox_channel_1_filter")->isEnabled());
}

void tst_Editor::returnClearsThePort()
{
    applyRule(config(), 1, 0, 0x21, 0x1F);
    m_window->findChild<QPushButton *>("pushButton_return_input")->click();
    for (const ChannelRule &rule : config().outputs[0].rules)
        QCOMPARE(rule, ChannelRule());
    for (int k = 0; k < 12; ++k)
        QCOMPARE(m_window->board()->inputPlacement(k), uchar(0x30 | k));
    QCOMPARE(config().outputs[1].rules[0].mainInput, uchar(1));
}

void tst_Editor::renameInputPort_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("returnPressed");
    QTest::addColumn<QString>("name");
    QTest::newRow("Return takes the name") << "GPS1" << true << "GPS1";
    QTest::newRow("eight characters") << "ABCDEFGH" << true << "ABCDEFGH";
    QTest::newRow("a ninth character is not taken") << "ABCDEFGHI" << true << "ABCDEFGH";
    QTest::newRow("sentence characters never enter") << "A,B*C$D!" << true << "ABCD";
    QTest::newRow("Escape keeps the old name") << "GPS1" << false << "OLD";
    QTest::newRow("an empty name") << "" << true << "";
}

void tst_Editor::renameInputPort()
{
    QFETCH(QString, typed);
    QFETCH(bool, returnPressed);
    QFETCH(QString, name);
    applyPortName(config(), false, 3, "OLD");
    m_window->board()->refresh();

    WarningLog warnings;
    m_window->activateWindow();
    DragFrame *slot = frame(0x11);
    emit slot->signalInputPortEditName(slot);
    PortNameEdit *editor = nullptr;
    QVERIFY(focusedEditor(m_window, &editor));
    QCOMPARE(editor->text(), QString("OLD"));
    editor->clear();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, returnPressed ? Qt::Key_Return : Qt::Key_Escape);
    QTRY_VERIFY(!m_window->findChild<PortNameEdit *>());
    QCOMPARE(warnings.lines().filter("null receiver"), QStringList());
    QCOMPARE(config().inputs[3].name, name);
    const QString text = name.isEmpty() ? QString("PORT 3") : QString("3. %1").arg(name);
    QCOMPARE(m_window->findChild<QLabel *>("label_input_port_3")->text(), text);
    QCOMPARE(m_window->findChild<QLabel *>("label_input_port_tag_3")->text(), " " + text);
}

void tst_Editor::renameOutputPort()
{
    WarningLog warnings;
    m_window->activateWindow();
    auto *button = m_window->findChild<QPushButton *>("pushButton_output_port_10");
    QTest::mousePress(button, Qt::RightButton);
    PortNameEdit *editor = nullptr;
    QVERIFY(focusedEditor(m_window, &editor));
    QCOMPARE(editor->geometry(), button->geometry());
    QTest::keyClicks(editor, "VDR");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_VERIFY(!m_window->findChild<PortNameEdit *>());
    QCOMPARE(warnings.lines().filter("null receiver"), QStringList());
    QCOMPARE(config().outputs[10].name, QString("VDR"));
    QCOMPARE(button->text(), QString("10. VDR"));
}

// Real presses on the board's frames: only a label can be picked up, and a
// right press on a label opens its name editor.
void tst_Editor::framePresses()
{
    DragFrame *home = frame(0x34);
    DragFrame *empty = frame(0x14);
    QSignalSpy homePress(home, &DragFrame::signalPressEvent);
    QSignalSpy homeRelease(home, &DragFrame::signalReleaseEvent);
    QSignalSpy emptyPress(empty, &DragFrame::signalPressEvent);
    const QPoint onLabel = m_window->findChild<QLabel *>("label_input_port_4")->geometry().center();

    QTest::mousePress(home, Qt::LeftButton, {}, onLabel);
    QTest::mouseRelease(home, Qt::LeftButton, {}, onLabel);
    QCOMPARE(homePress.count(), 1);
    QCOMPARE(homeRelease.count(), 1);
    QTest::mousePress(empty, Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(emptyPress.count(), 0);

    QTest::mousePress(home, Qt::RightButton, {}, onLabel);
    QVERIFY(m_window->findChild<PortNameEdit *>());
}

QTEST_MAIN(tst_Editor)
#include "tst_editor.moc"
