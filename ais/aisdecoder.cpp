#include "ais/aisdecoder.h"

#include "ais/aislayouts.h"

namespace AisDecoder {

namespace {

using namespace AisLayouts;

// Puts each field, read at its offset, into the record's member in the
// record's units.
struct FieldReader {
    SixBitStream &stream;

    template <Kind K, auto... Member, typename T>
    void operator()(const Field<K, Member...> &field, T &member) const
    {
        stream.seek(uint(field.offset));
        if constexpr (K == Kind::Text) {
            member = stream.readString(field.width / 6);
        } else {
            const qint64 value = K == Kind::Signed ? qint64(stream.readSignedBits(field.width))
                                                   : qint64(stream.readBits(field.width));
            member = T(value / field.perUnit);
        }
    }
};

} // namespace

Message decode(SixBitStream &stream)
{
    const FieldReader read{stream};
    uint type = 0;
    read(messageType, type);
    if (type >= 1 && type <= 3) {
        if (stream.size() < PositionReport::MinimumBits)
            return std::monostate();
        AisPositionReport report;
        read(mmsi, report.mmsi);
        visitRecord(report.fields, PositionReport::layout, read);
        return report;
    }
    if (type == 5) {
        if (stream.size() < StaticData::MinimumBits)
            return std::monostate();
        AisStaticReport report;
        read(mmsi, report.mmsi);
        visitRecord(report.fields, StaticData::layout, read);
        return report;
    }
    return std::monostate();
}

} // namespace AisDecoder
