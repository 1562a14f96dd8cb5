// A decoded sentence as one JSON object, as kl9ctl monitor --decode writes
// it a line each, keys in this order and the fields in their table's:
//
//   {"time":"2026-12-18T21:05:01.123Z","view":"input5","talker":"GP",
//    "formatter":"RMC","checksumOk":true,"valid":true,
//    "fields":{"utcTime":"21:05:01.00","status":"A","latitude":48.1173,...},
//    "sentence":"$GPRMC,210501.00,A,4807.038,N,..."}
//
// checksumOk is null for a sentence without one; a field that did not read
// is its text, an empty one null.
#pragma once

#include "model/sentencedecoder.h"
#include "model/viewcode.h"

#include <QDateTime>
#include <QString>

namespace SentenceJson {

// {"utcTime":"21:05:01.00",...}
QString fields(const DecodedSentence &sentence);

// The whole object, without a line end.
QString line(const QDateTime &received, ViewCode view, const DecodedSentence &sentence);

} // namespace SentenceJson
