#include "faultrelay.h"

#include "protocol/portlist.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

void closeEnd(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

FaultRelay::FaultRelay(const QString &routerDevice)
    : m_routerDevice(routerDevice)
{
    static int count = 0;
    m_name = QStringLiteral("tst-relay-%1-%2").arg(QCoreApplication::applicationPid()).arg(++count);
}

FaultRelay::~FaultRelay()
{
    delete m_tool.readable;
    delete m_tool.writable;
    delete m_router.readable;
    delete m_router.writable;
    closeEnd(m_tool.fd);
    closeEnd(m_router.fd);
    closeEnd(m_toolKeeper);
    QFile::remove(linkPath());
}

QString FaultRelay::linkPath() const
{
    return PortList::virtualPortsDir() + QLatin1Char('/') + m_name;
}

bool FaultRelay::start(QString *error)
{
    QString failure;
    const auto fail = [&failure](const QString &what) {
        failure = QStringLiteral("%1: %2").arg(what, systemError());
        return false;
    };
    const bool opened = [&] {
        m_tool.fd = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_tool.fd < 0 || ::grantpt(m_tool.fd) != 0 || ::unlockpt(m_tool.fd) != 0)
            return fail(QStringLiteral("a pseudo-terminal"));
        // Held open here, so that the master does not hang up while the tool
        // has its side closed.
        m_toolKeeper = ::open(::ptsname(m_tool.fd), O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (m_toolKeeper < 0)
            return fail(QStringLiteral("the relay's pseudo-terminal"));
        m_router.fd = ::open(QFile::encodeName(m_routerDevice).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_router.fd < 0)
            return fail(m_routerDevice);
        // Bytes as they are on both lines: no echo, no line editing.
        for (const int fd : {m_toolKeeper, m_router.fd}) {
            termios line{};
            if (::tcgetattr(fd, &line) != 0)
                return fail(QStringLiteral("the line settings"));
            ::cfmakeraw(&line);
            // What the tool's line falls back to when the tool closes it,
            // right after its last line: the speed the link ends at.
            ::cfsetspeed(&line, B115200);
            if (::tcsetattr(fd, TCSANOW, &line) != 0)
                return fail(QStringLiteral("the line settings"));
        }
        const QString dir = PortList::virtualPortsDir();
        QDir().mkpath(dir);
        QFile::remove(linkPath());
        if (::symlink(::ptsname(m_tool.fd), QFile::encodeName(linkPath()).constData()) != 0)
            return fail(linkPath());
        return true;
    }();
    if (!opened) {
        if (error)
            *error = failure;
        return false;
    }
    for (End *end : {&m_tool, &m_router}) {
        end->readable = new QSocketNotifier(end->fd, QSocketNotifier::Read);
        end->writable = new QSocketNotifier(end->fd, QSocketNotifier::Write);
        end->writable->setEnabled(false);
        End &to = end == &m_tool ? m_router : m_tool;
        const Way way = end == &m_tool ? Way::ToRouter : Way::ToTool;
        connect(end->readable, &QSocketNotifier::activated, this, [this, end, &to, way] { pump(*end, to, way); });
        connect(end->writable, &QSocketNotifier::activated, this, [this, end] { flush(*end); });
    }
    return true;
}

void FaultRelay::inject(Way way, const QString &pattern, Fault fault, int count, int times)
{
    m_rules.append({way, QRegularExpression(pattern), fault, count - 1, times});
}

void FaultRelay::pump(End &from, End &to, Way way)
{
    char chunk[4096];
    for (;;) {
        const ssize_t got = ::read(from.fd, chunk, sizeof chunk);
        if (got <= 0)
            return;
        if (way == Way::ToRouter)
            mirrorSpeed();
        from.partial.append(chunk, int(got));
        int end;
        while ((end = from.partial.indexOf('\n')) >= 0) {
            const QByteArray line = from.partial.left(end + 1);
            from.partial.remove(0, end + 1);
            pass(line, to, way);
        }
    }
}

FaultRelay::Rule *FaultRelay::strike(Way way, const QByteArray &line)
{
    for (Rule &rule : m_rules) {
        if (rule.way != way || rule.times < 0 || !rule.pattern.match(QString::fromLatin1(line)).hasMatch())
            continue;
        if (rule.skip > 0) {
            --rule.skip;
            continue;
        }
        // Spent rules stay, at -1, so that a later line does not fall to them.
        if (rule.times > 0 && --rule.times == 0)
            rule.times = -1;
        return &rule;
    }
    return nullptr;
}

void FaultRelay::pass(QByteArray line, End &to, Way way)
{
    if (m_cut)
        return;
    const Rule *rule = strike(way, line);
    if (!rule) {
        send(to, line);
        return;
    }
    ++m_strikes;
    switch (rule->fault) {
    case Fault::Drop:
        return;
    case Fault::Corrupt:
        // A bit flipped in the middle of the line, as noise does.
        line[line.size() / 2] = char(line.at(line.size() / 2) ^ 0x01);
        send(to, line);
        return;
    case Fault::Cut:
        send(to, line.left(line.size() / 2));
        m_cut = true;
        return;
    }
}

void FaultRelay::send(End &to, const QByteArray &bytes)
{
    to.queued += bytes;
    flush(to);
}

void FaultRelay::flush(End &to)
{
    while (!to.queued.isEmpty()) {
        const ssize_t put = ::write(to.fd, to.queued.constData(), size_t(to.queued.size()));
        if (put <= 0)
            break;
        to.queued.remove(0, int(put));
    }
    to.writable->setEnabled(!to.queued.isEmpty());
}

void FaultRelay::mirrorSpeed()
{
    // On the master, the settings the tool made on its slave.
    termios toolLine{};
    termios routerLine{};
    if (::tcgetattr(m_tool.fd, &toolLine) != 0 || ::tcgetattr(m_router.fd, &routerLine) != 0)
        return;
    const speed_t speed = ::cfgetospeed(&toolLine);
    if (::cfgetospeed(&routerLine) == speed)
        return;
    ::cfsetspeed(&routerLine, speed);
    ::tcsetattr(m_router.fd, TCSANOW, &routerLine);
}
