// The router's chip identity, 16 bytes, shown as four little-endian 32-bit
// words, the last word first.
#pragma once

#include <QByteArray>
#include <QString>

namespace ChipId {

constexpr int recordSize = 16;

// Each word most significant byte first, followed by a space: as Latin-1
// characters, or as lower-case hexadecimal digits. Bytes a short record
// lacks are shown as nothing.
QString text(const QByteArray &record, bool asCharacters);

} // namespace ChipId
