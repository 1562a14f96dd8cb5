// A line of a traffic log, as the window's recording and kl9ctl's monitor
// write it:
//
//   2026-12-18T21:05:01.123Z input5 $GPRMC,210501.00,A,...*6F
//
// the receive time in UTC (ISO 8601, milliseconds), the viewed port or
// channel as one word (ViewCode::tag), and the sentence as received. Log
// readers take everything from the first "$" or "!" as the sentence.
#pragma once

#include "model/viewcode.h"

#include <QDateTime>
#include <QString>

namespace TrafficLog {

// "2026-12-18T21:05:01.123Z"
QString timestamp(const QDateTime &received);

// One log line, without its line end.
QString line(const QDateTime &received, ViewCode view, const QString &sentence);
// The same with another word than a view's: the AIS test's lines name
// their port themselves.
QString line(const QDateTime &received, const QString &tag, const QString &sentence);
inline const QLatin1String aisTestTag("aistest");

// The sentence without the CR, LF or both that ended it on the line.
QString withoutLineEnd(QString sentence);

} // namespace TrafficLog
