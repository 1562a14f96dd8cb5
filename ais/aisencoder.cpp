#include "ais/aisencoder.h"

#include "ais/sixbitstream.h"
#include "protocol/checksum.h"

#include <cmath>

namespace {

using namespace AisLayouts;

// So that a fragment stays within the 82 characters of a sentence.
constexpr int CharactersPerSentence = 60;

// Writes each member of the record into its field, in the field's steps.
struct FieldWriter {
    AisEncoder &message;

    template <Kind K, auto... Member, typename T>
    void operator()(const Field<K, Member...> &field, const T &member) const
    {
        if constexpr (K == Kind::Text)
            message.set(field, member);
        else
            message.set(field, std::llround(member * field.perUnit));
    }
};

} // namespace

AisPayload armour(const QBitArray &bits)
{
    AisPayload payload;
    for (int first = 0; first < bits.size(); first += 6) {
        uint value = 0;
        for (int bit = first; bit < first + 6; ++bit)
            value = value << 1 | uint(bit < bits.size() && bits.testBit(bit));
        payload.characters += char(value < 40 ? value + 48 : value + 56);
    }
    payload.fillBits = uint(payload.characters.size() * 6 - bits.size());
    return payload;
}

AisEncoder::AisEncoder(int bits)
    : m_message(bits)
{
}

AisEncoder AisEncoder::positionReport(uint type, const AisPositionReport &report)
{
    AisEncoder message(PositionReport::Bits);
    message.set(messageType, type).set(mmsi, report.mmsi);
    visitRecord(report.fields, PositionReport::layout, FieldWriter{message});
    return message;
}

AisEncoder AisEncoder::staticData(const AisStaticReport &report)
{
    AisEncoder message(StaticData::Bits);
    message.set(messageType, 5).set(mmsi, report.mmsi);
    visitRecord(report.fields, StaticData::layout, FieldWriter{message});
    return message;
}

AisEncoder AisEncoder::record(const AisRecord &record)
{
    AisEncoder message(0);
    message.m_message = AisRecordCoding::encode(record);
    return message;
}

void AisEncoder::putText(int offset, int characters, const QString &text)
{
    for (int i = 0; i < characters; ++i)
        put(offset + 6 * i, 6, i < text.size() ? SixBitStream::characterCode(text.at(i)) : 0);
}

void AisEncoder::put(int offset, int width, quint64 value)
{
    AisRecordCoding::putBits(m_message, offset, width, value);
}

int AisEncoder::sentenceCount() const
{
    const int characters = (m_message.size() + 5) / 6;
    return (characters + CharactersPerSentence - 1) / CharactersPerSentence;
}

QStringList AisEncoder::sentences(const char *address, const QString &sequenceId, const QString &channel) const
{
    const AisPayload payload = armour(m_message);
    const QString characters = QString::fromLatin1(payload.characters);
    const int count = sentenceCount();
    QStringList lines;
    for (int number = 1; number <= count; ++number) {
        lines << finishSentence(QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                                    .arg(QLatin1String(address))
                                    .arg(count)
                                    .arg(number)
                                    .arg(sequenceId)
                                    .arg(channel)
                                    .arg(characters.mid((number - 1) * CharactersPerSentence, CharactersPerSentence))
                                    .arg(number == count ? payload.fillBits : 0));
    }
    return lines;
}
