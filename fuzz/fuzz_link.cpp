// Bytes as the serial port delivers them, through the line assembly into the
// link engine's dispatcher, every signal received and read by the tests' log.
// No port is opened, so the handshake never completes; the dispatch table
// hears every line as it would once connected.
#include "enginelog.h"
#include "nmeaserialport.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    NmeaSerialPort link;
    QObject::connect(&link, &NmeaSerialPort::signalKRNMEA_receive, &link, &NmeaSerialPort::slot_KRNMEA);
    EngineLog sink(&link, EngineLog::Connection | EngineLog::Configuration | EngineLog::Service);
    link.receiveBytes(reinterpret_cast<const char *>(data), qint64(size));
    return 0;
}
