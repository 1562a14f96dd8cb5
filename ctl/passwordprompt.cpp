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
    if (tcgetattr(STDIN_FILENO, &saved) == 0) {
        termios quiet = saved;
        quiet.c_lflag &= ~tcflag_t(ECHO);
        // The line still echoes its end, so the terminal moves on.
        quiet.c_lflag |= ECHONL;
        echoOff = tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet) == 0;
    }
    QTextStream(stderr) << prompt << Qt::flush;
    notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &PasswordPrompt::read);
}

PasswordPrompt::~PasswordPrompt()
{
    if (echoOff)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
    // Cut short (Ctrl-C, the link lost): what follows starts a line of its own.
    if (!answered)
        QTextStream(stderr) << '\n';
    typed.fill('\0');
}

void PasswordPrompt::read()
{
    char chunk[256];
    const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
    if (got > 0)
        typed.append(chunk, int(got));
    std::fill(chunk, chunk + sizeof chunk, '\0');
    const int end = typed.indexOf('\n');
    if (got > 0 && end < 0)
        return;
    notifier->setEnabled(false);
    answered = true;
    QString password = QString::fromLocal8Bit(typed.left(end < 0 ? typed.size() : end));
    password.remove(QLatin1Char('\r'));
    typed.fill('\0');
    emit entered(password);
}

} // namespace Ctl
