// Every configuration sentence the tool sends, built from the model. Each
// returns the finished sentence ("*", checksum, CR LF included); sending is
// the caller's business.
//
//   $KRRUL,0,W,FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00FF00*19\r\n
//   $KRFLT,11,W,6,000000000000000000000000000000000000000000000000*26\r\n
//   $KRHDC,0,W,,,,,,,,,,,,*31\r\n
//   $KRSPD,4,38400*55\r\n
//   $KRFLS,8,TTM,VDO,VDM,DBT,,,,*49\r\n
//   $KRPNM,O,0,GPS,GYRO,,,,*72\r\n
//   $KRVVW,18\r\n
//
// "W" marks a single edit, "B" a sentence of the full upload. A header is
// written only where headerEnabled is set, a table entry only where its
// validMask bit is; either only when it has its two (three) upper-case
// letters, so no field the router would misread goes out. Port names go out
// as sanitizedPortName() gives them.
//
// A builder returns an empty string, which is nothing to send, for a port
// above 11, a first index the router does not take (FLT and PNM 0 or 6, FLS
// 0, 8, 16 or 24), a speed that is not one of the seven, or a view half
// above 15.
#pragma once

#include "model/routerconfig.h"
#include "model/viewcode.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

QString buildRulSentence(const RouterConfig &config, int port, bool upload);
QString buildFltSentence(const RouterConfig &config, int port, uchar first, bool upload);
QString buildHdcSentence(const RouterConfig &config, int port, bool upload);
QString buildSpdSentence(uchar port, uint baud);
QString buildFlsSentence(const SentenceTable &table, uchar first);
QString buildPnmSentence(const RouterConfig &config, bool output, uchar first);
QString buildVvwSentence(uchar high, uchar low);
QString buildVvwSentence(ViewCode view);

// The full upload, in the order the router takes it: for every output port
// its rules, filter masks (channels 0-5, 6-11), headers, "$KRWBL" and speed;
// then the sentence table from 0, 8, 16, 24; then the names of output ports
// 0-5, 6-11 and input ports 0-5, 6-11. 80 sentences.
QStringList buildUploadSentences(const RouterConfig &config);

// Firmware packet n (from 1) carries image bytes (n - 1) * 32 on, at most 32.
// Returns 0 with out set, 1 when the packet lies past the end of the image
// (packet 0 lies before its start and counts as past the end: the transfer
// ends), 2 when there is no image (null or empty); out is empty unless 0.
enum { FwpBuilt = 0, FwpPastEnd = 1, FwpNoImage = 2 };
constexpr int FwpPacketBytes = 32;
int buildFwpSentence(const QByteArray *image, QString &out, uint packet);
