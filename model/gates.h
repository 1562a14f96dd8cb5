// What the router's firmware version and the access code it grants allow,
// named once for the tool and the simulator.
//
//   firmware 2.9   no service functions
//   firmware 3.0   service dialog, firmware update
//   firmware 3.5   AIS test, AIS smart function
//   firmware 4.0   mode change
//
//   access 0 locked, 1 unlocked, 2-3 password management, 4 mode change,
//   5 password shown
#pragma once

namespace Gates {

struct Version {
    unsigned major;
    unsigned minor;
};

constexpr Version ServiceFunctions{3, 0};
constexpr Version AisFunctions{3, 5};
constexpr Version ModeChange{4, 0};

constexpr bool reaches(unsigned major, unsigned minor, Version gate)
{
    return major > gate.major || (major == gate.major && minor >= gate.minor);
}

// Firmware 3.0 answers neither the status counters nor the chip identity
// or the lock status.
constexpr bool answersStatusAndIdentity(unsigned major, unsigned minor)
{
    return !(major == 3 && minor == 0);
}

enum Access : int {
    NoAccess = 0,
    Unlocked = 1,
    ManagesPassword = 2,
    ChangesMode = 4,
    ViewsPassword = 5,
    HighestAccess = ViewsPassword,
};

} // namespace Gates
