// An AIS log as kl9-ais reads it: cut into lines in chunks, each line's
// sentence found past a time stamp or tag block, decoded through the AIS
// test's parsers, assemblers and decoder, written as JSON lines, and
// gathered into the port stores of --summary. The first byte picks the port
// that plain sentences stand for. Every JSON line written must parse.
#include "ais/aisjson.h"
#include "ais/aislogdecoder.h"
#include "ais/aislogreader.h"
#include "ais/aislogsummary.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QJsonDocument>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void checkJsonLines(const QByteArray &lines)
{
    for (const QByteArray &line : lines.split('\n')) {
        if (!line.isEmpty() && !QJsonDocument::fromJson(line).isObject())
            std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The port stores' timers need one.
    static QCoreApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const uint plainPort = data[0] % KRAis::AisPortCount;
    QByteArray log(reinterpret_cast<const char *>(data + 1), int(size - 1));
    QBuffer device(&log);
    device.open(QIODevice::ReadOnly);

    AisLogSummary vessels;
    QByteArray json;
    AisLogDecoder decoder(
        plainPort,
        [&](const AisLogMessage &message) {
            AisJson::appendMessage(json, message);
            vessels.addMessage(message);
        },
        [&](const KRAis::AisAlarmReport &alarm) { vessels.addAlarm(alarm); });
    decoder.setPositionSink([&](const GeoPosition &position) { vessels.addOwnPosition(position); });
    AisLogReader reader;
    reader.read(device, decoder);
    checkJsonLines(json);
    checkJsonLines(vessels.text());
    const AisLogCounts counts = decoder.counts();
    if (counts.decoded + counts.skipped() != counts.lines)
        std::abort();
    return 0;
}
