// What the router tells about itself on connecting and on "$KRVER", as the
// link engine reports it:
//
//   $KRMOD,NAV1*..    -> mode "NAV1"
//   $KRERR,0000,00*.. -> error code 0, fault 0
//   $KRLCK,1,0*..     -> locked, access code 0
//   $KRVER,4.1*5F     -> firmware 4.1
//   $KRSER,0123...*.. -> chip identity, 16 bytes
#pragma once

#include "model/gates.h"

#include <QByteArray>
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
    QByteArray chipId; // empty until "$KRSER" answers

    // False while the version is unknown.
    bool reaches(Gates::Version gate) const
    {
        return versionKnown && Gates::reaches(firmware.major, firmware.minor, gate);
    }
    // Locked, and no password given on this connection.
    bool lockedWithoutAccess() const { return locked && accessCode == Gates::NoAccess; }
    // Whether the firmware answers "$KRSER".
    bool tellsChipId() const
    {
        return reaches(Gates::ServiceFunctions) && Gates::answersStatusAndIdentity(firmware.major, firmware.minor);
    }
    // All the router will tell to know it again: its chip identity, or a
    // firmware that tells none.
    bool isComplete() const { return !chipId.isEmpty() || (versionKnown && !tellsChipId()); }
    // The same chip on the same router port. A router that tells no chip
    // identity is never known again.
    bool isSameRouter(const RouterIdentity &other) const
    {
        return !chipId.isEmpty() && chipId == other.chipId && port == other.port;
    }
};

// "firmware 4.1, chip identity 30303031 392d4c4b efcdab89 67452301, router port 3",
// "unknown" for what the router has not told.
QString routerIdentityText(const RouterIdentity &router);

// Keeps identity up to date with what link reports, while context lives;
// changed, when given, runs after each change.
void followIdentity(const NmeaSerialPort &link, RouterIdentity &identity, const QObject &context,
                    const std::function<void()> &changed = {});
