// The rules as JSON, for scripts and version control: exactly what the
// rules file holds, keys in a fixed order, one field per line; an input port
// and a table entry take one line each.
//
//   {
//       "kl9Rules": 1,
//       "outputs": [
//           {
//               "port": 0,
//               "name": "VDR",
//               "speed": 38400,
//               "channels": [
//                   {
//                       "channel": 5,
//                       "mainInput": 2,
//                       "reserveInput": null,
//                       "filter": true,
//                       "blackList": false,
//                       "sentences": [0, 1],
//                       "formatters": ["RMC", "GGA"],
//                       "checksumCheck": true,
//                       "header": "GP",
//                       "smartFunction": 1
//                   }
//               ]
//           },
//           ... all 12 output ports
//       ],
//       "inputs": [
//           {"port": 0, "name": "GPS"},
//           ... all 12 input ports
//       ],
//       "table": [
//           {"index": 0, "formatter": "RMC"},
//           {"index": 1, "formatter": "GGA"}
//       ]
//   }
//
// - kl9Rules: the version of this format, 1.
// - outputs, inputs: each port once, in any order; names as sanitizedPortName()
//   leaves them (at most 8 printable ASCII characters, none of , * $ !).
// - speed: one of the seven port speeds.
// - channels: the channels that hold anything, each once; a channel left out
//   is empty with every option off.
// - mainInput, reserveInput: an input port 0-11, or null for none.
// - sentences: the table indices 0-31 of the filter's bits, each once
//   (written ascending); kept while the filter is off, as the router keeps
//   them, and free to name entries not in use.
// - formatters: the table's entry of each of sentences, in their order, null
//   for one not in use; only for the reader of the JSON: import may go
//   without it, and refuses it when it does not agree with sentences and table.
// - header: two upper-case letters, or null for off.
// - smartFunction: 0 OFF, 1 GPS, 2 HEADING, 3 DEPTH, 4 ARPA, 5 AIS.
// - table: the entries in use, each index 0-31 once, three upper-case letters.
// Every key but formatters is required, once in its object, and no other is taken.
#pragma once

#include "model/routerconfig.h"

#include <QByteArray>
#include <QString>

#include <variant>
#include <vector>

QByteArray rulesToJson(const RouterConfig &config);
// The model, or the first defect as one line naming its path and value:
// "outputs[3].channels[5].mainInput: 17 is no input port (0-11, or null)".
std::variant<RouterConfig, QString> rulesFromJson(const QByteArray &json);

// A field whose value differs between a and b: its path as the JSON has it,
// a channel by its number ("outputs[3].channels[5].mainInput"), a table
// entry by its index and null when not in use ("table[7].formatter"), and
// the two values as JSON text. The formatters beside a filter's sentences
// are left out: the table's change tells theirs. In the order of the JSON;
// empty when both would save the same rules file.
struct RulesChange {
    QString path;
    QByteArray before;
    QByteArray after;
};
std::vector<RulesChange> rulesChanges(const RouterConfig &a, const RouterConfig &b);
