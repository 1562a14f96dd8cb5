/*
 * Compares two router models field by field and puts the differences to two uses: applyChange()
 * copies them into a third model, and buildEditSentences() words them as commands for the router.
 * differingOutputPorts() only counts the ports that differ.
 */
#include "model/configchange.h"

#include "model/builders.h"

void applyChange(RouterConfig &config, const RouterConfig &from, const RouterConfig &to)
{
    for (int p = 0; p < Kl9::PortCount; ++p) {
        const OutputPort &was = from.outputs[p];
        const OutputPort &now = to.outputs[p];
        OutputPort &port = config.outputs[p];
        for (int c = 0; c < Kl9::ChannelCount; ++c) {
            if (was.rules[c] != now.rules[c])
                port.rules[c] = now.rules[c];
        }
        if (was.speed != now.speed)
            port.speed = now.speed;
        if (was.name != now.name)
            port.name = now.name;
        if (!(from.inputs[p] == to.inputs[p]))
            config.inputs[p] = to.inputs[p];
    }
    for (int i = 0; i < Kl9::TableSize; ++i) {
        // An entry not in use reads as empty, so text left behind in it is no difference, and one
        // taken out of use reaches config as an empty entry.
        const QString was = from.table.inUse(i) ? from.table.entries[i] : QString();
        const QString now = to.table.inUse(i) ? to.table.entries[i] : QString();
        if (was != now)
            config.table.setEntry(i, now);
    }
}

QStringList buildEditSentences(const RouterConfig &from, const RouterConfig &to)
{
    QStringList sentences;
    // Compares the finished sentences, not the fields, so a change the sentence does not carry
    // sends nothing.
    const auto differing = [&](const QString &before, const QString &after) {
        if (before != after)
            sentences << after;
    };
    for (int p = 0; p < Kl9::PortCount; ++p)
        differing(buildRulSentence(from, p, false), buildRulSentence(to, p, false));
    if (!(from.table == to.table)) {
        for (uchar first : {0, 8, 16, 24})
            sentences << buildFlsSentence(to.table, first);
    }
    for (int p = 0; p < Kl9::PortCount; ++p) {
        // Channels 0-5 and 6-11 travel separately: a change on channel 7 sends the second half
        // only.
        for (uchar first : {0, 6})
            differing(buildFltSentence(from, p, first, false), buildFltSentence(to, p, first, false));
        differing(buildHdcSentence(from, p, false), buildHdcSentence(to, p, false));
        differing(buildSpdSentence(uchar(p), from.outputs[p].speed), buildSpdSentence(uchar(p), to.outputs[p].speed));
    }
    return sentences;
}

int differingOutputPorts(const RouterConfig &a, const RouterConfig &b)
{
    int count = 0;
    for (int p = 0; p < Kl9::PortCount; ++p) {
        if (a.outputs[p] != b.outputs[p])
            ++count;
    }
    return count;
}
