// Puts the fragments of AIS messages back together, for one router input
// port. The port's AIS store owns one and hands it every fragment of that
// port, "$KRAIM," and "$KRAIO," alike; the kind only matters to the decoder.
// A receiver that hears both radio channels interleaves their messages, so
// each channel and sequential id has its own message in progress:
//
//   A 2,1,3 "..."   starts the message of channel A, id 3
//   B 1,1,  "..."   complete on its own; A's message waits
//   A 2,2,4 "..."   dropped: no message of id 4 was started
//   A 2,2,3 "..."   appended: the message is complete
//
// A continuation fits only the message of its channel and id, with the same
// count and the next number. A fragment number 1 starts its channel and
// id's message over. At most MaxPartialMessages wait at once (a new one
// abandons the one longest unfed), and each only while fewer than
// MaxFragmentsApart other fragments have come since its last one: a log
// has no clock, so age is counted in fragments, the same in the window.
#pragma once

#include "ais/sixbitstream.h"

class AisFragmentAssembler
{
public:
    // Far more than a receiver interleaves: two channels, ids 0 to 9.
    static constexpr int MaxPartialMessages = 8;
    // The fragments of one message come back to back on the air, with the
    // other channel's between them.
    static constexpr uint MaxFragmentsApart = 16;

    // True when the fragment completed a message, which stream() then holds
    // until the next call. False when the fragment was dropped or more
    // fragments are awaited. channel: any number that tells the port's
    // channels apart (the channel's character), 0 for a source of one.
    bool addFragment(uint channel, uint count, uint number, uint id, uint fillBits, const QByteArray &payload);
    bool addFragment(uint count, uint number, uint id, uint fillBits, const QByteArray &payload)
    {
        return addFragment(0, count, number, id, fillBits, payload);
    }

    SixBitStream &stream() { return *m_complete; }
    const SixBitStream &stream() const { return *m_complete; }

    // The bits of the messages still waiting for fragments.
    int heldBits() const;

private:
    struct Partial {
        bool waiting = false;
        uint channel = 0;
        uint id = 0;
        uint count = 0;
        uint lastNumber = 0;
        quint64 lastSeen = 0; // of m_seen
    };

    Partial *waitingFor(uint channel, uint id);
    Partial *freeSlot();

    Partial m_partials[MaxPartialMessages];
    SixBitStream m_partialStreams[MaxPartialMessages];
    SixBitStream m_single; // a message of one fragment, assembled in place
    SixBitStream *m_complete = &m_single;
    quint64 m_seen = 0; // fragments added
};
