// A password asked on the terminal that stdin is: the prompt on stderr, the
// line read with the terminal's echo off, while the event loop keeps the
// link working. The terminal gets its settings back however the wait ends,
// Ctrl-C included (the signal only ends the wait).
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <termios.h>

class QSocketNotifier;

namespace Ctl {

class PasswordPrompt : public QObject
{
    Q_OBJECT

public:
    // stdin is a terminal to ask on.
    static bool available();

    // Writes the prompt and turns the echo off; the answer comes with entered().
    explicit PasswordPrompt(const QString &prompt);
    ~PasswordPrompt() override;

signals:
    // The line typed, without its end; empty at the end of the input.
    void entered(const QString &password);

private:
    void read();

    QSocketNotifier *m_notifier = nullptr;
    termios m_saved{};
    bool m_echoOff = false;
    bool m_answered = false;
    QByteArray m_typed;
};

} // namespace Ctl
