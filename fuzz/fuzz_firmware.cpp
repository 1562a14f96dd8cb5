// A firmware file (*.efw) as the service dialog loads it: the file checks,
// the question that names its version and mode, and the packets and
// progress of its transfer.
#include "builders.h"
#include "firmwarefile.h"

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QTemporaryDir folder;
    static const QString path = folder.filePath(QStringLiteral("image.efw"));
    {
        // A new file each time: truncating one makes the file system write it out on close.
        QFile::remove(path);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly)
            || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
            return 0;
    }
    QByteArray image;
    if (FirmwareFile::load(path, image) != FirmwareFile::Load::Ok)
        return 0;
    FirmwareFile::question(image);
    QString packet;
    for (uint number = 1; buildFwpSentence(&image, packet, number) == FwpBuilt; ++number)
        FirmwareFile::progress(int(number), image.size());
    return 0;
}
