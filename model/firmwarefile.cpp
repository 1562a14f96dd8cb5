/*
 * Reads a firmware file, checks it, and words what the user is told about it before and during an
 * update. load() runs read(), which tests the kind of file, the open, the size and the length read
 * before check() looks at the header, and clears the image on any failure. loadFailure() turns
 * that result into a message; versionRefusal() and question() return an empty string when there is
 * nothing to say.
 */
#include "model/firmwarefile.h"

#include "model/firmwareimage.h"
#include "model/gates.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

namespace FirmwareFile {

static Load read(const QString &path, QByteArray &image, QString *why)
{
    // A named pipe or a device would hold the open, or the read, for ever.
    const QFileInfo info(path);
    QFile file(path);
    // A path that does not exist is no regular file either, so it is let through for open() to
    // fail on and give the system's reason.
    if (info.exists() && !info.isFile()) {
        if (why)
            *why = QCoreApplication::translate("FirmwareFile", "it is not a regular file");
        return Load::OpenError;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (why)
            *why = file.errorString();
        return Load::OpenError;
    }
    const qint64 size = file.size();
    // Tested before the resize, so an oversized file takes no memory and the cast to int cannot
    // overflow.
    if (size > FirmwareImage::maxSize)
        return Load::TooBig;
    image.resize(int(size));
    // A short read fails too, as when the file shrinks after its size was taken.
    if (file.read(image.data(), size) != size) {
        if (why)
            *why = file.errorString();
        return Load::ReadError;
    }
    return check(image);
}

Load check(const QByteArray &image)
{
    if (image.size() < FirmwareImage::headerSize || !image.startsWith(FirmwareImage::magic))
        return Load::NotFirmware;
    return Load::Ok;
}

Load load(const QString &path, QByteArray &image, QString *why)
{
    const Load result = read(path, image, why);
    // No half-read or foreign file is left where a transfer would find it.
    if (result != Load::Ok)
        image.clear();
    return result;
}

QString loadFailure(Load result, const QString &path, const QString &reason)
{
    switch (result) {
    case Load::Ok:
        break;
    case Load::OpenError:
        return QCoreApplication::translate("FirmwareFile", "Could not open %1: %2. Choose another file.")
            .arg(path, reason);
    case Load::TooBig:
        return QCoreApplication::translate("FirmwareFile",
                                           "%1 is too large for KL-9 firmware (more than %2 bytes). Choose a firmware "
                                           "file.")
            .arg(path)
            .arg(FirmwareImage::maxSize);
    // read() fills the reason for a read error as well as for an open one.
    case Load::ReadError:
        return QCoreApplication::translate("FirmwareFile", "Could not read %1: %2. Choose another file.")
            .arg(path, reason);
    case Load::NotFirmware:
        return QCoreApplication::translate("FirmwareFile", "%1 is not KL-9 firmware. Choose a firmware file.").arg(path);
    }
    return QString();
}

QString versionRefusal(bool versionKnown, unsigned major, unsigned minor)
{
    if (!versionKnown)
        return QCoreApplication::translate("FirmwareFile",
                                           "The router's firmware version is unknown.\r\nAn update is not possible.");
    if (!Gates::reaches(major, minor, Gates::ServiceFunctions))
        return QCoreApplication::translate("FirmwareFile",
                                           "Firmware versions below 3.0 do not support a firmware update.");
    return QString();
}

QString question(const QByteArray &image)
{
    using namespace FirmwareImage;
    if (image.size() < headerSize)
        return QString();
    // at() needs an offset inside the array, which the length test above ensures.
    const auto byte = [&image](int offset) { return uchar(image.at(offset)); };
    // 48 is the code of the digit 0, so a version byte of 4 shows as 4; this holds for 0 to 9.
    QString text = QCoreApplication::translate("FirmwareFile", "Are you sure you want to install firmware version %1.%2")
                       .arg(QChar(48 + byte(majorOffset)))
                       .arg(QChar(48 + byte(minorOffset)));
    if (byte(modeOffset) != 0) {
        text += QStringLiteral(" mode ") + QChar(byte(modeOffset));
        if (byte(modeOffset + 1) != 0)
            text += QChar(byte(modeOffset + 1));
    }
    return text + QLatin1Char('?');
}

int progress(int packet, qint64 imageSize)
{
    if (imageSize <= 0 || packet <= 0)
        return 0;
    // Whole numbers: packet * 100 / (size / 32) without rounding at the edges.
    const qint64 percent = qint64(packet) * 100 * packetSize / imageSize;
    // The last packet may be part full: 100 bytes take 4 packets, and 4 * 100 * 32 / 100 is 128,
    // shown as 100.
    return int(qMin<qint64>(percent, 100));
}

} // namespace FirmwareFile
