// Renders the main window to a PNG, connected to an in-process router
// simulator after the rules download, watching the traffic of one channel;
// or, after an input survey, the survey's window or the board with the AIS
// input routed to the spare 4800-baud output port 9, which it overloads.
//
//   kl9-screenshot [--survey | --load] [OUT.png] [SCALE]     e.g. kl9-screenshot board.png 1.5
#include "dialogs/surveydialog.h"
#include "gui/mainwindow.h"
#include "gui/routersession.h"
#include "gui/surveycontroller.h"
#include "modalboxes.h"
#include "sim/simrouter.h"
#include "widgets/dragframe.h"
#include "windowdriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool survey = args.removeAll(QStringLiteral("--survey")) > 0;
    const bool load = args.removeAll(QStringLiteral("--load")) > 0;
    const QString out = !args.isEmpty() ? args[0] : QStringLiteral("kl9-config.png");
    const double scale = args.size() > 1 ? args[1].toDouble() : 1.0;

    SimRouter::Options options;
    options.linkName = QStringLiteral("kl9-screenshot-sim");
    options.speed = 4800;
    SimRouter sim(options);
    QString error;
    if (!sim.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }

    MainWindow window(nullptr, scale);
    window.show();
    // The offscreen screen is small; show the window at its full height,
    // once it has fitted itself to that screen.
    QTest::qWait(50);
    window.resize(window.width(), window.tallPreset());
    ModalBoxes boxes;
    pressConnectTo(&window, sim);

    QElapsedTimer clock;
    clock.start();
    while (boxes.seen.isEmpty() && clock.elapsed() < 10000)
        QTest::qWait(20);
    if (boxes.seen.isEmpty() || !window.session()->isConnected()) {
        std::fprintf(stderr, "the window did not connect and download\n");
        return 1;
    }
    // A channel with a GPS on it fills the monitor within a couple of seconds.
    namedChild<QPushButton>(&window, QStringLiteral("pushButton_channel_0"))->click();
    QTest::qWait(2500);
    QWidget *shown = &window;
    if (survey || load) {
        window.survey()->openDialog();
        SurveyDialog *dialog = window.survey()->dialog();
        dialog->setMsPerPort(1000);
        namedChild<QPushButton>(dialog, QStringLiteral("pushButton_survey_start"))->click();
        auto *start = namedChild<QPushButton>(dialog, QStringLiteral("pushButton_survey_start"));
        clock.restart();
        while (!(window.survey()->lastResult() && start->isEnabled()) && clock.elapsed() < 30000)
            QTest::qWait(50);
        if (!window.survey()->lastResult()) {
            std::fprintf(stderr, "the survey did not finish\n");
            return 1;
        }
        shown = dialog;
    }
    if (load) {
        window.survey()->dialog()->close();
        namedChild<QPushButton>(&window, QStringLiteral("pushButton_output_port_9"))->click();
        auto *target = namedChild<DragFrame>(&window, QStringLiteral("frame_channel_0_main"));
        auto *source = namedChild<DragFrame>(&window, QStringLiteral("frame_input_port_4"));
        emit source->signalPressEvent(source);
        emit target->signalEnterEvent(target);
        emit target->signalDropEvent(target);
        QTest::qWait(1500);
        shown = &window;
    }
    if (!shown->grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s: %dx%d at scale %.2f\n", qPrintable(out), shown->width(), shown->height(), scale);
    return 0;
}
