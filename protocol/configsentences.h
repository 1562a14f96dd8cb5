// Parsers of the router's configuration sentences. Pure functions: each
// takes the received line, which still ends in "\r\n" and whose checksum
// the dispatcher has already verified where the sentence carries one, and
// returns the arguments of the signals the line raises, in order (lists are
// fixed-capacity arrays on the stack: no allocation per sentence). A parser
// that stops part-way returns what was read up to there ("signals already
// raised for the sentence stand"); nothing / an empty list means the line
// raises nothing. A line that does not begin with the parser's address
// raises nothing.
//
//   "$KRSPD," port "," speed "*" CS             -> PortSpeed
//   "$KRRUL," port "," letter "," 12 x HHHH "*" CS -> 12 x Rule     (HH rules, HH flags)
//   "$KRFLT," port "," letter "," first "," 6 x HHHHHHHH "*" CS -> 6 x FilterMask
//   "$KRPNM," O|I "," first "," 6 names "*" CS   -> up to 6 x PortName  (first 0 or 6)
//   "$KRHDC," port "," letter "," 12 x (2 or 0 chars) "*" CS -> up to 12 x Header
//   "$KRFLS," first "," 8 x (3 or 0 chars) "*" CS -> up to 8 x TableEntry
//   "$KRVER," major "." minor "*" CS            -> Version
//   "$KRMOD," text "*" CS                       -> mode text
//   "$KRERR," HHHH "," HH "*" CS                -> ErrorCode      (by position)
//   "$KRVVW," value "\r\n"                      -> view code 0-255
//
// Numbers are read as in sentencefields.h. A port or table index above 255,
// which its uchar cannot carry, raises nothing (in "$KRFLS," it stops the
// parse); the finer ranges are the receivers' business.
#pragma once

#include <QString>
#include <QVarLengthArray>

#include <optional>

namespace KRConfig {

// signalKRNewPortSpeed(port, spd)
struct PortSpeed {
    uchar port;
    uint speed;
};
// signalKRNewRule(port, channel, rules, flags)
struct Rule {
    uchar port;
    int channel;
    uchar rules;
    uchar flags;
};
// signalKRNewFilterMask(port, channel, filter_mask)
struct FilterMask {
    uchar port;
    int channel;
    uint mask;
};
// signalKRNewPortName(b_type, port, port_name)
struct PortName {
    bool output; // b_type: true = output port ("O"), false = input port ("I")
    uchar port;
    QString name;
};
// signalKRNewHdr(port, channel, hdr)
struct Header {
    uchar port;
    int channel;
    QString header; // two characters or empty
};
// signalKRNewFilterStr(index, flt)
struct TableEntry {
    uchar index;
    QString entry; // three characters or empty
};
// signalKRVersion(major, minor)
struct Version {
    uint major;
    uint minor;
};
// signalKRErrorsCode(code, fault)
struct ErrorCode {
    uint code;
    uint fault;
};

using Rules = QVarLengthArray<Rule, 12>;
using FilterMasks = QVarLengthArray<FilterMask, 6>;
using PortNames = QVarLengthArray<PortName, 6>;
using Headers = QVarLengthArray<Header, 12>;
using TableEntries = QVarLengthArray<TableEntry, 8>;

std::optional<PortSpeed> parsePortSpeed(const QString &line); // "$KRSPD,"
Rules parseRules(const QString &line);                         // "$KRRUL,": 12 or none
FilterMasks parseFilterMasks(const QString &line);             // "$KRFLT,": 6 or none
PortNames parsePortNames(const QString &line);                 // "$KRPNM,": 0 to 6
Headers parseHeaders(const QString &line);                     // "$KRHDC,": 0 to 12
TableEntries parseSentenceTable(const QString &line);          // "$KRFLS,": 0 to 8
std::optional<Version> parseVersion(const QString &line);     // "$KRVER,"
std::optional<QString> parseMode(const QString &line);        // "$KRMOD,"
std::optional<ErrorCode> parseErrorCode(const QString &line); // "$KRERR,"
std::optional<uchar> parsePortView(const QString &line);      // "$KRVVW,"

} // namespace KRConfig
