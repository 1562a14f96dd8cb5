// Windows the main window wires to itself and the link only while they are
// open, and closes again from wherever the ending comes.
#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

namespace OpenWindow {

inline void unwire(QList<QMetaObject::Connection> &connections)
{
    for (const QMetaObject::Connection &c : qAsConst(connections))
        QObject::disconnect(c);
    connections.clear();
}

// Closes the window and forgets it; deleted later, because its modal loop
// may still be on the stack below us.
template<typename W>
void close(QPointer<W> &window)
{
    if (!window)
        return;
    W *closing = window;
    window = nullptr;
    closing->close();
    closing->deleteLater();
}

} // namespace OpenWindow
