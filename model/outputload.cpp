/*
 * Estimates the load of an output port by adding up what its channels would pass of the surveyed
 * traffic, and presents it as table rows or text. For each channel in use one feeding input is
 * chosen, and that input's tally is weighed with the channel's rule and the sentence table. The
 * text functions look up names in the configuration by index, so they need the same configuration
 * the estimate was made from.
 */
#include "model/outputload.h"

namespace {

// Above 9 in 10 of the line's capacity.
constexpr int overloadTenths = 9;

// What the channel passes of what the survey saw on the input, per second.
double passedBytesPerSecond(const SentenceTable &table, const ChannelRule &rule, const SurveyedPort &input)
{
    return input.perSecond(input.judged.passedBytes(table, rule));
}

// Looks at the main input, then the reserve, and stops at the first that is alive or unknown. With
// main input 4 silent and reserve input 7 alive, the load is that of input 7, marked as reserve.
ChannelLoad channelLoad(const RouterConfig &config, const SurveyResult &survey, int port, int channel)
{
    const ChannelRule &rule = config.outputs[port].rules[channel];
    ChannelLoad load;
    load.channel = channel;
    for (const uchar input : {rule.mainInput, rule.reserveInput}) {
        if (!Kl9::isPort(input))
            continue;
        const SurveyedPort *surveyed = survey.port(input);
        load.input = input;
        // A rule naming the same port twice is fed by its main input, not by a reserve.
        load.reserve = input == rule.reserveInput && input != rule.mainInput;
        // An unknown main input ends the search, because without its survey nobody can tell
        // whether the reserve would stand in.
        if (!surveyed || !surveyed->viewed) {
            load.surveyed = false;
            return load;
        }
        if (surveyed->isAlive()) {
            load.bytesPerSecond = passedBytesPerSecond(config.table, rule, *surveyed);
            return load;
        }
    }
    // The loop has noted the last silent input it tried; taking it back makes the channel read as
    // silent instead of naming that port.
    load.input = Kl9::NoInput;
    load.reserve = false;
    return load;
}

QString bytesText(double perSecond)
{
    return QStringLiteral("%1 bytes/s").arg(qRound(perSecond));
}

QString channelText(const ChannelLoad &channel, const RouterConfig &config)
{
    const QString head = QStringLiteral("channel %1: ").arg(channel.channel);
    // This test has to come before the name lookup, since the value for no input is not a port
    // index.
    if (!Kl9::isPort(channel.input))
        return head + QStringLiteral("inputs silent");
    QString input = QStringLiteral("input %1").arg(channel.input);
    const QString &name = config.inputs[channel.input].name;
    if (!name.isEmpty())
        input += QLatin1Char(' ') + name;
    if (channel.reserve)
        input += QStringLiteral(" (reserve)");
    if (!channel.surveyed)
        return head + input + QStringLiteral(" not surveyed");
    return head + input + QStringLiteral(", ") + bytesText(channel.bytesPerSecond);
}

} // namespace

// A channel whose input was not surveyed adds 0, so the sum covers the known channels only.
double OutputLoad::bytesPerSecond() const
{
    double sum = 0;
    for (const ChannelLoad &channel : channels)
        sum += channel.bytesPerSecond;
    return sum;
}

double OutputLoad::share() const
{
    return Kl9::lineShare(bytesPerSecond(), speed);
}

bool OutputLoad::isOverloaded() const
{
    // Both sides are scaled by ten to compare with nine tenths. On a line that carries 480 bytes/s
    // the limit is 4320, so 432 bytes/s still fits and 433 is overloaded.
    return speed > 0 && bytesPerSecond() * 10 > Kl9::lineBytesPerSecond(speed) * overloadTenths;
}

OutputLoad estimateOutputLoad(const RouterConfig &config, const SurveyResult &survey, int port)
{
    OutputLoad load;
    // An invalid port yields a load without channels, which the text and row functions treat as
    // nothing to show.
    if (!Kl9::isPort(port))
        return load;
    load.port = port;
    load.speed = config.outputs[port].speed;
    for (int channel = 0; channel < Kl9::ChannelCount; ++channel) {
        if (!config.outputs[port].rules[channel].isEmpty())
            load.channels.append(channelLoad(config, survey, port, channel));
    }
    return load;
}

QStringList channelLoadTexts(const OutputLoad &load, const RouterConfig &config)
{
    QStringList lines;
    for (const ChannelLoad &channel : load.channels)
        lines << channelText(channel, config);
    return lines;
}

QString outputLoadText(const OutputLoad &load, const RouterConfig &config)
{
    if (load.channels.isEmpty())
        return QString();
    QString sum = QStringLiteral("Load: %1 of %2 (%3)")
                      .arg(bytesText(load.bytesPerSecond()), bytesText(Kl9::lineBytesPerSecond(load.speed)),
                           shareText(load.share()));
    if (load.isOverloaded())
        sum += QStringLiteral(", overloaded");
    return (QStringList{sum} + channelLoadTexts(load, config)).join(QLatin1Char('\n'));
}

QList<SurveyRow> outputLoadRows(const RouterConfig &config, const SurveyResult &survey)
{
    QList<SurveyRow> rows;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        const OutputLoad load = estimateOutputLoad(config, survey, port);
        if (load.channels.isEmpty())
            continue;
        // The order of the cells matters: outputLoadsText pads and marks the load by its index, 4.
        rows.append({{QString::number(port), config.outputs[port].name, QString::number(load.speed),
                      QString::number(qRound(load.bytesPerSecond())), shareText(load.share()),
                      channelLoadTexts(load, config).join(QLatin1String("; "))},
                     load.isOverloaded()});
    }
    return rows;
}

QString outputLoadsText(const RouterConfig &config, const SurveyResult &survey)
{
    // An overloaded port's load is marked "!".
    const QList<int> widths{-4, -8, 6, 7, 5};
    const auto line = [&widths](QStringList cells, bool flagged) {
        // The cell is padded to its width before the mark is added, so "66 %" becomes five
        // characters plus one. Every line, the heading included, gets that sixth character, which
        // keeps the channels column aligned.
        cells[4] = QStringLiteral("%1").arg(cells[4], widths[4]) + QLatin1Char(flagged ? '!' : ' ');
        return columnsLine(cells, widths);
    };
    QStringList lines{QStringLiteral("Output load, from the survey and the rules"),
                      line({QStringLiteral("port"), QStringLiteral("name"), QStringLiteral("speed"),
                            QStringLiteral("bytes/s"), QStringLiteral("load"), QStringLiteral("channels")},
                           false)};
    for (const SurveyRow &row : outputLoadRows(config, survey))
        lines << line(row.cells, row.flagged);
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
