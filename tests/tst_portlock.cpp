// What is told of a device held by another program, from the lock files in
// folders of a temporary folder: the holder's process id where the first
// lock file for the device names a running one.
//
//   <folder>/LCK..pts_5   "      4711\n"   -> /dev/pts/5 is in use by another program (process 4711); ...
#include "protocol/portlock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <unistd.h>

namespace {

const QString device = QStringLiteral("/dev/pts/5");

// Above any system's largest process id, yet a pid_t: no process has it.
const QByteArray endedPid = "2147483646";

QString inUse(qint64 pid)
{
    return QStringLiteral("/dev/pts/5 is in use by another program (process %1); end that program or choose "
                          "another port.")
        .arg(pid);
}

const QString inUseByWhom =
    QStringLiteral("/dev/pts/5 is in use by another program; end that program or choose another port.");

// "%file" for the first lock file there is.
const QString leftBehind = QStringLiteral(
    "/dev/pts/5 is locked by %file, left by process 2147483646, which has ended; remove that file and try again.");

} // namespace

class tst_PortLock : public QObject
{
    Q_OBJECT

private slots:
    void lockFileName_data();
    void lockFileName();
    void inUseText_data();
    void inUseText();
};

void tst_PortLock::lockFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("lockFile");

    QTest::newRow("device under /dev by its name") << "/dev/ttyUSB0" << "LCK..ttyUSB0";
    QTest::newRow("device in a folder under /dev") << "/dev/pts/5" << "LCK..pts_5";
    QTest::newRow("path elsewhere, slashes as underscores") << "/tmp/kl9-ports/kl9-sim" << "LCK.._tmp_kl9-ports_kl9-sim";
}

void tst_PortLock::lockFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, lockFile);
    QCOMPARE(PortLock::lockFileName(path), lockFile);
}

// Two lock folders; "%pid" in a file stands for this process, which runs.
void tst_PortLock::inUseText_data()
{
    QTest::addColumn<QByteArray>("first");  // LCK..pts_5 in the first folder; none when null
    QTest::addColumn<QByteArray>("second"); // and in the second
    QTest::addColumn<QString>("text");

    const qint64 self = getpid();
    QTest::newRow("UUCP lock of a running process names it")
        << QByteArray("     %pid\n") << QByteArray() << inUse(self);
    QTest::newRow("Qt's lock of a running process names it")
        << QByteArray("%pid\nkl9ctl\nbridge\n") << QByteArray() << inUse(self);
    QTest::newRow("lock left by a process that has ended, to be removed")
        << QByteArray("      " + endedPid + '\n') << QByteArray() << leftBehind;
    QTest::newRow("lock in the second folder when the first has none")
        << QByteArray() << QByteArray("%pid\n") << inUse(self);
    QTest::newRow("the first folder's lock decides")
        << QByteArray(endedPid + '\n') << QByteArray("%pid\n") << leftBehind;
    QTest::newRow("no lock file: the holder untold") << QByteArray() << QByteArray() << inUseByWhom;
    QTest::newRow("lock file without a number") << QByteArray("kl9ctl\n") << QByteArray() << inUseByWhom;
    QTest::newRow("empty lock file") << QByteArray("") << QByteArray() << inUseByWhom;
    QTest::newRow("zero is no process") << QByteArray("0\n") << QByteArray() << inUseByWhom;
    QTest::newRow("negative number, no process group taken for it")
        << QByteArray("-1\n") << QByteArray() << inUseByWhom;
    QTest::newRow("number past any process id") << QByteArray("99999999999\n") << QByteArray() << inUseByWhom;
}

void tst_PortLock::inUseText()
{
    QFETCH(QByteArray, first);
    QFETCH(QByteArray, second);
    QFETCH(QString, text);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QStringList folders{dir.filePath(QStringLiteral("a")), dir.filePath(QStringLiteral("b"))};
    QString firstFile;
    for (int i = 0; i < 2; ++i) {
        QVERIFY(QDir().mkpath(folders[i]));
        QByteArray content = i == 0 ? first : second;
        if (content.isNull())
            continue;
        const QString path = folders[i] + QStringLiteral("/LCK..pts_5");
        if (firstFile.isEmpty())
            firstFile = path;
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        content.replace("%pid", QByteArray::number(qint64(getpid())));
        QCOMPARE(file.write(content), qint64(content.size()));
        QVERIFY(file.flush());
    }
    text.replace(QStringLiteral("%file"), firstFile);
    QCOMPARE(PortLock::inUseText(device, folders), text);
}

QTEST_GUILESS_MAIN(tst_PortLock)
#include "tst_portlock.moc"
