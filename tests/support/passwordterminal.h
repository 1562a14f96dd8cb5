// A pseudo-terminal for a program's stdin, as a user's terminal where a
// password is typed: the test types lines into it and reads back what the
// terminal would show, to check that nothing was echoed.
#pragma once

#include <QByteArray>
#include <QString>

class PasswordTerminal
{
public:
    PasswordTerminal();
    ~PasswordTerminal();
    PasswordTerminal(const PasswordTerminal &) = delete;
    PasswordTerminal &operator=(const PasswordTerminal &) = delete;

    bool isOpen() const { return !m_device.isEmpty(); }
    // The terminal's device, for QProcess::setStandardInputFile().
    QString device() const { return m_device; }
    // Types text and its line end; whether the terminal took it all.
    bool typeLine(const QByteArray &text);
    // What the terminal has shown since the last call.
    QByteArray shown();

private:
    int m_fd = -1;
    QString m_device;
};
