// Renders the main window to a PNG, connected to an in-process router
// simulator after the rules download, watching the traffic of one channel.
//
//   kl9-screenshot [OUT.png] [SCALE]     e.g. kl9-screenshot board.png 1.5
#include "mainwindow.h"
#include "modalboxes.h"
#include "simrouter.h"
#include "windowdriver.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>

#include <cstdio>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("kl9-config.png");
    const double scale = argc > 2 ? QString::fromLocal8Bit(argv[2]).toDouble() : 1.0;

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
    // The offscreen screen is small; show the window at its full height.
    window.resize(window.width(), window.tallPreset());
    ModalBoxes boxes;
    pressConnectTo(&window, sim);

    QElapsedTimer clock;
    clock.start();
    while (boxes.seen.isEmpty() && clock.elapsed() < 10000)
        QTest::qWait(20);
    if (boxes.seen.isEmpty() || !window.isConnected()) {
        std::fprintf(stderr, "the window did not connect and download\n");
        return 1;
    }
    // A channel with a GPS on it fills the monitor within a couple of seconds.
    namedChild<QPushButton>(&window, QStringLiteral("pushButton_channel_0"))->click();
    QTest::qWait(2500);
    if (!window.grab().save(out)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(out));
        return 1;
    }
    std::printf("%s: %dx%d at scale %.2f\n", qPrintable(out), window.width(), window.height(), scale);
    return 0;
}
