#include "ais/aisfragmentassembler.h"

AisFragmentAssembler::Partial *AisFragmentAssembler::waitingFor(uint channel, uint id)
{
    for (Partial &partial : m_partials) {
        if (partial.waiting && partial.channel == channel && partial.id == id)
            return &partial;
    }
    return nullptr;
}

AisFragmentAssembler::Partial *AisFragmentAssembler::freeSlot()
{
    Partial *oldest = &m_partials[0];
    for (Partial &partial : m_partials) {
        if (!partial.waiting)
            return &partial;
        if (partial.lastSeen < oldest->lastSeen)
            oldest = &partial;
    }
    return oldest;
}

bool AisFragmentAssembler::addFragment(uint channel, uint count, uint number, uint id, uint fillBits,
                                       const QByteArray &payload)
{
    ++m_seen;
    for (Partial &partial : m_partials) {
        if (partial.waiting && m_seen - partial.lastSeen > MaxFragmentsApart)
            partial.waiting = false;
    }
    if (number == 0 || number > count)
        return false;
    if (count == 1) {
        m_single.setPayload(payload, fillBits);
        m_complete = &m_single;
        return true;
    }
    Partial *partial = waitingFor(channel, id);
    if (number == 1) {
        if (!partial)
            partial = freeSlot();
        *partial = Partial{true, channel, id, count, 1, m_seen};
        m_partialStreams[partial - m_partials].setPayload(payload, fillBits);
        return false;
    }
    // A continuation with another count belongs to another message that
    // happens to share the id. In 64 bits: lastNumber + 1 must not wrap
    // round to a fragment 0.
    if (!partial || count != partial->count || number != quint64(partial->lastNumber) + 1)
        return false;
    SixBitStream &stream = m_partialStreams[partial - m_partials];
    stream.appendPayload(payload, fillBits);
    partial->lastNumber = number;
    partial->lastSeen = m_seen;
    if (number < count)
        return false;
    partial->waiting = false;
    m_complete = &stream;
    return true;
}

int AisFragmentAssembler::heldBits() const
{
    int bits = 0;
    for (int i = 0; i < MaxPartialMessages; ++i) {
        if (m_partials[i].waiting)
            bits += m_partialStreams[i].size();
    }
    return bits;
}
