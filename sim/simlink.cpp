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
    : receiver(std::move(receiver))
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

    master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0)
        return fail(error, QStringLiteral("posix_openpt: %1").arg(systemError()));
    ::fcntl(master, F_SETFD, FD_CLOEXEC);
    ::fcntl(master, F_SETFL, ::fcntl(master, F_GETFL) | O_NONBLOCK);
    if (::grantpt(master) != 0 || ::unlockpt(master) != 0)
        return fail(error, QStringLiteral("pseudo-terminal: %1").arg(systemError()));
    char name[PATH_MAX];
    if (::ptsname_r(master, name, sizeof name) != 0)
        return fail(error, QStringLiteral("ptsname: %1").arg(systemError()));
    device = QFile::decodeName(name);

    // Our own slave descriptor: without one, the master reads EIO in a tight
    // loop every time the tool closes its side.
    slaveKeeper = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slaveKeeper < 0 || ::flock(slaveKeeper, LOCK_EX | LOCK_NB) != 0)
        return fail(error, QStringLiteral("%1: %2").arg(device, systemError()));
    // The tool puts these settings back when it closes its side, often before
    // its last line, the disconnect at the link's 115200 baud, has been read
    // here; idling at that speed keeps the line heard as it was sent.
    struct termios tio;
    if (::tcgetattr(slaveKeeper, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B115200);
        ::tcsetattr(slaveKeeper, TCSANOW, &tio);
    }

    QString linkError;
    if (!placeLink(linkName, &linkError))
        return fail(error, linkError);

    notifier = new QSocketNotifier(master, QSocketNotifier::Read);
    QObject::connect(notifier, &QSocketNotifier::activated, [this] { pump(); });
    writable = new QSocketNotifier(master, QSocketNotifier::Write);
    writable->setEnabled(false);
    QObject::connect(writable, &QSocketNotifier::activated, [this] { flush(); });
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
        if (target != device && heldBySimulator(target)) {
            *error = QStringLiteral("the port name %1 is in use by another simulator (%2 -> %3); choose another with --name")
                         .arg(linkName, path, target);
            return false;
        }
        ::unlink(encoded.constData());
    }
    if (::symlink(QFile::encodeName(device).constData(), encoded.constData()) != 0) {
        *error = QStringLiteral("%1: %2").arg(path, systemError());
        return false;
    }
    link = path;
    return true;
}

void SimLink::close()
{
    if (notifier) {
        notifier->setEnabled(false);
        // It may be the notifier that is calling us.
        if (reading)
            notifier->deleteLater();
        else
            delete notifier;
        notifier = nullptr;
    }
    delete writable;
    writable = nullptr;
    waiting.clear();
    if (!link.isEmpty()) {
        // Another simulator may have taken the name over since; its link stays.
        if (readLink(link) == device)
            ::unlink(QFile::encodeName(link).constData());
        link.clear();
    }
    if (slaveKeeper >= 0)
        ::close(slaveKeeper);
    if (master >= 0)
        ::close(master);
    slaveKeeper = master = -1;
    device.clear();
}

void SimLink::pump()
{
    if (reading)
        return;
    reading = true;
    while (master >= 0) {
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        receiver(chunk, n, lineSpeed());
    }
    reading = false;
}

bool SimLink::write(const QByteArray &bytes)
{
    if (master < 0 || waiting.size() > maxWaiting - bytes.size())
        return false;
    waiting += bytes;
    flush();
    return true;
}

void SimLink::flush()
{
    int done = 0;
    while (master >= 0 && done < waiting.size()) {
        const ssize_t n = ::write(master, waiting.constData() + done, size_t(waiting.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        if (n <= 0) {
            // The line is gone; nothing waiting will ever go out.
            done = waiting.size();
            break;
        }
        done += int(n);
    }
    waiting.remove(0, done);
    if (writable)
        writable->setEnabled(!waiting.isEmpty());
}

qint32 SimLink::lineSpeed() const
{
    // On the master this reports the slave's settings, the ones the tool made.
    struct termios tio;
    if (master < 0 || ::tcgetattr(master, &tio) != 0)
        return 0;
    return baudOf(::cfgetospeed(&tio));
}

} // namespace Sim
