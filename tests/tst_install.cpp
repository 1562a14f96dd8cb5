// The install tree: cmake --install of this build into a temporary prefix
// holds every program with its manual page, the bash completions where
// bash-completion looks for them, the desktop entry (valid under
// desktop-file-validate when it is installed) and the icon at every size.
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Installs the build once into a temporary folder and then examines what landed there. QtTest
// calls initTestCase before the other slots and runs none of them when it fails, so they can take
// the prefix as filled. They only read the tree and do not depend on one another's order. Tools of
// the system are looked up at run time; where one is missing, the slot skips after its own file
// checks have been made.
class tst_Install : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void programsAndPages();
    void completions();
    void desktopEntry();
    void icons();

private:
    // The folder is deleted together with the test object, so the installed files last until the
    // final slot has run.
    QTemporaryDir m_prefix;
};

void tst_Install::initTestCase()
{
    QVERIFY(m_prefix.isValid());
    QProcess install;
    // Both macros must expand to string literals, since QStringLiteral accepts nothing else. The
    // arguments are passed as a list with no shell between, so a path with spaces stays one
    // argument.
    install.start(QStringLiteral(KL9_CMAKE),
                  {QStringLiteral("--install"), QStringLiteral(KL9_BUILD_DIR), QStringLiteral("--prefix"), m_prefix.path()});
    QVERIFY(install.waitForFinished(120000));
    // The exit code has no meaning after a crash, so the exit status is tested first.
    QVERIFY2(install.exitStatus() == QProcess::NormalExit && install.exitCode() == 0,
             install.readAllStandardError().constData());
}

void tst_Install::programsAndPages()
{
    const QStringList programs = QDir(m_prefix.filePath(QStringLiteral("bin"))).entryList(QDir::Files);
    // Guards the loop below, which would pass without checking anything if the bin folder were
    // empty or absent.
    for (const char *name : {"kl9-config", "kl9-sim", "kl9ctl"})
        QVERIFY2(programs.contains(QLatin1String(name)), name);
    for (const QString &program : programs) {
        QVERIFY(QFileInfo(m_prefix.filePath(QStringLiteral("bin/") + program)).isExecutable());
        // For kl9ctl this gives share/man/man1/kl9ctl.1.gz: %1 is the place marker and the .1
        // after it belongs to the file name. A missing file has size 0, so the size test catches
        // an absent page as well as a nearly empty one.
        const QString page = m_prefix.filePath(QStringLiteral("share/man/man1/%1.1.gz").arg(program));
        QVERIFY2(QFileInfo(page).size() > 200, qPrintable(page));
    }
}

// bash-completion loads each on the first Tab after the program's name,
// from the prefix's share folder in XDG_DATA_DIRS (/usr/share for the package).
void tst_Install::completions()
{
    for (const char *program : {"kl9ctl", "kl9-ais"}) {
        const QString script = m_prefix.filePath(QStringLiteral("share/bash-completion/completions/") + QLatin1String(program));
        QVERIFY2(QFileInfo(script).size() > 200, qPrintable(script));
    }
    const QString loader = QStringLiteral("/usr/share/bash-completion/bash_completion");
    if (!QFile::exists(loader))
        QSKIP("bash-completion is not installed (scripts/install-deps.sh installs it)");
    for (const char *program : {"kl9ctl", "kl9-ais"}) {
        QProcess bash;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("PATH"), m_prefix.filePath(QStringLiteral("bin")) + QLatin1Char(':')
                                                        + environment.value(QStringLiteral("PATH")));
        // Replaces the variable instead of extending it, so the system folders it may have listed
        // cannot supply the script.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), m_prefix.filePath(QStringLiteral("share")));
        bash.setProcessEnvironment(environment);
        // The word after the command string becomes $0 and the program name becomes $1. The &&
        // chain makes a failure in any step the exit code, and complete -p prints the registration
        // that the check below reads.
        bash.start(QStringLiteral("bash"), {QStringLiteral("--norc"), QStringLiteral("-c"),
                                            QStringLiteral("source %1 && __load_completion \"$1\" && complete -p \"$1\"")
                                                .arg(loader),
                                            QStringLiteral("bash"), QLatin1String(program)});
        QVERIFY(bash.waitForFinished(30000));
        const QByteArray registered = bash.readAllStandardOutput();
        QVERIFY2(bash.exitCode() == 0 && registered.startsWith("complete -F ") && registered.endsWith(QByteArray(" ") + program + '\n'),
                 bash.readAllStandardError().constData());
    }
}

void tst_Install::desktopEntry()
{
    const QString entry = m_prefix.filePath(QStringLiteral("share/applications/kl9-config.desktop"));
    QFile file(entry);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    // The line breaks on both sides demand the whole line, so TryExec=kl9-config or an Exec line
    // with arguments does not match.
    QVERIFY(text.contains("\nExec=kl9-config\n"));
    QVERIFY(text.contains("\nIcon=kl9-config\n"));
    const QString validate = QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
    if (validate.isEmpty())
        QSKIP("desktop-file-validate is not installed");
    QProcess check;
    check.start(validate, {entry});
    QVERIFY(check.waitForFinished(30000));
    QCOMPARE(check.exitCode(), 0);
    // Anything printed on standard output fails the test, even when the exit code is 0.
    QCOMPARE(check.readAll(), QByteArray());
}

// share/icons/hicolor/NxN/apps/kl9-config.png, each N pixels square.
void tst_Install::icons()
{
    const QString hicolor = m_prefix.filePath(QStringLiteral("share/icons/hicolor"));
    QStringList sizes;
    QDirIterator it(hicolor, {QStringLiteral("kl9-config.png")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // From 48x48/apps/kl9-config.png this takes 48x48, and the next line takes 48 from that. A
        // folder name that does not start with a number gives 0, which no readable image matches.
        const QString folder = QDir(hicolor).relativeFilePath(path).section(QLatin1Char('/'), 0, 0);
        const int n = folder.section(QLatin1Char('x'), 0, 0).toInt();
        // An unreadable image reports an invalid size and fails here too.
        QCOMPARE(QImageReader(path).size(), QSize(n, n));
        sizes << folder;
    }
    for (const char *size : {"16x16", "32x32", "48x48", "64x64", "128x128", "256x256"})
        QVERIFY2(sizes.contains(QLatin1String(size)), size);
}

QTEST_GUILESS_MAIN(tst_Install)
#include "tst_install.moc"
