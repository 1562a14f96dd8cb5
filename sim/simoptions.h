// The kl9-sim command line, read into settings without printing or exiting,
// so that the program only applies what it is given:
//
//   kl9-sim --speed 4800 --mode N2 --rate max --fw-error 3@12
//   kl9-sim --make-firmware test.efw --firmware 3.5 --mode N
//   kl9-sim --replay bridge.log --replay-speed 10 --loop
#pragma once

#include "sim/replay.h"
#include "sim/router.h"
#include "sim/simrouter.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// What --make-firmware writes instead of starting the router.
struct SimImage {
    QString path;
    // The version after the simulator's own, so that an update shows.
    Sim::FirmwareVersion version{Sim::FirmwareVersion().major, Sim::FirmwareVersion().minor + 1};
    QString mode; // none when empty
    int size = 4096;
};

struct SimSettings {
    SimRouter::Options router; // --name, --speed, --port, --verbose, --rules, --start-rules
    Sim::FirmwareVersion firmware;
    QString mode = QStringLiteral("NORM");
    Sim::ErrorCode errorCode;
    bool busy = false;
    bool silentAfterConnect = false;
    bool wrongChecksums = false;
    bool noise = false;
    bool saveFails = false;
    bool busyOnStore = false;
    int trafficRate = 10; // lines a second, SimRouter::FullLine for max
    int badChecksumShare = 0;
    int aisTargets = 0; // vessels of the AIS test's fleet; 0: the scene's
    QByteArray chipId; // empty: the simulator's own
    QString password;  // empty: none
    int accessCode = 2;
    int accessOnConnect = 0;
    std::optional<int> flashBank; // reported after every connect when given
    Sim::FirmwareFaults firmwareFaults;
    Sim::ReplayOptions replay; // --replay, --replay-input, --replay-speed, --loop
    std::optional<SimImage> image; // written instead of starting the router
};

// What --help or --version asks for: the text for stdout.
struct SimAnswer {
    QString text;
};

// A command line that cannot be used: the complaint, without the program's name.
struct SimOptionsError {
    QString message;
};

// arguments as QCoreApplication::arguments() gives them, the program first;
// --help and --version read the application's name, version and arguments.
std::variant<SimSettings, SimAnswer, SimOptionsError> parseSimOptions(const QStringList &arguments);
