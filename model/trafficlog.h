// A line of a traffic log, as the window's recording and kl9ctl's monitor
// write it, in one of two forms. Time-stamped (the default):
//
//   2026-12-18T21:05:01.123Z input5 $GPRMC,210501.00,A,...*6F
//
// the receive time in UTC (ISO 8601, milliseconds), the viewed port or
// channel as one word (ViewCode::tag), and the sentence as received. With
// an NMEA 0183 version 4 tag block (IEC 61162-1) before the sentence:
//
//   \s:input5,c:1766091901123*49\$GPRMC,210501.00,A,...*6F
//
// the source the same word, the receive time in milliseconds since 1970
// UTC, and the tag block's checksum over the characters between its first
// backslash and its "*". Log readers take everything from the first "$" or
// "!" past a tag block as the sentence.
#pragma once

#include "model/viewcode.h"

#include <QDateTime>
#include <QString>

namespace TrafficLog {

enum class Form { TimeStamped, TagBlock };

// "2026-12-18T21:05:01.123Z"
QString timestamp(const QDateTime &received);

// One log line, without its line end.
QString line(const QDateTime &received, ViewCode view, const QString &sentence,
             Form form = Form::TimeStamped);
// The same with another word than a view's: the AIS test's lines name
// their port themselves.
QString line(const QDateTime &received, const QString &tag, const QString &sentence,
             Form form = Form::TimeStamped);
inline const QLatin1String aisTestTag("aistest");

// The sentence without the CR, LF or both that ended it on the line.
QString withoutLineEnd(QString sentence);

} // namespace TrafficLog
