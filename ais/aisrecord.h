// Any AIS message, types 1 to 27, read through its layout of
// aismessagelayouts.h into an ordered record of named values, and written
// back to bits through the same layout.
//
//   !AIVDM,1,1,,B,B52K>;h00Fc>jpUlNV@ikwpUoP06,0*4C     type 18
//   -> type 18, repeat 0, mmsi 338087471, speedOverGround 0.1, ...
//
// Each value keeps its bits as sent; value() gives them in the record's
// units (knots, degrees). A field is in the record when the message holds
// all of its bits; a text keeps the whole characters there are. A message
// shorter than its layout's minimum, or of a type or form with no layout,
// is refused.
#pragma once

#include "ais/aismessagelayouts.h"

#include <QBitArray>
#include <QByteArray>
#include <QString>

#include <array>

class SixBitStream;

struct AisValue {
    const AisMessageLayouts::Field *field = nullptr;
    int block = -1;     // which repeat of the layout's block; -1 for none
    qint64 raw = 0;     // the bits as sent, signed fields sign-extended
    QString text;       // a text, cut at its first "@" and trailing spaces
    QByteArray data;    // binary data, hexadecimal digits, the last one padded
    int dataBits = 0;   // the bits of data

    // raw over the field's scale.
    double value() const { return double(raw) / field->scale; }
};

struct AisRecord {
    static constexpr int MaxValues = 40;

    enum class Status { Decoded, UnsupportedType, Incomplete };

    const AisMessageLayouts::Layout *layout = nullptr;
    int bits = 0; // of the message
    uint type = 0;
    uint repeat = 0;
    uint mmsi = 0;
    int count = 0;
    std::array<AisValue, MaxValues> values;

    // The value of that key outside blocks; null for none.
    const AisValue *find(const char *key) const;

    // Reads the stream from its first bit.
    Status decode(SixBitStream &stream);

    // The value of that key outside blocks, as sent; a key the record does
    // not hold is left alone.
    AisRecord &set(const char *key, qint64 raw);
    AisRecord &setText(const char *key, const QString &text);
};

namespace AisRecordCoding {

// The message's bits, bits long, from the record's values; the bits no
// value holds (spare ones) are zero.
QBitArray encode(const AisRecord &record);

// Which layout a message of that type takes, from the bits that tell its
// form; null for a type or form with no layout.
const AisMessageLayouts::Layout *layoutFor(SixBitStream &stream);

// Writes value into bits at offset, its first bit the most significant,
// growing bits to hold it.
void putBits(QBitArray &bits, int offset, int width, quint64 value);

// A record of the layout as long as its longest message, with every value
// of a field of fixed width zero or empty, the type set; the fields of
// open width and the blocks are left out.
AisRecord blank(const AisMessageLayouts::Layout &layout);

} // namespace AisRecordCoding
