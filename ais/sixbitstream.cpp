#include "ais/sixbitstream.h"

SixBitStream::SixBitStream(QObject *parent)
    : QObject(parent)
{
}

void SixBitStream::setPayload(const QByteArray &payload, uint fillBits)
{
    m_readPosition = 0;
    m_bitCount = 0;
    appendPayload(payload, fillBits);
}

void SixBitStream::appendPayload(const QByteArray &payload, uint fillBits)
{
    const int start = m_bitCount;
    const int characters = qMin(payload.size(), (MaxBits - start) / 6);
    for (int i = 0; i < characters; ++i) {
        const uchar c = uchar(payload.at(i));
        uchar value = uchar(c - 48);
        if (value >= 41)
            value = uchar(c - 56);
        putSix(value & 0x3F);
    }
    // More fill bits than this fragment brought would eat into earlier ones.
    m_bitCount -= int(qMin(fillBits, uint(m_bitCount - start)));
}

void SixBitStream::putSix(uint value)
{
    // The six bits in the byte at bitCount and, when they cross into it, the
    // next one; whatever lay there before (cut off by fill bits) is
    // overwritten.
    const uint byte = uint(m_bitCount) >> 3;
    const uint shift = 10 - (uint(m_bitCount) & 7);
    const bool crosses = shift < 8;
    uint window = uint(m_bits[byte]) << 8 | (crosses ? m_bits[byte + 1] : 0);
    window = (window & ~(0x3Fu << shift)) | value << shift;
    m_bits[byte] = uchar(window >> 8);
    if (crosses)
        m_bits[byte + 1] = uchar(window);
    m_bitCount += 6;
}

QBitArray SixBitStream::assembled() const
{
    QBitArray array(m_bitCount);
    for (int i = 0; i < m_bitCount; ++i)
        array.setBit(i, (m_bits[i >> 3] << (i & 7)) & 0x80);
    return array;
}

uint SixBitStream::readBits(int count)
{
    if (count < 1 || count > 32)
        return 0;
    const uint size = uint(m_bitCount);
    uint value = 0;
    if (m_readPosition <= size && uint(count) <= size - m_readPosition) {
        // Within the message: the bytes the field touches, at most five.
        const uint first = m_readPosition >> 3;
        const uint last = (m_readPosition + uint(count) - 1) >> 3;
        quint64 window = 0;
        for (uint i = first; i <= last; ++i)
            window = window << 8 | m_bits[i];
        const uint shift = (last + 1) * 8 - m_readPosition - uint(count);
        value = uint((window >> shift) & (~quint64(0) >> (64 - count)));
        m_readPosition += uint(count);
        return value;
    }
    for (int i = 0; i < count; ++i, ++m_readPosition)
        value = (value << 1) | uint(m_readPosition < size && ((m_bits[m_readPosition >> 3] << (m_readPosition & 7)) & 0x80));
    return value;
}

int SixBitStream::readSignedBits(int count)
{
    uint value = readBits(count);
    if (count > 0 && count < 32 && ((value >> (count - 1)) & 1))
        value |= ~0u << count;
    return int(value);
}

uint SixBitStream::characterCode(QChar c)
{
    const ushort code = c.toUpper().unicode();
    if (code >= 0x40 && code <= 0x5F)
        return code - 0x40;
    if (code >= 0x20 && code <= 0x3F)
        return code;
    return 0x3F;
}

QString SixBitStream::readString(int characters)
{
    if (characters <= 0)
        return QString();
    // "@" ends the text: what follows it is padding, whatever it holds. Past
    // the last bit every character reads as "@".
    const uint start = m_readPosition;
    char text[MaxBits / 6 + 1];
    int length = 0;
    const int most = qMin(characters, int(sizeof text));
    for (; length < most; ++length) {
        const uint value = readBits(6);
        if (value == 0)
            break;
        text[length] = char(value < 32 ? value + 64 : value);
    }
    m_readPosition = start + 6 * uint(characters);
    while (length > 0 && text[length - 1] == ' ')
        --length;
    return QString::fromLatin1(text, length);
}
