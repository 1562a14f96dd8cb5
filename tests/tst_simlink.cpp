// The simulator's link in the virtual-ports folder: a second simulator of the
// same name is refused while the first runs, which stays reachable; a link
// that leads to no running simulator is replaced; a simulator that stops
// removes the link only while it is its own.
//
//   <virtual-ports>/tst-simlink-<pid>-1 -> /dev/pts/5   the first's, kept
#include "protocol/portlist.h"
#include "sim/simrouter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

SimRouter::Options simOptions(const QString &linkName)
{
    SimRouter::Options options;
    options.linkName = linkName;
    options.speed = 4800;
    return options;
}

QString freshName()
{
    static int count = 0;
    return QStringLiteral("tst-simlink-%1-%2").arg(getpid()).arg(++count);
}

QString linkPath(const QString &name)
{
    return PortList::virtualPortsDir() + QLatin1Char('/') + name;
}

// Where the link leads, as written; empty when there is no link.
QString target(const QString &link)
{
    char buffer[PATH_MAX];
    const ssize_t n = ::readlink(QFile::encodeName(link).constData(), buffer, sizeof buffer - 1);
    return n < 0 ? QString() : QFile::decodeName(QByteArray(buffer, int(n)));
}

// The tool's side: the line opened through the link, raw at the simulator's speed.
int openTool(const QString &link)
{
    const int fd = ::open(QFile::encodeName(link).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    termios line{};
    if (fd >= 0 && ::tcgetattr(fd, &line) == 0) {
        ::cfmakeraw(&line);
        ::cfsetspeed(&line, B4800);
        ::tcsetattr(fd, TCSANOW, &line);
    }
    return fd;
}

// The router heard a line the tool wrote through the link.
bool reachable(SimRouter &sim, const QString &link)
{
    const int tool = openTool(link);
    if (tool < 0)
        return false;
    const QByteArray probe("$XYZZY,1\r\n");
    const bool written = ::write(tool, probe.constData(), size_t(probe.size())) == probe.size();
    const bool heard = written && QTest::qWaitFor([&] {
        sim.pump();
        return sim.receivedLines().contains(QString::fromLatin1(probe));
    }, 2000);
    ::close(tool);
    return heard;
}

// A pseudo-terminal number no terminal has now.
QString gonePseudoTerminal()
{
    for (int number = 900000;; ++number) {
        const QString device = QStringLiteral("/dev/pts/%1").arg(number);
        if (!QFile::exists(device))
            return device;
    }
}

} // namespace

class tst_SimLink : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void secondSimulatorRefused_data();
    void secondSimulatorRefused();
    void staleLinkReplaced_data();
    void staleLinkReplaced();
    void stopLeavesAnotherLink();

private:
    // *takenMeanwhile when a freed number went to another simulator first.
    void replaceStaleLink(const QString &leadsTo, bool *takenMeanwhile);
};

void tst_SimLink::cleanup()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void tst_SimLink::secondSimulatorRefused_data()
{
    QTest::addColumn<bool>("toolHoldsLine");

    QTest::newRow("the first idle") << false;
    QTest::newRow("the first's line held exclusively by a tool") << true;
}

void tst_SimLink::secondSimulatorRefused()
{
    QFETCH(bool, toolHoldsLine);

    const QString name = freshName();
    SimRouter first(simOptions(name));
    QVERIFY(first.start());
    int tool = -1;
    if (toolHoldsLine) {
        // As the tool's serial port does on opening.
        tool = openTool(first.linkPath());
        QVERIFY(tool >= 0);
        QCOMPARE(::ioctl(tool, TIOCEXCL), 0);
    }

    {
        SimRouter second(simOptions(name));
        QString error;
        QVERIFY(!second.start(&error));
        QCOMPARE(error, QStringLiteral("the port name %1 is in use by another simulator (%2 -> %3); choose another "
                                       "with --name")
                            .arg(name, first.linkPath(), first.devicePath()));
        QVERIFY(!second.isRunning());
    }
    if (tool >= 0) {
        // As the serial port does on closing: the simulator still holds the
        // line, so the flag would outlast this descriptor and keep out every
        // user but root.
        ::ioctl(tool, TIOCNXCL);
        ::close(tool);
    }

    // The refused one has gone and taken nothing with it.
    QCOMPARE(target(first.linkPath()), first.devicePath());
    QVERIFY(reachable(first, first.linkPath()));

    // Once the first has stopped, the name is free again.
    first.stop();
    QVERIFY(!QFile::exists(linkPath(name)));
    SimRouter third(simOptions(name));
    QVERIFY(third.start());
    QCOMPARE(target(third.linkPath()), third.devicePath());
}

void tst_SimLink::staleLinkReplaced_data()
{
    // "pty": a pseudo-terminal of the test's own; "freed": one closed again,
    // whose number the simulator's own is then likely to get.
    QTest::addColumn<QString>("leadsTo");

    QTest::newRow("a pseudo-terminal that is gone, as a killed simulator leaves it") << gonePseudoTerminal();
    QTest::newRow("a live pseudo-terminal that no simulator holds") << QStringLiteral("pty");
    QTest::newRow("the pseudo-terminal number the simulator gets") << QStringLiteral("freed");
    QTest::newRow("a file that is no pseudo-terminal") << QStringLiteral("file");
    QTest::newRow("nothing at all") << QStringLiteral("missing");
}

void tst_SimLink::staleLinkReplaced()
{
    QFETCH(QString, leadsTo);

    // A freed number may go to a simulator of another test running at the
    // same time, which then rightly keeps it: take another freed number.
    for (int attempt = 0; attempt < 5; ++attempt) {
        bool takenMeanwhile = false;
        replaceStaleLink(leadsTo, &takenMeanwhile);
        if (QTest::currentTestFailed() || !takenMeanwhile)
            return;
    }
    QFAIL("every freed pseudo-terminal went to another simulator");
}

void tst_SimLink::replaceStaleLink(const QString &leadsTo, bool *takenMeanwhile)
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    int pty = -1;
    QString stale = leadsTo;
    if (leadsTo == QLatin1String("pty") || leadsTo == QLatin1String("freed")) {
        pty = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        QVERIFY(pty >= 0);
        QVERIFY(::grantpt(pty) == 0 && ::unlockpt(pty) == 0);
        stale = QString::fromLatin1(::ptsname(pty));
        if (leadsTo == QLatin1String("freed")) {
            ::close(pty);
            pty = -1;
        }
    } else if (leadsTo == QLatin1String("file")) {
        stale = dir.filePath(QStringLiteral("not-a-line"));
        QFile file(stale);
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (leadsTo == QLatin1String("missing")) {
        stale = dir.filePath(QStringLiteral("missing"));
    }
    const QString name = freshName();
    QVERIFY(QDir().mkpath(PortList::virtualPortsDir()));
    QVERIFY(QFile::link(stale, linkPath(name)));
    QCOMPARE(target(linkPath(name)), stale);

    SimRouter sim(simOptions(name));
    QString error;
    if (!sim.start(&error) && leadsTo == QLatin1String("freed")
        && error.contains(QLatin1String("in use by another simulator"))) {
        *takenMeanwhile = true;
        QFile::remove(linkPath(name));
        return;
    }
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(sim.linkPath(), linkPath(name));
    QCOMPARE(target(sim.linkPath()), sim.devicePath());
    QVERIFY(reachable(sim, sim.linkPath()));
    sim.stop();
    QVERIFY(target(linkPath(name)).isEmpty());
    if (pty >= 0)
        ::close(pty);
}

void tst_SimLink::stopLeavesAnotherLink()
{
    const QString name = freshName();
    SimRouter sim(simOptions(name));
    QVERIFY(sim.start());
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString other = dir.filePath(QStringLiteral("other"));
    QVERIFY(QFile::remove(sim.linkPath()));
    QVERIFY(QFile::link(other, linkPath(name)));

    sim.stop();
    QCOMPARE(target(linkPath(name)), other);
    QVERIFY(QFile::remove(linkPath(name)));
}

QTEST_MAIN(tst_SimLink)
#include "tst_simlink.moc"
