// Edits on the board while connected reach the router at once: after drags,
// option changes and a speed choice, the simulator's working configuration
// equals the tool's model.
#include "gui/board/board.h"
#include "gui/mainwindow.h"
#include "modalboxes.h"
#include "sim/simrouter.h"
#include "widgets/dragframe.h"
#include "windowdriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QtTest>

namespace {

// A label carried from one frame to another, as the frames report a drag;
// dropped only where the target lets it enter.
bool drag(DragFrame *from, DragFrame *to)
{
    emit from->signalPressEvent(from);
    emit to->signalEnterEvent(to);
    if (!to->acceptsEnter())
        return false;
    emit to->signalDropEvent(to);
    return true;
}

} // namespace

class tst_LiveEdits : public QObject
{
    Q_OBJECT

private slots:
    void editsReachTheRouter();
};

void tst_LiveEdits::editsReachTheRouter()
{
    SimWindow rig;
    QVERIFY(rig.isReady());
    QVERIFY(rig.connect());
    SimRouter &sim = rig.sim;
    MainWindow &window = rig.window;
    QCOMPARE(window.board()->config(), sim.configuration());

    // Output port 0: an input that no channel uses, dragged into the first empty Main slot.
    const OutputPort &port0 = window.board()->config().outputs[0];
    int input = -1;
    int channel = -1;
    for (int k = 0; k < 12 && input < 0; ++k) {
        bool used = false;
        for (const ChannelRule &r : port0.rules)
            used = used || r.mainInput == k || r.reserveInput == k;
        if (!used)
            input = k;
    }
    for (int c = 0; c < 12 && channel < 0; ++c) {
        if (port0.rules[c].isEmpty())
            channel = c;
    }
    QVERIFY(input >= 0 && channel >= 0);
    auto *target = window.findChild<DragFrame *>(QString("frame_channel_%1_main").arg(channel));
    QVERIFY(drag(window.findChild<DragFrame *>(QString("frame_input_port_%1").arg(input)), target));
    QCOMPARE(window.board()->config().outputs[0].rules[channel].mainInput, uchar(input));

    window.findChild<QCheckBox *>(QString("checkBox_channel_%1_crs").arg(channel))->click();
    window.findChild<QCheckBox *>(QString("checkBox_channel_%1_filter").arg(channel))->click();
    window.findChild<QComboBox *>("comboBox_output_port_9")->setCurrentText("57600");
    QCOMPARE(window.board()->config().outputs[9].speed, 57600u);

    // Another output port: a label moved from one slot to another.
    window.findChild<QPushButton *>("pushButton_output_port_3")->click();
    const OutputPort &port3 = window.board()->config().outputs[3];
    QVERIFY(!port3.rules[0].isEmpty());
    const int used = port3.rules[0].mainInput != 15 ? 0x10 : 0x20;
    QVERIFY(drag(window.findChild<DragFrame *>(used == 0x10 ? "frame_channel_0_main" : "frame_channel_0_reserve"),
                 window.findChild<DragFrame *>("frame_channel_11_reserve")));

    QTRY_COMPARE_WITH_TIMEOUT(sim.configuration(), window.board()->config(), 3000);
}

QTEST_MAIN(tst_LiveEdits)
#include "tst_liveedits.moc"
