// The lines of an AIS log decoded as the AIS test decodes the router's
// forwarded sentences: the same parsers, one fragment assembler per input
// port and the same decoder.
//
//   2026-12-18T21:05:01.123Z input5 $KRAIM,1,1,,4,13aN...,0*37   port 4
//   1700000000.5 !AIVDM,1,1,,A,13aN...,0*5C                      the plain port
//   \s:r1,c:1700000000*hh\!AIVDO,1,1,,B,13aN...,0*5E             own vessel
//   \s:input5,c:1766091901123*49\!AIVDM,1,1,,A,13aN...,0*5C      port 5
//
// The sentence is everything from the first "$" or "!" of the line, past a
// tag block ("\...\") before it, up to trailing white space or a receiver
// station's suffix after the checksum; its checksum must be there and
// right, and so must a tag block's (IEC 61162-1: over the characters
// between its backslash and its "*"). Plain "!xxVDM" and "!xxVDO" sentences
// stand for the port of the line's tag word ("input5" after a time stamp,
// as the traffic log writes it; "input0" to "input11") or of a tag block's
// source ("s:input5"), else for the plain port. Each line lands in one
// count: decoded (part of a message of type 1 to 27, a "$KRAIA," alarm or a
// "$KRAIP," own position) or one reason for skipping it: a message shorter
// than its layout's minimum is incomplete, one of another type (0, 28 to
// 63) or an unknown form unsupported.
//
// A message's time is that of the line of its last fragment, in
// milliseconds since 1970 UTC: the line's first word as an ISO 8601 UTC time
// ("2026-12-18T21:05:01.123Z", as the traffic log writes it) or as seconds
// since 1970 ("1700000000.5"), else a tag block's "c:" (seconds, or
// milliseconds when it has 13 digits).
// Times before 1970 or after 9999 are no time.
#pragma once

#include "ais/aisdecoder.h"
#include "ais/aisfragmentassembler.h"
#include "ais/aisrecord.h"
#include "ais/aissentences.h"
#include "protocol/trafficlogline.h"

#include <array>
#include <functional>
#include <utility>

struct AisLogCounts {
    quint64 lines = 0;
    quint64 decoded = 0; // lines
    quint64 messages = 0;
    quint64 alarms = 0;
    quint64 ownPositions = 0; // "$KRAIP," lines
    quint64 badChecksum = 0;
    quint64 unsupportedType = 0;
    quint64 incomplete = 0; // fragments of no complete message, reports cut short
    quint64 notSentence = 0;   // no "$" or "!"
    quint64 otherSentence = 0; // none of the decoded ones, or not of their fields
    quint64 tooLong = 0;
    quint64 badTagBlock = 0; // its checksum missing or wrong
    std::array<quint64, 28> byType{}; // messages of types 1 to 27

    quint64 skipped() const
    {
        return badChecksum + unsupportedType + incomplete + notSentence + otherSentence + tooLong + badTagBlock;
    }
};

struct AisLogMessage {
    static constexpr qint64 NoTime = TrafficLogLine::NoTime;

    uint type = 0;
    uint port = 0;
    KRAis::Kind kind = KRAis::OtherVessel;
    AisDecoder::Message message; // types 1 to 3 and 5 as the stores take them
    AisRecord record;            // every type
    qint64 time = NoTime;        // milliseconds since 1970 UTC
};

class AisLogDecoder
{
public:
    using MessageSink = std::function<void(const AisLogMessage &)>;
    using AlarmSink = std::function<void(const KRAis::AisAlarmReport &)>;
    using PositionSink = std::function<void(const GeoPosition &)>;

    // plainPort below KRAis::AisPortCount.
    AisLogDecoder(uint plainPort, MessageSink onMessage, AlarmSink onAlarm);

    // One line of the log, without its line end.
    void line(const char *data, int size);
    void tooLongLine() { ++m_tally.lines, ++m_tally.tooLong; }

    // Where the "$KRAIP," own positions go; without one they are counted only.
    void setPositionSink(PositionSink onPosition) { m_onPosition = std::move(onPosition); }

    // The counts so far; the fragments still waiting for the rest of their
    // message count as incomplete.
    AisLogCounts counts() const;

    // The bits held by the messages being put together.
    int assembledBits() const;

    // Whether messages of types 1 to 3 and 5 also come as the stores'
    // records (AisLogMessage::message); on unless set off.
    void setStoreRecords(bool on) { m_storeRecords = on; }

private:
    void fragment(const KRAis::AisFragment &fragment, qint64 time);

    uint m_plainPort;
    MessageSink m_onMessage;
    AlarmSink m_onAlarm;
    PositionSink m_onPosition;
    std::array<AisFragmentAssembler, KRAis::AisPortCount> m_assemblers;
    AisLogCounts m_tally;
    AisLogMessage m_message; // reused: a record holds many values
    bool m_storeRecords = true;
    quint64 m_fragments = 0; // lines taken as fragments
    quint64 m_consumed = 0;  // of those, the lines of complete messages
};
