// The rules file (*.krr): the whole model on disk, packed without padding,
// numbers little-endian, text 8-bit ASCII.
//
//   "KRR"
//   12 x output port:  12 x channel record | speed u32 | name | 00
//   validMask u32 | 3 letters per set bit, ascending | 12 x input name | 00
//
//   channel record, 9 bytes:  flags | main | reserve | filterMask u32 | header[2]
//   flags:                    smart << 4 | CRS << 3 | HDR << 2 | black list << 1 | filter
//
//   1D 00 0F 05 00 00 00 47 50   main 0, filter on (white list) over entries
//                                0 and 2, CRS, header GP, smart 1 (GPS)
//   00 0F 0F 00 00 00 00 20 20   an empty channel
//
// The start-up model is 1411 bytes; port 0's speed sits at offset 111.
//
// Reading is all or nothing and takes what a router could carry, nothing
// else:
// - every fixed field must be there whole, and a set bit's entry must be
//   three upper-case letters (filters point at it), or the file is refused;
// - a name reads at most 8 bytes, stops after a line feed, ends at its zero
//   byte, and reads as empty at the end of the file; it then passes
//   sanitizedPortName() so no name can forge a sentence of the upload;
// - the header bytes alone decide the replacement: two letters turn it on
//   with that header in upper case, anything else (a blank among them)
//   turns it off with no header; flags bit 2 and bit 7 are not read;
// - an input byte other than 0-11 reads as no input (15), a smart code of 6
//   or 7 as 0 (OFF);
// - a speed that is not one of the seven leaves the caller's speed.
// Bytes after the last input name are not read.
#pragma once

#include "model/routerconfig.h"
#include "protocol/savefile.h"

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

struct RulesFileContent {
    // The caller's model with every field of the file written over it;
    // entries whose bit is clear keep the caller's text.
    RouterConfig config;
    // Each port's speed field as read, for the speed handler, which also
    // moves the selectors; config took only those that are one of the seven.
    std::array<quint32, Kl9::PortCount> speeds{};
};

enum class RulesSaveResult { Saved, NotRegular, OpenFailed, WriteFailed };
enum class RulesLoadResult { Loaded, OpenFailed, LoadFailed };

// Empty, with *ok false, when an enabled header is neither empty nor 2
// characters or an entry in use not 3: the file would not read back. An
// enabled header that is empty is saved as off.
QByteArray encodeRulesFile(const RouterConfig &config, bool *ok);
// A refused file leaves in *why, when given, what is wrong and where: "It is
// not a rules file: ...", "The file is cut short: it ends after 478 bytes,
// inside the record of output port 4, channel 2, which starts at offset 473."
std::optional<RulesFileContent> decodeRulesFile(const QByteArray &bytes, const RouterConfig &current,
                                                QString *why = nullptr);

// Through saveFile(): whole, or the former file left as it was; *save, when
// given, says why not.
RulesSaveResult saveRulesFile(const QString &path, const RouterConfig &config, FileSave *save = nullptr);
// *out is written only when Loaded; otherwise *why, when given, holds the
// system's reason ("Permission denied") or what decodeRulesFile() refused.
RulesLoadResult loadRulesFile(const QString &path, const RouterConfig &current, RulesFileContent *out,
                              QString *why = nullptr);

// A save name gets ".krr" unless its suffix is exactly "krr" (so "ship.KRR"
// becomes "ship.KRR.krr"); a name ending in a dot gets "krr"; an empty name
// stays empty.
QString completeRulesFileName(const QString &name);
