#include "model/textrules.h"

namespace TextRules {

Check check(const QString &text, int maxLength)
{
    if (text.isEmpty())
        return Check::Empty;
    if (text.size() > maxLength)
        return Check::TooLong;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        // Only ASCII: QChar::isLetterOrNumber would let any script through.
        const bool latin = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
        if (!latin)
            return Check::BadCharacter;
    }
    return Check::Ok;
}

} // namespace TextRules
