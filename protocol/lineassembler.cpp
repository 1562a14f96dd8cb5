#include "protocol/lineassembler.h"

#include <cstring>

bool LineAssembler::completeLine(QString *line)
{
    const int size = m_length;
    m_length = 0;
    if (size <= 5)
        return false;
    const void *nul = std::memchr(m_buffer, '\0', static_cast<size_t>(size));
    const int textSize = nul ? int(static_cast<const char *>(nul) - m_buffer) : size;
    *line = QString::fromUtf8(m_buffer, textSize);
    if (line->size() <= 5)
        return false;
    const QChar first = line->at(0);
    return first == QLatin1Char('$') || first == QLatin1Char('!');
}
