// Decodes one assembled AIS message (ITU-R M.1371). Only the class A
// position reports (types 1, 2 and 3, read up to the true heading) and the
// static and voyage related data (type 5) are understood; any other type is
// read no further and yields nothing.
//
//   bits 0-5 type, 6-7 repeat indicator (skipped), 8-37 MMSI, then the
//   fields of the type, each read at its place in aislayouts.h
//
// A position report shorter than its navigation fields (149 bits, up to the
// RAIM flag) yields nothing: read as if padded with zeros it would put a
// vessel at a position it never sent. Static data shorter than 420 bits
// yields nothing either, as it would overwrite a vessel's name and
// dimensions; at 420 bits, as some transponders send it, the missing bits
// read as zeros.
//
// Every field is read before the result is returned, so the caller looks up
// the vessel record only for a message it will store.
#pragma once

#include "ais/aistarget.h"
#include "ais/sixbitstream.h"

#include <variant>

namespace AisDecoder {

using Message = std::variant<std::monostate, AisPositionReport, AisStaticReport>;

// Reads the stream from its first bit, whatever was read from it before.
Message decode(SixBitStream &stream);

} // namespace AisDecoder
