#include "configreceiver.h"

#include "nmeaserialport.h"

namespace {

ChannelRule *channelRule(RouterConfig &config, uchar port, int channel)
{
    if (!Kl9::isPort(port) || !Kl9::isChannel(channel))
        return nullptr;
    return &config.outputs[port].rules[channel];
}

} // namespace

bool applyRule(RouterConfig &config, uchar port, int channel, uchar rules, uchar flags)
{
    ChannelRule *rule = channelRule(config, port, channel);
    if (!rule)
        return false;
    rule->setRuleByte(rules);
    rule->setFlagsByte(flags);
    return true;
}

bool applyFilterMask(RouterConfig &config, uchar port, int channel, uint mask)
{
    ChannelRule *rule = channelRule(config, port, channel);
    if (!rule)
        return false;
    rule->filterMask = mask;
    return true;
}

bool applyHeader(RouterConfig &config, uchar port, int channel, const QString &hdr)
{
    ChannelRule *rule = channelRule(config, port, channel);
    if (!rule)
        return false;
    if (!hdr.isEmpty() && !Kl9::isTalkerHeader(hdr)) {
        rule->header.clear();
        rule->headerEnabled = false;
        return false;
    }
    rule->header = hdr;
    return true;
}

bool applyFilterStr(RouterConfig &config, uchar index, const QString &flt)
{
    if (!Kl9::isTableIndex(index))
        return false;
    const bool accepted = flt.isEmpty() || Kl9::isFormatter(flt);
    config.table.setEntry(index, accepted ? flt : QString());
    return accepted;
}

bool applyPortName(RouterConfig &config, bool output, uchar port, const QString &name)
{
    if (!Kl9::isPort(port))
        return false;
    QString &stored = output ? config.outputs[port].name : config.inputs[port].name;
    stored = sanitizedPortName(name);
    return true;
}

bool applyPortSpeed(RouterConfig &config, uchar port, uint baud)
{
    if (!Kl9::isPort(port) || Kl9::speedIndex(baud) < 0)
        return false;
    config.outputs[port].speed = baud;
    return true;
}

void receiveDownload(const NmeaSerialPort &link, RouterConfig &config, const QObject &context)
{
    RouterConfig *model = &config;
    QObject::connect(&link, &NmeaSerialPort::signalKRNewRule, &context,
                     [model](uchar port, int channel, uchar rules, uchar flags) {
                         applyRule(*model, port, channel, rules, flags);
                     });
    QObject::connect(&link, &NmeaSerialPort::signalKRNewFilterMask, &context,
                     [model](uchar port, int channel, uint mask) { applyFilterMask(*model, port, channel, mask); });
    QObject::connect(&link, &NmeaSerialPort::signalKRNewHdr, &context,
                     [model](uchar port, int channel, const QString &hdr) { applyHeader(*model, port, channel, hdr); });
    QObject::connect(&link, &NmeaSerialPort::signalKRNewFilterStr, &context,
                     [model](uchar index, const QString &flt) { applyFilterStr(*model, index, flt); });
    QObject::connect(&link, &NmeaSerialPort::signalKRNewPortName, &context,
                     [model](bool output, uchar port, const QString &name) {
                         applyPortName(*model, output, port, name);
                     });
    QObject::connect(&link, &NmeaSerialPort::signalKRNewPortSpeed, &context,
                     [model](uchar port, uint baud) { applyPortSpeed(*model, port, baud); });
}
