// The Telnet COM port client as a state machine: what it sends, and what it
// makes of the server's bytes, whole or cut anywhere.
#include "protocol/rfc2217.h"

#include <QtTest>

namespace {

// Takes ints because a value such as 255 would not fit a signed char in a braced list; the cast
// turns it into the byte 0xFF. Zero values stay in the array like other bytes.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray out;
    for (const int v : values)
        out.append(char(v));
    return out;
}

// Telnet command codes. A 255 opens a command, so a data byte of that value has to be sent twice.
const int iac = 255, dont = 254, doo = 253, wont = 252, will = 251, sb = 250, se = 240, nop = 241;
// Option codes; binary transmission is option 0 and stands as a plain 0 in the sequences below.
const int echo = 1, sga = 3, comPort = 44;

struct Heard {
    QByteArray data;
    QByteArray reply;
    bool accepted;
    bool refused;
    qint32 speed;
    uchar lineState;
    uchar modemState;
};

// Collects data and replies after each part, but reads the states once, after the last part. The
// client carries its state from call to call, so a comparison needs a new object on which start()
// has been called.
Heard hear(TelnetComPort &telnet, const QList<QByteArray> &parts)
{
    Heard heard{};
    for (const QByteArray &part : parts) {
        heard.data += telnet.feed(part.constData(), part.size());
        heard.reply += telnet.takeReply();
    }
    heard.accepted = telnet.comPortAccepted();
    heard.refused = telnet.comPortRefused();
    heard.speed = telnet.speedSet();
    heard.lineState = telnet.lineState();
    heard.modemState = telnet.modemState();
    return heard;
}

// Covers all seven fields; one added to Heard has to be added here too, or cutAtEveryByte() would
// pass over a difference in it.
bool operator==(const Heard &a, const Heard &b)
{
    return a.data == b.data && a.reply == b.reply && a.accepted == b.accepted && a.refused == b.refused
        && a.speed == b.speed && a.lineState == b.lineState && a.modemState == b.modemState;
}

} // namespace

class tst_Rfc2217 : public QObject
{
    Q_OBJECT

private slots:
    void encoders();
    void cutAtEveryByte();
    void sequences_data();
    void sequences();
};

void tst_Rfc2217::encoders()
{
    TelnetComPort telnet;
    // The client makes three requests: to use the COM port option, to send binary and to receive
    // binary. A server's DO 44, DO 0 or WILL 0 is therefore an answer, and gets no reply of its
    // own.
    QCOMPARE(telnet.start(), bytes({iac, will, comPort, iac, will, 0, iac, doo, 0}));
    // 38400 = 00 00 96 00; 8 data bits, no parity (1), one stop bit (1).
    QCOMPARE(telnet.setLine(38400),
             bytes({iac, sb, comPort, 1, 0, 0, 0x96, 0, iac, se, iac, sb, comPort, 2, 8, iac, se, iac, sb, comPort, 3,
                    1, iac, se, iac, sb, comPort, 4, 1, iac, se}));
    // The literal is split after \xff because the b would otherwise be read as a further hex
    // digit.
    QCOMPARE(TelnetComPort::escape(QByteArray("a\xff" "b")), QByteArray("a\xff\xff" "b"));
}

// A server's whole opening, fed whole, then cut in two at every byte, then
// byte by byte: the same data, answers and states each time.
void tst_Rfc2217::cutAtEveryByte()
{
    // Code 101 answers the speed command 1: 00 01 C2 00 is 115200. Codes 106 and 107 carry the
    // line and modem states. The doubled 255 between a and b is one data byte, and the NOP leaves
    // no trace.
    const QByteArray server = bytes({iac, doo, comPort, iac, doo, 0, iac, will, 0, iac, will, sga, iac, doo, echo,
                                     iac, will, echo, 'a', iac, iac, 'b', iac, sb, comPort, 101, 0, 1, 0xc2, 0, iac,
                                     se, iac, sb, comPort, 106, 0x60, iac, se, iac, sb, comPort, 107, 0x30, iac, se,
                                     iac, nop, '\r', '\n'});
    TelnetComPort whole;
    // The opening requests are thrown away here, so the reply holds only answers to the server.
    whole.start();
    const Heard expected = hear(whole, {server});
    QCOMPARE(expected.data, QByteArray("a\xff" "b\r\n"));
    // Only what the server asked unasked is answered: SGA taken, ECHO refused both ways.
    QCOMPARE(expected.reply, bytes({iac, doo, sga, iac, wont, echo, iac, dont, echo}));
    QVERIFY(expected.accepted);
    QCOMPARE(expected.speed, qint32(115200));
    QCOMPARE(int(expected.lineState), 0x60);
    QCOMPARE(int(expected.modemState), 0x30);

    // Starts at 1 and stops before the full size, so neither half is empty. The message of a
    // failed check is the cut position.
    for (int cut = 1; cut < server.size(); ++cut) {
        TelnetComPort telnet;
        telnet.start();
        QVERIFY2(hear(telnet, {server.left(cut), server.mid(cut)}) == expected, qPrintable(QString::number(cut)));
    }
    QList<QByteArray> single;
    for (const char c : server)
        single << QByteArray(1, c);
    TelnetComPort telnet;
    telnet.start();
    QVERIFY(hear(telnet, single) == expected);
}

// Rows give the server's bytes, then the expected data, reply, accepted, refused and speed. A
// speed of 0 means that no usable speed answer came.
void tst_Rfc2217::sequences_data()
{
    QTest::addColumn<QByteArray>("server");
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<qint32>("speed");
    // DONT answers the WILL from start(), so it is noted as a refusal without a reply.
    QTest::newRow("option refused") << bytes({iac, dont, comPort}) << QByteArray() << QByteArray() << false << true
                                    << 0;
    QTest::newRow("asked twice: answered once, by our request")
        << bytes({iac, doo, comPort, iac, doo, comPort}) << QByteArray() << QByteArray() << true << false << 0;
    // Here the DONT changes a state already agreed, so it needs a WONT, unlike the first refusal
    // above.
    QTest::newRow("granted, then taken back: confirmed")
        << bytes({iac, doo, comPort, iac, dont, comPort}) << QByteArray() << bytes({iac, wont, comPort}) << false
        << true << 0;
    QTest::newRow("binary offered, then withdrawn: confirmed")
        << bytes({iac, will, 0, iac, wont, 0}) << QByteArray() << bytes({iac, dont, 0}) << false << false << 0;
    QTest::newRow("unknown option asked: refused") << bytes({iac, doo, 99, iac, will, 99}) << QByteArray()
                                                   << bytes({iac, wont, 99, iac, dont, 99}) << false << false << 0;
    // A WILL from the server concerns the opposite direction; the client's own offer stays open,
    // with accepted and refused both false.
    QTest::newRow("the server's own COM port: refused") << bytes({iac, will, comPort}) << QByteArray()
                                                        << bytes({iac, dont, comPort}) << false << false << 0;
    // The four 255s stand for two, giving 00 00 FF FF = 65535; the fifth belongs to the closing
    // IAC SE.
    QTest::newRow("speed with a byte 255 doubled")
        << bytes({iac, sb, comPort, 101, 0, 0, iac, iac, iac, iac, iac, se}) << QByteArray() << QByteArray() << false
        << false << 65535;
    QTest::newRow("speed answer of the wrong length: ignored")
        << bytes({iac, sb, comPort, 101, 0, 0, 0x96, iac, se}) << QByteArray() << QByteArray() << false << false << 0;
    // The end mark has to be recognised even after the content was given up, or the z would be
    // swallowed too.
    QTest::newRow("overlong subnegotiation: dropped, then data")
        << bytes({iac, sb, comPort, 101}) + QByteArray(200, '\x01') + bytes({iac, se, 'z'}) << QByteArray("z")
        << QByteArray() << false << false << 0;
    QTest::newRow("subnegotiation cut by a command: dropped, the command heard")
        << bytes({iac, sb, comPort, 101, 0, 0, iac, doo, echo, 'z'}) << QByteArray("z") << bytes({iac, wont, echo})
        << false << false << 0;
    QTest::newRow("another option's subnegotiation: ignored")
        << bytes({iac, sb, 24, 1, iac, se, 'q'}) << QByteArray("q") << QByteArray() << false << false << 0;
    // An unknown command is two bytes long, with no option byte after it, so q remains data.
    QTest::newRow("unknown command: ignored") << bytes({iac, 0x80, 'q'}) << QByteArray("q") << QByteArray() << false
                                              << false << 0;
    // Telnet text mode sends a bare carriage return as CR NUL, so the zero is padding and is
    // removed.
    QTest::newRow("CR NUL outside binary mode") << bytes({'\r', 0, 'x'}) << QByteArray("\rx") << QByteArray()
                                                << false << false << 0;
    // The server's WILL 0 alone switches its direction to binary, where the zero is data and is
    // kept.
    QTest::newRow("CR NUL in binary mode") << bytes({iac, will, 0, '\r', 0, 'x'}) << bytes({'\r', 0, 'x'})
                                           << QByteArray() << false << false << 0;
}

void tst_Rfc2217::sequences()
{
    QFETCH(QByteArray, server);
    QFETCH(QByteArray, data);
    QFETCH(QByteArray, reply);
    QFETCH(bool, accepted);
    QFETCH(bool, refused);
    QFETCH(qint32, speed);
    TelnetComPort telnet;
    telnet.start();
    const Heard heard = hear(telnet, {server});
    QCOMPARE(heard.data, data);
    QCOMPARE(heard.reply, reply);
    QCOMPARE(heard.accepted, accepted);
    QCOMPARE(heard.refused, refused);
    QCOMPARE(heard.speed, speed);
}

QTEST_GUILESS_MAIN(tst_Rfc2217)
#include "tst_rfc2217.moc"
