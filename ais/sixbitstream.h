// The bits of one AIS message, put together from the six-bit armoured
// payloads of its sentences and read field by field from the first bit.
//
//   payload "1P"  ->  000001 100000
//   readBits(4) = 0, readBits(4) = 6, readBits(4) = 0
//
// Armouring (IEC 61162-1): character code c gives c - 48, or c - 56 when
// c - 48 taken as an 8-bit number is 41 or more; its low six bits count.
// Every character converts, so no payload is refused. Reads past the last
// bit yield zero bits: a message cut short reads as if padded with zeros.
// A message keeps at most MaxBits bits, far above the longest AIS message,
// so an endless run of fitting fragments cannot grow it without bound.
#pragma once

#include <QBitArray>
#include <QByteArray>
#include <QObject>
#include <QString>

class SixBitStream : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxBits = 8192;

    explicit SixBitStream(QObject *parent = nullptr);

    // Starts a new message with its first fragment.
    void setPayload(const QByteArray &payload, uint fillBits);
    // Adds a continuation fragment. Fill bits come off the end of this
    // fragment's bits only, never off those of earlier fragments.
    void appendPayload(const QByteArray &payload, uint fillBits);

    // Unsigned field of 1 to 32 bits, the first bit most significant. Any
    // other count reads nothing and returns 0.
    uint readBits(int count);
    // The same field, two's complement: sign-extended from its first bit.
    int readSignedBits(int count);
    // Text of six-bit characters ("@" to "_", " " to "?") up to its first
    // "@", which ends it, without trailing spaces. All the characters are
    // read: the position moves past the whole field.
    QString readString(int characters);

    // The six-bit code of a text character as readString() reads it back:
    // "@A-Z[\]^_" are 0-31, space to "?" 32-63; anything else is "?".
    static uint characterCode(QChar c);

    // Reading goes on from that bit, 0 being the first.
    void seek(uint bit) { m_readPosition = bit; }

    uint position() const { return m_readPosition; }
    // The message's bits: how many, and a copy of them.
    int size() const { return m_bitCount; }
    QBitArray assembled() const;

private:
    // Appends six bits, the first the most significant of value.
    void putSix(uint value);

    uint m_readPosition = 0;
    int m_bitCount = 0;
    // The bits packed, the first one the most significant of byte 0. Fixed:
    // a message is assembled and read without allocating.
    uchar m_bits[MaxBits / 8] = {};
};
