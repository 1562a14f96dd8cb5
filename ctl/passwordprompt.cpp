#include "ctl/passwordprompt.h"

#include <QSocketNotifier>
#include <QTextStream>

#include <unistd.h>

namespace Ctl {

bool PasswordPrompt::available()
{
    return isatty(STDIN_FILENO);
}

PasswordPrompt::PasswordPrompt(const QString &prompt)
{
    if (tcgetattr(STDIN_FILENO, &m_saved) == 0) {
        termios quiet = m_saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // The line still echoes its end, so the terminal moves on.
        quiet.c_lflag |= ECHONL;
        m_echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    QTextStream(stderr) << prompt << Qt::flush;
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &PasswordPrompt::read);
}

PasswordPrompt::~PasswordPrompt()
{
    if (m_echoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &m_saved);
    // Cut short (Ctrl-C, the link lost): what follows starts a line of its own.
    if (!m_answered)
        QTextStream(stderr) << '\n';
    m_typed.fill('\0');
}

void PasswordPrompt::read()
{
    char chunk[256];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got > 0)
        m_typed.append(chunk, int(got));
    std::fill(chunk, chunk + sizeof chunk, '\0');
    const int end = m_typed.indexOf('\n');
    if (got > 0 && end < 0)
        return;
    m_notifier->setEnabled(false);
    m_answered = true;
    QString password = QString::fromLocal8Bit(m_typed.left(end < 0 ? m_typed.size() : end));
    password.remove(QLatin1Char('\r'));
    m_typed.fill('\0');
    emit entered(password);
}

} // namespace Ctl
