// A firmware file (*.efw) as the service dialog loads it: the checks of its bytes,
// the question that names its version and mode, and the packets and
// progress of its transfer.
#include "model/builders.h"
#include "model/firmwarefile.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The file's bytes as load reads them: the disk adds nothing to find.
    QByteArray image(reinterpret_cast<const char *>(data), int(size));
    if (FirmwareFile::check(image) != FirmwareFile::Load::Ok)
        return 0;
    FirmwareFile::question(image);
    QString packet;
    for (uint number = 1; buildFwpSentence(&image, packet, number) == FwpBuilt; ++number)
        FirmwareFile::progress(int(number), image.size());
    return 0;
}
