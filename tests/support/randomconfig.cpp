#include "randomconfig.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>

namespace {

QString randomText(QRandomGenerator &random, const QString &alphabet, int length)
{
    QString text;
    for (int i = 0; i < length; ++i)
        text += alphabet.at(random.bounded(alphabet.size()));
    return text;
}

} // namespace

RouterConfig randomConfig(quint32 seed)
{
    QRandomGenerator random(seed);
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    QString nameCharacters;
    for (char c = ' '; c <= '~'; ++c) {
        if (!QByteArray(",*$!").contains(c))
            nameCharacters += QLatin1Char(c);
    }
    const auto inputPort = [&random] {
        const int value = random.bounded(13);
        return value == 12 ? Kl9::NoInput : uchar(value);
    };
    int names = 0;
    const auto name = [&] {
        const int kind = names++ % 3;
        return randomText(random, nameCharacters, kind == 0 ? 8 : kind == 1 ? 0 : random.bounded(9));
    };

    RouterConfig config;
    for (OutputPort &output : config.outputs) {
        for (ChannelRule &rule : output.rules) {
            rule.mainInput = inputPort();
            rule.reserveInput = inputPort();
            rule.filterEnabled = random.bounded(2);
            rule.filterMask = random.generate();
            rule.blackList = random.bounded(2);
            rule.checksumCheck = random.bounded(2);
            rule.headerEnabled = random.bounded(2);
            rule.header = rule.headerEnabled ? randomText(random, letters, 2) : QString();
            rule.smartFunction = uchar(random.bounded(int(Kl9::SmartFunctionCount)));
        }
        output.speed = Kl9::PortSpeeds[random.bounded(int(Kl9::PortSpeeds.size()))];
        output.name = name();
    }
    for (InputPort &input : config.inputs)
        input.name = name();
    config.table = SentenceTable();
    for (int i = 0; i < Kl9::TableSize; ++i)
        config.table.setEntry(i, random.bounded(2) ? randomText(random, letters, 3) : QString());
    return config;
}

