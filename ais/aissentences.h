// Parsers of the AIS sentences the router forwards during the AIS test.
// Pure functions: each takes the received line, whose checksum the
// dispatcher has already verified, and returns its fields, or nothing when
// the line is to be dropped. There are no partial results.
//
//   "$KRAIM," count "," number "," id "," port "," payload "," fill "*" CS
//   "$KRAIO," the same, about the own vessel                    -> AisFragment
//   "$KRAIA," port "," hhmmss[...] "," id "," A|V "," A|V "," text "*" CS
//                                                               -> AisAlarmReport
//   "$KRAIP," ddmm.mmmm "," N|S "," dddmm.mmmm "," E|W[...] "*" CS
//                                                               -> GeoPosition
//   "!AIVDM," count "," number "," id "," channel "," payload "," fill "*" CS
//   "!AIVDO," the same, about the own vessel, as a receiver or a log gives
//   them (any talker); the channel is ignored and the port given -> AisFragment
//
// Numbers are read as in sentencefields.h. Count, number, id and fill: empty
// reads 0, anything else must be a number. The fragment's port is exactly
// one hexadecimal digit; the alarm's port and id read leniently, text that
// is no number as 0. Every port returned is below AisPortCount, so it can
// index the per-port stores directly. A position lies within 90 degrees of
// latitude and 180 of longitude, its minutes written without sign or
// exponent.
#pragma once

#include "ais/geoposition.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace KRAis {

constexpr uint AisPortCount = 12;

// Which vessel a fragment's message is about.
enum Kind { OtherVessel = 1, OwnVessel = 2 };

struct AisFragment {
    Kind kind = OtherVessel;
    uint fragmentCount = 0;
    uint fragmentNumber = 0;
    uint sequenceId = 0;
    uint port = 0;
    // The radio channel's character code ("A", "B", "1", "2"), 0 for none:
    // the router's forwarded fragments carry none.
    uint channel = 0;
    QByteArray payload; // 8-bit text, never empty
    uint fillBits = 0;
};

struct AisAlarmReport {
    uint port = 0;
    uchar id = 0; // low 8 bits of the number sent
    uchar hour = 0;
    uchar minute = 0;
    uchar second = 0;
    uchar condition = 0;    // 1 = threshold exceeded
    uchar acknowledged = 0; // 1 = acknowledged
    QString description;    // never empty
};

std::optional<AisFragment> parseFragment(const QString &line);   // "$KRAIM," and "$KRAIO,"
std::optional<AisAlarmReport> parseAlarm(const QString &line);   // "$KRAIA,"
std::optional<GeoPosition> parsePosition(const QString &line);       // "$KRAIP,"
// port below AisPortCount: the router input the receiver's sentences stand for.
std::optional<AisFragment> parseReceiverFragment(const QString &line, uint port); // "!xxVDM," and "!xxVDO,"

// How much of a receiver's "!" sentence of size characters is the sentence:
// up to its checksum when a station suffix ("," and anything, as coastal
// networks and public feeds add) follows "*hh", else all of it. The
// router's own sentences carry no suffix and are never cut.
//   "!AIVDM,...,0*4A,b003669794,1272412827"   -> up to "*4A"
int receiverSentenceLength(const char *sentence, int size);

} // namespace KRAis
