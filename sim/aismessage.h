// An AIS message as the VHF data link carries it, and the VDM or VDO
// sentences a transponder puts it in: six bits to a payload character,
// at most 60 characters to a sentence, the fill bits of the last one in
// the field before the checksum.
//
//   !AIVDM,1,1,,A,<28 characters>,0*hh                168 bits, one sentence
//   !AIVDM,2,1,7,B,<60 characters>,0*hh               424 bits: 60 + 11
//   !AIVDM,2,2,7,B,<11 characters>,2*hh               characters, 2 fill bits
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace Sim {

class AisMessage
{
public:
    // Most significant bit first.
    void put(quint32 value, int bits);
    // Two's complement.
    void putSigned(qint32 value, int bits);
    // Six-bit ASCII, upper case, padded with "@".
    void putText(const QString &text, int characters);

    int size() const { return int(bits.size()); }

    // The finished sentences, "!AIVDM" or "!AIVDO" as address; a sequence
    // number 0 to 9 marks the fragments of a message that needs more than one.
    QStringList sentences(const char *address, int sequence, char channel) const;

private:
    std::vector<bool> bits;
};

} // namespace Sim
