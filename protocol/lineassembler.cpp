#include "protocol/lineassembler.h"

#include <cstring>

bool LineAssembler::completeLine(QString *line)
{
    const int size = length;
    length = 0;
    if (size <= 5)
        return false;
    const void *nul = std::memchr(buffer, '\0', static_cast<size_t>(size));
    const int textSize = nul ? int(static_cast<const char *>(nul) - buffer) : size;
    *line = QString::fromUtf8(buffer, textSize);
    if (line->size() <= 5)
        return false;
    const QChar first = line->at(0);
    return first == QLatin1Char('$') || first == QLatin1Char('!');
}
