// The AIS records as compact JSON objects, one a line, keys in a fixed
// order and values as the records hold them: numbers as JSON numbers in the
// records' units (knots, degrees, metres), flags as true or false, texts as
// decoded, binary data as hexadecimal digits.
//
//   {"type":1,"port":0,"kind":1,"mmsi":211476830,"repeat":0,
//    "navigationStatus":0,"rateOfTurn":0,"speedOverGround":14.2,
//    "positionAccuracy":1,"longitude":4.016995,"latitude":53.518333,
//    "courseOverGround":250,"trueHeading":250,"second":30,"manoeuvre":0,
//    "raim":false,"radioStatus":0}                           (one line)
//
// A vessel as a store holds it is written in the same units: the store's
// minutes of position become degrees.
//
// Each append adds one object and its "\n" to the buffer.
#pragma once

#include "ais/aislogdecoder.h"
#include "ais/aisalarm.h"
#include "ais/aistarget.h"

#include <QByteArray>

namespace AisJson {

// A decoded message: its time when it has one ("2026-12-18T21:05:01.123Z",
// UTC with milliseconds), type, port, kind, MMSI and repeat, then the fields
// of its type in its layout's order (aismessagelayouts.h), positions in
// signed degrees; a repeated block as an array of objects.
void appendMessage(QByteArray &out, const AisLogMessage &message);

// A vessel as a store holds it: port, kind, MMSI and the messages counted,
// then the fields of each kind of message it has had.
void appendVessel(QByteArray &out, uint port, KRAis::Kind kind, const AisTarget &vessel, quint64 messages);

// The router's own position as last reported: kind 2, "source":"router",
// the positions counted, latitude and longitude in signed degrees.
void appendOwnPosition(QByteArray &out, const GeoPosition &position, quint64 positions);

// How many messages of each type were decoded, the types heard only:
//   {"messagesByType":{"1":120,"5":10,"18":31}}
void appendTypeCounts(QByteArray &out, const AisLogCounts &counts);

// An alarm as last reported: port, id, time "hh:mm:ss", condition,
// acknowledged, description.
void appendAlarm(QByteArray &out, uint port, const AisAlarm &alarm);

} // namespace AisJson
