// Saving a rules file from the window: the name the file dialog returns is
// completed with ".krr", and a file of the completed name is never replaced
// without the question the dialog would have asked; a save that fails says
// why, and leaves what was there.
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

#include <cstring>
#include <memory>
#include <sys/stat.h>

class tst_RulesFileWindow : public QObject
{
    Q_OBJECT

private slots:
    void replaceQuestion_data();
    void replaceQuestion();
    void failedSave_data();
    void failedSave();
};

namespace {

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Answers the save dialog with name; then, if again is set, cancels the
// dialog that comes back.
void answerFileDialog(const QString &name, bool *again)
{
    auto answered = std::make_shared<int>(0);
    FileChooser::setAnswer([name, again, answered](const FileChooser::Question &) {
        if ((*answered)++ == 0)
            return name;
        *again = false;
        return QString();
    });
}

} // namespace

void tst_RulesFileWindow::replaceQuestion_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("completed name exists, Yes replaces") << "myship" << int(QMessageBox::Yes) << true << true;
    QTest::newRow("completed name exists, No keeps it and asks for another name")
        << "myship" << int(QMessageBox::No) << true << false;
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
    const QString existing = dir.filePath("myship.krr");
    {
        QFile file(existing);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("an older rules file");
    }
    MainWindow window(nullptr, 1.0);
    applyPortName(window.board()->config(), true, 3, "SAVED");
    window.board()->refresh();
    window.show();
    ModalBoxes boxes{QMessageBox::StandardButton(answer)};

    bool again = answer == QMessageBox::No;
    answerFileDialog(dir.filePath(typed), &again);
    window.rulesTransfer()->chooseFileToSave();

    FileChooser::setAnswer({});

    QCOMPARE(boxes.seen.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(boxes.seen[0].title, QString("Save rules"));
        QCOMPARE(boxes.seen[0].text, QString("myship.krr already exists.\nDo you want to replace it?"));
    }
    QVERIFY(!again);
    const QString saved = dir.filePath(typed + ".krr");
    const QByteArray expected = encodeRulesFile(window.board()->config(), nullptr);
    QCOMPARE(contents(saved) == expected, replaced);
    if (saved == existing && !replaced)
        QCOMPARE(contents(existing), QByteArray("an older rules file"));
}

enum class Place { NamedPipe, FullFileSystem, FileSizeLimit };
Q_DECLARE_METATYPE(Place)

void tst_RulesFileWindow::failedSave_data()
{
    QTest::addColumn<Place>("place");
    QTest::newRow("a named pipe") << Place::NamedPipe;
    QTest::newRow("a full file system") << Place::FullFileSystem;
    QTest::newRow("the file size limit") << Place::FileSizeLimit;
}

void tst_RulesFileWindow::failedSave()
{
    QFETCH(Place, place);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    std::unique_ptr<FullFolder> full;
    QString path = dir.filePath("pipe.krr");
    const QByteArray former("an older rules file");
    QString reason = QStringLiteral("not a regular file; choose a regular file");
    if (place == Place::NamedPipe) {
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        full = std::make_unique<FullFolder>(place == Place::FullFileSystem ? FullFolder::Kind::FullFileSystem
                                                                           : FullFolder::Kind::FileSizeLimit);
        if (!full->isValid())
            QSKIP(full->skipReason());
        path = full->filePath("myship.krr");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(former) == former.size());
        file.close();
        QVERIFY(full->fill());
        reason = QString::fromLocal8Bit(std::strerror(place == Place::FullFileSystem ? ENOSPC : EFBIG))
            + QStringLiteral("; free some space");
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

    QCOMPARE(boxes.seen.size(), 1);
    QCOMPARE(boxes.seen[0].title, QString("Save Rules"));
    QCOMPARE(boxes.seen[0].text, QStringLiteral("Error save rules to %1\n%2").arg(path, reason));
    QFileInfo info(path);
    if (full)
        QCOMPARE(contents(path), former);
    else
        QVERIFY(!info.isFile() && info.exists());
}

QTEST_MAIN(tst_RulesFileWindow)
#include "tst_rulesfilewindow.moc"
