#include "sim/simlink.h"

#include "protocol/portlist.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace Sim {

namespace {

// Far more than any exchange of the protocol puts on the line at once.
const int maxWaiting = 1 << 20;

struct SpeedCode {
    speed_t code;
    qint32 baud;
};
const SpeedCode speedCodes[] = {
    {B50, 50}, {B75, 75}, {B110, 110}, {B134, 134}, {B150, 150}, {B200, 200},
    {B300, 300}, {B600, 600}, {B1200, 1200}, {B1800, 1800}, {B2400, 2400},
    {B4800, 4800}, {B9600, 9600}, {B19200, 19200}, {B38400, 38400},
    {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
#ifdef B460800
    {B460800, 460800}, {B921600, 921600},
#endif
};

qint32 baudOf(speed_t code)
{
    for (const SpeedCode &entry : speedCodes) {
        if (entry.code == code)
            return entry.baud;
    }
    return 0;
}

QString systemError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

QString readLink(const QString &path)
{
    char target[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(path).constData(), target, sizeof target - 1);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(target, int(n)));
}

// A running simulator holds a flock on its pseudo-terminal, which the kernel
// lets go of however the simulator ends, killed too. So a link is live while
// the pseudo-terminal it names cannot be locked: that the device is there
// says nothing, as its number soon goes to the next terminal opened. While
// a tool holds the line exclusively (TIOCEXCL) the open fails with EBUSY:
// in use as well.
bool heldBySimulator(const QString &device)
{
    const QByteArray path = QFile::encodeName(device);
    struct stat st;
    if (!device.startsWith(QLatin1String("/dev/pts/")) || ::stat(path.constData(), &st) != 0 || !S_ISCHR(st.st_mode))
        return false;
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EBUSY;
    const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);
    return held;
}

} // namespace

SimLink::SimLink(Receiver receiver)
    : m_receiver(std::move(receiver))
{
}

SimLink::~SimLink()
{
    close();
}

bool SimLink::fail(QString *error, const QString &what)
{
    if (error)
        *error = what;
    close();
    return false;
}

bool SimLink::open(const QString &linkName, QString *error)
{
    if (isOpen())
        return true;
    if (linkName.isEmpty() || linkName.contains(QLatin1Char('/')))
        return fail(error, QStringLiteral("invalid link name \"%1\"").arg(linkName));

    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0)
        return fail(error, QStringLiteral("posix_openpt: %1").arg(systemError()));
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0)
        return fail(error, QStringLiteral("pseudo-terminal: %1").arg(systemError()));
    char name[PATH_MAX];
    if (::ptsname_r(m_master, name, sizeof name) != 0)
        return fail(error, QStringLiteral("ptsname: %1").arg(systemError()));
    m_device = QFile::decodeName(name);

    // Our own slave descriptor: without one, the master reads EIO in a tight
    // loop every time the tool closes its side.
    m_slaveKeeper = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (m_slaveKeeper < 0 || ::flock(m_slaveKeeper, LOCK_EX | LOCK_NB) != 0)
        return fail(error, QStringLiteral("%1: %2").arg(m_device, systemError()));
    // The tool puts these settings back when it closes its side, often before
    // its last line, the disconnect at the link's 115200 baud, has been read
    // here; idling at that speed keeps the line heard as it was sent.
    struct termios tio;
    if (::tcgetattr(m_slaveKeeper, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B115200);
        ::tcsetattr(m_slaveKeeper, TCSANOW, &tio);
    }

    QString linkError;
    if (!placeLink(linkName, &linkError))
        return fail(error, linkError);

    m_notifier = new QSocketNotifier(m_master, QSocketNotifier::Read);
    QObject::connect(m_notifier, &QSocketNotifier::activated, [this] { pump(); });
    m_writable = new QSocketNotifier(m_master, QSocketNotifier::Write);
    m_writable->setEnabled(false);
    QObject::connect(m_writable, &QSocketNotifier::activated, [this] { flush(); });
    return true;
}

bool SimLink::placeLink(const QString &linkName, QString *error)
{
    const QString dir = PortList::virtualPortsDir();
    if (!QDir().mkpath(dir)) {
        *error = QStringLiteral("cannot make %1").arg(dir);
        return false;
    }
    const QString path = dir + QLatin1Char('/') + linkName;
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::lstat(encoded.constData(), &st) == 0) {
        // A link left by a simulator that did not get to clean up is replaced;
        // anything else under that name is not ours to remove. Our own
        // pseudo-terminal may have the number a stale link names.
        if (!S_ISLNK(st.st_mode)) {
            *error = QStringLiteral("%1 exists and is not a link").arg(path);
            return false;
        }
        const QString target = readLink(path);
        if (target != m_device && heldBySimulator(target)) {
            *error = QStringLiteral("the port name %1 is in use by another simulator (%2 -> %3); choose another with --name")
                         .arg(linkName, path, target);
            return false;
        }
        ::unlink(encoded.constData());
    }
    if (::symlink(QFile::encodeName(m_device).constData(), encoded.constData()) != 0) {
        *error = QStringLiteral("%1: %2").arg(path, systemError());
        return false;
    }
    m_link = path;
    return true;
}

void SimLink::close()
{
    if (m_notifier) {
        m_notifier->setEnabled(false);
        // It may be the notifier that is calling us.
        if (m_reading)
            m_notifier->deleteLater();
        else
            delete m_notifier;
        m_notifier = nullptr;
    }
    delete m_writable;
    m_writable = nullptr;
    m_waiting.clear();
    if (!m_link.isEmpty()) {
        // Another simulator may have taken the name over since; its link stays.
        if (readLink(m_link) == m_device)
            ::unlink(QFile::encodeName(m_link).constData());
        m_link.clear();
    }
    if (m_slaveKeeper >= 0)
        ::close(m_slaveKeeper);
    if (m_master >= 0)
        ::close(m_master);
    m_slaveKeeper = m_master = -1;
    m_device.clear();
}

void SimLink::pump()
{
    if (m_reading)
        return;
    m_reading = true;
    while (m_master >= 0) {
        const ssize_t n = ::read(m_master, m_chunk, sizeof m_chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        m_receiver(m_chunk, n, lineSpeed());
    }
    m_reading = false;
}

bool SimLink::write(const QByteArray &bytes)
{
    if (m_master < 0 || m_waiting.size() > maxWaiting - bytes.size())
        return false;
    m_waiting += bytes;
    flush();
    return true;
}

void SimLink::flush()
{
    int done = 0;
    while (m_master >= 0 && done < m_waiting.size()) {
        const ssize_t n = ::write(m_master, m_waiting.constData() + done, size_t(m_waiting.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            // The line is gone; nothing waiting will ever go out.
            done = m_waiting.size();
            break;
        }
        done += int(n);
    }
    m_waiting.remove(0, done);
    if (m_writable)
        m_writable->setEnabled(!m_waiting.isEmpty());
}

qint32 SimLink::lineSpeed() const
{
    // On the master this reports the slave's settings, the ones the tool made.
    struct termios tio;
    if (m_master < 0 || ::tcgetattr(m_master, &tio) != 0)
        return 0;
    return baudOf(::cfgetospeed(&tio));
}

} // namespace Sim
