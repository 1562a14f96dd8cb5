#include "ais/aisfragmentassembler.h"

bool AisFragmentAssembler::addFragment(uint count, uint number, uint id, uint fillBits, const QByteArray &payload)
{
    if (number == 1) {
        m_bitStream.setPayload(payload, fillBits);
    } else {
        // A continuation with another count belongs to another message that
        // happens to share the id. In 64 bits: lastFragment + 1 must not wrap
        // round to a fragment 0.
        const bool fits = id == m_sequenceId && count == m_fragmentCount && number == quint64(m_lastFragment) + 1
            && number <= count;
        if (!fits)
            return false;
        m_bitStream.appendPayload(payload, fillBits);
    }
    m_lastFragment = number;
    m_fragmentCount = count;
    m_sequenceId = id;
    return number == count;
}
