// Saving a rules file from the window: the name the file dialog returns is
// completed with ".krr", and a file of the completed name is never replaced
// without the question the dialog would have asked; a save that fails says
// why, and leaves what was there. A load that fails names the file, the
// system's reason or what is wrong in it, and what to do.
#include "widgets/filechooser.h"
#include "fullfolder.h"
#include "gui/board/board.h"
#include "gui/board/rulestransfer.h"
#include "gui/mainwindow.h"
#include "modalboxes.h"
#include "model/configreceiver.h"
#include "model/rulesfile.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <cstring>
#include <memory>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// Drives a real MainWindow through saving and loading rules files, then checks the message boxes
// it opened and what is left on disk. An answer set in FileChooser stands in for the file dialog,
// and a ModalBoxes object built before the call under test holds the boxes in its seen list.
// QtTest runs each _data method first and then the test of the same name once per row, so a row's
// columns must match what the test fetches. The save tests must take their FileChooser answer away
// again, because it points at a local variable.
class tst_RulesFileWindow : public QObject
{
    Q_OBJECT

private slots:
    void replaceQuestion_data();
    void replaceQuestion();
    void failedSave_data();
    void failedSave();
    void failedLoad_data();
    void failedLoad();
};

namespace {

// A file that cannot be opened and an empty file both give an empty array, so a test that cares
// whether the file exists has to ask QFileInfo as well.
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the save dialog with name; then, if again is set, cancels the
// dialog that comes back.
void answerFileDialog(const QString &name, bool *again)
{
    // The count must outlive this function, since the stored answer is called later. Copies of the
    // lambda share it through the pointer, and it can be changed although the lambda's own
    // captures are const.
    auto answered = std::make_shared<int>(0);
    FileChooser::setAnswer([name, again, answered](const FileChooser::Question &) {
        // The first question sees 0 and gets the name. A later one sees 1 or more, clears the
        // caller's flag and returns a null string, which stands for a cancelled dialog.
        if ((*answered)++ == 0)
            return name;
        *again = false;
        return QString();
    });
}

// A tmpfs mounted read-only: only root may mount one.
class ReadOnlyFileSystem
{
public:
    // The conditions run left to right, so mount() is tried only on an existing folder and as
    // root. If it fails, even for root, m_mounted stays false and the test can skip the row.
    ReadOnlyFileSystem()
    {
        m_mounted = m_dir.isValid() && ::geteuid() == 0
            && ::mount("tmpfs", QFile::encodeName(m_dir.path()).constData(), "tmpfs", MS_RDONLY, "size=64k") == 0;
    }
    // The body of a destructor runs before the members are destroyed, so the file system is
    // unmounted before QTemporaryDir removes the folder; a mount point in use cannot be removed.
    ~ReadOnlyFileSystem()
    {
        if (m_mounted)
            ::umount(QFile::encodeName(m_dir.path()).constData());
    }
    // A copy would unmount the same folder a second time.
    ReadOnlyFileSystem(const ReadOnlyFileSystem &) = delete;
    ReadOnlyFileSystem &operator=(const ReadOnlyFileSystem &) = delete;

    bool isValid() const { return m_mounted; }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};

} // namespace

// The typed name has no suffix: "myship" becomes the existing myship.krr, "newship" a file that is
// not there yet. The column "replaced" tells whether the saved name must hold the window's rules
// afterwards, which is also true for a new file.
void tst_RulesFileWindow::replaceQuestion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("completed name exists, Yes replaces") << "myship" << int(QMessageBox::Yes) << true << true;
    QTest::newRow("completed name exists, No keeps it and asks for another name")
        << "myship" << int(QMessageBox::No) << true << false;
    // No box is expected here, so the Yes goes unused; a box that did open would make the count 1
    // instead of 0.
    QTest::newRow("a new name is saved without a question") << "newship" << int(QMessageBox::Yes) << false << true;
}

void tst_RulesFileWindow::replaceQuestion()
{
    QFETCH(QString, typed);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, replaced);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The inner block closes the file, so the old text is on disk before the window looks at it.
    const QString existing = dir.filePath("myship.krr");
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an older rules file");
    }
    MainWindow window(nullptr, 1.0);
    // The model is changed directly and not through the window, so the board is refreshed
    // afterwards.
    applyPortName(window.board()->config(), true, 3, "SAVED");
    window.board()->refresh();
    window.show();
    ModalBoxes boxes{QMessageBox::StandardButton(answer)};

    // After a No the dialog has to come back, and the flag stays true until that second question
    // clears it. In the other rows it is false from the start.
    bool again = answer == QMessageBox::No;
    answerFileDialog(dir.filePath(typed), &again);
    window.rulesTransfer()->chooseFileToSave();

    // The answer holds the address of the local flag, so it is removed before the first check: a
    // failing QCOMPARE returns at once and would leave the pointer dangling.
    FileChooser::setAnswer({});

    QCOMPARE(boxes.seen.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(boxes.seen[0].title, QString("Save rules"));
        QCOMPARE(boxes.seen[0].text, QString("myship.krr already exists.\nDo you want to replace it?"));
    }
    QVERIFY(!again);
    const QString saved = dir.filePath(typed + ".krr");
    // The expected bytes come from the window's own model, so the saved file is compared byte for
    // byte with what the encoder makes of it.
    const QByteArray expected = encodeRulesFile(window.board()->config(), nullptr);
    // After a No the file still holds the old text, the comparison gives false, and that equals
    // "replaced" in that row.
    QCOMPARE(contents(saved) == expected, replaced);
    if (saved == existing && !replaced)
        QCOMPARE(contents(existing), QByteArray("an older rules file"));
}

// One value for each way a save is made to fail. The enum is scoped, so its ReadOnlyFileSystem
// does not clash with the class of that name.
enum class Place { NamedPipe, FullFileSystem, FileSizeLimit, ReadOnlyFileSystem, FolderNotWritable };
Q_DECLARE_METATYPE(Place)

void tst_RulesFileWindow::failedSave_data()
{
    QTest::addColumn<Place>("place");
    QTest::addColumn<QString>("reason");
    // The system's part of each reason is taken from strerror() and not spelt out, so the rows
    // hold whatever wording the C library uses.
    const QString writeStep = QStringLiteral("; choose a folder you may write in");
    QTest::newRow("a named pipe") << Place::NamedPipe << "not a regular file; choose a regular file";
    QTest::newRow("a full file system")
        << Place::FullFileSystem << QString::fromLocal8Bit(std::strerror(ENOSPC)) + "; free some space";
    QTest::newRow("the file size limit")
        << Place::FileSizeLimit << QString::fromLocal8Bit(std::strerror(EFBIG)) + "; free some space";
    QTest::newRow("a read-only file system")
        << Place::ReadOnlyFileSystem << QString::fromLocal8Bit(std::strerror(EROFS)) + writeStep;
    QTest::newRow("a folder the user may not write in")
        << Place::FolderNotWritable << QString::fromLocal8Bit(std::strerror(EACCES)) + writeStep;
}

// Prepares the place where the save must fail, lets the window try, undoes the preparation and
// only then checks. A failed check returns from the function, so the undoing cannot wait until
// after the checks.
void tst_RulesFileWindow::failedSave()
{
    QFETCH(Place, place);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::unique_ptr<FullFolder> full;
    // Built for every row, and so mounted in every row when root runs the test, though one row
    // uses it. Its destructor unmounts it on an early return too.
    ReadOnlyFileSystem readOnly;
    QString path = dir.filePath("myship.krr");
    const QByteArray former("an older rules file");
    switch (place) {
    case Place::NamedPipe:
        path = dir.filePath("pipe.krr");
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        break;
    case Place::FullFileSystem:
    case Place::FileSizeLimit: {
        full = std::make_unique<FullFolder>(place == Place::FullFileSystem ? FullFolder::Kind::FullFileSystem
                                                                           : FullFolder::Kind::FileSizeLimit);
        if (!full->isValid())
            QSKIP(full->skipReason());
        // The former file is written and closed before fill(), while there is still room for it;
        // the failing save then meets a file it could spoil.
        path = full->filePath("myship.krr");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(former) == former.size());
        file.close();
        QVERIFY(full->fill());
        break;
    }
    case Place::ReadOnlyFileSystem:
        if (!readOnly.isValid())
            QSKIP("a read-only file system can be mounted only by root (with the right to mount)");
        path = readOnly.filePath("myship.krr");
        break;
    case Place::FolderNotWritable:
        if (::geteuid() == 0)
            QSKIP("root writes into any folder; the test command runs this as an ordinary user too");
        // Without the write bit no file can be created in the folder, while the execute bit still
        // lets names in it be looked up.
        QVERIFY(QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        break;
    }
    MainWindow window(nullptr, 1.0);
    window.show();
    ModalBoxes boxes;
    bool again = false;
    answerFileDialog(path, &again);
    window.rulesTransfer()->chooseFileToSave();
    FileChooser::setAnswer({});
    if (full)
        full->release();
    // Gives the owner full rights again, so that QTemporaryDir can clear the folder when it goes.
    QFile(dir.path()).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    // Just the warning, with no question before it, although the file exists in some rows: the
    // path given to the dialog already ends in ".krr", so nothing was completed.
    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen[0].title, QString("Save Rules"));
    QCOMPARE(boxes.seen[0].text, QStringLiteral("Could not save the rules to %1").arg(path));
    QCOMPARE(boxes.seen[0].informativeText, reason);
    // The pipe is examined through QFileInfo and not read, because opening a pipe for reading
    // waits for a writer. It must still be a pipe, not a regular file put in its place.
    const QFileInfo info(path);
    if (full)
        QCOMPARE(contents(path), former);
    else if (place == Place::NamedPipe)
        QVERIFY(!info.isFile() && info.exists());
    else
        QVERIFY(!info.exists());
}

// None writes the row's bytes as they are, Unreadable also takes the read permission away, and
// Missing writes no file.
enum class Damage { None, Unreadable, Missing };
Q_DECLARE_METATYPE(Damage)

void tst_RulesFileWindow::failedLoad_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("informative");

    // Output ports without names: port 4's block starts at 3 + 4 * 113.
    RouterConfig config = RouterConfig::startup();
    // The offsets below rely on empty names, with which every port block takes 113 bytes.
    for (OutputPort &port : config.outputs)
        port.name.clear();
    const QByteArray file = encodeRulesFile(config, nullptr);
    const QString load = QStringLiteral("Could not load the rules from %1");
    const QString open = QStringLiteral("Could not open %1");
    const QString loadStep = QStringLiteral("\nThe board is unchanged. Choose a whole rules file.");
    const QString openStep = QStringLiteral("\nThe board is unchanged. Choose another file.");
    // Port 4's block starts at 3 + 452 = 455, its channel 2 after two records of 9 bytes at 473,
    // and five bytes more end the file at 478.
    QTest::newRow("truncated inside a channel record")
        << file.left(3 + 4 * 113 + 2 * 9 + 5) << Damage::None << load
        << "The file is cut short: it ends after 478 bytes, inside the record of output port 4, channel 2, which "
           "starts at offset 473."
            + loadStep;
    // Port 1's block starts at 116; its twelve channel records take 108 bytes, so the cut at 224
    // falls just before the speed.
    QTest::newRow("truncated right before a speed")
        << file.left(3 + 113 + 108) << Damage::None << load
        << "The file is cut short: it ends after 224 bytes, before the speed of output port 1." + loadStep;
    QTest::newRow("not a rules file") << QByteArray("PK\x03\x04 a zip file") << Damage::None << load
                                      << "It is not a rules file: it begins with 50 4B 03, not with \"KRR\"."
            + loadStep;
    // The table's first entry is at 3 + 1356 + 4 = 1363. replace() works in place, hence the copy
    // of the array, and three bytes for three leave all other offsets alone.
    QTest::newRow("a bad sentence table entry")
        << QByteArray(file).replace(3 + 12 * 113 + 4, 3, "rmc") << Damage::None << load
        << "Sentence table entry 0, at offset 1363, is \"rmc\": not three upper-case letters." + loadStep;
    QTest::newRow("an empty file") << QByteArray("") << Damage::None << load << "The file is empty." + loadStep;
    // The bytes are a whole, valid rules file, so the missing permission is the one thing that can
    // stop the load.
    QTest::newRow("a file the user may not read")
        << file << Damage::Unreadable << open << QString::fromLocal8Bit(std::strerror(EACCES)) + openStep;
    QTest::newRow("a missing file") << QByteArray() << Damage::Missing << open
                                    << QString::fromLocal8Bit(std::strerror(ENOENT)) + openStep;
}

void tst_RulesFileWindow::failedLoad()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Damage, damage);
    QFETCH(QString, text);
    QFETCH(QString, informative);
    if (damage == Damage::Unreadable && ::geteuid() == 0)
        QSKIP("root reads any file; the test command runs this as an ordinary user too");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("ship.krr");
    if (damage != Damage::Missing) {
        QFile out(path);
        // write() may only fill a buffer, so flush() is checked too: a short file would make the
        // test report the wrong defect.
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() && out.flush());
        out.close();
    }
    if (damage == Damage::Unreadable)
        QVERIFY(QFile(path).setPermissions(QFileDevice::WriteOwner));
    MainWindow window(nullptr, 1.0);
    window.show();
    // A copy and not a reference, so that a change made by the failed load would show in the last
    // comparison.
    const RouterConfig before = window.board()->config();
    ModalBoxes boxes;
    window.rulesTransfer()->loadRulesFrom(path);

    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].icon, QMessageBox::Warning);
    QCOMPARE(boxes.seen[0].title, QString("Load Rules"));
    QCOMPARE(boxes.seen[0].text, text.arg(path));
    QCOMPARE(boxes.seen[0].informativeText, informative);
    QCOMPARE(window.board()->config(), before);
}

// Creates a QApplication, which widgets need. The moc file is included below because the class
// with Q_OBJECT is defined in this source file.
QTEST_MAIN(tst_RulesFileWindow)
#include "tst_rulesfilewindow.moc"
