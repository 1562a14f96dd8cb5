// The text before the sentence of a traffic-log line (model/trafficlog.h
// writes them), read the one way kl9-ais and the simulator's playback read
// it:
//
//   2026-12-18T21:05:01.123Z input5 $GPRMC,...     time and word
//   \s:input5,c:1766091901123*49\$GPRMC,...      a tag block's source and time
//   1700000000.5 !AIVDM,...                        seconds since 1970
//   $GPRMC,...                                     nothing before it
//
// The sentence begins at the first "$" or "!" past a tag block ("\...\").
// A tag block's checksum (IEC 61162-1) is over the characters between its
// first backslash and its "*". The sentence itself is not checked here.
#pragma once

#include <QLatin1String>
#include <QtGlobal>

namespace TrafficLogLine {

constexpr qint64 NoTime = -1;
// The router's input ports, "input0" to "input11".
constexpr int InputCount = 12;

// What a line holds; the words point into its bytes.
struct Read {
    int sentenceStart = -1; // -1: no sentence
    // Milliseconds since 1970 UTC: the first word as an ISO 8601 UTC time
    // ("2026-12-18T21:05:01.123Z", the fraction of any length or none) or as
    // seconds since 1970 ("1700000000.5"), else a tag block's "c:" (seconds,
    // or milliseconds when it has 13 digits). Before 1970 or after 9999: none.
    qint64 time = NoTime;
    QLatin1String word;       // the word after an ISO time stamp
    QLatin1String source;     // a tag block's "s:", the first that names an input
    bool badTagBlock = false; // a tag block's checksum missing or wrong
    // Text before the sentence that is neither a time with its word nor a tag block.
    bool otherText = false;
};

// One line's bytes (Latin-1), without its line end.
Read read(const char *data, int size);

// "input0" to "input11": the input port; -1 for any other word.
int inputOfWord(QLatin1String word);

} // namespace TrafficLogLine
