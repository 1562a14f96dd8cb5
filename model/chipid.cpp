/*
 * Renders a chip record as text, walking its bytes from offset 15 down to 0 with a space after
 * every fourth.
 */
#include "model/chipid.h"

namespace ChipId {

QString text(const QByteArray &record, bool asCharacters)
{
    QString out;
    for (int word = 12; word >= 0; word -= 4) {
        for (int i = word + 3; i >= word; --i) {
            if (i >= record.size())
                continue;
            const uchar byte = uchar(record.at(i));
            out += asCharacters ? QString(QChar(byte)) : QStringLiteral("%1").arg(byte, 2, 16, QLatin1Char('0'));
        }
        out += QLatin1Char(' ');
    }
    return out;
}

} // namespace ChipId
