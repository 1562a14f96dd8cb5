#include "aisdecoder.h"

namespace AisDecoder {

namespace {

constexpr int PositionReportBits = 168; // types 1 to 3, up to the radio status

AisPositionFields readPositionFields(QBitStream &stream)
{
    AisPositionFields fields;
    fields.navigationStatus = uchar(stream.readBits(4));
    fields.rateOfTurn = qint8(stream.readSignedBits(8));
    fields.speedOverGround = stream.readBits(10) / 10.0;
    fields.positionAccuracy = uchar(stream.readBits(1));
    fields.position.longitude = stream.readSignedBits(28) / 10000.0;
    fields.position.latitude = stream.readSignedBits(27) / 10000.0;
    fields.courseOverGround = stream.readBits(12) / 10.0;
    fields.trueHeading = stream.readBits(9);
    return fields;
}

AisStaticFields readStaticFields(QBitStream &stream)
{
    AisStaticFields fields;
    fields.aisVersion = uchar(stream.readBits(2));
    fields.imoNumber = stream.readBits(30);
    fields.callSign = stream.readString(7);
    fields.shipName = stream.readString(20);
    fields.shipType = uchar(stream.readBits(8));
    const uint dimensions = stream.readBits(30);
    fields.toBow = dimensions >> 21;
    fields.toStern = (dimensions >> 12) & 0x1FF;
    fields.toPort = (dimensions >> 6) & 0x3F;
    fields.toStarboard = dimensions & 0x3F;
    fields.positionFixType = uchar(stream.readBits(4));
    const uint eta = stream.readBits(20);
    fields.etaMonth = uchar(eta >> 16);
    fields.etaDay = uchar((eta >> 11) & 0x1F);
    fields.etaHour = uchar((eta >> 6) & 0x1F);
    fields.etaMinute = uchar(eta & 0x3F);
    fields.draught = float(stream.readBits(8) / 10.0);
    fields.destination = stream.readString(20);
    fields.dte = uchar(stream.readBits(1));
    return fields;
}

} // namespace

Message decode(QBitStream &stream)
{
    stream.rewind();
    const uint type = stream.readBits(6);
    stream.readBits(2);
    const uint mmsi = stream.readBits(30);
    if (type >= 1 && type <= 3) {
        if (stream.assembled().size() < PositionReportBits)
            return std::monostate();
        return AisPositionReport{mmsi, readPositionFields(stream)};
    }
    if (type == 5)
        return AisStaticReport{mmsi, readStaticFields(stream)};
    return std::monostate();
}

} // namespace AisDecoder
