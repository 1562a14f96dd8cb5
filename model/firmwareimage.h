// A router firmware image (*.efw file): the whole file goes to the router;
// its first 18 bytes name what it is.
//
//   offset  size
//    0       6    "fwKR40"
//    6       8    not interpreted
//   14       1    major version
//   15       1    minor version
//   16       1    first mode character, 0: no mode
//   17       1    second mode character, 0: none
//   18       rest firmware data
//
//   66 77 4B 52 34 30  00 00 00 00 00 00 00 00  04 02  4E 00   4.2, mode N
#pragma once

#include "model/gates.h"

#include <QByteArray>

namespace FirmwareImage {

constexpr char magic[] = "fwKR40";
constexpr int majorOffset = 14;
constexpr int minorOffset = 15;
constexpr int modeOffset = 16;
constexpr int modeLength = 2;
constexpr int headerSize = modeOffset + modeLength;
// The router's flash, and so the largest file the tool sends.
constexpr int maxSize = 1000000;

// An image of size bytes naming that version and mode (up to modeLength
// characters, none when empty), its data a fixed pattern so that the same
// request makes the same file. Empty for a size from outside headerSize to
// maxSize or a longer mode.
QByteArray make(quint8 major, quint8 minor, const QByteArray &mode, int size);

// The version an image names; it holds at least minorOffset + 1 bytes.
inline Gates::Version version(const QByteArray &image)
{
    return {uchar(image.at(majorOffset)), uchar(image.at(minorOffset))};
}

} // namespace FirmwareImage
