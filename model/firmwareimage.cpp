#include "model/firmwareimage.h"

namespace FirmwareImage {

QByteArray make(quint8 major, quint8 minor, const QByteArray &mode, int size)
{
    if (size < headerSize || size > maxSize || mode.size() > modeLength)
        return QByteArray();
    QByteArray image(size, '\0');
    image.replace(0, int(sizeof magic) - 1, magic);
    image[majorOffset] = char(major);
    image[minorOffset] = char(minor);
    image.replace(modeOffset, mode.size(), mode);
    // Wrapping at 251, not at a power of two, so that no packet of 32 bytes
    // repeats its neighbour: a packet lost or sent twice changes the image.
    for (int at = headerSize; at < size; ++at)
        image[at] = char(at % 251);
    return image;
}

} // namespace FirmwareImage
