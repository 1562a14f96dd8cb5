// Driving the main window as a user would, for the tests.
#pragma once

#include <QObject>
#include <QString>

class MainWindow;
class SimRouter;

// The named child, or a fatal test error naming it.
template<typename W>
W *namedChild(const QObject *parent, const QString &name)
{
    W *w = parent->findChild<W *>(name);
    if (!w)
        qFatal("no widget %s", qPrintable(name));
    return w;
}

// Rescans, picks the simulator's port and presses Connect; does not wait.
void pressConnectTo(MainWindow *window, const SimRouter &sim);
