#include "aismessage.h"

#include "checksum.h"

namespace Sim {

namespace {

// So that a fragment stays within the 82 characters of a sentence.
const int charactersPerSentence = 60;

// 0-39 as "0" to "W", 40-63 as "`" to "w".
QChar armoured(uint value)
{
    const uint code = value + 48;
    return QLatin1Char(char(code > 87 ? code + 8 : code));
}

// "@A-Z[\]^_" are 0-31, space to "?" are 32-63; anything else is sent as "?".
uint sixBit(QChar c)
{
    const ushort code = c.toUpper().unicode();
    if (code >= 0x40 && code <= 0x5F)
        return code - 0x40;
    if (code >= 0x20 && code <= 0x3F)
        return code;
    return 0x3F;
}

} // namespace

void AisMessage::put(quint32 value, int bits)
{
    for (int bit = bits - 1; bit >= 0; --bit)
        this->bits.push_back((value >> bit) & 1u);
}

void AisMessage::putSigned(qint32 value, int bits)
{
    put(quint32(value), bits);
}

void AisMessage::putText(const QString &text, int characters)
{
    for (int i = 0; i < characters; ++i)
        put(i < text.size() ? sixBit(text.at(i)) : 0, 6);
}

QStringList AisMessage::sentences(const char *address, int sequence, char channel) const
{
    QString payload;
    for (size_t first = 0; first < bits.size(); first += 6) {
        uint value = 0;
        for (size_t bit = first; bit < first + 6; ++bit)
            value = value << 1 | (bit < bits.size() && bits[bit] ? 1u : 0u);
        payload += armoured(value);
    }
    const int fill = payload.size() * 6 - int(bits.size());
    const int count = (payload.size() + charactersPerSentence - 1) / charactersPerSentence;
    const QString id = count > 1 ? QString::number(sequence) : QString();

    QStringList lines;
    for (int number = 1; number <= count; ++number) {
        lines << finishSentence(QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                                    .arg(QLatin1String(address))
                                    .arg(count)
                                    .arg(number)
                                    .arg(id)
                                    .arg(QLatin1Char(channel))
                                    .arg(payload.mid((number - 1) * charactersPerSentence, charactersPerSentence))
                                    .arg(number == count ? fill : 0));
    }
    return lines;
}

} // namespace Sim
