#include "checksum.h"

bool calcCrs(const QString &sentence, uchar *crs)
{
    const int star = sentence.indexOf(QLatin1Char('*'));
    const int end = star < 0 ? sentence.size() : star;
    uchar sum = 0;
    // The codes of the bytes sent: Latin-1, "?" for what it has no code for.
    for (int i = 1; i < end; ++i) {
        const ushort code = sentence.at(i).unicode();
        sum ^= static_cast<uchar>(code > 0xff ? '?' : code);
    }
    if (crs)
        *crs = sum;
    return star >= 0;
}

bool hasCrs(const QString &sentence)
{
    return sentence.contains(QLatin1Char('*'));
}

bool checkCrs(const QString &sentence)
{
    const int star = sentence.indexOf(QLatin1Char('*'));
    if (star < 0 || star >= sentence.size() - 2)
        return false;
    bool ok = false;
    const uint written = sentence.mid(star + 1).trimmed().toUInt(&ok, 16);
    if (!ok)
        return false;
    uchar computed = 0;
    calcCrs(sentence, &computed);
    return written == computed;
}

QString finishSentence(const QString &text)
{
    uchar crs = 0;
    calcCrs(text, &crs);
    return text + QLatin1Char('*')
        + QString::number(crs, 16).toUpper().rightJustified(2, QLatin1Char('0'))
        + QLatin1String("\r\n");
}

QByteArray sentenceBytes(const QString &sentence)
{
    return sentence.toLatin1();
}
