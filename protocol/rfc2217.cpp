#include "protocol/rfc2217.h"

namespace {

QByteArray command3(uchar verb, uchar code)
{
    QByteArray out(3, char(TelnetComPort::Iac));
    out[1] = char(verb);
    out[2] = char(code);
    return out;
}

void appendSub(QByteArray &out, uchar command, const QByteArray &value)
{
    out.append(char(TelnetComPort::Iac));
    out.append(char(TelnetComPort::Sb));
    out.append(char(TelnetComPort::ComPort));
    out.append(char(command));
    out.append(TelnetComPort::escape(value));
    out.append(char(TelnetComPort::Iac));
    out.append(char(TelnetComPort::Se));
}

} // namespace

QByteArray TelnetComPort::start()
{
    ask(Will, ComPort);
    ask(Will, Binary);
    ask(Do, Binary);
    return takeReply();
}

QByteArray TelnetComPort::setLine(qint32 baud)
{
    const quint32 value = quint32(baud);
    QByteArray out;
    QByteArray speed(4, '\0');
    for (int i = 0; i < 4; ++i)
        speed[i] = char(value >> (24 - 8 * i));
    appendSub(out, SetBaudRate, speed);
    appendSub(out, SetDataSize, QByteArray(1, char(8)));
    appendSub(out, SetParity, QByteArray(1, char(NoParity)));
    appendSub(out, SetStopSize, QByteArray(1, char(OneStopBit)));
    return out;
}

QByteArray TelnetComPort::escape(const QByteArray &data)
{
    if (!data.contains(char(Iac)))
        return data;
    QByteArray out;
    out.reserve(data.size() + 8);
    for (const char c : data) {
        out.append(c);
        if (uchar(c) == Iac)
            out.append(c);
    }
    return out;
}

QByteArray TelnetComPort::takeReply()
{
    QByteArray reply;
    reply.swap(m_reply);
    return reply;
}

bool TelnetComPort::wanted(uchar code)
{
    return code == ComPort || code == Binary || code == SuppressGoAhead;
}

void TelnetComPort::ask(uchar verb, uchar code)
{
    Side &side = (verb == Will || verb == Wont) ? m_us[code] : m_him[code];
    side.asked = true;
    m_reply.append(command3(verb, code));
}

void TelnetComPort::option(uchar verb, uchar code)
{
    // RFC 854's rule against loops: answer a request that changes a state,
    // never the answer to a request of ours.
    const bool enable = verb == Do || verb == Will;
    const bool ours = verb == Do || verb == Dont;
    Side &side = ours ? m_us[code] : m_him[code];
    const uchar yes = ours ? Will : Do;
    const uchar no = ours ? Wont : Dont;
    // The server does no COM port option of its own: only we do that one.
    const bool acceptable = wanted(code) && !(code == ComPort && !ours);
    const bool wasAsked = side.asked;
    side.asked = false;
    if (enable) {
        if (!acceptable) {
            m_reply.append(command3(no, code));
            return;
        }
        if (!side.enabled) {
            side.enabled = true;
            if (!wasAsked)
                m_reply.append(command3(yes, code));
        }
        return;
    }
    if (ours && code == ComPort)
        m_comPortRefused = true;
    if (side.enabled || wasAsked) {
        side.enabled = false;
        if (!wasAsked)
            m_reply.append(command3(no, code));
    }
}

void TelnetComPort::subnegotiation()
{
    if (m_sub.size() < 2 || uchar(m_sub[0]) != ComPort)
        return;
    const uchar command = uchar(m_sub[1]);
    const QByteArray value = m_sub.mid(2);
    if (command == SetBaudRate + ServerOffset && value.size() == 4) {
        m_speedSet = qint32(quint32(uchar(value[0])) << 24 | quint32(uchar(value[1])) << 16
                            | quint32(uchar(value[2])) << 8 | quint32(uchar(value[3])));
        ++m_speedAnswers;
    } else if (command == NotifyLineState + ServerOffset && value.size() == 1) {
        m_lineState = uchar(value[0]);
    } else if (command == NotifyModemState + ServerOffset && value.size() == 1) {
        m_modemState = uchar(value[0]);
    }
}

QByteArray TelnetComPort::feed(const char *data, qint64 size)
{
    QByteArray out;
    out.reserve(int(size));
    for (qint64 i = 0; i < size; ++i) {
        const uchar c = uchar(data[i]);
        switch (m_state) {
        case State::Data:
            if (c == Iac) {
                m_state = State::Iac;
                break;
            }
            // Outside binary mode a CR travels as CR NUL (RFC 854).
            if (!(c == 0 && m_afterCr && !m_him[Binary].enabled))
                out.append(char(c));
            m_afterCr = c == '\r';
            break;
        case State::SubIac:
            if (c == Se) {
                if (!m_overlong)
                    subnegotiation();
                m_state = State::Data;
                break;
            }
            if (c == Iac) {
                if (m_sub.size() < MaxSubnegotiation)
                    m_sub.append(char(c));
                else
                    m_overlong = true;
                m_state = State::Sub;
                break;
            }
            // A subnegotiation cut by another command: dropped, the command heard.
            m_state = State::Iac;
            Q_FALLTHROUGH();
        case State::Iac:
            if (c == Iac) {
                out.append(char(c));
                m_afterCr = false;
                m_state = State::Data;
            } else if (c == Do || c == Dont || c == Will || c == Wont) {
                m_verb = c;
                m_state = State::Option;
            } else if (c == Sb) {
                m_sub.clear();
                m_overlong = false;
                m_state = State::Sub;
            } else {
                // NOP, Go Ahead, Data Mark and the like carry nothing here.
                m_state = State::Data;
            }
            break;
        case State::Option:
            option(m_verb, c);
            m_state = State::Data;
            break;
        case State::Sub:
            if (c == Iac)
                m_state = State::SubIac;
            else if (m_sub.size() < MaxSubnegotiation)
                m_sub.append(char(c));
            else
                m_overlong = true;
            break;
        }
    }
    return out;
}
