// Parsers of the router's service, firmware, lock and flash bank sentences.
// Pure functions: each takes the received line, which still ends in "\r\n"
// and whose checksum the dispatcher has already verified, and returns the
// arguments of the signal the line raises, or nothing when it raises none.
// There are no partial results. A line that does not begin with the
// parser's address raises nothing.
//
//   "$KRFWP," number "*" CS                      -> packet number
//   "$KRFWE," code "*" CS                        -> firmware error code
//   "$KRSTA," port "," 5 counters "*" CS         -> StatusCounters
//   "$KRSER," 32 hex digits "*" CS               -> 16 bytes, first pair first
//   "$KRPWS," OK... | ERROR... "*" CS            -> true | false
//   "$KRLCK," 0|1 "," 0-5 "*" CS                 -> LockStatus
//   "$KRPWV," password "*" CS                    -> password, commas and all
//   "$KRFBK," bank "*" CS                        -> bank 0-2
//
// Numbers are read as in sentencefields.h. The fixed lines "$KRFWR\r\n" and
// "$KRFWO\r\n" and the forwarded AIS lines carry nothing to take apart.
//
// The status request and the AIS test's switch are built here too, beside
// the answers: the service dialog and kl9ctl ask the same way.
#pragma once

#include <QByteArray>
#include <QString>

#include <array>
#include <optional>

namespace KRService {

// The five counters, in the order the answer carries them, as the service
// dialog's table and kl9ctl name them.
constexpr int CounterCount = 5;
inline constexpr const char *counterNames[CounterCount] = {"print", "crs", "broken", "size", "tx_full"};

// signalKRStatusErrors(port, s_print, s_crs, s_broken, s_size, s_full)
struct StatusCounters {
    uint port;
    uint print;
    uint crs;
    uint broken;
    uint size;
    uint full;

    std::array<uint, CounterCount> counts() const { return {print, crs, broken, size, full}; }
};
// signalKRLockStatus(locked, code)
struct LockStatus {
    bool locked;
    uchar code; // access level of the unlock password, 0 = none
};

std::optional<uint> parseFwPacket(const QString &line);                // "$KRFWP,"
std::optional<uint> parseFwError(const QString &line);                 // "$KRFWE,"
std::optional<StatusCounters> parseStatusCounters(const QString &line); // "$KRSTA,"
std::optional<QByteArray> parseChipIdentity(const QString &line);      // "$KRSER,"
std::optional<bool> parsePasswordAnswer(const QString &line);          // "$KRPWS,"
std::optional<LockStatus> parseLockStatus(const QString &line);        // "$KRLCK,"
std::optional<QString> parseLockPassword(const QString &line);         // "$KRPWV,"
std::optional<uint> parseFlashBank(const QString &line);               // "$KRFBK,"

// "$KRSTA," port "*" CS "\r\n": asks for one port's counters; the service
// dialog walks the ports every StatusPeriodMs.
QString statusRequest(uint port);
constexpr int StatusPeriodMs = 2000;

// "$KRATM,ON\r\n" and "$KRATM,OFF\r\n": the router forwards its AIS traffic
// between the two, for the window's AIS test and kl9ctl ais.
QString aisTestSwitch(bool on);

} // namespace KRService
