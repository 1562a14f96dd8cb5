// The one save every program's files go through: whole or not at all, and
// never in the place of something that is not a regular file.
#include "fullfolder.h"
#include "protocol/savefile.h"
#include "testfiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cstring>
#include <sys/stat.h>

namespace {

QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden | QDir::System);
}

} // namespace

class tst_SaveFile : public QObject
{
    Q_OBJECT

private slots:
    void saves();
    void noRoom_data();
    void noRoom();
    void notRegular_data();
    void notRegular();
};

// Over a former file and through a symbolic link, which stays a link.
void tst_SaveFile::saves()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("ship.krr"));
    const QString link = dir.filePath(QStringLiteral("current.krr"));
    QVERIFY(TestFiles::write(target, "former"));
    QVERIFY(QFile::link(target, link));

    QVERIFY(saveFile(link, "new bytes").ok());
    QCOMPARE(TestFiles::read(target), QByteArray("new bytes"));
    QCOMPARE(TestFiles::type(link), mode_t(S_IFLNK));
    QVERIFY(saveFile(dir.filePath(QStringLiteral("fresh.txt")), "fresh").ok());
    QCOMPARE(TestFiles::read(dir.filePath(QStringLiteral("fresh.txt"))), QByteArray("fresh"));
    QCOMPARE(entries(dir.path()), (QStringList{"current.krr", "fresh.txt", "ship.krr"}));
}

void tst_SaveFile::noRoom_data()
{
    QTest::addColumn<FullFolder::Kind>("kind");
    QTest::addColumn<int>("error");
    QTest::newRow("file size limit") << FullFolder::Kind::FileSizeLimit << EFBIG;
    QTest::newRow("full file system") << FullFolder::Kind::FullFileSystem << ENOSPC;
}

// The former file stays byte for byte, nothing is left beside it, and the
// message says why and what to do.
void tst_SaveFile::noRoom()
{
    QFETCH(FullFolder::Kind, kind);
    QFETCH(int, error);
    FullFolder full(kind);
    if (!full.isValid())
        QSKIP(full.skipReason());
    const QString path = full.filePath(QStringLiteral("report.md"));
    QVERIFY(TestFiles::write(path, "the former report"));
    const QStringList before = entries(full.path());
    QVERIFY(full.fill());

    const FileSave save = saveFile(path, QByteArray(8192, 'r'));
    full.release();
    QCOMPARE(save.result, FileSave::Result::WriteFailed);
    QCOMPARE(save.error, error);
    QCOMPARE(TestFiles::read(path), QByteArray("the former report"));
    QCOMPARE(entries(full.path()), before);
    QCOMPARE(saveFailureText(path, save), QStringLiteral("cannot write %1: %2; free some space")
                                              .arg(path, QString::fromLocal8Bit(std::strerror(error))));
}

void tst_SaveFile::notRegular_data()
{
    QTest::addColumn<mode_t>("type");
    QTest::newRow("named pipe") << mode_t(S_IFIFO);
    QTest::newRow("character device") << mode_t(S_IFCHR);
    QTest::newRow("symbolic link to a named pipe") << mode_t(S_IFLNK);
}

// Refused, the node left in its place: a rename would have put a regular
// file there (and taken a device away).
void tst_SaveFile::notRegular()
{
    QFETCH(mode_t, type);
    QTemporaryDir dir;
    const QString node = dir.filePath(QStringLiteral("node"));
    const QByteArray notMade = TestFiles::makeNode(node, type == S_IFCHR ? S_IFCHR : S_IFIFO);
    if (type == S_IFCHR && !notMade.isEmpty())
        QSKIP(notMade.constData());
    QVERIFY2(notMade.isEmpty(), notMade.constData());
    QString path = node;
    if (type == S_IFLNK) {
        path = dir.filePath(QStringLiteral("link"));
        QVERIFY(QFile::link(node, path));
    }
    const QStringList before = entries(dir.path());

    const FileSave save = saveFile(path, "bytes");
    QCOMPARE(save.result, FileSave::Result::NotRegular);
    QCOMPARE(saveFailureText(path, save),
             QStringLiteral("cannot write %1: not a regular file; choose a regular file").arg(path));
    QCOMPARE(TestFiles::type(node), type == S_IFLNK ? mode_t(S_IFIFO) : type);
    QCOMPARE(entries(dir.path()), before);
    QCOMPARE(checkSavePlace(path).result, FileSave::Result::NotRegular);
}

QTEST_GUILESS_MAIN(tst_SaveFile)
#include "tst_savefile.moc"
