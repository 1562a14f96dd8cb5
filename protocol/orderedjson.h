// JSON text with each object's members in the order given, which
// QJsonDocument cannot keep (it sorts them): the one writer of the rules JSON
// and of every JSON kl9ctl prints.
//
//   object({{"port", "3"}, {"name", value(QStringLiteral("GPS"))}}, 0)
//       -> {
//              "port": 3,
//              "name": "GPS"
//          }
//   line({{"port", "3"}, {"name", "\"GPS\""}})  -> {"port": 3, "name": "GPS"}
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QJsonValue>
#include <QString>

#include <utility>
#include <vector>

namespace OrderedJson {

// A member's key and its value as JSON text.
using Members = std::vector<std::pair<QString, QByteArray>>;

// A scalar (null, a boolean, a number or a string) as JSON text, escaped as Qt escapes it.
QByteArray value(const QJsonValue &scalar);

// Over several lines, each member or item on its own, indented four spaces a
// level below depth; an empty one as {} or [].
QByteArray object(const Members &members, int depth);
QByteArray array(const QByteArrayList &items, int depth);

// On one line.
QByteArray line(const Members &members);
QByteArray lineArray(const QByteArrayList &items);

} // namespace OrderedJson
