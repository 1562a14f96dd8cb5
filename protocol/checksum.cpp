#include "protocol/checksum.h"

namespace {

int hexValue(QChar c)
{
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

} // namespace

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
    // Exactly "*HH", then the line end or nothing: "*0061", "* 61" or "*6"
    // are no checksum the router writes, whatever number they read as.
    const int star = sentence.indexOf(QLatin1Char('*'));
    if (star < 0 || star + 3 > sentence.size())
        return false;
    const int rest = sentence.size() - (star + 3);
    if (rest != 0 && !(rest == 2 && sentence.endsWith(QLatin1String("\r\n"))))
        return false;
    const int high = hexValue(sentence.at(star + 1));
    const int low = hexValue(sentence.at(star + 2));
    if (high < 0 || low < 0)
        return false;
    uchar computed = 0;
    calcCrs(sentence, &computed);
    return high * 16 + low == computed;
}

std::optional<uchar> rightCrsOfWrong(const QString &sentence)
{
    uchar computed = 0;
    if (!calcCrs(sentence, &computed) || checkCrs(sentence))
        return std::nullopt;
    return computed;
}

QString crsText(uchar crs)
{
    return QString::number(crs, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

QString finishSentence(const QString &text)
{
    uchar crs = 0;
    calcCrs(text, &crs);
    return text + QLatin1Char('*') + crsText(crs) + QLatin1String("\r\n");
}

QByteArray sentenceBytes(const QString &sentence)
{
    return sentence.toLatin1();
}
