/*
 * Reads a message's bits into an ordered record through its layout's table, and writes such a
 * record back to bits. decode and encode both place open fields with openEnd, so they agree on
 * where the fields around them lie. The first count entries of values are the record; find, set,
 * setText and encode look no further. To build a message by hand, start from blank, set its
 * values, then encode.
 */
#include "ais/aisrecord.h"

#include "ais/sixbitstream.h"

#include <cstring>

using namespace AisMessageLayouts;

namespace {

const char hexDigits[] = "0123456789abcdef";

// Where a field of width 0 ends: the message's end less the fields after it.
int openEnd(const Layout &layout, int index, int bits)
{
    // The result is a bit position, not a width: in a message of 168 bits with one field of 20
    // after the open one, it is 148.
    int after = 0;
    for (int i = index + 1; i < layout.fieldCount; ++i)
        after += layout.fields[i].width;
    return bits - after;
}

} // namespace

const AisValue *AisRecord::find(const char *key) const
{
    for (int i = 0; i < count; ++i) {
        // Members of repeated blocks share their keys from one repeat to the next, so they are
        // passed over here.
        if (values[size_t(i)].block < 0 && std::strcmp(values[size_t(i)].field->key, key) == 0)
            return &values[size_t(i)];
    }
    return nullptr;
}

AisRecord &AisRecord::set(const char *key, qint64 raw)
{
    if (auto *value = const_cast<AisValue *>(find(key))) {
        value->raw = raw;
        // The mirrors repeat and mmsi are matched by place, so a layout must keep those fields
        // second and third.
        if (value->field == &layout->fields[2])
            mmsi = uint(raw);
        else if (value->field == &layout->fields[1])
            repeat = uint(raw);
    }
    return *this;
}

AisRecord &AisRecord::setText(const char *key, const QString &text)
{
    if (auto *value = const_cast<AisValue *>(find(key)))
        value->text = text;
    return *this;
}

AisRecord::Status AisRecord::decode(SixBitStream &stream)
{
    // Only count is reset. When a record is used again, entries keep old text or data that the new
    // field does not overwrite, so read an entry by its field's kind.
    count = 0;
    bits = stream.size();
    stream.seek(0);
    type = stream.readBits(6);
    layout = AisRecordCoding::layoutFor(stream);
    if (!layout)
        return Status::UnsupportedType;
    if (bits < layout->minimumBits)
        return Status::Incomplete;
    repeat = 0;
    mmsi = 0;
    int textIndex = -1; // the text an extension goes on with
    // Nothing here checks the size of values: a layout's fields that are read, plus its blocks at
    // maxCount, must fit in MaxValues.
    for (int i = 0; i < layout->fieldCount; ++i) {
        const Field &field = layout->fields[i];
        int offset = field.offset;
        int width = field.width;
        if (field.kind == Kind::Spare)
            continue;
        if (width == 0) {
            // Negative when the message is too short for the fields after the open one; reading
            // then stops with the values found so far.
            width = openEnd(*layout, i, bits) - offset;
            if (width < 0)
                break;
        } else if (i > 0 && layout->fields[i - 1].width == 0) {
            // Only the field directly after an open one is moved to the message's end, so a layout
            // can have just one there.
            offset = openEnd(*layout, i - 1, bits);
        }
        const bool whole = offset + width <= bits;
        stream.seek(uint(offset));
        if (field.kind == Kind::Text || field.kind == Kind::Extension) {
            // A text may be cut short by the message's end: 100 bits left of a 120-bit field give
            // 16 characters. A text that starts past the end still gets an entry, an empty one.
            const int characters = qMin(width, bits - offset) / 6;
            if (characters <= 0 && field.kind == Kind::Extension)
                continue;
            QString text = stream.readString(qMax(characters, 0));
            if (field.kind == Kind::Extension) {
                // Only a name that filled its field goes on; a shorter one
                // ended at its "@".
                if (textIndex >= 0) {
                    QString &name = values[size_t(textIndex)].text;
                    if (name.size() == values[size_t(textIndex)].field->width / 6)
                        name += text;
                }
                continue;
            }
            AisValue &value = values[size_t(count++)];
            value.field = &field;
            value.block = -1;
            value.raw = 0;
            value.text = text;
            textIndex = count - 1;
            continue;
        }
        if (!whole)
            break;
        AisValue &value = values[size_t(count++)];
        value.field = &field;
        value.block = -1;
        if (field.kind == Kind::Data) {
            value.raw = 0;
            value.dataBits = width;
            value.data.resize((width + 3) / 4);
            char *digit = value.data.data();
            for (int bit = 0; bit < width; bit += 4) {
                // The last digit is padded with zeros on the right: 10 bits make three digits, and
                // a final 11 becomes 1100, "c".
                const int take = qMin(4, width - bit);
                *digit++ = hexDigits[stream.readBits(take) << (4 - take)];
            }
            continue;
        }
        const bool isSigned = field.kind == Kind::Signed || field.kind == Kind::Longitude || field.kind == Kind::Latitude;
        value.raw = isSigned ? qint64(stream.readSignedBits(width)) : qint64(stream.readBits(width));
        if (i == 1)
            repeat = uint(value.raw);
        else if (i == 2)
            mmsi = uint(value.raw);
    }
    const Block &block = layout->block;
    if (block.key) {
        for (int repeatIndex = 0; repeatIndex < block.maxCount; ++repeatIndex) {
            const int start = block.offset + repeatIndex * block.width;
            // Only whole blocks are read: with blocks of 32 bits from bit 40, a message of 104
            // bits holds two.
            if (start + block.width > bits)
                break;
            for (int i = 0; i < block.fieldCount; ++i) {
                const Field &field = block.fields[i];
                stream.seek(uint(start + field.offset));
                AisValue &value = values[size_t(count++)];
                value.field = &field;
                value.block = repeatIndex;
                value.raw = qint64(stream.readBits(field.width));
            }
        }
    }
    return Status::Decoded;
}

namespace AisRecordCoding {

// Bits of value above width are dropped, and bits outside the range keep what they had. Value 5 in
// width 4 is written 0101.
void putBits(QBitArray &bits, int offset, int width, quint64 value)
{
    if (bits.size() < offset + width)
        bits.resize(offset + width);
    for (int bit = 0; bit < width; ++bit)
        bits.setBit(offset + bit, (value >> (width - 1 - bit)) & 1);
}

const Layout *layoutFor(SixBitStream &stream)
{
    // Bits past the end read as zeros: the message is then refused as too
    // short for the form they give.
    const int bits = stream.size();
    stream.seek(0);
    const int type = int(stream.readBits(6));
    switch (type) {
    case 22: {
        stream.seek(139);
        return find(22, bits > 139 && stream.readBits(1) ? "addressed" : "broadcast");
    }
    case 24: {
        stream.seek(8);
        const uint mmsi = stream.readBits(30);
        stream.seek(38);
        const uint part = stream.readBits(2);
        if (part == 0)
            return find(24, "A");
        // A nine-digit MMSI that begins with 98 takes the auxiliary form: 982345678 / 10000000 is
        // 98.
        if (part == 1)
            return find(24, mmsi / 10000000 == 98 ? "B auxiliary" : "B");
        return nullptr;
    }
    case 25:
    case 26: {
        stream.seek(38);
        const uint addressed = stream.readBits(1);
        const uint structured = stream.readBits(1);
        static const char *const forms[] = {"broadcast", "broadcast structured", "addressed", "addressed structured"};
        // The two flags make the index: addressed 1 and structured 0 give 2, "addressed", so the
        // order of forms matters.
        return find(type, forms[addressed * 2 + structured]);
    }
    default:
        return find(type);
    }
}

AisRecord blank(const Layout &layout)
{
    AisRecord record;
    record.layout = &layout;
    record.bits = layout.bits;
    record.type = uint(layout.type);
    for (int i = 0; i < layout.fieldCount && record.count < AisRecord::MaxValues; ++i) {
        const Field &field = layout.fields[i];
        // An extension gets no value of its own: setText puts the whole name in the text before
        // it, and encode divides it.
        if (field.kind == Kind::Spare || field.kind == Kind::Extension || field.width == 0)
            continue;
        AisValue &value = record.values[size_t(record.count++)];
        value.field = &field;
        value.raw = i == 0 ? layout.type : 0;
    }
    return record;
}

QBitArray encode(const AisRecord &record)
{
    QBitArray bits(record.bits);
    if (!record.layout)
        return bits;
    const Layout &layout = *record.layout;
    for (int v = 0; v < record.count; ++v) {
        const AisValue &value = record.values[size_t(v)];
        const Field &field = *value.field;
        if (value.block >= 0) {
            putBits(bits, layout.block.offset + value.block * layout.block.width + field.offset, field.width,
                quint64(value.raw));
            continue;
        }
        // The index comes from the field's address, so each value outside a block must point into
        // this same layout's table.
        const int index = int(&field - layout.fields);
        int offset = field.offset;
        int width = field.width;
        if (width == 0)
            width = openEnd(layout, index, record.bits) - offset;
        else if (index > 0 && layout.fields[index - 1].width == 0)
            offset = openEnd(layout, index - 1, record.bits);
        if (field.kind == Kind::Text) {
            const int characters = qMin(width, record.bits - offset) / 6;
            // Places past the end of the text get code 0, the "@" at which a reader cuts it.
            for (int i = 0; i < characters; ++i)
                putBits(bits, offset + 6 * i, 6, quint64(i < value.text.size() ? SixBitStream::characterCode(value.text.at(i)) : 0));
            // The rest of a long name goes into its extension, which may
            // come fields later (type 21's, at the end).
            int extension = index + 1;
            // The search stops at the next text, so an extension goes on with the nearest text
            // before it, as in decode. With a 20-character field, a name of 24 puts its last four
            // there.
            while (extension < layout.fieldCount && layout.fields[extension].kind != Kind::Extension
                   && layout.fields[extension].kind != Kind::Text)
                ++extension;
            if (extension < layout.fieldCount && layout.fields[extension].kind == Kind::Extension) {
                const Field &more = layout.fields[extension];
                const int extra = (record.bits - more.offset) / 6;
                for (int i = 0; i < extra; ++i) {
                    const int at = characters + i;
                    putBits(bits, more.offset + 6 * i, 6, quint64(at < value.text.size() ? SixBitStream::characterCode(value.text.at(at)) : 0));
                }
            }
        } else if (field.kind == Kind::Data) {
            for (int bit = 0; bit < value.dataBits; bit += 4) {
                const int take = qMin(4, value.dataBits - bit);
                const char c = bit / 4 < value.data.size() ? value.data.at(bit / 4) : '0';
                // Setting bit 0x20 makes capital and small letters alike: "C" and "c" both give
                // 12.
                const int digit = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
                // Undoes the padding of decode: "c", 1100, with two bits left to take gives 11.
                putBits(bits, offset + bit, take, quint64(digit >> (4 - take)));
            }
        } else {
            // The mask cuts a negative value's sign extension to the field: -1 in 8 bits is 255.
            // Shifting by 64 is undefined, hence the separate case.
            putBits(bits, offset, width, quint64(value.raw) & (width >= 64 ? ~0ull : (1ull << width) - 1));
        }
    }
    return bits;
}

} // namespace AisRecordCoding
