// Puts the fragments of AIS messages back together, for one router input
// port. The port's AIS store owns one and hands it every fragment of that
// port, "$KRAIM," and "$KRAIO," alike; the kind only matters to the decoder.
//
//   2,1,3 "..."   starts the message of sequential id 3
//   2,2,4 "..."   dropped: another id; the partial message stays
//   2,2,3 "..."   appended: the message is complete
//
// A continuation fits only the same id and count and the next number.
// A fragment number 1 always starts a new message; there is no time-out for
// an unfinished one.
#pragma once

#include "ais/sixbitstream.h"

class AisFragmentAssembler
{
public:
    // True when the fragment completed a message, which stream() then holds.
    // False when the fragment was dropped (nothing changes) or more
    // fragments are awaited.
    bool addFragment(uint count, uint number, uint id, uint fillBits, const QByteArray &payload);

    SixBitStream &stream() { return m_bitStream; }
    const SixBitStream &stream() const { return m_bitStream; }

private:
    // Of the last accepted fragment.
    uint m_fragmentCount = 0;
    uint m_lastFragment = 0;
    uint m_sequenceId = 0;
    SixBitStream m_bitStream;
};
