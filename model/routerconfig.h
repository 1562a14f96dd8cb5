// The in-memory image of the router's rules: for every output port the
// twelve input channels with their options, the port speeds and names, and
// the table of sentence formatters that all filters share.
//
// Rule byte on the wire:  reserve input << 4 | main input   (0xFF: empty)
// Flags byte on the wire: smart << 4 | HDR << 3 | black list << 2 | filter << 1 | CRS
#pragma once

#include <QString>
#include <QtGlobal>

#include <array>

namespace Kl9 {

constexpr int PortCount = 12;    // output ports, input ports
constexpr int ChannelCount = 12; // input channels per output port
constexpr int TableSize = 32;    // sentence table entries
constexpr uchar NoInput = 15;
constexpr uchar SmartFunctionCount = 6; // 0 OFF .. 5 AIS
constexpr int NameLength = 8;

// The seven line speeds, in the order of every speed selector.
constexpr std::array<quint32, 7> PortSpeeds = {2400, 4800, 9600, 19200, 38400, 57600, 115200};

inline bool isPort(int value) { return value >= 0 && value < PortCount; }
inline bool isChannel(int value) { return value >= 0 && value < ChannelCount; }
inline bool isTableIndex(int value) { return value >= 0 && value < TableSize; }
// The selector index of a speed, or -1 when the value is not a speed.
int speedIndex(quint32 baud);
// What a line of that speed carries in a second: ten bits a byte, start and
// stop bits included.
constexpr double lineBytesPerSecond(quint32 speed) { return speed / 10.0; }
// The share of such a line that bytesPerSecond fill; 0 for no speed.
constexpr double lineShare(double bytesPerSecond, quint32 speed)
{
    return speed > 0 ? bytesPerSecond / lineBytesPerSecond(speed) : 0.0;
}

// An input port number as stored: 0-11, anything else reads as no input.
inline uchar inputOrNone(uint value) { return value < uint(PortCount) ? uchar(value) : NoInput; }
// A smart function code as stored: 0-5, anything else reads as 0 (OFF).
inline uchar smartOrOff(uint value) { return value < SmartFunctionCount ? uchar(value) : 0; }

// A talker header: two upper-case Latin letters ("GP").
bool isTalkerHeader(const QString &text);
// A sentence formatter of the table: three upper-case Latin letters ("RMC").
bool isFormatter(const QString &text);

} // namespace Kl9

struct ChannelRule {
    uchar mainInput = Kl9::NoInput;
    uchar reserveInput = Kl9::NoInput;
    bool filterEnabled = false;
    quint32 filterMask = 0;
    bool blackList = false;
    bool checksumCheck = false;
    bool headerEnabled = false;
    QString header;
    uchar smartFunction = 0;

    bool isEmpty() const { return mainInput == Kl9::NoInput && reserveInput == Kl9::NoInput; }
    // Both inputs none and every option off.
    void clear();
    // Every option off; the inputs stay.
    void clearOptions();

    uchar ruleByte() const;
    uchar flagsByte() const;
    // Nibbles 12-14 are no input port; a smart code above 5 reads as 0.
    void setRuleByte(uchar rules);
    void setFlagsByte(uchar flags);

    bool operator==(const ChannelRule &other) const;
    bool operator!=(const ChannelRule &other) const { return !(*this == other); }
};

struct OutputPort {
    std::array<ChannelRule, Kl9::ChannelCount> rules;
    quint32 speed = 4800;
    QString name;

    bool operator==(const OutputPort &other) const;
    bool operator!=(const OutputPort &other) const { return !(*this == other); }
};

// The label placement of an input port belongs to the routing board.
struct InputPort {
    QString name;

    bool operator==(const InputPort &other) const { return name == other.name; }
};

struct SentenceTable {
    std::array<QString, Kl9::TableSize> entries;
    quint32 validMask = 0;

    // RMC GGA GLL ZDA VTG HDT HDM HDG TTM VDO VDM DBT, mask 0xFFF.
    static SentenceTable defaults();
    bool inUse(int index) const { return Kl9::isTableIndex(index) && (validMask >> index & 1u); }
    // An empty text marks the entry as not in use.
    void setEntry(int index, const QString &text);

    bool operator==(const SentenceTable &other) const;
};

// Per output port, whether the filter masks of channels 0-5 and of 6-11
// changed: the halves a filter mask sentence carries.
using MaskHalves = std::array<std::array<bool, 2>, Kl9::PortCount>;

struct RouterConfig {
    std::array<OutputPort, Kl9::PortCount> outputs;
    std::array<InputPort, Kl9::PortCount> inputs;
    SentenceTable table = SentenceTable::defaults();

    // Takes the bits of entries out of every filter that is on: a deleted
    // sentence leaves them all. A filter that is off keeps its bits; its
    // mask starts over when it is switched on.
    MaskHalves clearFilterEntries(quint32 entries);

    // Every channel empty with all options off, every speed 4800, no names,
    // the default sentence table.
    static RouterConfig startup() { return RouterConfig(); }

    bool operator==(const RouterConfig &other) const;
    bool operator!=(const RouterConfig &other) const { return !(*this == other); }
};

// A port name as it may be stored and sent: printable ASCII without the
// characters that start, divide or end a sentence (",", "*", "$", "!"), at
// most 8 characters. Anything else would split or forge sentences of the
// upload, push its line past 95 bytes or not come back the same.
QString sanitizedPortName(const QString &name);
