// The bit layouts of the AIS messages this library reads and writes
// (ITU-R M.1371): each field's first bit, its width, how its bits read,
// for a field the record holds in other units its steps to one such unit,
// and the record member it fills, if any. The decoder reads and the encoder
// writes through these tables only.
//
//   !AIVDM,1,1,,A,13aNah@01uPAdl0NV0P1GQ2h0L05,0*61
//                 "1" 000001 type 1, "3" 000011 repeat 0 and the MMSI's
//                 first bits, ... 168 bits in all
//
// Every message begins with its type, repeat indicator and MMSI. A check at
// compile time makes sure that each message's fields follow each other
// without gap or overlap up to its end.
#pragma once

#include "ais/aistarget.h"

#include <tuple>

namespace AisLayouts {

enum class Kind { Unsigned, Signed, Text };

// Member is the path to the record member the field fills, from the
// record's fields: &AisPositionFields::position, &GeoPosition::longitude. None
// for a field the record does not hold.
template <Kind K, auto... Member>
struct Field {
    int offset;         // the first bit, counted from 0
    int width;          // bits; six to a character of text
    double perUnit = 1; // steps to one unit of the record: 10 for tenths of a knot
};

template <auto... Member>
using Unsigned = Field<Kind::Unsigned, Member...>;
template <auto... Member>
using Signed = Field<Kind::Signed, Member...>;
template <auto... Member>
using Text = Field<Kind::Text, Member...>;

// True when the fields, in the order listed, follow each other from bit 0
// to the end of a message of that many bits.
template <typename... Fields>
constexpr bool tiles(int bits, const std::tuple<Fields...> &fields)
{
    return std::apply(
        [bits](const auto &...field) {
            const int offsets[] = {field.offset...};
            const int widths[] = {field.width...};
            int next = 0;
            for (int i = 0; i < int(sizeof...(field)); ++i) {
                if (offsets[i] != next)
                    return false;
                next += widths[i];
            }
            return next == bits;
        },
        fields);
}

template <typename Fields, Kind K, auto... Member, typename Visit>
void visitMember(Fields &fields, const Field<K, Member...> &field, Visit &visit)
{
    if constexpr (sizeof...(Member) > 0)
        visit(field, (fields .* ... .* Member));
}

// Calls visit(field, member) for each field of the layout that the record
// holds, fields being the record's fields, const or not.
template <typename Fields, typename... Layout, typename Visit>
void visitRecord(Fields &fields, const std::tuple<Layout...> &layout, Visit &&visit)
{
    std::apply([&](const auto &...field) { (visitMember(fields, field, visit), ...); }, layout);
}

// A field's bits as M.1371 numbers them: offset to offset + width - 1.
//
//                                                            offset width per unit
constexpr Unsigned<> messageType                                  {  0,   6};
constexpr Unsigned<> repeatIndicator                              {  6,   2};
constexpr Unsigned<> mmsi                                         {  8,  30};

// Types 1, 2 and 3, the class A position report.
namespace PositionReport {
using R = AisPositionFields;
using AisLayouts::messageType, AisLayouts::repeatIndicator, AisLayouts::mmsi;
constexpr int Bits = 168;
// Up to the RAIM flag: some transponders send 163 bits, part of the radio
// status missing, and their navigation fields are whole.
constexpr int MinimumBits = 149;
constexpr Unsigned<&R::navigationStatus> navigationStatus         { 38,   4};
constexpr Signed<&R::rateOfTurn> rateOfTurn                       { 42,   8};      // ROT_AIS
constexpr Unsigned<&R::speedOverGround> speedOverGround           { 50,  10, 10};  // knots
constexpr Unsigned<&R::positionAccuracy> positionAccuracy         { 60,   1};
constexpr Signed<&R::position, &GeoPosition::longitude> longitude     { 61,  28, 1e4}; // minutes
constexpr Signed<&R::position, &GeoPosition::latitude> latitude       { 89,  27, 1e4}; // minutes
constexpr Unsigned<&R::courseOverGround> courseOverGround         {116,  12, 10};  // degrees
constexpr Unsigned<&R::trueHeading> trueHeading                   {128,   9};
constexpr Unsigned<> timeStamp                                    {137,   6};      // UTC second; 60 = not available
constexpr Unsigned<> manoeuvre                                    {143,   2};
constexpr Unsigned<> spare                                        {145,   3};
constexpr Unsigned<> raimFlag                                     {148,   1};
constexpr Unsigned<> radioStatus                                  {149,  19};

// Every field, in order.
constexpr std::tuple layout{messageType, repeatIndicator, mmsi, navigationStatus, rateOfTurn, speedOverGround,
                            positionAccuracy, longitude, latitude, courseOverGround, trueHeading, timeStamp,
                            manoeuvre, spare, raimFlag, radioStatus};
static_assert(tiles(Bits, layout));
static_assert(MinimumBits == raimFlag.offset + raimFlag.width);
} // namespace PositionReport

// Type 5, static and voyage related data.
namespace StaticData {
using R = AisStaticFields;
using AisLayouts::messageType, AisLayouts::repeatIndicator, AisLayouts::mmsi;
constexpr int Bits = 424;
// Some transponders send 420 bits: the DTE flag, the spare bit and the last
// bits of the destination missing.
constexpr int MinimumBits = 420;
constexpr Unsigned<&R::aisVersion> aisVersion                     { 38,   2};
constexpr Unsigned<&R::imoNumber> imoNumber                       { 40,  30};
constexpr Text<&R::callSign> callSign                             { 70,  42};
constexpr Text<&R::shipName> shipName                             {112, 120};
constexpr Unsigned<&R::shipType> shipType                         {232,   8};
constexpr Unsigned<&R::toBow> toBow                               {240,   9};      // metres
constexpr Unsigned<&R::toStern> toStern                           {249,   9};
constexpr Unsigned<&R::toPort> toPort                             {258,   6};
constexpr Unsigned<&R::toStarboard> toStarboard                   {264,   6};
constexpr Unsigned<&R::positionFixType> positionFixType           {270,   4};
constexpr Unsigned<&R::etaMonth> etaMonth                         {274,   4};
constexpr Unsigned<&R::etaDay> etaDay                             {278,   5};
constexpr Unsigned<&R::etaHour> etaHour                           {283,   5};
constexpr Unsigned<&R::etaMinute> etaMinute                       {288,   6};
constexpr Unsigned<&R::draught> draught                           {294,   8, 10};  // metres
constexpr Text<&R::destination> destination                       {302, 120};
constexpr Unsigned<&R::dte> dte                                   {422,   1};
constexpr Unsigned<> spare                                        {423,   1};

// Every field, in order.
constexpr std::tuple layout{messageType, repeatIndicator, mmsi, aisVersion, imoNumber, callSign, shipName, shipType,
                            toBow, toStern, toPort, toStarboard, positionFixType, etaMonth, etaDay, etaHour,
                            etaMinute, draught, destination, dte, spare};
static_assert(tiles(Bits, layout));
} // namespace StaticData

} // namespace AisLayouts
