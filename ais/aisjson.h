// The AIS records as compact JSON objects, one a line, keys in a fixed
// order and values as the records hold them: numbers as JSON numbers in the
// records' units (knots, degrees, signed minutes, metres), texts as decoded.
//
//   {"type":1,"port":0,"kind":1,"mmsi":211476830,"navigationStatus":0,
//    "rateOfTurn":0,"speedOverGround":14.2,"positionAccuracy":1,
//    "latitude":3211.1,"longitude":241.0197,"courseOverGround":250,
//    "trueHeading":250}                                      (one line)
//
// Each append adds one object and its "\n" to the buffer.
#pragma once

#include "ais/aislogdecoder.h"
#include "ais/aisalarm.h"
#include "ais/aistarget.h"

#include <QByteArray>

namespace AisJson {

// A decoded message: its time when it has one ("2026-12-18T21:05:01.123Z",
// UTC with milliseconds), type, port, kind and MMSI, then the fields of its
// type.
void appendMessage(QByteArray &out, const AisLogMessage &message);

// A vessel as a store holds it: port, kind, MMSI and the messages counted,
// then the fields of each kind of message it has had.
void appendVessel(QByteArray &out, uint port, KRAis::Kind kind, const AisTarget &vessel, quint64 messages);

// The router's own position as last reported: kind 2, "source":"router",
// the positions counted, latitude and longitude.
void appendOwnPosition(QByteArray &out, const GeoPosition &position, quint64 positions);

// An alarm as last reported: port, id, time "hh:mm:ss", condition,
// acknowledged, description.
void appendAlarm(QByteArray &out, uint port, const AisAlarm &alarm);

} // namespace AisJson
