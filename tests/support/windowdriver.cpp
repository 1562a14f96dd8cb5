#include "windowdriver.h"

#include "gui/mainwindow.h"
#include "gui/monitor/monitorpanel.h"
#include "gui/routersession.h"
#include "sim/simrouter.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

namespace {

SimRouter::Options fastRouter()
{
    SimRouter::Options options;
    options.speed = 4800; // found at the first speed tried
    return options;
}

} // namespace

void pressConnectTo(MainWindow *window, const SimRouter &sim)
{
    pressConnectTo(window, sim.linkName());
}

void pressConnectTo(MainWindow *window, const QString &portName)
{
    namedChild<QPushButton>(window, QStringLiteral("pushButton_rescan_ports"))->click();
    namedChild<QComboBox>(window, QStringLiteral("comboBox_connect_port"))->setCurrentText(portName);
    namedChild<QPushButton>(window, QStringLiteral("pushButton_connect"))->click();
}

SimWindow::SimWindow()
    : sim(fastRouter())
    , window(nullptr, 1.0)
{
    m_started = sim.start();
    window.show();
}

bool SimWindow::connect(int timeoutMs)
{
    pressConnectTo(&window, sim);
    return QTest::qWaitFor([this] { return !boxes.seen.isEmpty(); }, timeoutMs) && window.session()->isConnected();
}

QStringList monitorLines(MainWindow *window)
{
    window->monitor()->showPending();
    QStringList lines;
    const auto *list = namedChild<QListWidget>(window, QStringLiteral("listWidget"));
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

void waitUntilQuiet(const SimRouter &sim, int quietMs, int timeoutMs)
{
    QElapsedTimer total;
    total.start();
    int heard = -1;
    QElapsedTimer quiet;
    while (total.elapsed() < timeoutMs) {
        if (sim.receivedLines().size() != heard) {
            heard = sim.receivedLines().size();
            quiet.start();
        } else if (quiet.elapsed() >= quietMs) {
            return;
        }
        QTest::qWait(10);
    }
}
