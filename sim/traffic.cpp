#include "sim/traffic.h"

#include "model/channelfilter.h"
#include "protocol/checksum.h"

namespace Sim {

namespace {

// More than any device's round: a channel whose list lets none of those
// through has nothing to forward.
const int maxSkipped = 32;

// The same line from another talker. Its checksum moves with the two
// letters, so that a wrong one stays wrong.
QString retalked(const QString &line, const QString &header)
{
    QString out = line;
    out.replace(1, 2, header);
    const int star = line.indexOf(QLatin1Char('*'));
    bool ok = false;
    const uint written = star < 0 ? 0 : line.mid(star + 1, 2).toUInt(&ok, 16);
    if (!ok)
        return out;
    const uint delta = line.at(1).unicode() ^ line.at(2).unicode() ^ header.at(0).unicode() ^ header.at(1).unicode();
    return out.replace(star + 1, 2, crsText(uchar(written ^ delta)));
}

QString portName(const QString &name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace

Traffic::Traffic(quint32 seed)
    : m_scene(seed)
    , m_random(seed ^ 0x5A5A5A5Au)
{
}

void Traffic::setView(uchar code)
{
    m_viewCode = code;
    m_turn = 0;
    // A new view starts with what the devices say now.
    for (Source &source : m_sources)
        source.pending.clear();
}

void Traffic::setBadChecksumShare(int percent)
{
    m_badShare = qBound(0, percent, 100);
}

QString Traffic::next(const RouterConfig &config)
{
    const std::vector<Route> all = routes(config);
    for (size_t k = 0; k < all.size(); ++k) {
        const size_t at = (m_turn + k) % all.size();
        const QString line = forward(config, all[at]);
        if (!line.isEmpty()) {
            m_turn = at + 1;
            return line;
        }
    }
    return QString();
}

void Traffic::setRecorded(uchar input)
{
    Source &source = m_sources[input];
    if (source.recorded)
        return;
    source.recorded = true;
    source.device.reset();
    source.kind = DeviceKind::None;
    source.pending.clear();
}

QStringList Traffic::heard(const RouterConfig &config, uchar input, const QString &line)
{
    const ViewCode view = ViewCode::fromByte(m_viewCode);
    if (view.isInputPort())
        return view.inputPortNumber() == input ? QStringList{line} : QStringList();
    QStringList forwarded;
    for (const Route &route : routes(config)) {
        if (route.input != input)
            continue;
        const QString out = passed(config, *route.rule, line);
        if (!out.isEmpty())
            forwarded << out;
    }
    return forwarded;
}

QString Traffic::describe(const RouterConfig &config)
{
    const auto input = [&](uchar port) {
        if (port == Kl9::NoInput)
            return QStringLiteral("nothing");
        talks(config, port);
        const Source &source = m_sources[port];
        return QStringLiteral("input %1 %2 (%3)")
            .arg(port)
            .arg(portName(config.inputs[port].name),
                 source.recorded ? QStringLiteral("recorded") : deviceKindName(source.kind));
    };
    const ViewCode view = ViewCode::fromByte(m_viewCode);
    if (!view.isValid() || view.isNothing())
        return QStringLiteral("nothing");
    if (view.isInputPort())
        return QStringLiteral("input port %1: %2").arg(view.inputPortNumber()).arg(input(uchar(view.inputPortNumber())));
    const OutputPort &port = config.outputs[view.outputPortNumber()];
    const QString output = QStringLiteral("output port %1 %2").arg(view.outputPortNumber()).arg(portName(port.name));
    if (view.isChannel())
        return output
            + QStringLiteral(" channel %1: %2")
                  .arg(view.channelNumber())
                  .arg(input(feeding(config, port.rules[view.channelNumber()])));
    QStringList channels;
    for (int channel = 0; channel < Kl9::ChannelCount; ++channel) {
        if (!port.rules[channel].isEmpty())
            channels << QStringLiteral("channel %1 %2").arg(channel).arg(input(feeding(config, port.rules[channel])));
    }
    if (channels.isEmpty())
        channels << QStringLiteral("nothing");
    return output + QStringLiteral(": ") + channels.join(QLatin1String(", "));
}

std::vector<Traffic::Route> Traffic::routes(const RouterConfig &config)
{
    std::vector<Route> all;
    const ViewCode view = ViewCode::fromByte(m_viewCode);
    if (!view.isValid() || view.isNothing())
        return all;
    if (view.isInputPort()) {
        if (talks(config, uchar(view.inputPortNumber())))
            all.push_back({uchar(view.inputPortNumber()), nullptr});
        return all;
    }
    const OutputPort &port = config.outputs[view.outputPortNumber()];
    for (int channel = 0; channel < Kl9::ChannelCount; ++channel) {
        if (view.isChannel() && channel != view.channelNumber())
            continue;
        const ChannelRule &rule = port.rules[channel];
        const uchar input = feeding(config, rule);
        if (input != Kl9::NoInput)
            all.push_back({input, &rule});
    }
    return all;
}

bool Traffic::talks(const RouterConfig &config, uchar input)
{
    Source &source = m_sources[input];
    const DeviceKind kind = source.recorded ? DeviceKind::None : deviceKind(config.inputs[input].name);
    if (kind != source.kind) {
        source.kind = kind;
        source.device = makeDevice(kind, input);
        source.pending.clear();
    }
    return source.device != nullptr;
}

uchar Traffic::feeding(const RouterConfig &config, const ChannelRule &rule)
{
    for (const uchar input : {rule.mainInput, rule.reserveInput}) {
        // A recorded input has something on it while it plays.
        if (Kl9::isPort(input) && (m_sources[input].recorded || talks(config, input)))
            return input;
    }
    return Kl9::NoInput;
}

QString Traffic::pull(uchar input)
{
    Source &source = m_sources[input];
    if (!source.device)
        return QString();
    if (source.pending.empty()) {
        const QStringList round = source.device->round(m_scene);
        source.pending.insert(source.pending.end(), round.begin(), round.end());
    }
    if (source.pending.empty())
        return QString();
    QString line = source.pending.front();
    source.pending.pop_front();
    if (m_badShare > 0 && int(m_random.bounded(100)) < m_badShare)
        line = withWrongChecksum(line);
    return line;
}

QString Traffic::forward(const RouterConfig &config, const Route &route)
{
    if (!route.rule)
        return pull(route.input);
    for (int skipped = 0; skipped < maxSkipped; ++skipped) {
        const QString line = pull(route.input);
        if (line.isEmpty())
            return line;
        const QString out = passed(config, *route.rule, line);
        if (!out.isEmpty())
            return out;
    }
    return QString();
}

QString Traffic::passed(const RouterConfig &config, const ChannelRule &rule, const QString &line)
{
    if (!ChannelFilter::passes(config.table, rule, line))
        return QString();
    return rule.headerEnabled && Kl9::isTalkerHeader(rule.header) ? retalked(line, rule.header) : line;
}

QString Traffic::withWrongChecksum(const QString &line)
{
    const int star = line.indexOf(QLatin1Char('*'));
    bool ok = false;
    const uint written = star < 0 ? 0 : line.mid(star + 1, 2).toUInt(&ok, 16);
    if (!ok)
        return line;
    QString wrong = line;
    return wrong.replace(star + 1, 2, crsText(uchar(written ^ m_random.bounded(1u, 256u))));
}

} // namespace Sim
