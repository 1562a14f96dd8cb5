// Checksum ("CRS") of the router's NMEA 0183 dialect.
//
//   $KRSPD,3,4800*61\r\n
//    ^^^^^^^^^^^^ exclusive OR of these character codes = 0x61
//
// The first character ("$" or "!") is never covered; without a "*" every
// character after the first is.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

bool calcCrs(const QString &sentence, uchar *crs);
// Whether the line carries "*" and exactly two hexadecimal digits of either
// case, then CR LF or nothing, and they are its checksum.
bool checkCrs(const QString &sentence);
bool hasCrs(const QString &sentence);
// The checksum a line with a wrong one should carry: nothing for a line
// whose checksum is right, or that carries none (no "*").
std::optional<uchar> rightCrsOfWrong(const QString &sentence);
// Two upper-case hexadecimal digits, as a sentence carries them: "5A".
QString crsText(uchar crs);

// "$KR" + command + "," + fields  ->  the same text + "*HH\r\n".
QString finishSentence(const QString &text);

// Bytes that go on the wire for a finished sentence. Latin-1, the same codes
// calcCrs covers, so the checksum always matches the bytes actually sent.
QByteArray sentenceBytes(const QString &sentence);
