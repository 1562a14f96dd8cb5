#include "ais/aisfragmentassembler.h"

bool AisFragmentAssembler::addFragment(uint count, uint number, uint id, uint fillBits, const QByteArray &payload)
{
    if (number == 1) {
        bitStream.setPayload(payload, fillBits);
    } else {
        // A continuation with another count belongs to another message that
        // happens to share the id. In 64 bits: lastFragment + 1 must not wrap
        // round to a fragment 0.
        const bool fits = id == sequenceId && count == fragmentCount && number == quint64(lastFragment) + 1
            && number <= count;
        if (!fits)
            return false;
        bitStream.appendPayload(payload, fillBits);
    }
    lastFragment = number;
    fragmentCount = count;
    sequenceId = id;
    return number == count;
}
