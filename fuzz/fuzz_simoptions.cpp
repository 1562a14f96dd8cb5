// The kl9-sim command line: the arguments after the program name, one per
// line of the input.
//
//   --speed
//   4800
//   --fw-error
//   7@12
#include "sim/simoptions.h"

#include <QCoreApplication>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The help and version answers name the application.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    QStringList arguments{QStringLiteral("kl9-sim")};
    arguments += QString::fromLocal8Bit(reinterpret_cast<const char *>(data), int(size)).split(QLatin1Char('\n'));
    parseSimOptions(arguments);
    return 0;
}
