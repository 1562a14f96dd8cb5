// AIS messages as a test has a vessel send them, forwarded as the router
// forwards them, and what the decoder makes of them as text, so a test
// states what a vessel transmits and what is read.
//
//   routerSentences(positionReport(1, 211234560, ...), "$KRAIM", 7, 4)
//     -> $KRAIM,1,1,4,7,1<27 characters>,0*HH
#pragma once

#include "ais/aisdecoder.h"
#include "ais/aisencoder.h"
#include "ais/aismessagelayouts.h"

#include <optional>

#include <QStringList>

// Types 1 to 3 (or any other type, laid out the same), of the fields' values
// as sent. Repeat indicator 3 throughout: an MMSI read from the wrong bit
// picks it up. Time stamp 60, not available; the rest zero.
AisEncoder positionReport(int type, uint mmsi, int status, int rateOfTurn, int speed, int accuracy, int longitude,
                          int latitude, int course, int heading);

// Sentences of the prefix ("$KRAIM" or "$KRAIO") for the port, up to 60
// payload characters each, the fill bits on the last one.
QStringList routerSentences(const AisEncoder &message, const char *prefix, uint port, uint sequenceId);

// Every field of the record, named, in one line; "nothing" for no record.
QString recordText(const AisDecoder::Message &message);

// The value a sample record of layout gives a field that says which
// message and form it is (type, partNumber, addressed, structured) or whose
// station sends it (mmsi: the station's, or for an auxiliary craft 98 and
// its last six digits); nothing for the other fields.
std::optional<qint64> sampleFormValue(const AisMessageLayouts::Layout &layout, const AisMessageLayouts::Field &field,
                                      quint32 mmsi);
