// Bytes as the serial port delivers them, through the line assembly into the
// link engine's dispatcher, every signal received and read by the tests' log.
// No port is opened, so the handshake never completes; the dispatch table
// hears every line as it would once connected.
//
// The rules download follows each "$KRWBL" into two models that started
// apart: where the tally says the download is complete, both must hold the
// same rules, nothing of what they held before, and a rules file of them
// must read back as they are. A download that is not complete is never the
// router's rules, and the programs only take a complete one.
#include "model/configreceiver.h"
#include "enginelog.h"
#include "protocol/nmeaserialport.h"
#include "model/rulesfile.h"
#include "model/rulestext.h"

#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// Every value of the model other than the start-up one.
RouterConfig otherThanStartup()
{
    RouterConfig config;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        for (ChannelRule &rule : config.outputs[port].rules) {
            rule.setRuleByte(0x12);
            rule.setFlagsByte(0xFF);
            rule.filterMask = 0xFFFFFFFF;
            rule.header = QStringLiteral("ZZ");
        }
        config.outputs[port].speed = 115200;
        config.outputs[port].name = QStringLiteral("OUT");
        config.inputs[port].name = QStringLiteral("IN");
    }
    for (int index = 0; index < Kl9::TableSize; ++index)
        config.table.setEntry(index, QStringLiteral("ZZZ"));
    return config;
}

// The rules as a rules file keeps them: a header only where it is on with
// its two letters.
RouterConfig asSaved(RouterConfig rules)
{
    for (OutputPort &output : rules.outputs) {
        for (ChannelRule &rule : output.rules) {
            rule.header = Kl9::savedHeader(rule);
            rule.headerEnabled = !rule.header.isEmpty();
        }
    }
    return rules;
}

// The model at each end of a download that the tally found complete.
struct Downloads : QObject {
    Downloads(const NmeaSerialPort &link, const RouterConfig &start)
        : start(start)
        , config(start)
    {
        receiveDownload(link, config, tally, *this);
        QObject::connect(&link, &NmeaSerialPort::signalKRUpdateKRData, this, [this] {
            complete.append(tally.isComplete());
            if (tally.isComplete())
                whole.append(config);
            config = this->start;
            tally = DownloadTally();
        });
    }

    const RouterConfig start;
    RouterConfig config;
    DownloadTally tally;
    QList<bool> complete;
    QList<RouterConfig> whole;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const RouterConfig other = otherThanStartup();
    NmeaSerialPort link;
    QObject::connect(&link, &NmeaSerialPort::signalKRNMEA_receive, &link, &NmeaSerialPort::slot_KRNMEA);
    EngineLog sink(&link, EngineLog::Connection | EngineLog::Configuration | EngineLog::Service);
    Downloads fromStartup(link, RouterConfig::startup());
    Downloads fromOther(link, other);
    link.receiveBytes(reinterpret_cast<const char *>(data), qint64(size));

    if (fromStartup.complete != fromOther.complete || fromStartup.whole != fromOther.whole)
        std::abort();
    // A rules file holds no text of an entry out of use: it reads as empty.
    RouterConfig blank;
    blank.table = SentenceTable();
    for (const RouterConfig &rules : fromStartup.whole) {
        bool encoded = false;
        const QByteArray file = encodeRulesFile(rules, &encoded);
        const std::optional<RulesFileContent> read = decodeRulesFile(file, blank);
        if (!encoded || !read || read->config != asSaved(rules))
            std::abort();
    }
    return 0;
}
