// Windows a part of the main window opens for one connection, closed again
// from wherever the ending comes.
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPair>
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

// A message box held in box while it runs modally, then deleted; NoButton
// when a teardown deleted it first. names gives standard buttons the words
// of what they do.
inline int runBox(QPointer<QMessageBox> &box, QWidget *parent, QMessageBox::Icon icon, const QString &title,
                  const QString &text, QMessageBox::StandardButtons buttons, const QString &informative = QString(),
                  const QList<QPair<QMessageBox::StandardButton, QString>> &names = {})
{
    const QPointer<QMessageBox> shown = new QMessageBox(icon, title, text, buttons, parent);
    shown->setInformativeText(informative);
    for (const auto &name : names) {
        if (QAbstractButton *button = shown->button(name.first))
            button->setText(name.second);
    }
    box = shown;
    const int answer = shown->exec();
    if (!shown)
        return QMessageBox::NoButton;
    delete shown;
    return answer;
}

} // namespace OpenWindow
