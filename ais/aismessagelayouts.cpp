/*
 * Describes the bit layout of AIS messages of types 1 to 27 as constant tables, and finds the
 * layout for a type and form. A field gives its name, first bit, width and kind, and some add a
 * scale; width 0 marks one whose length depends on the message. The arrays are checked at compile
 * time and then gathered in one table with each layout's full and shortest length. Types with
 * several forms have several rows there, which must stay next to each other because find() walks
 * them from the type's first row.
 */
#include "ais/aismessagelayouts.h"

#include <array>
#include <cstring>

namespace AisMessageLayouts {

namespace {

using K = Kind;
// At 1/10000 minute, 180 degrees are 180 * 60 * 10000 = 108000000 units, which fit the 28 signed
// bits of a longitude; 90 degrees are 54000000 and fit the 27 bits of a latitude.
constexpr double Lon = TenThousandthMinute;
// At 1/10 minute, 180 degrees are 108000 units and 90 degrees 54000, so 18 and 17 signed bits are
// enough.
constexpr double Coarse = TenthMinute;

// A macro because it has to expand to three entries inside an array's braces. The widths add up to
// 6 + 2 + 30 = 38, which is why the entries after it go on at bit 38.
#define AIS_HEAD {"type", 0, 6, K::Unsigned}, {"repeat", 6, 2, K::Unsigned}, {"mmsi", 8, 30, K::Unsigned}

// Types 1, 2 and 3: the class A position report.
constexpr Field positionReport[] = {
    AIS_HEAD,
    {"navigationStatus", 38, 4, K::Unsigned},
    {"rateOfTurn", 42, 8, K::Signed},
    {"speedOverGround", 50, 10, K::Unsigned, 10},
    {"positionAccuracy", 60, 1, K::Unsigned},
    {"longitude", 61, 28, K::Longitude, Lon},
    {"latitude", 89, 27, K::Latitude, Lon},
    {"courseOverGround", 116, 12, K::Unsigned, 10},
    {"trueHeading", 128, 9, K::Unsigned},
    {"second", 137, 6, K::Unsigned},
    {"manoeuvre", 143, 2, K::Unsigned},
    {"spare", 145, 3, K::Spare},
    {"raim", 148, 1, K::Boolean},
    {"radioStatus", 149, 19, K::Unsigned},
};
// A failed check stops the build. When a width changes, the first bits of all later fields have to
// move with it: the last field here starts at 149 and its 19 bits end at 168.
static_assert(tiles(positionReport, 168));

// Types 4 and 11: base station report, UTC and date response.
constexpr Field baseStation[] = {
    AIS_HEAD,
    {"year", 38, 14, K::Unsigned},
    {"month", 52, 4, K::Unsigned},
    {"day", 56, 5, K::Unsigned},
    {"hour", 61, 5, K::Unsigned},
    {"minute", 66, 6, K::Unsigned},
    {"second", 72, 6, K::Unsigned},
    {"positionAccuracy", 78, 1, K::Unsigned},
    {"longitude", 79, 28, K::Longitude, Lon},
    {"latitude", 107, 27, K::Latitude, Lon},
    {"positionFixType", 134, 4, K::Unsigned},
    {"longRangeControl", 138, 1, K::Boolean},
    {"spare", 139, 9, K::Spare},
    {"raim", 148, 1, K::Boolean},
    {"radioStatus", 149, 19, K::Unsigned},
};
// From bit 148 on this matches the class A report, RAIM flag and radio status, so both have the
// same shortest length of 149 bits.
static_assert(tiles(baseStation, 168));

// Type 5: static and voyage related data.
constexpr Field staticData[] = {
    AIS_HEAD,
    {"aisVersion", 38, 2, K::Unsigned},
    {"imoNumber", 40, 30, K::Unsigned},
    {"callSign", 70, 42, K::Text},
    {"shipName", 112, 120, K::Text},
    {"shipType", 232, 8, K::Unsigned},
    {"toBow", 240, 9, K::Unsigned},
    {"toStern", 249, 9, K::Unsigned},
    {"toPort", 258, 6, K::Unsigned},
    {"toStarboard", 264, 6, K::Unsigned},
    {"positionFixType", 270, 4, K::Unsigned},
    {"etaMonth", 274, 4, K::Unsigned},
    {"etaDay", 278, 5, K::Unsigned},
    {"etaHour", 283, 5, K::Unsigned},
    {"etaMinute", 288, 6, K::Unsigned},
    {"draught", 294, 8, K::Unsigned, 10},
    {"destination", 302, 120, K::Text},
    {"dte", 422, 1, K::Unsigned},
    {"spare", 423, 1, K::Spare},
};
// Text takes six bits a character: 42 bits hold the 7 of a call sign, 120 bits the 20 of a name or
// destination.
static_assert(tiles(staticData, 424));

// Type 6: addressed binary message.
constexpr Field addressedBinary[] = {
    AIS_HEAD,
    {"sequenceNumber", 38, 2, K::Unsigned},
    {"destinationMmsi", 40, 30, K::Unsigned},
    {"retransmit", 70, 1, K::Boolean},
    {"spare", 71, 1, K::Spare},
    {"dac", 72, 10, K::Unsigned},
    {"fid", 82, 6, K::Unsigned},
    {"data", 88, 0, K::Data},
};
// The data starts at 88 and takes what is left, at most 1008 - 88 = 920 bits or 115 bytes.
static_assert(tiles(addressedBinary, 1008));

// Types 7 and 13: acknowledgements, one to four.
constexpr Field acknowledgement[] = {{"mmsi", 0, 30, K::Unsigned}, {"sequenceNumber", 30, 2, K::Unsigned}};
// Holds only the fixed part; the acknowledgements that follow are described by the block below.
constexpr Field acknowledge[] = {AIS_HEAD, {"spare", 38, 2, K::Spare}};
// Starts at bit 40 and repeats every 32 bits up to four times, with two fields in each. Bit
// numbers inside a block count from the start of its repetition, so the second station's sequence
// number is at 40 + 32 + 30 = 102.
constexpr Block acknowledged{"acknowledged", 40, 32, 4, acknowledgement, 2};
// The fixed part and a full block together give 40 + 4 * 32 = 168 bits.
static_assert(tiles(acknowledge, 168, acknowledged));

// Type 8: binary broadcast message.
constexpr Field binaryBroadcast[] = {
    AIS_HEAD,
    {"spare", 38, 2, K::Spare},
    {"dac", 40, 10, K::Unsigned},
    {"fid", 50, 6, K::Unsigned},
    {"data", 56, 0, K::Data},
};
// Without a destination the application identifier comes 32 bits earlier than in type 6, which
// leaves up to 1008 - 56 = 952 bits of data.
static_assert(tiles(binaryBroadcast, 1008));

// Type 9: SAR aircraft position report; speed in whole knots.
constexpr Field sarAircraft[] = {
    AIS_HEAD,
    {"altitude", 38, 12, K::Unsigned},
    {"speedOverGround", 50, 10, K::Unsigned},
    {"positionAccuracy", 60, 1, K::Unsigned},
    {"longitude", 61, 28, K::Longitude, Lon},
    {"latitude", 89, 27, K::Latitude, Lon},
    {"courseOverGround", 116, 12, K::Unsigned, 10},
    {"second", 128, 6, K::Unsigned},
    {"altitudeSensor", 134, 1, K::Unsigned},
    {"spare", 135, 7, K::Spare},
    {"dte", 142, 1, K::Unsigned},
    {"spare", 143, 3, K::Spare},
    {"assigned", 146, 1, K::Boolean},
    {"raim", 147, 1, K::Boolean},
    {"radioStatus", 148, 20, K::Unsigned},
};
// The speed has no scale of 10 here, unlike that of the other position reports with a 10 bit
// speed. The radio status is 20 bits wide and starts at 148, one bit before that of type 1.
static_assert(tiles(sarAircraft, 168));

// Type 10: UTC and date inquiry.
constexpr Field utcInquiry[] = {
    AIS_HEAD,
    {"spare", 38, 2, K::Spare},
    {"destinationMmsi", 40, 30, K::Unsigned},
    {"spare", 70, 2, K::Spare},
};
// Only the two spare bits follow the destination, so the table takes a message of 70 bits as long
// enough.
static_assert(tiles(utcInquiry, 72));

// Type 12: addressed safety related message.
constexpr Field addressedSafety[] = {
    AIS_HEAD,
    {"sequenceNumber", 38, 2, K::Unsigned},
    {"destinationMmsi", 40, 30, K::Unsigned},
    {"retransmit", 70, 1, K::Boolean},
    {"spare", 71, 1, K::Spare},
    {"text", 72, 0, K::Text},
};
// The text may take 1008 - 72 = 936 bits, which is 156 characters of six bits.
static_assert(tiles(addressedSafety, 1008));

// Type 14: safety related broadcast message.
constexpr Field safetyBroadcast[] = {AIS_HEAD, {"spare", 38, 2, K::Spare}, {"text", 40, 0, K::Text}};
// The text may take 1008 - 40 = 968 bits, which is 161 whole characters with two bits over.
static_assert(tiles(safetyBroadcast, 1008));

// Type 15: interrogation of one or two stations, 88, 110 or 160 bits.
constexpr Field interrogation[] = {
    AIS_HEAD,
    {"spare", 38, 2, K::Spare},
    {"interrogatedMmsi1", 40, 30, K::Unsigned},
    {"requestedType1", 70, 6, K::Unsigned},
    {"slotOffset1", 76, 12, K::Unsigned},
    {"spare", 88, 2, K::Spare},
    {"requestedType2", 90, 6, K::Unsigned},
    {"slotOffset2", 96, 12, K::Unsigned},
    {"spare", 108, 2, K::Spare},
    {"interrogatedMmsi2", 110, 30, K::Unsigned},
    {"requestedType3", 140, 6, K::Unsigned},
    {"slotOffset3", 146, 12, K::Unsigned},
    {"spare", 158, 2, K::Spare},
};
// The lengths end at field borders: 88 after the first request, 110 after the second request and
// its spare bits, 160 after the second station's request. A shorter message has no bits for the
// later fields.
static_assert(tiles(interrogation, 160));

// Type 16: assigned mode command, one station (96 bits) or two (144).
constexpr Field assignedMode[] = {
    AIS_HEAD,
    {"spare", 38, 2, K::Spare},
    {"destinationMmsiA", 40, 30, K::Unsigned},
    {"offsetA", 70, 12, K::Unsigned},
    {"incrementA", 82, 10, K::Unsigned},
    {"destinationMmsiB", 92, 30, K::Unsigned},
    {"offsetB", 122, 12, K::Unsigned},
    {"incrementB", 134, 10, K::Unsigned},
};
// The first station's fields end at 92, so a message of 96 bits has four bits left over, too few
// for the 30 of a second MMSI.
static_assert(tiles(assignedMode, 144));

// Type 17: GNSS broadcast binary message; position in 1/10 minute.
constexpr Field gnssBroadcast[] = {
    AIS_HEAD,
    {"spare", 38, 2, K::Spare},
    {"longitude", 40, 18, K::Longitude, Coarse},
    {"latitude", 58, 17, K::Latitude, Coarse},
    {"spare", 75, 5, K::Spare},
    {"data", 80, 0, K::Data},
};
// The position ends at 75 and five spare bits bring the data to 80, leaving at most 816 - 80 = 736
// bits or 92 bytes.
static_assert(tiles(gnssBroadcast, 816));

// Types 18 and 19 alike: a class B station's motion, bits 38 to 138.
#define CLASS_B_MOTION                                                                                         \
    {"spare", 38, 8, K::Spare}, {"speedOverGround", 46, 10, K::Unsigned, 10},                                  \
        {"positionAccuracy", 56, 1, K::Unsigned}, {"longitude", 57, 28, K::Longitude, Lon},                    \
        {"latitude", 85, 27, K::Latitude, Lon}, {"courseOverGround", 112, 12, K::Unsigned, 10},                \
        {"trueHeading", 124, 9, K::Unsigned}, {"second", 133, 6, K::Unsigned}

// Type 18: standard class B position report.
constexpr Field classBPosition[] = {
    AIS_HEAD,
    CLASS_B_MOTION,
    {"spare", 139, 2, K::Spare},
    {"csUnit", 141, 1, K::Boolean},
    {"display", 142, 1, K::Boolean},
    {"dsc", 143, 1, K::Boolean},
    {"band", 144, 1, K::Boolean},
    {"message22", 145, 1, K::Boolean},
    {"assigned", 146, 1, K::Boolean},
    {"raim", 147, 1, K::Boolean},
    {"radioStatus", 148, 20, K::Unsigned},
};
// The shared motion fields end at 133 + 6 = 139, where this type's own fields have to begin. A
// change to the macro moves types 18 and 19 together.
static_assert(tiles(classBPosition, 168));

// Type 19: extended class B position report.
constexpr Field classBExtended[] = {
    AIS_HEAD,
    CLASS_B_MOTION,
    {"spare", 139, 4, K::Spare},
    {"shipName", 143, 120, K::Text},
    {"shipType", 263, 8, K::Unsigned},
    {"toBow", 271, 9, K::Unsigned},
    {"toStern", 280, 9, K::Unsigned},
    {"toPort", 289, 6, K::Unsigned},
    {"toStarboard", 295, 6, K::Unsigned},
    {"positionFixType", 301, 4, K::Unsigned},
    {"raim", 305, 1, K::Boolean},
    {"dte", 306, 1, K::Unsigned},
    {"assigned", 307, 1, K::Boolean},
    {"spare", 308, 4, K::Spare},
};
// The flags end at 308, the shortest length in the table; the four spare bits after them may be
// absent.
static_assert(tiles(classBExtended, 312));

// Type 20: data link management, one to four reservations.
constexpr Field reservation[] = {
    {"offset", 0, 12, K::Unsigned},
    {"slots", 12, 4, K::Unsigned},
    {"timeout", 16, 3, K::Unsigned},
    {"increment", 19, 11, K::Unsigned},
};
// Only the fixed 40 bits; the reservations come from the block below.
constexpr Field dataLink[] = {AIS_HEAD, {"spare", 38, 2, K::Spare}};
// The fields of one reservation add up to 12 + 4 + 3 + 11 = 30 bits, the step from one to the
// next. The last number is how many fields there are and has to follow the array.
constexpr Block reservations{"reservations", 40, 30, 4, reservation, 4};
// Four reservations end at 40 + 4 * 30 = 160; with one the message has 70 bits, its shortest
// length.
static_assert(tiles(dataLink, 160, reservations));

// Type 21: aid to navigation report; the name goes on in its extension.
constexpr Field aidToNavigation[] = {
    AIS_HEAD,
    {"aidType", 38, 5, K::Unsigned},
    {"name", 43, 120, K::Text},
    {"positionAccuracy", 163, 1, K::Unsigned},
    {"longitude", 164, 28, K::Longitude, Lon},
    {"latitude", 192, 27, K::Latitude, Lon},
    {"toBow", 219, 9, K::Unsigned},
    {"toStern", 228, 9, K::Unsigned},
    {"toPort", 237, 6, K::Unsigned},
    {"toStarboard", 243, 6, K::Unsigned},
    {"positionFixType", 249, 4, K::Unsigned},
    {"second", 253, 6, K::Unsigned},
    {"offPosition", 259, 1, K::Boolean},
    {"spare", 260, 8, K::Spare},
    {"raim", 268, 1, K::Boolean},
    {"virtualAid", 269, 1, K::Boolean},
    {"assigned", 270, 1, K::Boolean},
    {"spare", 271, 1, K::Spare},
    {"name", 272, 0, K::Extension},
};
// The name appears twice on purpose: 20 characters at 43, then the extension from 272 on. The
// extension has up to 360 - 272 = 88 bits, room for 14 characters of six bits with four bits over.
static_assert(tiles(aidToNavigation, 360));

// Type 22: channel management, for an area (broadcast) or two stations.
constexpr Field channelArea[] = {
    AIS_HEAD,
    {"spare", 38, 2, K::Spare},
    {"channelA", 40, 12, K::Unsigned},
    {"channelB", 52, 12, K::Unsigned},
    {"txRxMode", 64, 4, K::Unsigned},
    {"lowPower", 68, 1, K::Boolean},
    {"northEastLongitude", 69, 18, K::Longitude, Coarse},
    {"northEastLatitude", 87, 17, K::Latitude, Coarse},
    {"southWestLongitude", 104, 18, K::Longitude, Coarse},
    {"southWestLatitude", 122, 17, K::Latitude, Coarse},
    {"addressed", 139, 1, K::Boolean},
    {"bandA", 140, 1, K::Boolean},
    {"bandB", 141, 1, K::Boolean},
    {"zoneSize", 142, 3, K::Unsigned},
    {"spare", 145, 23, K::Spare},
};
// The four corner values fill bits 69 to 138: 18 + 17 + 18 + 17 = 70 bits.
static_assert(tiles(channelArea, 168));
// Differs from the area form only in bits 69 to 138, where two MMSIs with five spare bits each
// take the same 70 bits. The addressed flag is at 139 in both forms, so it can be read before the
// form is known.
constexpr Field channelStations[] = {
    AIS_HEAD,
    {"spare", 38, 2, K::Spare},
    {"channelA", 40, 12, K::Unsigned},
    {"channelB", 52, 12, K::Unsigned},
    {"txRxMode", 64, 4, K::Unsigned},
    {"lowPower", 68, 1, K::Boolean},
    {"destinationMmsiA", 69, 30, K::Unsigned},
    {"spare", 99, 5, K::Spare},
    {"destinationMmsiB", 104, 30, K::Unsigned},
    {"spare", 134, 5, K::Spare},
    {"addressed", 139, 1, K::Boolean},
    {"bandA", 140, 1, K::Boolean},
    {"bandB", 141, 1, K::Boolean},
    {"zoneSize", 142, 3, K::Unsigned},
    {"spare", 145, 23, K::Spare},
};
// Both forms may stop after the zone size at 142 + 3 = 145, as only spare bits follow it.
static_assert(tiles(channelStations, 168));

// Type 23: group assignment command.
constexpr Field groupAssignment[] = {
    AIS_HEAD,
    {"spare", 38, 2, K::Spare},
    {"northEastLongitude", 40, 18, K::Longitude, Coarse},
    {"northEastLatitude", 58, 17, K::Latitude, Coarse},
    {"southWestLongitude", 75, 18, K::Longitude, Coarse},
    {"southWestLatitude", 93, 17, K::Latitude, Coarse},
    {"stationType", 110, 4, K::Unsigned},
    {"shipType", 114, 8, K::Unsigned},
    {"spare", 122, 22, K::Spare},
    {"txRxMode", 144, 2, K::Unsigned},
    {"reportingInterval", 146, 4, K::Unsigned},
    {"quietTime", 150, 4, K::Unsigned},
    {"spare", 154, 6, K::Spare},
};
// The quiet time ends at 154, so the six spare bits after it are not needed for a complete
// message.
static_assert(tiles(groupAssignment, 160));

// Type 24: class B static data, part A (the name) and part B, the latter
// with dimensions or, for an auxiliary craft (MMSI 98xxxxxxx), its
// mothership's MMSI.
constexpr Field staticPartA[] = {
    AIS_HEAD,
    {"partNumber", 38, 2, K::Unsigned},
    {"shipName", 40, 120, K::Text},
    {"spare", 160, 8, K::Spare},
};
// The name ends at 40 + 120 = 160, the shortest length; the last eight bits are spare.
static_assert(tiles(staticPartA, 168));
// The part number has the same place, bit 38, in this type's three layouts, so it can be read
// before one is chosen.
constexpr Field staticPartB[] = {
    AIS_HEAD,
    {"partNumber", 38, 2, K::Unsigned},
    {"shipType", 40, 8, K::Unsigned},
    {"vendorId", 48, 18, K::Text},
    {"unitModel", 66, 4, K::Unsigned},
    {"serialNumber", 70, 20, K::Unsigned},
    {"callSign", 90, 42, K::Text},
    {"toBow", 132, 9, K::Unsigned},
    {"toStern", 141, 9, K::Unsigned},
    {"toPort", 150, 6, K::Unsigned},
    {"toStarboard", 156, 6, K::Unsigned},
    {"positionFixType", 162, 4, K::Unsigned},
    {"spare", 166, 2, K::Spare},
};
// The four dimensions take 9 + 9 + 6 + 6 = 30 bits, from 132 to 161. The shortest length ends
// right after them, so the position fix type may be missing.
static_assert(tiles(staticPartB, 168));
// Differs from the other part B only at bits 132 to 161, where one 30 bit MMSI replaces the four
// dimensions.
constexpr Field staticPartBAuxiliary[] = {
    AIS_HEAD,
    {"partNumber", 38, 2, K::Unsigned},
    {"shipType", 40, 8, K::Unsigned},
    {"vendorId", 48, 18, K::Text},
    {"unitModel", 66, 4, K::Unsigned},
    {"serialNumber", 70, 20, K::Unsigned},
    {"callSign", 90, 42, K::Text},
    {"mothershipMmsi", 132, 30, K::Unsigned},
    {"positionFixType", 162, 4, K::Unsigned},
    {"spare", 166, 2, K::Spare},
};
// Both part B layouts have the same full and shortest length, so the length cannot tell them
// apart.
static_assert(tiles(staticPartBAuxiliary, 168));

// Types 25 and 26: single and multiple slot binary messages, addressed or
// broadcast, with an application identifier (structured) or without; 26
// ends with its radio status.
#define AIS_BINARY_FLAGS {"addressed", 38, 1, K::Boolean}, {"structured", 39, 1, K::Boolean}
// Adds 32 bits, the MMSI and two spare ones, so whatever follows in an addressed form starts 32
// bits later than in the broadcast form.
#define AIS_DESTINATION {"destinationMmsi", 40, 30, K::Unsigned}, {"spare", 70, 2, K::Spare}
// The two flags give four forms. The data starts at 40, plus 32 with a destination, plus 16 with
// an application identifier: 40, 56, 72 or 88.
constexpr Field slotBroadcast[] = {AIS_HEAD, AIS_BINARY_FLAGS, {"data", 40, 0, K::Data}};
constexpr Field slotBroadcastStructured[] = {
    AIS_HEAD, AIS_BINARY_FLAGS, {"dac", 40, 10, K::Unsigned}, {"fid", 50, 6, K::Unsigned}, {"data", 56, 0, K::Data}};
constexpr Field slotAddressed[] = {AIS_HEAD, AIS_BINARY_FLAGS, AIS_DESTINATION, {"data", 72, 0, K::Data}};
constexpr Field slotAddressedStructured[] = {AIS_HEAD, AIS_BINARY_FLAGS, AIS_DESTINATION,
                                             {"dac", 72, 10, K::Unsigned}, {"fid", 82, 6, K::Unsigned},
                                             {"data", 88, 0, K::Data}};
// The full length is 168 bits in all four forms, so each added header field takes its bits from
// the data: 128 bits are left in the plain broadcast, 80 in the addressed structured form.
static_assert(tiles(slotBroadcast, 168) && tiles(slotBroadcastStructured, 168) && tiles(slotAddressed, 168)
              && tiles(slotAddressedStructured, 168));
// The first bit is 0 because this field has no fixed place: it comes after data of varying length.
#define AIS_RADIO {"radioStatus", 0, 20, K::Unsigned}
constexpr Field slotsBroadcast[] = {AIS_HEAD, AIS_BINARY_FLAGS, {"data", 40, 0, K::Data}, AIS_RADIO};
constexpr Field slotsBroadcastStructured[] = {AIS_HEAD,
                                              AIS_BINARY_FLAGS,
                                              {"dac", 40, 10, K::Unsigned},
                                              {"fid", 50, 6, K::Unsigned},
                                              {"data", 56, 0, K::Data},
                                              AIS_RADIO};
constexpr Field slotsAddressed[] = {AIS_HEAD, AIS_BINARY_FLAGS, AIS_DESTINATION, {"data", 72, 0, K::Data}, AIS_RADIO};
// The longest header of the eight: the data starts at 88, and with the 20 bits of radio status
// even a message without data needs 108.
constexpr Field slotsAddressedStructured[] = {AIS_HEAD,
                                              AIS_BINARY_FLAGS,
                                              AIS_DESTINATION,
                                              {"dac", 72, 10, K::Unsigned},
                                              {"fid", 82, 6, K::Unsigned},
                                              {"data", 88, 0, K::Data},
                                              AIS_RADIO};
// The radio status takes its 20 bits out of the 1064, so the plain broadcast has at most 1064 - 40
// - 20 = 1004 bits of data.
static_assert(tiles(slotsBroadcast, 1064) && tiles(slotsBroadcastStructured, 1064) && tiles(slotsAddressed, 1064)
              && tiles(slotsAddressedStructured, 1064));

// Type 27: long-range position report; 1/10 minute, whole knots and degrees.
constexpr Field longRange[] = {
    AIS_HEAD,
    {"positionAccuracy", 38, 1, K::Unsigned},
    {"raim", 39, 1, K::Boolean},
    {"navigationStatus", 40, 4, K::Unsigned},
    {"longitude", 44, 18, K::Longitude, Coarse},
    {"latitude", 62, 17, K::Latitude, Coarse},
    {"speedOverGround", 79, 6, K::Unsigned},
    {"courseOverGround", 85, 9, K::Unsigned},
    {"gnss", 94, 1, K::Unsigned},
    {"spare", 95, 1, K::Spare},
};
// The shortest length is 95 bits, up to and including the gnss bit at 94; only a spare bit
// follows.
static_assert(tiles(longRange, 96));

// Builds one row of the table. The compiler takes N from the array, so a row's field count cannot
// drift from its fields when entries are added or removed. Types without repeated parts leave the
// block empty.
template <std::size_t N>
constexpr Layout layout(int type, const char *form, const Field (&fields)[N], int bits, int minimumBits,
                        const Block &block = {})
{
    return Layout{type, form, fields, int(N), bits, minimumBits, block};
}

// The shortest: up to the RAIM flag for a position report (some send 163
// bits), 420 bits for static data (some send that), otherwise what holds
// the fields that tell the message: the first block, the first station,
// the first character of a text.
constexpr Layout table[] = {
    layout(1, "", positionReport, 168, 149),
    layout(2, "", positionReport, 168, 149),
    layout(3, "", positionReport, 168, 149),
    layout(4, "", baseStation, 168, 149),
    layout(5, "", staticData, 424, 420),
    layout(6, "", addressedBinary, 1008, 88),
    layout(7, "", acknowledge, 168, 72, acknowledged),
    layout(8, "", binaryBroadcast, 1008, 56),
    layout(9, "", sarAircraft, 168, 148),
    layout(10, "", utcInquiry, 72, 70),
    layout(11, "", baseStation, 168, 149),
    layout(12, "", addressedSafety, 1008, 72),
    layout(13, "", acknowledge, 168, 72, acknowledged),
    layout(14, "", safetyBroadcast, 1008, 40),
    layout(15, "", interrogation, 160, 88),
    layout(16, "", assignedMode, 144, 92),
    layout(17, "", gnssBroadcast, 816, 80),
    layout(18, "", classBPosition, 168, 148),
    layout(19, "", classBExtended, 312, 308),
    layout(20, "", dataLink, 160, 70, reservations),
    layout(21, "", aidToNavigation, 360, 272),
    layout(22, "broadcast", channelArea, 168, 145),
    layout(22, "addressed", channelStations, 168, 145),
    layout(23, "", groupAssignment, 160, 154),
    layout(24, "A", staticPartA, 168, 160),
    layout(24, "B", staticPartB, 168, 162),
    layout(24, "B auxiliary", staticPartBAuxiliary, 168, 162),
    layout(25, "broadcast", slotBroadcast, 168, 40),
    layout(25, "broadcast structured", slotBroadcastStructured, 168, 56),
    layout(25, "addressed", slotAddressed, 168, 72),
    layout(25, "addressed structured", slotAddressedStructured, 168, 88),
    layout(26, "broadcast", slotsBroadcast, 1064, 60),
    layout(26, "broadcast structured", slotsBroadcastStructured, 1064, 76),
    layout(26, "addressed", slotsAddressed, 1064, 92),
    layout(26, "addressed structured", slotsAddressedStructured, 1064, 108),
    layout(27, "", longRange, 96, 95),
};

} // namespace

// The rows are constants that last as long as the program, so the caller may keep the pointer and
// must not free it. Use layoutCount() as the bound, as no end marker follows the last row.
const Layout *layouts()
{
    return table;
}

int layoutCount()
{
    return int(sizeof table / sizeof table[0]);
}

// Gives the layout whose type and form both match, or null when there is none. The form is
// compared exactly, including case, and must not be null because its first character is read.
const Layout *find(int type, const char *form)
{
    // Every message looks its layout up: straight to the type's first.
    static const auto first = [] {
        // One entry for each value a six bit type can have, 0 to 63. A row with a larger type
        // would fall outside the array.
        std::array<int, 64> index{};
        index.fill(-1);
        // Going backwards makes the lowest row of a type the last one written, so it stays. Type
        // 24 has rows 24, 25 and 26 and ends up with 24.
        for (int i = layoutCount() - 1; i >= 0; --i)
            index[size_t(table[i].type)] = i;
        return index;
    }();
    // The range is tested before the array is indexed; types without a row, such as 0 or 28, still
    // hold -1 and end here too.
    if (type < 0 || type >= int(first.size()) || first[size_t(type)] < 0)
        return nullptr;
    // Stops at the first row of another type, so a form placed apart from its type's other rows
    // would not be found. For type 24 and "B auxiliary" it passes "A" on the first character and
    // "B" on the full comparison, then returns row 26.
    for (int i = first[size_t(type)]; i < layoutCount() && table[i].type == type; ++i) {
        if (form[0] == table[i].form[0] && std::strcmp(table[i].form, form) == 0)
            return &table[i];
    }
    // The type is known but has no such form.
    return nullptr;
}

} // namespace AisMessageLayouts
