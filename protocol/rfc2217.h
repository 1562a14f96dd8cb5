// The client side of a Telnet connection with the COM port option (RFC 854,
// RFC 856, RFC 2217), with no socket: fed the bytes the server sent, it
// gives the serial line's data and the answers owed; what goes out comes
// from its encoders. Nothing the server sends is trusted: a cut sequence
// waits for its rest, a foreign command is refused or ignored, and a
// subnegotiation longer than any known one is dropped.
//
//   tool    IAC WILL COM-PORT  IAC WILL BINARY  IAC DO BINARY
//           IAC SB COM-PORT SET-BAUDRATE 00 00 96 00 IAC SE     (38400)
//   server  IAC DO COM-PORT  IAC DO BINARY  IAC WILL BINARY
//           IAC SB COM-PORT 101 00 00 96 00 IAC SE               (the speed set)
//   data    "$KRCNT\r\n"; a byte 255 travels as IAC IAC
#pragma once

#include <QByteArray>
#include <QtGlobal>

class TelnetComPort
{
public:
    static constexpr uchar Iac = 255;
    static constexpr uchar Dont = 254;
    static constexpr uchar Do = 253;
    static constexpr uchar Wont = 252;
    static constexpr uchar Will = 251;
    static constexpr uchar Sb = 250;
    static constexpr uchar Se = 240;
    static constexpr uchar Binary = 0;
    static constexpr uchar SuppressGoAhead = 3;
    static constexpr uchar ComPort = 44;

    // Client-to-server commands; the server answers each with the code + 100.
    enum Command : uchar {
        SetBaudRate = 1,
        SetDataSize = 2,
        SetParity = 3,
        SetStopSize = 4,
        NotifyLineState = 6,
        NotifyModemState = 7,
    };
    static constexpr uchar ServerOffset = 100;
    static constexpr uchar NoParity = 1;
    static constexpr uchar OneStopBit = 1;
    // The longest subnegotiation read: a signature text of this many bytes.
    static constexpr int MaxSubnegotiation = 64;

    // What opens the connection: the offers and requests of the options.
    QByteArray start();
    // The serial line's settings: speed baud, 8 data bits, no parity, one
    // stop bit. The speed is the server's once speedSet() tells it.
    QByteArray setLine(qint32 baud);
    // Data for the serial line, each byte 255 doubled.
    static QByteArray escape(const QByteArray &data);

    // Feeds the server's bytes: the serial line's data among them, in order.
    // The answers owed to its requests wait in takeReply().
    QByteArray feed(const char *data, qint64 size);
    QByteArray takeReply();

    // The server agreed to the COM port option, or refused it.
    bool comPortAccepted() const { return m_us[ComPort].enabled; }
    bool comPortRefused() const { return m_comPortRefused; }
    // The speed the server last said it set; 0 before its first answer.
    qint32 speedSet() const { return m_speedSet; }
    // Counts the server's answers to SET-BAUDRATE, so a repeat of one speed is told too.
    int speedAnswers() const { return m_speedAnswers; }
    // The last NOTIFY-LINESTATE and NOTIFY-MODEMSTATE masks.
    uchar lineState() const { return m_lineState; }
    uchar modemState() const { return m_modemState; }

private:
    enum class State { Data, Iac, Option, Sub, SubIac };
    struct Side {
        bool enabled = false;
        bool asked = false; // our request is on its way, its answer not yet in
    };
    void option(uchar verb, uchar code);
    void subnegotiation();
    void ask(uchar verb, uchar code);
    static bool wanted(uchar code);

    State m_state = State::Data;
    uchar m_verb = 0;
    bool m_overlong = false;
    bool m_afterCr = false;
    QByteArray m_sub;
    QByteArray m_reply;
    Side m_us[256];  // the options we do, by code
    Side m_him[256]; // the options the server does
    bool m_comPortRefused = false;
    qint32 m_speedSet = 0;
    int m_speedAnswers = 0;
    uchar m_lineState = 0;
    uchar m_modemState = 0;
};
