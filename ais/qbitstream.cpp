#include "qbitstream.h"

QBitStream::QBitStream(QObject *parent)
    : QObject(parent)
{
}

void QBitStream::setPayload(const QByteArray &payload, uint fillBits)
{
    readPosition = 0;
    bits.clear();
    appendPayload(payload, fillBits);
}

void QBitStream::appendPayload(const QByteArray &payload, uint fillBits)
{
    const int start = bits.size();
    const int characters = qMin(payload.size(), (MaxBits - start) / 6);
    bits.resize(start + 6 * characters);
    int at = start;
    for (int i = 0; i < characters; ++i) {
        const uchar c = uchar(payload.at(i));
        uchar value = uchar(c - 48);
        if (value >= 41)
            value = uchar(c - 56);
        for (int bit = 5; bit >= 0; --bit)
            bits.setBit(at++, (value >> bit) & 1);
    }
    // More fill bits than this fragment brought would eat into earlier ones.
    const uint added = uint(bits.size() - start);
    bits.resize(bits.size() - int(qMin(fillBits, added)));
}

uint QBitStream::readBits(int count)
{
    if (count < 1 || count > 32)
        return 0;
    const uint size = uint(bits.size());
    uint value = 0;
    for (int i = 0; i < count; ++i, ++readPosition)
        value = (value << 1) | uint(readPosition < size && bits.testBit(int(readPosition)));
    return value;
}

int QBitStream::readSignedBits(int count)
{
    uint value = readBits(count);
    if (count > 0 && count < 32 && ((value >> (count - 1)) & 1))
        value |= ~0u << count;
    return int(value);
}

QString QBitStream::readString(int characters)
{
    QString text;
    for (int i = 0; i < characters; ++i) {
        const uint value = readBits(6);
        text += QLatin1Char(char(value < 32 ? value + 64 : value));
    }
    int end = text.size();
    while (end > 0 && (text.at(end - 1) == QLatin1Char('@') || text.at(end - 1) == QLatin1Char(' ')))
        --end;
    text.truncate(end);
    return text;
}
