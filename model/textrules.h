// What the router takes as a lock password or a mode text: Latin letters and
// digits only, up to a length, sent exactly as typed.
#pragma once

#include <QString>

namespace TextRules {

constexpr int maxPasswordLength = 20;
constexpr int maxModeLength = 8;

enum class Check { Empty, TooLong, BadCharacter, Ok };

// The length is judged before the characters.
Check check(const QString &text, int maxLength);
inline Check checkPassword(const QString &text) { return check(text, maxPasswordLength); }
inline Check checkMode(const QString &text) { return check(text, maxModeLength); }

} // namespace TextRules
