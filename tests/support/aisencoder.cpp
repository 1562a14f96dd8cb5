#include "aisencoder.h"

#include "checksum.h"

AisEncoder &AisEncoder::field(qint64 value, int width)
{
    for (int bit = width - 1; bit >= 0; --bit) {
        bits.resize(bits.size() + 1);
        bits.setBit(bits.size() - 1, (quint64(value) >> bit) & 1);
    }
    return *this;
}

AisEncoder &AisEncoder::text(const QString &text, int characters)
{
    for (const QChar c : text.leftJustified(characters, QLatin1Char('@')))
        field(c.unicode() & 0x3F, 6);
    return *this;
}

QByteArray AisEncoder::payload() const
{
    QByteArray armoured;
    for (int at = 0; at < bits.size(); at += 6) {
        int value = 0;
        for (int i = at; i < at + 6; ++i)
            value = 2 * value + (i < bits.size() && bits.testBit(i));
        armoured += char(value < 40 ? value + 48 : value + 56);
    }
    return armoured;
}

uint AisEncoder::fillBits() const
{
    return uint((6 - bits.size() % 6) % 6);
}

AisEncoder positionReport(int type, uint mmsi, int status, int rateOfTurn, int speed, int accuracy, int longitude,
                          int latitude, int course, int heading)
{
    AisEncoder message;
    message.field(type, 6).field(3, 2).field(mmsi, 30);
    message.field(status, 4).field(rateOfTurn, 8).field(speed, 10).field(accuracy, 1);
    message.field(longitude, 28).field(latitude, 27).field(course, 12).field(heading, 9);
    // Time stamp not available, manoeuvre, spare, RAIM flag, radio status.
    message.field(60, 6).field(0, 2).field(0, 3).field(0, 1).field(0, 19);
    return message;
}

QStringList routerSentences(const AisEncoder &message, const char *prefix, uint port, uint sequenceId)
{
    const QByteArray payload = message.payload();
    const int count = int((payload.size() + 59) / 60);
    QStringList sentences;
    for (int number = 1; number <= count; ++number) {
        sentences << finishSentence(QStringLiteral("%1,%2,%3,%4,%5,%6,%7")
                                        .arg(QLatin1String(prefix))
                                        .arg(count)
                                        .arg(number)
                                        .arg(sequenceId)
                                        .arg(QString::number(port, 16).toUpper())
                                        .arg(QString::fromLatin1(payload.mid(60 * (number - 1), 60)))
                                        .arg(number == count ? message.fillBits() : 0));
    }
    return sentences;
}
