// The service half of the sentence dispatcher: firmware, status counters,
// chip identity, lock, flash bank and forwarded AIS lines. Received bytes go
// through NmeaSerialPort::receiveBytes and slot_KRNMEA (no port is opened),
// and every signal raised is recorded as a short text, in order.
//
//   "$KRLCK,1,0*.."  ->  lock 1 0
#include "protocol/checksum.h"
#include "enginelog.h"
#include "protocol/nmeaserialport.h"

#include <QtTest>

namespace {

// A finished sentence: the text with "*HH\r\n" appended.
QByteArray sent(const QString &text)
{
    return sentenceBytes(finishSentence(text));
}

// The same sentence with a checksum that does not match.
QByteArray wrongCrs(const QString &text)
{
    uchar crs = 0;
    calcCrs(text, &crs);
    // Flipping all eight bits makes the printed checksum differ from the right one for any text:
    // where calcCrs gives 2A, the sentence ends in "*D5".
    return sentenceBytes(text + QString::asprintf("*%02X\r\n", crs ^ 0xFF));
}

// Sent with upper-case digits, while the expected event is lower-case: the rows compare the
// decoded bytes, not the spelling of the digits.
const QString identity = QStringLiteral("$KRSER,00112233445566778899AABBCCDDEEFF");
const QString identityEvent = QStringLiteral("serial 00112233445566778899aabbccddeeff");

// For rows where no signal may be raised. A sentence dropped for its content stays silent, which
// sets it apart from crsError, where the checksum itself fails.
const QStringList nothing;
const QStringList crsError{QStringLiteral("crs error")};

} // namespace

// Table-driven: each row is a run of raw bytes and the exact list of events it must raise. A new
// case needs just a row in dispatch_data, as long as its events are among the texts EngineLog
// writes for its Service set.
class tst_ServiceSentences : public QObject
{
    Q_OBJECT

private slots:
    void dispatch_data();
    void dispatch();
};

void tst_ServiceSentences::dispatch_data()
{
    // The bytes of one read. They may hold several sentences, and the events must then follow in
    // the order of the sentences.
    QTest::addColumn<QByteArray>("bytes");
    // After the signals: "identity after [hex]" when an identity was handed
    // out, what its pointer shows once all bytes are handled.
    QTest::addColumn<QStringList>("events");

    // -- firmware load
    QTest::newRow("FWR: ready for the image") << QByteArray("$KRFWR\r\n") << QStringList{"fw ready"};
    // The line counts only in its bare form. With a checksum field it is dropped without a crs
    // error, although that checksum is right.
    QTest::newRow("FWR with a checksum field is ignored") << sent("$KRFWR") << nothing;
    QTest::newRow("FWP 17 acknowledged") << sent("$KRFWP,17") << QStringList{"fw packet 17"};
    QTest::newRow("FWP with white space") << sent("$KRFWP, 2048 ") << QStringList{"fw packet 2048"};
    // All the text after the first comma is taken as the number. "17,AB" does not convert, so the
    // packet is still reported, as number 0, rather than dropped.
    QTest::newRow("FWP, number not a number reads 0") << sent("$KRFWP,17,AB") << QStringList{"fw packet 0"};
    QTest::newRow("FWP, wrong checksum") << wrongCrs("$KRFWP,17") << crsError;
    // A missing checksum field is reported just like a wrong one.
    QTest::newRow("FWP, no checksum field") << QByteArray("$KRFWP,17\r\n") << crsError;
    QTest::newRow("FWE 3") << sent("$KRFWE,3") << QStringList{"fw error 3"};
    QTest::newRow("FWE, wrong checksum") << wrongCrs("$KRFWE,3") << crsError;
    QTest::newRow("FWO: image accepted") << QByteArray("$KRFWO\r\n") << QStringList{"fw ok"};
    // Shares its first six characters with the accepted line, so a match on the beginning alone
    // would wrongly report "fw ok".
    QTest::newRow("FWOK is no image-accepted line") << QByteArray("$KRFWOK\r\n") << nothing;
    // Mixes lines without a checksum and lines with one, so the split into sentences must hold for
    // both kinds within a single read.
    QTest::newRow("a firmware load in one read")
        << QByteArray("$KRFWR\r\n") + sent("$KRFWP,1") + sent("$KRFWP,2") + QByteArray("$KRFWO\r\n")
        << QStringList{"fw ready", "fw packet 1", "fw packet 2", "fw ok"};

    // -- $KRSTA, status counters of one port
    QTest::newRow("STA, port 3 and five counters")
        << sent("$KRSTA,3,10,2,0,65535,7") << QStringList{"status 3 10 2 0 65535 7"};
    // The "x" reads as 0 and keeps its place, so the counters after it do not shift: 12,x,2,0,1,7
    // gives 12 0 2 0 1 7.
    QTest::newRow("STA, port 12 and a counter that is no number, passed on")
        << sent("$KRSTA,12,x,2,0,1,7") << QStringList{"status 12 0 2 0 1 7"};
    // The port and four counters. The checksum is right, so the short sentence is dropped in
    // silence instead of being reported as a crs error.
    QTest::newRow("STA, only five fields") << sent("$KRSTA,3,10,2,0,7") << nothing;
    QTest::newRow("STA, wrong checksum") << wrongCrs("$KRSTA,3,10,2,0,65535,7") << crsError;

    // -- $KRSER, chip identity; the identity is emptied before anything else
    QTest::newRow("SER, 32 digits: 16 bytes, first pair first")
        << sent(identity) << QStringList{identityEvent, "identity after [00112233445566778899aabbccddeeff]"};
    QTest::newRow("SER, lower-case digits")
        << sent("$KRSER,0a1b2c3d4e5f60718293a4b5c6d7e8f9")
        << QStringList{"serial 0a1b2c3d4e5f60718293a4b5c6d7e8f9", "identity after [0a1b2c3d4e5f60718293a4b5c6d7e8f9]"};
    // The space takes the place of a digit, so the length is still 32, and the pair " A" gives the
    // byte 0a.
    QTest::newRow("SER, a pair with white space reads as its digit")
        << sent("$KRSER, A112233445566778899AABBCCDDEEFF")
        << QStringList{"serial 0a112233445566778899aabbccddeeff", "identity after [0a112233445566778899aabbccddeeff]"};
    // The second sentence raises no signal, yet it empties the identity handed out by the first. A
    // holder of that pointer then sees no bytes, not the old ones.
    QTest::newRow("SER, 30 digits after a valid one: identity empty")
        << sent(identity) + sent("$KRSER,00112233445566778899AABBCCDDEE")
        << QStringList{identityEvent, "identity after []"};
    QTest::newRow("SER, 34 digits after a valid one: identity empty")
        << sent(identity) + sent("$KRSER,00112233445566778899AABBCCDDEEFF00")
        << QStringList{identityEvent, "identity after []"};
    // The length is right here, 16 pairs, so it is the pair "G9" alone that makes the identity
    // invalid.
    QTest::newRow("SER, a pair that is not hex after a valid one: identity empty")
        << sent(identity) + sent("$KRSER,001122334455667788G9AABBCCDDEEFF")
        << QStringList{identityEvent, "identity after []"};
    // The checksum error is reported and the identity is gone as well, because the emptying comes
    // before the checksum is looked at.
    QTest::newRow("SER, wrong checksum after a valid one: identity empty")
        << sent(identity) + wrongCrs(identity) << QStringList{identityEvent, "crs error", "identity after []"};
    QTest::newRow("SER, a valid one after an invalid one")
        << sent("$KRSER,00") + sent(identity)
        << QStringList{identityEvent, "identity after [00112233445566778899aabbccddeeff]"};

    // -- $KRPWS, password set answer: only its beginning counts
    QTest::newRow("PWS OK") << sent("$KRPWS,OK") << QStringList{"password set yes"};
    QTest::newRow("PWS ERROR") << sent("$KRPWS,ERROR") << QStringList{"password set no"};
    QTest::newRow("PWS, OK followed by more text") << sent("$KRPWS,OK,3") << QStringList{"password set yes"};
    QTest::newRow("PWS, ERROR followed by more text") << sent("$KRPWS,ERROR 2") << QStringList{"password set no"};
    // From here to the empty answer the checksums are right but the text begins with neither OK
    // nor ERROR, so no result is reported, not even a "no".
    QTest::newRow("PWS, other answer") << sent("$KRPWS,FAIL") << nothing;
    QTest::newRow("PWS, lower-case ok") << sent("$KRPWS,ok") << nothing;
    QTest::newRow("PWS, ERR cut short") << sent("$KRPWS,ERR") << nothing;
    QTest::newRow("PWS, empty answer") << sent("$KRPWS,") << nothing;
    QTest::newRow("PWS, wrong checksum") << wrongCrs("$KRPWS,OK") << crsError;

    // -- $KRLCK, lock status: one character each
    QTest::newRow("LCK 1,0: locked, no access") << sent("$KRLCK,1,0") << QStringList{"lock 1 0"};
    QTest::newRow("LCK 0,5: not locked, access 5") << sent("$KRLCK,0,5") << QStringList{"lock 0 5"};
    // An "x" gives the same event as the digit 0, so a listener cannot tell the two apart.
    QTest::newRow("LCK, code that is no digit reads 0") << sent("$KRLCK,1,x") << QStringList{"lock 1 0"};
    QTest::newRow("LCK, code 6") << sent("$KRLCK,1,6") << nothing;
    QTest::newRow("LCK, code 7") << sent("$KRLCK,1,7") << nothing;
    // The value would be 3, within the range, but the field must be a single character, so the
    // sentence is dropped.
    QTest::newRow("LCK, code of two digits 03") << sent("$KRLCK,1,03") << nothing;
    QTest::newRow("LCK, empty code") << sent("$KRLCK,1,") << nothing;
    QTest::newRow("LCK, state 2") << sent("$KRLCK,2,0") << nothing;
    QTest::newRow("LCK, state of two characters") << sent("$KRLCK,01,0") << nothing;
    QTest::newRow("LCK, empty state") << sent("$KRLCK,,0") << nothing;
    QTest::newRow("LCK, no comma after the state") << sent("$KRLCK,1") << nothing;
    QTest::newRow("LCK, wrong checksum") << wrongCrs("$KRLCK,1,0") << crsError;

    // -- $KRPWV, lock password: everything up to the first "*"
    QTest::newRow("PWV, password with commas kept whole")
        << sent("$KRPWV,ab,C9, x") << QStringList{"password [ab,C9, x]"};
    // An empty password is a valid answer and is reported as such, unlike the empty answer to
    // $KRPWS above.
    QTest::newRow("PWV, empty password") << sent("$KRPWV,") << QStringList{"password []"};
    QTest::newRow("PWV, wrong checksum") << wrongCrs("$KRPWV,abc") << crsError;

    // -- $KRFBK, flash bank 0-2
    QTest::newRow("FBK 0") << sent("$KRFBK,0") << QStringList{"flash bank 0"};
    QTest::newRow("FBK 2") << sent("$KRFBK,2") << QStringList{"flash bank 2"};
    QTest::newRow("FBK 3 is ignored") << sent("$KRFBK,3") << nothing;
    QTest::newRow("FBK, wrong checksum") << wrongCrs("$KRFBK,1") << crsError;

    // -- forwarded AIS traffic: the whole line, line end included
    QTest::newRow("AIM handed on whole")
        << sent("$KRAIM,1,1,,3,13aEOK?P00PD2wVMdLDRhgvL289?,0")
        << QStringList{"ais message " + EngineLog::shown(finishSentence("$KRAIM,1,1,,3,13aEOK?P00PD2wVMdLDRhgvL289?,0"))};
    QTest::newRow("AIO handed on whole")
        << sent("$KRAIO,1,1,,B,402M3b@000Htt<tSF0l4Q@100`T0,0")
        << QStringList{"ais message " + EngineLog::shown(finishSentence("$KRAIO,1,1,,B,402M3b@000Htt<tSF0l4Q@100`T0,0"))};
    QTest::newRow("AIA handed on whole")
        << sent("$KRAIA,B,123456.00,007,A,V,LOW BATTERY")
        << QStringList{"ais message " + EngineLog::shown(finishSentence("$KRAIA,B,123456.00,007,A,V,LOW BATTERY"))};
    // The checksum and the expected text are spelled out here instead of built with
    // finishSentence, so this row does not depend on the helper. The next row differs from it by
    // one bit: 70 in place of 71.
    QTest::newRow("AIP handed on whole")
        << QByteArray("$KRAIP,5956.1234,N,03015.2500,E*71\r\n")
        << QStringList{"ais position $KRAIP,5956.1234,N,03015.2500,E*71\\r\\n"};
    QTest::newRow("AIP, wrong checksum") << QByteArray("$KRAIP,5956.1234,N,03015.2500,E*70\r\n") << crsError;
    QTest::newRow("AIM, no checksum field") << QByteArray("$KRAIM,1,1,,3,13aEOK?P00PD2wVMdLDRhgvL289?,0\r\n")
                                           << crsError;
    // The checksum is right, so it is the unknown last letter of the address that keeps the line
    // from being forwarded.
    QTest::newRow("AIX is no AIS sentence") << sent("$KRAIX,1,1,,3,13aEOK,0") << nothing;
}

void tst_ServiceSentences::dispatch()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, events);
    // A new port for each row, so neither an identity nor a half-received line can leak into the
    // next one.
    NmeaSerialPort link;
    // Links the port's receive signal to its own parsing slot. Both ends live in one thread, so
    // the call is direct, and the events are complete when receiveBytes returns, without an event
    // loop.
    connect(&link, &NmeaSerialPort::signalKRNMEA_receive, &link, &NmeaSerialPort::slot_KRNMEA);
    // Must exist before the bytes are fed in, or the signals would go unrecorded.
    EngineLog log(&link, EngineLog::Service);
    link.receiveBytes(bytes.constData(), bytes.size());
    // Read after the last byte, not when the signal came, so it shows whether a later sentence has
    // emptied the identity. It stays null in rows where no identity was handed out, and those get
    // no extra line.
    if (log.identity)
        log.events << QStringLiteral("identity after [%1]").arg(QString::fromLatin1(log.identity->toHex()));
    QCOMPARE(log.events, events);
}

QTEST_GUILESS_MAIN(tst_ServiceSentences)
#include "tst_servicesentences.moc"
