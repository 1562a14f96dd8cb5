// The bit layouts of every AIS message type, 1 to 27 (ITU-R M.1371-5), as
// tables: each field's key, first bit, width, how its bits read and its
// steps to one unit (10 for tenths of a knot, 600000 for 1/10000 minute to
// a degree). The record decoder (aisrecord.h), the encoder and the JSON
// writer read these tables only; keys come out in the table's order.
//
//   type 18, 168 bits: type 0-5, repeat 6-7, mmsi 8-37, spare 38-45,
//   speedOverGround 46-55 in 1/10 knot, ... radioStatus 148-167
//
// A type whose form depends on its bits (24 part A or B, 22 addressed or
// broadcast, 25 and 26 addressed and structured or not) has one layout per
// form. A field of width 0 runs to the end of the message, less the fields
// listed after it, which then sit at the end (type 26's radio status).
// Repeated blocks (7 and 13 acknowledgements, 20 reservations) follow the
// fixed fields, their members' offsets counted from the block's start.
#pragma once

#include <cstddef>

namespace AisMessageLayouts {

enum class Kind : unsigned char {
    Unsigned,
    Signed,
    Boolean,
    Text,      // six bits to a character, cut at the first "@"
    Extension, // more characters of the text before it (type 21's name)
    Longitude, // signed; scale: steps to a degree
    Latitude,
    Data,  // binary application data, written as hexadecimal digits
    Spare, // not read
};

struct Field {
    constexpr Field(const char *fieldKey, int fieldOffset, int fieldWidth, Kind fieldKind, double fieldScale = 1)
        : key(fieldKey)
        , keyLength(0)
        , offset(fieldOffset)
        , width(fieldWidth)
        , kind(fieldKind)
        , scale(fieldScale)
    {
        while (key[keyLength])
            ++keyLength;
    }

    const char *key;
    int keyLength; // written out with every message
    int offset;
    int width;
    Kind kind;
    double scale;
};

struct Block {
    const char *key = nullptr; // none: the type has no repeated block
    int offset = 0;
    int width = 0; // of one block
    int maxCount = 0;
    const Field *fields = nullptr;
    int fieldCount = 0;
};

struct Layout {
    int type;
    const char *form; // "" for a type of one form
    const Field *fields;
    int fieldCount;
    int bits;        // the longest message of the layout
    int minimumBits; // shorter is refused: the fields a reader needs are not whole
    Block block;
};

// Every layout, types 1 to 27 and their forms.
const Layout *layouts();
int layoutCount();

// The layout of that form of the type; null for none.
const Layout *find(int type, const char *form = "");

// One degree in 1/10000 minute and in 1/10 minute.
constexpr double TenThousandthMinute = 600000;
constexpr double TenthMinute = 600;

// True when the fields, in order, follow each other from bit 0 without gap
// or overlap to bits, a field of width 0 taking the rest; a block of
// maxCount repeats after them when it has any.
constexpr bool tiles(const Field *fields, int count, int bits, const Block &block = {})
{
    int next = 0;
    int open = -1; // the field of width 0, if any
    for (int i = 0; i < count; ++i) {
        if (fields[i].width == 0) {
            open = i;
            continue;
        }
        if (open < 0 && fields[i].offset != next)
            return false;
        next += fields[i].width;
    }
    if (block.key) {
        if (block.offset != next)
            return false;
        int member = 0;
        for (int i = 0; i < block.fieldCount; ++i) {
            if (block.fields[i].offset != member)
                return false;
            member += block.fields[i].width;
        }
        if (member != block.width)
            return false;
        next += block.width * block.maxCount;
    }
    return open >= 0 ? next <= bits : next == bits;
}

template <std::size_t N>
constexpr bool tiles(const Field (&fields)[N], int bits, const Block &block = {})
{
    return tiles(fields, int(N), bits, block);
}

} // namespace AisMessageLayouts
