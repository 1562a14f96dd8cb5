// What the router tells about itself on connecting and on "$KRVER", as the
// link engine reports it:
//
//   $KRMOD,NAV1*..    -> mode "NAV1"
//   $KRERR,0000,00*.. -> error code 0, fault 0
//   $KRLCK,1,0*..     -> locked, access code 0
//   $KRVER,4.1*5F     -> firmware 4.1
#pragma once

#include "model/gates.h"

#include <QString>

#include <functional>
#include <optional>

class NmeaSerialPort;
class QObject;

struct RouterIdentity {
    uchar port = 0;
    bool versionKnown = false;
    Gates::Version firmware{0, 0};
    std::optional<QString> mode;
    std::optional<uint> errorCode;
    std::optional<uint> fault;
    bool locked = false;
    uchar accessCode = Gates::NoAccess;
    std::optional<uint> flashBank;

    // False while the version is unknown.
    bool reaches(Gates::Version gate) const
    {
        return versionKnown && Gates::reaches(firmware.major, firmware.minor, gate);
    }
    // Locked, and no password given on this connection.
    bool lockedWithoutAccess() const { return locked && accessCode == Gates::NoAccess; }
};

// Keeps identity up to date with what link reports, while context lives;
// changed, when given, runs after each change.
void followIdentity(const NmeaSerialPort &link, RouterIdentity &identity, const QObject &context,
                    const std::function<void()> &changed = {});
