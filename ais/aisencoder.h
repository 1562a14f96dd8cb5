// AIS messages written field by field through the layouts of aislayouts.h,
// and the sentences that carry them (IEC 61162-1): six bits to a payload
// character, at most 60 characters to a sentence, the fill bits of the last
// one in the field before the checksum.
//
//   AisEncoder message(PositionReport::Bits);                  168 zero bits
//   message.set(PositionReport::messageType, 1).set(PositionReport::mmsi, 244123000);
//   message.sentences("!AIVDM", QString(), QStringLiteral("A"))
//     -> !AIVDM,1,1,,A,13`l5N0000000000000000000000,0*53
//   a type 5 message, 424 bits, with sequential id 7 on channel B:
//     -> !AIVDM,2,1,7,B,<60 characters>,0*hh
//        !AIVDM,2,2,7,B,<11 characters>,2*hh
#pragma once

#include "ais/aislayouts.h"
#include "ais/aisrecord.h"

#include <QBitArray>
#include <QByteArray>
#include <QString>
#include <QStringList>

#include <type_traits>

// The six-bit armoured characters of a message and the zero bits that fill
// up the last one.
struct AisPayload {
    QByteArray characters;
    uint fillBits = 0;
};

// The reverse of SixBitStream::setPayload: 0-39 as "0" to "W", 40-63 as "`"
// to "w", the first bit most significant.
AisPayload armour(const QBitArray &bits);

class AisEncoder
{
public:
    // A message of that many bits, all zero; a field set past its end
    // lengthens it.
    explicit AisEncoder(int bits);

    // The records as the decoder returns them, in a message of type 1, 2 or
    // 3 and of type 5. The fields no record holds, the repeat indicator
    // among them, are zero.
    static AisEncoder positionReport(uint type, const AisPositionReport &report);
    static AisEncoder staticData(const AisStaticReport &report);
    // A message of any type from its record (aisrecord.h), as long as the
    // record says.
    static AisEncoder record(const AisRecord &record);

    // The field as sent, in its own steps: the low width bits of value,
    // negative values in two's complement.
    template <AisLayouts::Kind K, auto... Member, std::enable_if_t<K != AisLayouts::Kind::Text, int> = 0>
    AisEncoder &set(const AisLayouts::Field<K, Member...> &field, qint64 value)
    {
        put(field.offset, field.width, quint64(value));
        return *this;
    }
    // Six-bit ASCII, upper case, padded with "@" and cut to the field; a
    // character it has no code for is sent as "?".
    template <auto... Member>
    AisEncoder &set(const AisLayouts::Text<Member...> &field, const QString &text)
    {
        putText(field.offset, field.width / 6, text);
        return *this;
    }

    const QBitArray &bits() const { return m_message; }
    // How many sentences carry the message.
    int sentenceCount() const;

    // The finished sentences, "!AIVDM", "!AIVDO" or the router's forwarding
    // address as address, with the sequential id and channel fields as given.
    QStringList sentences(const char *address, const QString &sequenceId, const QString &channel) const;

private:
    void put(int offset, int width, quint64 value);
    void putText(int offset, int characters, const QString &text);

    QBitArray m_message;
};
