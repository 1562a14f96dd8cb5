// The rules file: its bytes, what reading makes of foreign and damaged files,
// and that a failed save never costs the user the file they had.
#include "fullfolder.h"
#include "randomconfig.h"
#include "model/rulesfile.h"
#include "testfiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

#include <sys/stat.h>
#include <unistd.h>

using Entries = QMap<int, QString>;
enum class Node { File, Directory, Fifo };
using ConfigEdit = std::function<void(RouterConfig &)>;
Q_DECLARE_METATYPE(ChannelRule)
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(ConfigEdit)
Q_DECLARE_METATYPE(RulesSaveResult)
Q_DECLARE_METATYPE(RulesLoadResult)
Q_DECLARE_METATYPE(Node)

namespace {

// Offsets in a file whose output port names are all empty.
constexpr int blockSize = 12 * 9 + 4 + 1;
constexpr int maskOffset = 3 + 12 * blockSize;
int recordOffset(int port, int channel) { return 3 + port * blockSize + channel * 9; }
int speedOffset(int port) { return 3 + port * blockSize + 12 * 9; }

QByteArray startupFile()
{
    bool ok = false;
    const QByteArray file = encodeRulesFile(RouterConfig::startup(), &ok);
    return ok ? file : QByteArray();
}

ChannelRule channel(uchar mainInput, uchar reserveInput)
{
    ChannelRule rule;
    rule.mainInput = mainInput;
    rule.reserveInput = reserveInput;
    return rule;
}

// Every port named, one name of 8 characters, one empty; a table beyond the defaults.
RouterConfig namedConfig()
{
    RouterConfig config;
    for (int p = 0; p < Kl9::PortCount; ++p) {
        config.outputs[p].name = QStringLiteral("OUT %1").arg(p);
        config.inputs[p].name = QStringLiteral("IN %1").arg(p);
        config.outputs[p].rules[p] = channel(uchar(11 - p), Kl9::NoInput);
        config.outputs[p].speed = 38400;
    }
    config.outputs[3].name = QStringLiteral("NAVIGATE");
    config.inputs[5].name = QStringLiteral("GYRO-ONE");
    config.inputs[7].name.clear();
    config.table.setEntry(20, QStringLiteral("XDR"));
    return config;
}

} // namespace

class tst_RulesFile : public QObject
{
    Q_OBJECT

private slots:
    void startupLayout();
    void channelRecord_data();
    void channelRecord();
    void channelFromFile_data();
    void channelFromFile();
    void speedFromFile_data();
    void speedFromFile();
    void namesFromFile_data();
    void namesFromFile();
    void tableFromFile_data();
    void tableFromFile();
    void cutShort_data();
    void cutShort();
    void randomRoundTrip();
    void longestFile();
    void failedLoad_data();
    void failedLoad();
    void failedSave_data();
    void failedSave();
    void failedWrite_data();
    void failedWrite();
    void nameCompletion_data();
    void nameCompletion();
};

void tst_RulesFile::startupLayout()
{
    const QByteArray file = startupFile();
    QCOMPARE(file.size(), 1411);
    QCOMPARE(file.left(3), QByteArray("KRR"));
    QCOMPARE(speedOffset(0), 111);
    for (int p = 0; p < Kl9::PortCount; ++p) {
        for (int c = 0; c < Kl9::ChannelCount; ++c)
            QCOMPARE(file.mid(recordOffset(p, c), 9), QByteArray::fromHex("000f0f000000002020"));
        // 4800 and the empty name's zero byte.
        QCOMPARE(file.mid(speedOffset(p), 5), QByteArray::fromHex("c012000000"));
    }
    QCOMPARE(file.mid(maskOffset),
             QByteArray::fromHex("ff0f0000") + "RMCGGAGLLZDAVTGHDTHDMHDGTTMVDOVDMDBT" + QByteArray(12, '\0'));
}

void tst_RulesFile::channelRecord_data()
{
    QTest::addColumn<ChannelRule>("rule");
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<ChannelRule>("loaded");

    const ChannelRule empty;
    QTest::newRow("empty channel") << empty << QByteArray::fromHex("000f0f000000002020") << empty;

    ChannelRule gps = channel(0, Kl9::NoInput);
    gps.filterEnabled = true;
    gps.filterMask = 0x5;
    gps.checksumCheck = true;
    gps.headerEnabled = true;
    gps.header = QStringLiteral("GP");
    gps.smartFunction = 1;
    QTest::newRow("white list, CRS, header GP, GPS: 0x1D") << gps << QByteArray::fromHex("1d000f050000004750") << gps;

    ChannelRule blackList = channel(3, Kl9::NoInput);
    blackList.filterEnabled = true;
    blackList.blackList = true;
    blackList.filterMask = 0xFFFFFFFF;
    QTest::newRow("black list over every entry: 0x03")
        << blackList << QByteArray::fromHex("03030fffffffff2020") << blackList;

    ChannelRule header = channel(5, Kl9::NoInput);
    header.headerEnabled = true;
    header.header = QStringLiteral("HE");
    QTest::newRow("header HE alone: 0x04") << header << QByteArray::fromHex("04050f000000004845") << header;

    ChannelRule crs = channel(1, 0);
    crs.checksumCheck = true;
    QTest::newRow("CRS alone: 0x08") << crs << QByteArray::fromHex("080100000000002020") << crs;

    ChannelRule ais = channel(11, 2);
    ais.smartFunction = 5;
    QTest::newRow("AIS from inputs 11 and 2: 0x50") << ais << QByteArray::fromHex("500b02000000002020") << ais;

    ChannelRule idleText = channel(1, Kl9::NoInput);
    idleText.header = QStringLiteral("GP");
    QTest::newRow("header text while HDR is off is not kept")
        << idleText << QByteArray::fromHex("00010f000000002020") << channel(1, Kl9::NoInput);

    // A router that sent no header for a channel whose HDR is on.
    ChannelRule noHeader = channel(2, Kl9::NoInput);
    noHeader.headerEnabled = true;
    QTest::newRow("HDR on without a header is saved off")
        << noHeader << QByteArray::fromHex("00020f000000002020") << channel(2, Kl9::NoInput);
}

void tst_RulesFile::channelRecord()
{
    QFETCH(ChannelRule, rule);
    QFETCH(QByteArray, record);
    QFETCH(ChannelRule, loaded);
    RouterConfig config = RouterConfig::startup();
    config.outputs[4].rules[7] = rule;

    bool ok = false;
    const QByteArray file = encodeRulesFile(config, &ok);
    QVERIFY(ok);
    QCOMPARE(file, startupFile().replace(recordOffset(4, 7), 9, record));

    const std::optional<RulesFileContent> content = decodeRulesFile(file, RouterConfig::startup());
    QVERIFY(content);
    config.outputs[4].rules[7] = loaded;
    QCOMPARE(content->config, config);
}

void tst_RulesFile::channelFromFile_data()
{
    QTest::addColumn<QByteArray>("record");
    QTest::addColumn<ChannelRule>("rule");

    ChannelRule gp = channel(0, Kl9::NoInput);
    gp.headerEnabled = true;
    gp.header = QStringLiteral("GP");
    const ChannelRule off = channel(0, Kl9::NoInput);
    QTest::newRow("second header byte blank, bit 2 set: no header")
        << QByteArray::fromHex("04000f000000004720") << off;
    QTest::newRow("first header byte blank, bit 2 set: no header")
        << QByteArray::fromHex("04000f000000002050") << off;
    QTest::newRow("two letters, bit 2 clear: header on") << QByteArray::fromHex("00000f000000004750") << gp;
    QTest::newRow("lower-case header taken in upper case") << QByteArray::fromHex("04000f000000006770") << gp;
    QTest::newRow("mixed-case header taken in upper case") << QByteArray::fromHex("04000f000000004770") << gp;
    QTest::newRow("header of zero bytes refused") << QByteArray::fromHex("04000f000000000000") << off;
    QTest::newRow("header with a star refused") << QByteArray::fromHex("04000f00000000472a") << off;

    QTest::newRow("main input 0x0C is none")
        << QByteArray::fromHex("000c00000000002020") << channel(Kl9::NoInput, 0);
    QTest::newRow("inputs 0xFF are none")
        << QByteArray::fromHex("00ffff000000002020") << channel(Kl9::NoInput, Kl9::NoInput);
    QTest::newRow("reserve input 0x10 is none")
        << QByteArray::fromHex("000b10000000002020") << channel(11, Kl9::NoInput);

    QTest::newRow("smart 7 is OFF") << QByteArray::fromHex("70000f000000002020") << off;
    QTest::newRow("smart 6 is OFF") << QByteArray::fromHex("60000f000000002020") << off;
    ChannelRule crs = off;
    crs.checksumCheck = true;
    QTest::newRow("bit 7 ignored") << QByteArray::fromHex("88000f000000002020") << crs;
}

void tst_RulesFile::channelFromFile()
{
    QFETCH(QByteArray, record);
    QFETCH(ChannelRule, rule);
    const std::optional<RulesFileContent> content =
        decodeRulesFile(startupFile().replace(recordOffset(11, 11), 9, record), RouterConfig::startup());
    QVERIFY(content);
    QCOMPARE(content->config.outputs[11].rules[11], rule);
}

void tst_RulesFile::speedFromFile_data()
{
    QTest::addColumn<quint32>("speed");
    QTest::addColumn<quint32>("stored");

    QTest::newRow("300 keeps the caller's speed") << quint32(300) << quint32(19200);
    QTest::newRow("0 keeps the caller's speed") << quint32(0) << quint32(19200);
    QTest::newRow("115200 taken") << quint32(115200) << quint32(115200);
    QTest::newRow("2400 taken") << quint32(2400) << quint32(2400);
}

void tst_RulesFile::speedFromFile()
{
    QFETCH(quint32, speed);
    QFETCH(quint32, stored);
    RouterConfig current = RouterConfig::startup();
    current.outputs[2].speed = 19200;
    char field[4];
    qToLittleEndian(speed, field);

    const std::optional<RulesFileContent> content =
        decodeRulesFile(startupFile().replace(speedOffset(2), 4, field, 4), current);
    QVERIFY(content);
    for (int p = 0; p < Kl9::PortCount; ++p) {
        QCOMPARE(content->speeds[p], p == 2 ? speed : quint32(4800));
        QCOMPARE(content->config.outputs[p].speed, p == 2 ? stored : quint32(4800));
    }
}

void tst_RulesFile::namesFromFile_data()
{
    QTest::addColumn<QByteArray>("names");
    QTest::addColumn<QStringList>("read");

    QTest::newRow("eight characters whole, next after the zero")
        << QByteArray("ABCDEFGH\0X\0", 11) << QStringList{"ABCDEFGH", "X"};
    QTest::newRow("empty name, next follows its zero") << QByteArray("\0B\0", 3) << QStringList{"", "B"};
    QTest::newRow("a ninth character is lost") << QByteArray("ABCDEFGHI\0C\0", 12) << QStringList{"ABCDEFGH", "", "C"};
    QTest::newRow("line feed ends the read") << QByteArray("AB\nCD\0E\0", 8) << QStringList{"AB", "D", "E"};
    QTest::newRow("sentence characters dropped") << QByteArray("$A,B*!\0N\0", 9) << QStringList{"AB", "N"};
    QTest::newRow("non-ASCII dropped") << QByteArray("\xC3\x84X\0Y\0", 6) << QStringList{"X", "Y"};
    QTest::newRow("file ends inside a name") << QByteArray("GPS\0AI", 6) << QStringList{"GPS", "AI"};
    QTest::newRow("bytes after the last name ignored")
        << QByteArray(11, '\0') + QByteArray("LAST\0garbage", 12)
        << QStringList{"", "", "", "", "", "", "", "", "", "", "", "LAST"};
}

void tst_RulesFile::namesFromFile()
{
    QFETCH(QByteArray, names);
    QFETCH(QStringList, read);
    while (read.size() < Kl9::PortCount)
        read += QString();

    const std::optional<RulesFileContent> content =
        decodeRulesFile(startupFile().left(maskOffset + 4 + 36) + names, RouterConfig::startup());
    QVERIFY(content);
    QStringList inputs;
    for (const InputPort &input : content->config.inputs)
        inputs += input.name;
    QCOMPARE(inputs, read);
}

void tst_RulesFile::tableFromFile_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<Entries>("changed");

    QTest::newRow("clear bits keep the caller's texts")
        << QByteArray::fromHex("02000000") + "XDR" << true << Entries{{1, "XDR"}};
    QTest::newRow("entries 0 and 31") << QByteArray::fromHex("01000080") + "AAAZZZ" << true
                                      << Entries{{0, "AAA"}, {31, "ZZZ"}};
    QTest::newRow("no entries") << QByteArray::fromHex("00000000") << true << Entries();
    QTest::newRow("entry cut by a zero byte") << QByteArray::fromHex("01000000") + QByteArray("RM\0", 3) << false
                                              << Entries();
    QTest::newRow("line feed in an entry") << QByteArray::fromHex("01000000") + "R\nC" << false << Entries();
    QTest::newRow("lower-case entry") << QByteArray::fromHex("01000000") + "rmc" << false << Entries();
    QTest::newRow("entry with a digit") << QByteArray::fromHex("01000000") + "RM1" << false << Entries();
    QTest::newRow("fewer entries than set bits") << QByteArray::fromHex("03000000") + "RMC" << false << Entries();
}

void tst_RulesFile::tableFromFile()
{
    QFETCH(QByteArray, table);
    QFETCH(bool, loads);
    QFETCH(Entries, changed);
    RouterConfig current = RouterConfig::startup();
    current.table.setEntry(15, QStringLiteral("MWV"));

    const std::optional<RulesFileContent> content =
        decodeRulesFile(startupFile().left(maskOffset) + table + QByteArray(12, '\0'), current);
    QCOMPARE(bool(content), loads);
    if (!loads)
        return;
    SentenceTable expected = current.table;
    expected.validMask = qFromLittleEndian<quint32>(table.constData());
    for (auto entry = changed.cbegin(); entry != changed.cend(); ++entry)
        expected.entries[entry.key()] = entry.value();
    QCOMPARE(content->config.table, expected);
}

void tst_RulesFile::cutShort_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<bool>("loads");

    const RouterConfig config = namedConfig();
    bool ok = false;
    const int size = encodeRulesFile(config, &ok).size();
    int mask = 3;
    for (const OutputPort &output : config.outputs)
        mask += 12 * 9 + 4 + output.name.size() + 1;
    int names = size;
    for (const InputPort &input : config.inputs)
        names -= input.name.size() + 1;

    QTest::newRow("inside the magic") << 0 << 3 << false;
    QTest::newRow("inside the output port blocks") << 3 << mask << false;
    QTest::newRow("inside the validity mask") << mask << mask + 4 << false;
    QTest::newRow("inside the sentence entries") << mask + 4 << names << false;
    QTest::newRow("right after the entries or inside the input names") << names << size << true;
}

// Each length from..to-1; a loaded file has the input names cut where the file ends.
void tst_RulesFile::cutShort()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(bool, loads);
    const RouterConfig config = namedConfig();
    bool ok = false;
    const QByteArray file = encodeRulesFile(config, &ok);
    QVERIFY(ok);

    for (int length = from; length < to; ++length) {
        const std::optional<RulesFileContent> content = decodeRulesFile(file.left(length), RouterConfig::startup());
        QVERIFY2(bool(content) == loads, qPrintable(QStringLiteral("cut at %1").arg(length)));
        if (!content)
            continue;
        RouterConfig expected = config;
        for (int k = 0; k < Kl9::PortCount; ++k) {
            const QString &read = content->config.inputs[k].name;
            if (length == from)
                QVERIFY(read.isEmpty());
            QVERIFY2(config.inputs[k].name.startsWith(read), qPrintable(QStringLiteral("cut at %1").arg(length)));
            expected.inputs[k].name = read;
        }
        QCOMPARE(content->config, expected);
    }
}

void tst_RulesFile::randomRoundTrip()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ship.krr"));
    RouterConfig current;
    current.table = SentenceTable();

    for (quint32 seed = 1; seed <= 50; ++seed) {
        const RouterConfig config = randomConfig(seed);
        QCOMPARE(saveRulesFile(path, config), RulesSaveResult::Saved);
        RulesFileContent content;
        QCOMPARE(loadRulesFile(path, current, &content), RulesLoadResult::Loaded);
        QVERIFY2(content.config == config, qPrintable(QStringLiteral("seed %1").arg(seed)));
        for (int p = 0; p < Kl9::PortCount; ++p)
            QCOMPARE(content.speeds[p], config.outputs[p].speed);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
             QStringList{"ship.krr"});
}

// All names of 8 characters and all 32 entries: nothing longer reads back.
void tst_RulesFile::longestFile()
{
    RouterConfig config;
    for (int p = 0; p < Kl9::PortCount; ++p) {
        config.outputs[p].name = QStringLiteral("OUTPUT%1").arg(p, 2, 10, QLatin1Char('0'));
        config.inputs[p].name = QStringLiteral("INPUT-%1").arg(p, 2, 10, QLatin1Char('0'));
    }
    for (int i = 0; i < Kl9::TableSize; ++i)
        config.table.setEntry(i, QString(3, QLatin1Char('A' + i % 26)));
    bool ok = false;
    const QByteArray file = encodeRulesFile(config, &ok);
    QVERIFY(ok);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ship.krr"));
    QVERIFY(TestFiles::write(path, file + QByteArray(4096, 'x')));

    RulesFileContent content;
    QCOMPARE(loadRulesFile(path, RouterConfig::startup(), &content), RulesLoadResult::Loaded);
    QCOMPARE(content.config, config);
}

void tst_RulesFile::failedLoad_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<Node>("node");
    QTest::addColumn<RulesLoadResult>("result");

    const QByteArray startup = startupFile();
    QTest::newRow("missing file") << QByteArray() << Node::File << RulesLoadResult::OpenFailed;
    QTest::newRow("a directory") << QByteArray() << Node::Directory << RulesLoadResult::OpenFailed;
    // Opening a named pipe would wait for a writer for ever.
    QTest::newRow("a named pipe") << QByteArray() << Node::Fifo << RulesLoadResult::OpenFailed;
    QTest::newRow("empty file") << QByteArray("") << Node::File << RulesLoadResult::LoadFailed;
    QTest::newRow("magic KRX") << QByteArray(startup).replace(0, 3, "KRX") << Node::File << RulesLoadResult::LoadFailed;
    QTest::newRow("magic of a zip file")
        << QByteArray(startup).replace(0, 3, "PK\x03") << Node::File << RulesLoadResult::LoadFailed;
    QTest::newRow("magic in lower case")
        << QByteArray(startup).replace(0, 3, "krr") << Node::File << RulesLoadResult::LoadFailed;
    QTest::newRow("cut inside output port 5") << startup.left(speedOffset(5)) << Node::File << RulesLoadResult::LoadFailed;
}

// Nothing is handed back and the file stays as it was.
void tst_RulesFile::failedLoad()
{
    QFETCH(QByteArray, bytes);
    QFETCH(Node, node);
    QFETCH(RulesLoadResult, result);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("ship.krr"));
    if (node == Node::Directory)
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("ship.krr")));
    else if (node == Node::Fifo)
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (!bytes.isNull())
        QVERIFY(TestFiles::write(path, bytes));

    RulesFileContent content;
    content.config = namedConfig();
    content.speeds.fill(1);
    const RulesFileContent before = content;
    QCOMPARE(loadRulesFile(path, RouterConfig::startup(), &content), result);
    QCOMPARE(content.config, before.config);
    QCOMPARE(content.speeds, before.speeds);
    if (!bytes.isNull())
        QCOMPARE(TestFiles::read(path), bytes);
}

void tst_RulesFile::failedSave_data()
{
    QTest::addColumn<ConfigEdit>("edit");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<RulesSaveResult>("result");

    const ConfigEdit none = [](RouterConfig &) {};
    QTest::newRow("enabled header of one letter")
        << ConfigEdit([](RouterConfig &c) {
               c.outputs[6].rules[2].headerEnabled = true;
               c.outputs[6].rules[2].header = QStringLiteral("G");
           })
        << "ship.krr" << false << RulesSaveResult::WriteFailed;
    QTest::newRow("entry in use of two letters")
        << ConfigEdit([](RouterConfig &c) { c.table.setEntry(31, QStringLiteral("XD")); }) << "ship.krr"
        << false << RulesSaveResult::WriteFailed;
    QTest::newRow("parent is a regular file") << none << "ship.krr/new.krr" << false << RulesSaveResult::OpenFailed;
    QTest::newRow("target is a directory") << none << "folder.krr" << false << RulesSaveResult::OpenFailed;
    QTest::newRow("read-only directory") << none << "ship.krr" << true << RulesSaveResult::OpenFailed;
    QTest::newRow("target is a named pipe, which stays") << none << "pipe.krr" << false << RulesSaveResult::NotRegular;
}

// The file that was there stays byte for byte, and nothing is left beside it.
void tst_RulesFile::failedSave()
{
    QFETCH(ConfigEdit, edit);
    QFETCH(QString, target);
    QFETCH(bool, readOnly);
    QFETCH(RulesSaveResult, result);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString previousPath = dir.filePath(QStringLiteral("ship.krr"));
    const QByteArray previous = encodeRulesFile(namedConfig(), nullptr);
    QVERIFY(TestFiles::write(previousPath, previous));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.krr")));
    const QString pipe = dir.filePath(QStringLiteral("pipe.krr"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QStringList entries = QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);

    QFile folder(dir.path());
    const QFileDevice::Permissions permissions = folder.permissions();
    const auto restore = qScopeGuard([&] { folder.setPermissions(permissions); });
    if (readOnly) {
        QVERIFY(folder.setPermissions(QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        QFile probe(dir.filePath(QStringLiteral("probe")));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.remove();
            QSKIP("this user writes into read-only directories");
        }
    }

    RouterConfig config = RouterConfig::startup();
    edit(config);
    QCOMPARE(saveRulesFile(dir.filePath(target), config), result);
    QCOMPARE(TestFiles::read(previousPath), previous);
    struct stat st = {};
    QVERIFY(::lstat(QFile::encodeName(pipe).constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    QCOMPARE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden), entries);
}

void tst_RulesFile::failedWrite_data()
{
    QTest::addColumn<FullFolder::Kind>("kind");

    QTest::newRow("file size limit") << FullFolder::Kind::FileSizeLimit;
    QTest::newRow("full filesystem") << FullFolder::Kind::FullFileSystem;
}

// A write that the system refuses part way (no space, or the file size limit)
// is a failed save: the former file stays byte for byte, nothing is left beside it.
void tst_RulesFile::failedWrite()
{
    QFETCH(FullFolder::Kind, kind);
    FullFolder full(kind);
    if (!full.isValid())
        QSKIP(full.skipReason());
    const QByteArray previous = encodeRulesFile(namedConfig(), nullptr);
    const QString path = full.filePath(QStringLiteral("ship.krr"));
    QVERIFY(TestFiles::write(path, previous));
    QVERIFY(full.fill());
    const QStringList entries = QDir(full.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);

    const RulesSaveResult result = saveRulesFile(path, RouterConfig::startup());
    const QStringList left = QDir(full.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden);
    full.release();
    QCOMPARE(result, RulesSaveResult::WriteFailed);
    QCOMPARE(TestFiles::read(path), previous);
    QCOMPARE(left, entries);
}

void tst_RulesFile::nameCompletion_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("completed");

    QTest::newRow("no suffix") << "ship" << "ship.krr";
    QTest::newRow("krr kept") << "/home/user/ship.krr" << "/home/user/ship.krr";
    QTest::newRow("KRR is not krr") << "ship.KRR" << "ship.KRR.krr";
    QTest::newRow("other suffix") << "ship.txt" << "ship.txt.krr";
    QTest::newRow("last suffix counts") << "ship.tar.krr" << "ship.tar.krr";
    QTest::newRow("trailing dot") << "ship." << "ship.krr";
    QTest::newRow("folder suffix does not count") << "/data/rules.krr/ship" << "/data/rules.krr/ship.krr";
    QTest::newRow("empty stays empty") << "" << "";
}

void tst_RulesFile::nameCompletion()
{
    QFETCH(QString, name);
    QTEST(completeRulesFileName(name), "completed");
}

QTEST_GUILESS_MAIN(tst_RulesFile)
#include "tst_rulesfile.moc"
