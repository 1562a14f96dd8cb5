/*
 * Packs a RouterConfig into the byte image of a rules file, unpacks such an image, and moves it to
 * and from disk. The encoder and the decoder walk the same fields in the same order, and only the
 * table mask tells how many formatters follow, so a change to one side needs its twin on the
 * other. Decoding fills a copy of the caller's model through a Reader that moves a cursor over the
 * bytes, and hands that copy out only when no field was refused.
 */
#include "model/rulesfile.h"

#include "model/configreceiver.h"
#include "model/rulestext.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

#include <cerrno>
#include <cstring>

namespace {

const QByteArray magic("KRR");
// 1 flags + 2 input + 4 mask + 2 header bytes; appendChannel() and readChannel() must both keep to
// it.
constexpr int recordSize = 9;
constexpr int nameBytes = Kl9::NameLength + 1;
// No reading goes further, so a wrong file picked under *.* is not read whole.
constexpr qint64 longestFile = 3 + Kl9::PortCount * (Kl9::ChannelCount * recordSize + 4 + nameBytes) + 4
    + Kl9::TableSize * 3 + Kl9::PortCount * nameBytes;

// The options sit on other bits here than in the flags byte on the wire: CRS is bit 3 in the file
// and bit 0 on the wire, so the two bytes cannot stand in for each other.
enum FileFlag : uchar { Filter = 0x01, BlackList = 0x02, Header = 0x04, Crs = 0x08 };

// HDR on without a header (a router that sent none) is saved off: the file
// has no way to hold an empty header that is on.
bool savedHeaderOn(const ChannelRule &rule)
{
    return !Kl9::savedHeader(rule).isEmpty();
}

uchar fileFlagsByte(const ChannelRule &rule)
{
    // Smart function 5 with a black-list filter gives 0x50 | 0x02 | 0x01 = 0x53. smartOrOff()
    // keeps the code at 5 or below, so bit 7 stays clear.
    return uchar(Kl9::smartOrOff(rule.smartFunction) << 4 | (rule.checksumCheck ? Crs : 0)
                 | (savedHeaderOn(rule) ? Header : 0) | (rule.blackList ? BlackList : 0)
                 | (rule.filterEnabled ? Filter : 0));
}

void appendU32(QByteArray &out, quint32 value)
{
    char bytes[4];
    // 4800 is 0x12C0 and goes out as C0 12 00 00 on a host of either byte order.
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

void appendName(QByteArray &out, const QString &name)
{
    // The sanitized name is printable ASCII, so each character is one byte and no zero byte can
    // end the name early.
    out += sanitizedPortName(name).toLatin1();
    out += '\0';
}

bool appendChannel(QByteArray &out, const ChannelRule &rule)
{
    // Checked before the first byte goes out: a longer or shorter header would shift each field
    // after it, as the records carry no length.
    if (savedHeaderOn(rule) && rule.header.size() != 2)
        return false;
    out += char(fileFlagsByte(rule));
    out += char(Kl9::inputOrNone(rule.mainInput));
    out += char(Kl9::inputOrNone(rule.reserveInput));
    // The mask is kept even when the filter is off, so its bits come back on loading.
    appendU32(out, rule.filterMask);
    out += savedHeaderOn(rule) ? rule.header.toLatin1() : QByteArray("  ");
    return true;
}

class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    // A fixed field: false when the file ends inside it.
    bool take(int size, QByteArray *out)
    {
        // After a name at the end of the file m_pos may lie past the end; the difference is then
        // negative and the read fails. A failed read moves nothing.
        if (m_bytes.size() - m_pos < size)
            return false;
        *out = m_bytes.mid(m_pos, size);
        m_pos += size;
        return true;
    }

    bool u8(uchar *out)
    {
        QByteArray field;
        if (!take(1, &field))
            return false;
        *out = uchar(field[0]);
        return true;
    }

    bool u32(quint32 *out)
    {
        QByteArray field;
        if (!take(4, &field))
            return false;
        *out = qFromLittleEndian<quint32>(field.constData());
        return true;
    }

    // Where the next field begins; past the end once a name ran out of bytes.
    int pos() const { return m_pos; }

    // Up to 8 bytes, cut after a line feed and at the zero byte; reading
    // goes on right after that zero byte, wherever the read stopped.
    QString name()
    {
        QByteArray text = m_bytes.mid(m_pos, Kl9::NameLength);
        const int lineFeed = text.indexOf('\n');
        if (lineFeed >= 0)
            text.truncate(lineFeed + 1);
        const int zero = text.indexOf('\0');
        if (zero >= 0)
            text.truncate(zero);
        // "NAV" and its zero byte move the cursor by 4, a full eight-letter name by 9. Counted
        // before sanitizing, which may shorten the text and must not shift the next field.
        m_pos += text.size() + 1;
        return sanitizedPortName(QString::fromUtf8(text));
    }

private:
    // Only a reference: the byte array must outlive the reader.
    const QByteArray &m_bytes;
    int m_pos = 0;
};

bool readChannel(Reader &in, ChannelRule &rule)
{
    uchar flags = 0;
    uchar mainInput = 0;
    uchar reserveInput = 0;
    quint32 filterMask = 0;
    QByteArray header;
    // The whole record is read before the rule is touched, so a record cut short leaves the rule
    // as it was.
    if (!in.u8(&flags) || !in.u8(&mainInput) || !in.u8(&reserveInput) || !in.u32(&filterMask)
        || !in.take(2, &header))
        return false;
    rule.filterEnabled = flags & Filter;
    rule.blackList = flags & BlackList;
    rule.checksumCheck = flags & Crs;
    // 0x1D gives 1 and 0x9D gives 1 too, as the mask drops bit 7.
    rule.smartFunction = Kl9::smartOrOff(flags >> 4 & 7u);
    rule.mainInput = Kl9::inputOrNone(mainInput);
    rule.reserveInput = Kl9::inputOrNone(reserveInput);
    rule.filterMask = filterMask;
    // Blanks mean off; other non-letters could not go out in a header
    // sentence. Letters in lower case are the same talker.
    const QString text = QString::fromLatin1(header).toUpper();
    rule.headerEnabled = Kl9::isTalkerHeader(text);
    rule.header = rule.headerEnabled ? text : QString();
    return true;
}

QString text(const char *source)
{
    return QCoreApplication::translate("RulesFile", source);
}

// Bytes as the user can compare them with a hex view: text when printable.
QString shownBytes(const QByteArray &bytes)
{
    for (const char c : bytes) {
        // Where char is signed, bytes from 0x80 up are negative and the first test catches them;
        // where it is unsigned, the second does.
        if (c < 0x20 || c > 0x7E)
            return QString::fromLatin1(bytes.toHex(' ').toUpper());
    }
    return QLatin1Char('"') + QString::fromLatin1(bytes) + QLatin1Char('"');
}

// The file ended inside or before the field that starts at start.
QString cutShort(int size, int start, const QString &field)
{
    // With 478 bytes, a record starting at 473 was cut inside; one starting at 478 or later was
    // not begun.
    if (start >= size)
        return text("The file is cut short: it ends after %1 bytes, before %2.").arg(size).arg(field);
    return text("The file is cut short: it ends after %1 bytes, inside %2, which starts at offset %3.")
        .arg(size)
        .arg(field)
        .arg(start);
}

} // namespace

QByteArray encodeRulesFile(const RouterConfig &config, bool *ok)
{
    // Set first, so that each early return reports the failure.
    if (ok)
        *ok = false;
    QByteArray out = magic;
    for (const OutputPort &port : config.outputs) {
        for (const ChannelRule &rule : port.rules) {
            if (!appendChannel(out, rule))
                return QByteArray();
        }
        appendU32(out, port.speed);
        appendName(out, port.name);
    }
    const SentenceTable &table = config.table;
    appendU32(out, table.validMask);
    for (int i = 0; i < Kl9::TableSize; ++i) {
        if (!table.inUse(i))
            continue;
        if (table.entries[i].size() != 3)
            return QByteArray();
        out += table.entries[i].toLatin1();
    }
    for (const InputPort &input : config.inputs)
        appendName(out, input.name);
    if (ok)
        *ok = true;
    return out;
}

std::optional<RulesFileContent> decodeRulesFile(const QByteArray &bytes, const RouterConfig &current,
                                                QString *why)
{
    const auto refuse = [why](const QString &reason) -> std::optional<RulesFileContent> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    const int size = bytes.size();
    Reader in(bytes);
    QByteArray head;
    if (!in.take(magic.size(), &head) || head != magic) {
        if (size == 0)
            return refuse(text("The file is empty."));
        // "KR" is the start of the mark and counts as cut short, "KX" does not. The empty file is
        // handled first because it is a prefix too.
        if (magic.startsWith(bytes))
            return refuse(cutShort(size, 0, text("the mark \"KRR\"")));
        return refuse(text("It is not a rules file: it begins with %1, not with \"KRR\".")
                          .arg(shownBytes(bytes.left(magic.size()))));
    }
    RulesFileContent content{current, {}};
    RouterConfig &config = content.config;
    for (int p = 0; p < Kl9::PortCount; ++p) {
        for (int c = 0; c < Kl9::ChannelCount; ++c) {
            // Taken before the read: a record that fails halfway has already moved the cursor.
            const int start = in.pos();
            if (!readChannel(in, config.outputs[p].rules[c]))
                return refuse(cutShort(size, start, text("the record of output port %1, channel %2").arg(p).arg(c)));
        }
        const int start = in.pos();
        if (!in.u32(&content.speeds[p]))
            return refuse(cutShort(size, start, text("the speed of output port %1").arg(p)));
        applyPortSpeed(config, uchar(p), content.speeds[p]);
        config.outputs[p].name = in.name();
    }
    SentenceTable &table = config.table;
    const int maskStart = in.pos();
    // Goes straight into the table because inUse() in the loop below asks this mask which entries
    // follow; 0x5 means six bytes, for entries 0 and 2.
    if (!in.u32(&table.validMask))
        return refuse(cutShort(size, maskStart, text("the mask of the sentence table")));
    for (int i = 0; i < Kl9::TableSize; ++i) {
        if (!table.inUse(i))
            continue;
        const int start = in.pos();
        QByteArray entry;
        if (!in.take(3, &entry))
            return refuse(cutShort(size, start, text("sentence table entry %1").arg(i)));
        if (!Kl9::isFormatter(QString::fromLatin1(entry)))
            return refuse(text("Sentence table entry %1, at offset %2, is %3: not three upper-case letters.")
                              .arg(i)
                              .arg(start)
                              .arg(shownBytes(entry)));
        table.entries[i] = QString::fromLatin1(entry);
    }
    for (InputPort &input : config.inputs)
        input.name = in.name();
    return content;
}

RulesSaveResult saveRulesFile(const QString &path, const RouterConfig &config, FileSave *save)
{
    bool ok = false;
    const QByteArray bytes = encodeRulesFile(config, &ok);
    FileSave saved;
    // When encoding fails, saveFile() is not called and the file on disk is not touched.
    if (ok)
        saved = saveFile(path, bytes);
    else
        saved = {FileSave::Result::WriteFailed, 0, QStringLiteral("a header or table entry a rules file cannot hold")};
    if (save)
        *save = saved;
    switch (saved.result) {
    case FileSave::Result::Saved:
        return RulesSaveResult::Saved;
    case FileSave::Result::NotRegular:
        return RulesSaveResult::NotRegular;
    case FileSave::Result::OpenFailed:
        return RulesSaveResult::OpenFailed;
    case FileSave::Result::WriteFailed:
        break;
    }
    return RulesSaveResult::WriteFailed;
}

RulesLoadResult loadRulesFile(const QString &path, const RouterConfig &current, RulesFileContent *out,
                              QString *why)
{
    const auto refuse = [why](RulesLoadResult result, const QString &reason) {
        if (why)
            *why = reason;
        return result;
    };
    // A named pipe or a device would hold the open, or the read, for ever.
    const QFileInfo info(path);
    if (info.isDir())
        return refuse(RulesLoadResult::OpenFailed, text("It is a folder."));
    if (info.exists() && !info.isFile())
        return refuse(RulesLoadResult::OpenFailed, text("It is not a regular file (a device or a named pipe)."));
    if (!info.exists())
        return refuse(RulesLoadResult::OpenFailed, QString::fromLocal8Bit(std::strerror(ENOENT)));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return refuse(RulesLoadResult::OpenFailed, file.errorString());
    // The limit comes to 1663 bytes, the size with 32 table entries and 24 full names, so the
    // encoder's output fits.
    const QByteArray bytes = file.read(longestFile);
    // Checked before decoding, or a failed read would be reported as a file cut short.
    if (file.error() != QFileDevice::NoError)
        return refuse(RulesLoadResult::LoadFailed, file.errorString());
    std::optional<RulesFileContent> content = decodeRulesFile(bytes, current, why);
    // The decoder has already filled *why.
    if (!content)
        return RulesLoadResult::LoadFailed;
    *out = std::move(*content);
    return RulesLoadResult::Loaded;
}

QString completeRulesFileName(const QString &name)
{
    if (name.isEmpty() || QFileInfo(name).suffix() == QLatin1String("krr"))
        return name;
    // "ship" and "ship." both become "ship.krr".
    return name + QLatin1String(name.endsWith(QLatin1Char('.')) ? "krr" : ".krr");
}
