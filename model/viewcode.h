// What the router's traffic view shows: the one byte of "$KRVVW,".
//
//   p << 4 | c     channel c of output port p      $KRVVW,18   output 1, channel 2
//   p << 4 | 15    output port p, every channel    $KRVVW,63   output 3
//   0xF0 | n       input port n                    $KRVVW,245  input 5
//   0xFF           nothing                         $KRVVW,255
//
// Any byte can be held and comes back as it was; isValid() says whether it
// names one of the twelve ports and channels. The accessors read the
// halves as the board does: channel() is the low half of any byte that is
// neither an input port nor a whole output port, whatever its high half.
#pragma once

#include <QString>

class ViewCode
{
public:
    static constexpr unsigned char NothingByte = 0xFF;

    constexpr ViewCode() = default;
    static constexpr ViewCode fromByte(unsigned char byte) { return ViewCode(byte); }
    static constexpr ViewCode nothing() { return ViewCode(NothingByte); }
    static constexpr ViewCode outputPort(int port) { return halves(port, Whole); }
    static constexpr ViewCode channel(int port, int channel) { return halves(port, channel); }
    static constexpr ViewCode inputPort(int port) { return halves(Whole, port); }

    constexpr unsigned char byte() const { return m_value; }
    constexpr unsigned char high() const { return m_value >> 4; }
    constexpr unsigned char low() const { return m_value & Whole; }

    constexpr bool isNothing() const { return m_value == NothingByte; }
    constexpr bool isInputPort() const { return high() == Whole && low() != Whole; }
    constexpr bool isOutputPort() const { return high() != Whole && low() == Whole; }
    constexpr bool isChannel() const { return high() != Whole && low() != Whole; }
    // Nothing, or a port and channel the router has.
    bool isValid() const;

    // The port or channel; -1 for a code of another kind.
    constexpr int outputPortNumber() const { return high() != Whole ? high() : -1; }
    constexpr int channelNumber() const { return isChannel() ? low() : -1; }
    constexpr int inputPortNumber() const { return isInputPort() ? low() : -1; }

    // "INPUT PORT 5", "OUTPUT PORT 3", "OUTPUT PORT 1 - CHANNEL 2"; empty for nothing.
    QString caption() const;
    // One word for logs and file names: "input5", "output3", "output1-channel2";
    // empty for nothing.
    QString tag() const;

    constexpr bool operator==(ViewCode other) const { return m_value == other.m_value; }
    constexpr bool operator!=(ViewCode other) const { return m_value != other.m_value; }

private:
    static constexpr unsigned char Whole = 0x0F;
    constexpr explicit ViewCode(unsigned char byte) : m_value(byte) {}
    static constexpr ViewCode halves(int high, int low)
    {
        return ViewCode(static_cast<unsigned char>((high & Whole) << 4 | (low & Whole)));
    }

    unsigned char m_value = NothingByte;
};
