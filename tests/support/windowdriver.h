// Driving the main window as a user would, for the tests.
#pragma once

#include "gui/mainwindow.h"
#include "modalboxes.h"
#include "sim/simrouter.h"

#include <QObject>
#include <QString>

// The named child, or a fatal test error naming it.
template<typename W>
W *namedChild(const QObject *parent, const QString &name)
{
    W *w = parent->findChild<W *>(name);
    if (!w)
        qFatal("no widget %s", qPrintable(name));
    return w;
}

// Rescans, picks the simulator's port (or the port of that name) and
// presses Connect; does not wait.
void pressConnectTo(MainWindow *window, const SimRouter &sim);
void pressConnectTo(MainWindow *window, const QString &portName);

// The monitor's lines once its timer has ticked.
QStringList monitorLines(MainWindow *window);

// Waits until the router has heard nothing new for quietMs: what the tool
// queued before (the version request, speeds a download moved) is out.
void waitUntilQuiet(const SimRouter &sim, int quietMs = 150, int timeoutMs = 3000);

// A shown window beside a running simulator at 4800 baud, with every message
// box answered; connect() presses Connect and waits for the rules download.
class SimWindow
{
public:
    SimWindow();
    bool isReady() const { return m_started; }
    bool connect(int timeoutMs = 8000);

    SimRouter sim;
    MainWindow window;
    ModalBoxes boxes;

private:
    bool m_started = false;
};
