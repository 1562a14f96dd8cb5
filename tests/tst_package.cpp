// The Debian package of this build: cpack -G DEB into a temporary folder,
// its dependencies from the libraries linked, and the programs run from a
// root it is unpacked into with dpkg -x. The window starts whatever the
// settings: none, broken, under a folder that cannot be written, or reset.
// The package, its changelog and the programs carry the project's version.
#include "protocol/version.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

class tst_Package : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void control();
    void changelog();
    void lintian();
    void simulatorHelp();
    void windowStarts_data();
    void windowStarts();

private:
    QString program(const QString &name) const { return m_root.filePath(QStringLiteral("usr/bin/") + name); }
    QByteArray run(const QString &command, const QStringList &arguments, int *exitCode = nullptr);

    QTemporaryDir m_work;
    QTemporaryDir m_root;
    QString m_package;
};

QByteArray tst_Package::run(const QString &command, const QStringList &arguments, int *exitCode)
{
    QProcess process;
    process.setWorkingDirectory(QStringLiteral(KL9_BUILD_DIR));
    process.start(command, arguments);
    if (!process.waitForFinished(240000))
        return QByteArray();
    if (exitCode)
        *exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    return process.readAllStandardOutput();
}

void tst_Package::initTestCase()
{
    QVERIFY(m_work.isValid() && m_root.isValid());
    int status = -1;
    run(QStringLiteral(KL9_CPACK), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), m_work.path()},
        &status);
    QCOMPARE(status, 0);
    const QStringList debs = QDir(m_work.path()).entryList({QStringLiteral("kl9-config_*.deb")});
    QCOMPARE(debs.size(), 1);
    QVERIFY2(debs.first().startsWith(QStringLiteral("kl9-config_%1_").arg(QLatin1String(Kl9::Version))),
             qPrintable(debs.first()));
    m_package = m_work.filePath(debs.first());
    run(QStringLiteral("dpkg"), {QStringLiteral("-x"), m_package, m_root.path()}, &status);
    QCOMPARE(status, 0);
}

// Version is the project's; Depends names the Qt libraries of the version
// built against, as dpkg-shlibdeps found them.
void tst_Package::control()
{
    const QByteArray depends =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_package, QStringLiteral("Depends")});
    QCOMPARE(run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_package, QStringLiteral("Version")}),
             QByteArray(Kl9::Version) + '\n');
    const QByteArray qt = QT_VERSION >= QT_VERSION_CHECK(6, 0, 0) ? "libqt6" : "libqt5";
    for (const QByteArray &library : {qt + "core", qt + "widgets", qt + "serialport", QByteArray("libc6 ")})
        QVERIFY2(depends.contains(library), depends.constData());
    const QByteArray description =
        run(QStringLiteral("dpkg-deb"), {QStringLiteral("--field"), m_package, QStringLiteral("Description")});
    QVERIFY(description.startsWith("configuration and monitoring tool for the KL-9"));
    for (const char *path : {"usr/share/applications/kl9-config.desktop",
                             "usr/share/icons/hicolor/48x48/apps/kl9-config.png",
                             "usr/share/man/man1/kl9-config.1.gz", "usr/share/man/man1/kl9ctl.1.gz",
                             "usr/share/man/man1/kl9-sim.1.gz", "usr/share/man/man1/kl9-ais.1.gz",
                             "usr/share/bash-completion/completions/kl9ctl",
                             "usr/share/bash-completion/completions/kl9-ais", "usr/share/doc/kl9-config/copyright"})
        QVERIFY2(QFile::exists(m_root.filePath(QLatin1String(path))), path);
}

void tst_Package::simulatorHelp()
{
    int status = -1;
    const QByteArray help = run(program(QStringLiteral("kl9-sim")), {QStringLiteral("--help")}, &status);
    QCOMPARE(status, 0);
    QVERIFY(help.contains("--speed"));
    const QByteArray version = run(program(QStringLiteral("kl9-config")), {QStringLiteral("--version")}, &status);
    QCOMPARE(status, 0);
    QCOMPARE(version, QByteArray("kl9-config ") + Kl9::Version + '\n');
}

// The changelog is kept by hand; its newest entry must be the version
// packaged, or a release went out with the former one's notes.
void tst_Package::changelog()
{
    int status = -1;
    const QString path = m_root.filePath(QStringLiteral("usr/share/doc/kl9-config/changelog.gz"));
    const QByteArray text = run(QStringLiteral("gzip"), {QStringLiteral("-dc"), path}, &status);
    QCOMPARE(status, 0);
    const QByteArray top = text.left(text.indexOf('\n'));
    QVERIFY2(top.startsWith(QByteArray("kl9-config (") + Kl9::Version + ") "), top.constData());
}

// Debian's checks, the manual pages' groff warnings among them: no error
// and no warning.
void tst_Package::lintian()
{
    const QString lintian = QStandardPaths::findExecutable(QStringLiteral("lintian"));
    if (lintian.isEmpty())
        QSKIP("lintian is not installed (scripts/install-deps.sh installs it)");
    int status = -1;
    const QByteArray tags = run(lintian, {m_package}, &status);
    QVERIFY2(status == 0, tags.constData());
    for (const QByteArray &line : tags.split('\n'))
        QVERIFY2(!line.startsWith("E: ") && !line.startsWith("W: "), line.constData());
}

void tst_Package::windowStarts_data()
{
    QTest::addColumn<QByteArray>("file"); // the settings file; empty: none
    QTest::addColumn<bool>("blocked");    // XDG_CONFIG_HOME under a plain file
    QTest::addColumn<bool>("reset");

    QTest::newRow("no settings") << QByteArray() << false << false;
    QTest::newRow("broken settings")
        << QByteArray("\x01\xff[window]\npreset=[[\nx=-99999\ny=abc\n[port]\nname=/dev/gone\n") << false << false;
    QTest::newRow("a folder that cannot be written") << QByteArray() << true << false;
    QTest::newRow("broken settings reset") << QByteArray("[window\n\x00\x00", 10) << false << true;
}

// Still running after a moment offscreen: it came up and waits for the user.
void tst_Package::windowStarts()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, blocked);
    QFETCH(bool, reset);
    QTemporaryDir home;
    QVERIFY(home.isValid());
    QString config = home.filePath(QStringLiteral("config"));
    if (blocked) {
        QFile plain(config);
        QVERIFY(plain.open(QIODevice::WriteOnly));
        config += QStringLiteral("/below-a-file");
    } else if (!file.isEmpty()) {
        QVERIFY(QDir().mkpath(config + QStringLiteral("/kl9-config")));
        QFile settings(config + QStringLiteral("/kl9-config/kl9-config.conf"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write(file);
    }
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(program(QStringLiteral("kl9-config")), reset ? QStringList{QStringLiteral("--reset-settings")}
                                                              : QStringList());
    QVERIFY(window.waitForStarted());
    const bool ended = window.waitForFinished(1500);
    window.kill();
    window.waitForFinished();
    QVERIFY2(!ended, window.readAllStandardError().constData());
}

QTEST_GUILESS_MAIN(tst_Package)
#include "tst_package.moc"
