// The kept settings in a real settings file under a temporary
// XDG_CONFIG_HOME: the round trip, files that are broken or another
// program's, a folder that cannot be written, and positions off the screens.
#include "fullfolder.h"
#include "model/toolsettings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

// Writes settings files with good, broken and blocked contents and checks what ToolSettings makes
// of them. initTestCase first points XDG_CONFIG_HOME at a temporary folder, so that
// openToolSettings and toolSettingsPath lead there. roundTrip, brokenFiles and notRegular then use
// that one settings file in turn, each setting it up for itself, while the other file tests use
// paths of their own. The positions test needs no file: it hands made-up screens to
// positionOnScreens.
class tst_ToolSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void roundTrip();
    void brokenFiles_data();
    void brokenFiles();
    void unwritableFolder();
    void notRegular();
    void failedSave_data();
    void failedSave();
    void networkPorts();
    void positions_data();
    void positions();

private:
    QTemporaryDir m_config;
    // Settings that name a folder need a real one, as reading drops a folder that does not exist.
    QString m_folder; // a folder that exists
};

void tst_ToolSettings::initTestCase()
{
    // A failure here ends the run before any test, so none of them can write to the user's own
    // settings.
    QVERIFY(m_config.isValid());
    // Before the first QSettings: Qt reads the variable once.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
    m_folder = m_config.filePath(QStringLiteral("ships"));
    QVERIFY(QDir().mkpath(m_folder));
}

void tst_ToolSettings::roundTrip()
{
    const std::unique_ptr<QSettings> store = openToolSettings();
    // Proves that the variable took effect before anything is written.
    QCOMPARE(store->fileName(), m_config.filePath(QStringLiteral("kl9-config/kl9-config.conf")));
    ToolSettings kept;
    kept.port = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    kept.networkPorts = QStringList{"rfc2217://ship-gw.local:4001", "tcp://[fe80::1]:4002"};
    kept.shortPreset = true;
    // Comes back unchanged although it may lie off the screens: reading does not look at them,
    // positionOnScreens does that later.
    kept.position = QPoint(-20, 1300);
    kept.height = 777;
    kept.rulesFolder = m_folder;
    kept.firmwareFolder = m_config.path();
    kept.share.tcp = false;
    kept.share.tcpAddress = QHostAddress(QStringLiteral("::"));
    kept.share.tcpPort = 2000;
    kept.share.udp = true;
    kept.share.udpHost = QStringLiteral("255.255.255.255");
    kept.share.udpPort = 2001;
    QVERIFY(kept.write(*store));
    const std::unique_ptr<QSettings> again = openToolSettings();
    QCOMPARE(ToolSettings::read(*again), kept);
    // Default settings written over full ones must also clear them; a key left behind in the file
    // would show in the next comparison.
    QVERIFY(ToolSettings().write(*again));
    QCOMPARE(ToolSettings::read(*openToolSettings()), ToolSettings());
}

// Each row gives a file's bytes and what reading must make of them, where an empty or zero column
// means the default. Only "good values beside bad ones" expects anything else.
void tst_ToolSettings::brokenFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("shortPreset");
    QTest::addColumn<QString>("position"); // "x,y" or empty
    QTest::addColumn<QString>("rules");    // "@" stands for the existing folder
    QTest::addColumn<int>("height");       // 0: none

    // The length is given because the first byte is zero, where a QByteArray made from the bare
    // literal would end.
    QTest::newRow("binary garbage") << QByteArray("\x00\xff\xfe[[[=\n\x01", 10) << "" << false << "" << "" << 0;
    QTest::newRow("another program's") << QByteArray("[General]\ncolor=@Variant(\\0\\0\\0\\x43)\n") << "" << false
                                       << "" << "" << 0;
    QTest::newRow("every value of a foreign type")
        << QByteArray("[port]\nname=a, b\n[window]\npreset=17\nx=@Point(1 2)\ny=5\n[folders]\nrules=1, 2\n") << ""
        << false << "" << "" << 0;
    // A position needs both coordinates: x without y gives none, not a point with y at 0.
    QTest::newRow("half a position") << QByteArray("[window]\nx=10\n") << "" << false << "" << "" << 0;
    QTest::newRow("position far off") << QByteArray("[window]\nx=99999999\ny=10\n") << "" << false << "" << "" << 0;
    // The second path exists but is a file, so existing is not enough: it must be a folder.
    QTest::newRow("folders gone or a file")
        << QByteArray("[folders]\nrules=/nonexistent/ships\nfirmware=/etc/passwd\n") << "" << false << "" << "" << 0;
    // The broken z line must not cost its neighbours their values, and a negative y is a valid
    // coordinate.
    QTest::newRow("good values beside bad ones")
        << QByteArray("[port]\nname=kl9-sim\n[window]\npreset=short\nx=10\ny=-20\nheight=640\nz=[\n[folders]\nrules=@\n")
        << "kl9-sim" << true << "10,-20" << "@" << 640;
    QTest::newRow("height zero") << QByteArray("[window]\nheight=0\n") << "" << false << "" << "" << 0;
    QTest::newRow("height below nothing") << QByteArray("[window]\nheight=-640\n") << "" << false << "" << "" << 0;
    QTest::newRow("height beyond any screen") << QByteArray("[window]\nheight=640000\n") << "" << false << "" << ""
                                              << 0;
    QTest::newRow("height not a number") << QByteArray("[window]\nheight=tall\n") << "" << false << "" << "" << 0;
    // Among these, 70000 and -1 lie outside the port range, which ends at 65535, and 300 letters
    // are more than a host name may have.
    QTest::newRow("sharing's values all wrong")
        << "[share]\ntcp=yes\naddress=router.example\nport=70000\nudp=1\nudpHost=" + QByteArray(300, 'h')
               + "\nudpPort=-1\n"
        << "" << false << "" << "" << 0;
}

void tst_ToolSettings::brokenFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, port);
    QFETCH(bool, shortPreset);
    QFETCH(QString, position);
    QFETCH(QString, rules);
    QFETCH(int, height);
    const QString path = m_config.filePath(QStringLiteral("kl9-config/kl9-config.conf"));
    // The folder is missing when this test runs alone, without roundTrip before it.
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    {
        // The block's end closes the file and so flushes it; otherwise the settings could be read
        // before the bytes are on disk.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.replace('@', QFile::encodeName(m_folder));
        QCOMPARE(out.write(file), file.size());
    }
    const ToolSettings read = ToolSettings::read(*openToolSettings());
    QCOMPARE(read.port, port);
    QCOMPARE(read.shortPreset, shortPreset);
    const QStringList xy = position.split(QLatin1Char(','));
    // "10,-20" becomes QPoint(10, -20). An empty text splits into a single entry, so xy[1] may
    // only be touched when there is a position.
    QCOMPARE(read.position,
             position.isEmpty() ? std::nullopt : std::optional<QPoint>(QPoint(xy[0].toInt(), xy[1].toInt())));
    QCOMPARE(read.rulesFolder, rules.isEmpty() ? QString() : m_folder);
    // This and sharing have no column, since no row holds a valid value for them.
    QCOMPARE(read.firmwareFolder, QString());
    QCOMPARE(read.height, height ? std::optional<int>(height) : std::nullopt);
    QCOMPARE(read.share, ShareTarget::firstChoice());
}

// A settings file under a plain file cannot be written, not even by root.
void tst_ToolSettings::unwritableFolder()
{
    const QString blocker = m_config.filePath(QStringLiteral("a-file"));
    QFile file(blocker);
    // Opening creates the file. Below a plain file no folder can be made whatever the rights,
    // while root could write into a read-only folder.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    QSettings store(blocker + QStringLiteral("/kl9-config.conf"), QSettings::IniFormat);
    ToolSettings kept;
    kept.port = QStringLiteral("kl9-sim");
    QVERIFY(!kept.write(store));
    QCOMPARE(ToolSettings::read(store).shortPreset, false);
}

// A named pipe in the settings' place would hold the start for ever: it is
// refused, and saving does not replace it.
void tst_ToolSettings::notRegular()
{
    const QString path = m_config.filePath(QStringLiteral("kl9-config/kl9-config.conf"));
    QCOMPARE(toolSettingsPath(), path);
    QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    // An earlier test may have left a regular file here, and mkfifo fails on a path that exists.
    QFile::remove(path);
    QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // Removes the pipe also when a check below fails and returns early, so that nothing later
    // meets it at this path.
    const auto remove = qScopeGuard([&path] { QFile::remove(path); });

    QString refusal;
    QVERIFY(!openToolSettings(&refusal));
    QCOMPARE(refusal, QStringLiteral("%1: not a regular file; starting with the default settings, which are not "
                                     "kept (remove it, or put a regular file there)")
                          .arg(path));
    QString error;
    QVERIFY(!ToolSettings().save(path, &error));
    QCOMPARE(error, QStringLiteral("cannot write %1: not a regular file; choose a regular file").arg(path));
    // Had saving put a new file in the pipe's place, isFile() would now be true.
    QVERIFY(QFileInfo(path).exists() && !QFileInfo(path).isFile());
}

void tst_ToolSettings::failedSave_data()
{
    QTest::addColumn<FullFolder::Kind>("kind");
    QTest::newRow("file size limit") << FullFolder::Kind::FileSizeLimit;
    QTest::newRow("full file system") << FullFolder::Kind::FullFileSystem;
}

// The settings kept before stay as they were.
void tst_ToolSettings::failedSave()
{
    QFETCH(FullFolder::Kind, kind);
    FullFolder full(kind);
    // A machine that cannot provide this kind of full folder skips the row instead of failing it.
    if (!full.isValid())
        QSKIP(full.skipReason());
    const QString path = full.filePath(QStringLiteral("kl9-config.conf"));
    const QByteArray former("[port]\nname=kl9-sim\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(former) == former.size());
    }
    ToolSettings kept;
    kept.port = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
    kept.rulesFolder = m_folder;
    // Only now, with the former file in place, as it could not be written once the room is gone.
    QVERIFY(full.fill());
    QString error;
    const bool saved = kept.save(path, &error);
    // Comes before the result is checked, because a failing check would return without reaching
    // it.
    full.release();
    QVERIFY(!saved);
    // Under the file size limit already the scratch copy fails.
    QVERIFY2(error.endsWith(QStringLiteral("; free some space"))
                 && (kind == FullFolder::Kind::FileSizeLimit || error.startsWith(QStringLiteral("cannot write %1: ").arg(path))),
             qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), former);
}

// A kept list from another program or an older hand: only valid
// addresses, each once, and no more than the list keeps.
void tst_ToolSettings::networkPorts()
{
    QSettings store(m_config.filePath(QStringLiteral("network.conf")), QSettings::IniFormat);
    QStringList many;
    // Two more than the list keeps, so that the limit must cut some off.
    for (int i = 1; i <= ToolSettings::NetworkPortsKept + 2; ++i)
        many << QStringLiteral("tcp://gw:%1").arg(i);
    store.setValue(QStringLiteral("port/network"),
                   QStringLiteral("rfc2217://gw:0 nonsense rfc2217://a:1 /dev/ttyS0 rfc2217://a:1 ") + many.join(' '));
    // Port 0, the plain word, the serial device and the repeated address drop out. The one left
    // takes the first place, so if five were kept, gw:1 to gw:4 would follow it.
    QStringList expected = QStringList{"rfc2217://a:1"} + many.mid(0, ToolSettings::NetworkPortsKept - 1);
    QCOMPARE(ToolSettings::read(store).networkPorts, expected);
}

// The window is 853 x 802 in each row. At (-700, 500) it spans x from -700 to 152, and 153 pixels
// of its top edge are enough. At (1900, 1060) only 20 x 20 pixels lie on the first screen, which
// is too little. At (100, -30) most of the window is visible, yet its top edge is not, so the
// position is refused.
void tst_ToolSettings::positions_data()
{
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<bool>("kept");

    QTest::newRow("on the first screen") << QPoint(100, 100) << true;
    QTest::newRow("on the second screen") << QPoint(2500, 300) << true;
    QTest::newRow("title bar in the gap below the second screen") << QPoint(2500, 1000) << false;
    QTest::newRow("above every screen") << QPoint(100, -30) << false;
    QTest::newRow("only a corner on a screen") << QPoint(1900, 1060) << false;
    QTest::newRow("far left, its right end on the screen") << QPoint(-700, 500) << true;
    QTest::newRow("off every screen") << QPoint(-5000, -5000) << false;
}

void tst_ToolSettings::positions()
{
    QFETCH(QPoint, position);
    QFETCH(bool, kept);
    // The second screen, right of the first, is 80 pixels shorter, which leaves the gap from y =
    // 1000 down.
    const QList<QRect> screens{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1280, 1000)};
    const std::optional<QPoint> placed = positionOnScreens(position, QSize(853, 802), screens);
    QCOMPARE(placed.has_value(), kept);
    // A kept position comes back as it was, not moved further onto the screen.
    if (kept)
        QCOMPARE(*placed, position);
    QVERIFY(!positionOnScreens(std::nullopt, QSize(853, 802), screens));
}

// No GUI application is needed, as the screens are passed in as plain rectangles.
QTEST_GUILESS_MAIN(tst_ToolSettings)
#include "tst_toolsettings.moc"
