/*
 * Holds the router's settings as values that can be compared, and packs a channel's inputs and
 * switches into two bytes and back. It also keeps the sentence table's entries in step with their
 * valid bits, and checks or cleans the texts that go into names, headers and formatters.
 */
#include "model/routerconfig.h"

#include <algorithm>

namespace {

bool isUpperLetters(const QString &text, int length)
{
    return text.size() == length
        && std::all_of(text.begin(), text.end(), [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); });
}

// Printable ASCII that cannot open, divide or close a sentence.
bool isNameCharacter(QChar c)
{
    // These four characters are the separators of a sentence, so a name containing one would break
    // the sentence carrying it.
    return c >= QLatin1Char(' ') && c <= QLatin1Char('~') && c != QLatin1Char(',') && c != QLatin1Char('*')
        && c != QLatin1Char('$') && c != QLatin1Char('!');
}

} // namespace

// Gives the position of the speed in PortSpeeds, or -1 for a speed not listed there.
int Kl9::speedIndex(quint32 baud)
{
    const auto found = std::find(PortSpeeds.begin(), PortSpeeds.end(), baud);
    return found == PortSpeeds.end() ? -1 : int(found - PortSpeeds.begin());
}

bool Kl9::isTalkerHeader(const QString &text)
{
    return isUpperLetters(text, 2);
}

bool Kl9::isFormatter(const QString &text)
{
    return isUpperLetters(text, 3);
}

void ChannelRule::clear()
{
    mainInput = Kl9::NoInput;
    reserveInput = Kl9::NoInput;
    clearOptions();
}

// Takes the given table entries out of each enabled filter and reports which halves of a port's
// rules changed. Channels 0 to 5 are half 0 and the rest half 1, so a change in channel 7 of port
// 2 sets changed[2][1]. Rules with the filter off keep their mask.
MaskHalves RouterConfig::clearFilterEntries(quint32 entries)
{
    MaskHalves changed{};
    for (int p = 0; p < Kl9::PortCount; ++p) {
        for (int c = 0; c < Kl9::ChannelCount; ++c) {
            ChannelRule &rule = outputs[p].rules[c];
            if (rule.filterEnabled && (rule.filterMask & entries)) {
                rule.filterMask &= ~entries;
                changed[p][c >= 6] = true;
            }
        }
    }
    return changed;
}

void ChannelRule::clearOptions()
{
    filterEnabled = false;
    filterMask = 0;
    blackList = false;
    checksumCheck = false;
    headerEnabled = false;
    header.clear();
    smartFunction = 0;
}

// The reserve input takes the high four bits and the main input the low four: main 4 with reserve
// 7 gives 0x74.
uchar ChannelRule::ruleByte() const
{
    return uchar(Kl9::inputOrNone(reserveInput) << 4 | Kl9::inputOrNone(mainInput));
}

uchar ChannelRule::flagsByte() const
{
    return uchar(Kl9::smartOrOff(smartFunction) << 4 | headerEnabled << 3 | blackList << 2 | filterEnabled << 1
                 | checksumCheck);
}

void ChannelRule::setRuleByte(uchar rules)
{
    mainInput = Kl9::inputOrNone(rules & 0x0Fu);
    reserveInput = Kl9::inputOrNone(rules >> 4);
}

// The filter mask and the header text are not part of this byte and stay as they were.
void ChannelRule::setFlagsByte(uchar flags)
{
    checksumCheck = flags & 0x01;
    filterEnabled = flags & 0x02;
    blackList = flags & 0x04;
    headerEnabled = flags & 0x08;
    // The smart function has three bits, 4 to 6; the mask drops bit 7.
    smartFunction = Kl9::smartOrOff(flags >> 4 & 7u);
}

// Options that are switched off count too: rules differing only in an unused header are unequal.
bool ChannelRule::operator==(const ChannelRule &other) const
{
    return mainInput == other.mainInput && reserveInput == other.reserveInput && filterEnabled == other.filterEnabled
        && filterMask == other.filterMask && blackList == other.blackList && checksumCheck == other.checksumCheck
        && headerEnabled == other.headerEnabled && header == other.header && smartFunction == other.smartFunction;
}

bool OutputPort::operator==(const OutputPort &other) const
{
    return rules == other.rules && speed == other.speed && name == other.name;
}

SentenceTable SentenceTable::defaults()
{
    static const char *const formatters[] = {"RMC", "GGA", "GLL", "ZDA", "VTG", "HDT",
                                             "HDM", "HDG", "TTM", "VDO", "VDM", "DBT"};
    SentenceTable table;
    for (int i = 0; i < int(sizeof formatters / sizeof formatters[0]); ++i)
        table.setEntry(i, QLatin1String(formatters[i]));
    return table;
}

// An empty text clears the entry's valid bit, any other sets it; an index outside the table
// changes nothing.
void SentenceTable::setEntry(int index, const QString &text)
{
    if (!Kl9::isTableIndex(index))
        return;
    entries[index] = text;
    if (text.isEmpty())
        validMask &= ~(1u << index);
    else
        validMask |= 1u << index;
}

bool SentenceTable::operator==(const SentenceTable &other) const
{
    return entries == other.entries && validMask == other.validMask;
}

bool RouterConfig::operator==(const RouterConfig &other) const
{
    return outputs == other.outputs && inputs == other.inputs && table == other.table;
}

QString sanitizedPortName(const QString &name)
{
    QString kept;
    for (const QChar c : name) {
        // The limit counts kept characters, so dropped ones use up no room: "A,B" becomes "AB".
        if (kept.size() == Kl9::NameLength)
            break;
        if (isNameCharacter(c))
            kept += c;
    }
    return kept;
}
