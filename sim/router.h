// What the simulated KL-9 knows and answers, apart from the line it sits on.
//
//   heard                     state       answer
//   $KRCNT\r\n  own speed     Idle      -> $KRCNU,<port>*HH\r\n, Switching (or Connected at 115200)
//   $KRCNT\r\n  115200        Switching -> $KRCNU,<port>*HH\r\n, Connected,
//                                          then $KRMOD,NORM*HH\r\n $KRERR,0000,00*HH\r\n on its own,
//                                          and $KRLCK,1,<access>*HH\r\n when a lock password is set;
//                                          any connect request: the tool before forgotten (below)
//   $KRCNC\r\n                Connected -> $KRCNC\r\n
//   $KRRLD\r\n                Connected -> $KRRUL,0,B,... $KRFLT $KRHDC $KRSPD $KRFLS $KRPNM ...,
//                                          shuffled, then $KRWBL\r\n
//   $KRVER\r\n                Connected -> $KRVER,4.1*HH\r\n
//   $KRVVW,<code>\r\n         Connected -> $KRVVW,<code>\r\n, the view now served, whose traffic
//                                          follows (traffic.h); 255, nothing, for a code that
//                                          names no port or channel; no answer above 255
//   $KRRUL $KRFLT $KRHDC      Connected -> nothing; applied to the working configuration
//   $KRSPD $KRFLS $KRPNM                   (letter W or B alike)
//   $KRWBL\r\n                any       -> nothing: the end of one port's upload group
//   $KRSVR\r\n                Connected -> $KRSRO\r\n, working configuration stored,
//                                          or $KRSRE\r\n and nothing stored
//   $KRDCN\r\n                any       -> nothing, Idle, working configuration = stored one,
//                                          the tool forgotten
//
// Service, all Connected; <access> is what the tool holds, 0 to start with:
//
//   $KRSTA,<port>*HH\r\n      -> $KRSTA,<port>,<print>,<crs>,<broken>,<size>,<full>*HH\r\n for
//                                port 0 to 11, whose counters then move on; nothing for another
//   $KRSTC\r\n                -> nothing; every counter 0
//   $KRSER\r\n                -> $KRSER,<32 hex digits>*HH\r\n, the 16 bytes of the chip identity
//   $KRPWS,<password>*HH\r\n  -> $KRPWS,OK*HH\r\n $KRLCK,1,<access>*HH\r\n: the lock password set,
//                                the tool holding at least the access it grants; only when no
//                                password is set or <access> is 2 or more, and for 1 to 20 Latin
//                                letters and digits; else $KRPWS,ERROR*HH\r\n, nothing changed
//   $KRPWU,<password>*HH\r\n  -> $KRLCK,1,<access>*HH\r\n: the right password grants its access,
//                                a wrong one takes all access away; $KRLCK,0,0 with no password
//   $KRPWD\r\n                -> $KRLCK,0,0*HH\r\n, the password gone, when <access> is 2 or more;
//                                else the lock status as it is
//   $KRPWV\r\n                -> $KRPWV,<password>*HH\r\n when <access> is 5; else nothing
//   $KRLGO\r\n                -> $KRLCK,1,0*HH\r\n, locked again; $KRLCK,0,0 with no password
//   $KRMOD,<text>*HH\r\n      -> $KRMOD,<mode>*HH\r\n: the new mode when no password is set or
//                                <access> is 4 or more, and for 1 to 8 Latin letters and digits;
//                                else the mode as it is
//   $KRATM,ON\r\n             -> nothing; the AIS test on, whose traffic follows (aistraffic.h):
//                                $KRAIM,<count>,<number>,<id>,<port>,<payload>,<fill>*HH\r\n and
//                                $KRAIO,... of every AIS input, $KRAIP,<lat>,<N/S>,<lon>,<E/W>*HH\r\n
//                                about once a second and, now and then, the transponder's alarms
//                                $KRAIA,<port>,<hhmmss.ss>,<id>,<A/V>,<A/V>,<text>*HH\r\n;
//                                $KRATM,OFF\r\n: off
//
// Firmware, all Connected:
//
//   $KRFWS\r\n                -> $KRFWR\r\n, a new image begun
//   $KRFWP,<n>,<hex>*HH\r\n   -> $KRFWP,<n>*HH\r\n: packet n, counting from 1, of 1 to 32 bytes as
//                                upper-case hex digits, added to the image
//   $KRFWF\r\n                -> $KRFWO\r\n when the image begins "fwKR40" and holds 16 bytes or more
//   $KRFWW\r\n                -> nothing: after $KRFWO, a reboot into the new firmware, whose
//                                version is image bytes 14 and 15 and whose mode bytes 16 and 17
//                                when not 0; Idle, working configuration = stored one
//   anything amiss            -> $KRFWE,<code>*HH\r\n, the transfer ended, code
//                                1  not expected now (no $KRFWS, or $KRFWW before $KRFWO)
//                                2  not a KL-9 image
//                                3  packet out of sequence
//                                4  packet data malformed
//                                5  the image outgrows the flash (1,000,000 bytes)
//                                or the code of a fault switch (FirmwareFaults)
//
// A tool is forgotten on disconnect, on a reboot and with every connect request:
// nothing viewed, the AIS test off, a firmware transfer abandoned and the
// access back to what a tool holds on connecting (0 unless told). A line
// that goes away ends the view and the AIS test too.
//
// On its own, when told: $KRLCK,<locked 0/1>,<code>*HH\r\n and $KRFBK,<bank>*HH\r\n.
//
// Two configurations: the working one, which the router routes by, reports
// and edits, and the stored one, its non-volatile memory. Both start as the
// one it is given. An edit lands whole or not at all: a wrong checksum, a
// sentence not in the shape the tool builds or a number out of range
// changes nothing. Only a disconnect or a reboot brings the stored rules
// back; a line that just goes quiet or away keeps the edits. A service or
// firmware sentence with a wrong or missing checksum, and a fixed line with
// anything more to it, go unheard: no answer, nothing changed. Answers are
// finished sentences; how they go on the wire (speed, noise, checksum
// faults) is the link's business.
#pragma once

#include "protocol/krsentences.h"
#include "model/routerconfig.h"
#include "model/viewcode.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace Sim {

struct FirmwareVersion {
    uint major = 4;
    uint minor = 1;
};

struct ErrorCode {
    quint16 code = 0;
    quint8 fault = 0;
};

// Faults of the firmware transfer, for trying the tool's handling of them.
// Packets are counted as they come in turn, from 1; 0 switches a fault off.
struct FirmwareFaults {
    uint errorAt = 0;    // answered with $KRFWE,<errorCode> instead of its acknowledgement
    uint errorCode = 0;
    uint silentFrom = 0; // this packet and every one after it go unanswered
    uint wrongAckAt = 0; // acknowledged with the number before its own
};

class Router
{
public:
    // Applies one configuration sentence; false when it does not land whole.
    using Edit = bool (*)(RouterConfig &config, const QString &line);

    static constexpr qint32 FinalSpeed = 115200;
    static constexpr uchar NothingViewed = ViewCode::NothingByte;

    enum class Handshake { Idle, Switching, Connected };

    Router(qint32 ownSpeed, int port, const RouterConfig &configuration);

    qint32 ownSpeed() const { return m_speed; }
    void setOwnSpeed(qint32 baud) { m_speed = baud; }
    int port() const { return m_routerPort; }
    void setPort(int number) { m_routerPort = number; }

    void setBusy(bool on) { m_busy = on; }
    void setSilentAfterConnect(bool on) { m_silentAfterConnect = on; }

    const RouterConfig &configuration() const { return m_working; }
    void setConfiguration(const RouterConfig &configuration) { m_working = configuration; }
    const RouterConfig &storedConfiguration() const { return m_stored; }
    // Both configurations, as after switching on with these rules in memory.
    void loadMemory(const RouterConfig &configuration) { m_working = m_stored = configuration; }
    // A rules file (*.krr) every store also writes, and fails when it cannot;
    // empty: the memory alone.
    void setRulesFile(const QString &path) { m_rulesFile = path; }
    void setSaveFails(bool on) { m_saveFails = on; }
    void setBusyOnStore(bool on) { m_busyOnStore = on; }
    // Every store answers stored, but what it keeps, and runs, has output
    // 0's speed changed: a memory fault that only a read back shows.
    void setStoreAltered(bool on) { m_storeAltered = on; }
    // Told what the router does with its rules, one line per edit or store.
    void setLog(std::function<void(const QString &)> sink) { m_log = std::move(sink); }

    // Told with the next connection or version request.
    void setFirmware(const FirmwareVersion &version) { m_firmware = version; }
    // 1 to 8 Latin letters and digits; false, and the mode kept, for anything else.
    bool setMode(const QString &text);
    void setErrorCode(const ErrorCode &error) { m_errorCode = error; }

    // 16 bytes; false, and the identity kept, for any other length.
    bool setChipId(const QByteArray &bytes);
    // 1 to 20 Latin letters and digits, or empty for none; false, and the
    // password kept, for anything else.
    bool setPassword(const QString &text);
    QString password() const { return m_lockPassword; }
    // The access the password grants, 1 to 5; the access a tool holds on
    // connecting, 0 to 5. False, and the code kept, out of range.
    bool setAccessCode(int code);
    bool setAccessOnConnect(int code);

    void setFirmwareFaults(const FirmwareFaults &faults) { m_firmwareFaults = faults; }
    // What the last firmware transfer brought, as far as it came.
    const QByteArray &firmwareImage() const { return m_image; }
    bool hasRebooted() const { return m_rebooted; }

    bool isAisTestOn() const { return m_aisTest; }

    // The view code whose traffic is forwarded; 255 while nothing is viewed.
    uchar view() const { return m_viewed; }
    static QString lockStatusReport(bool locked, int code);
    static QString flashBankReport(int bank);

    Handshake handshake() const { return m_state; }
    bool isConnected() const { return m_state == Handshake::Connected; }
    // The speed the router's receiver is set to.
    qint32 listenSpeed() const;

    // One line heard at listenSpeed(); returns what the router says back, in order.
    QStringList hear(const QString &line);
    // The tool did not come to the final speed in time.
    void switchTimedOut();
    // The line went away.
    void reset();

private:
    using Handler = QStringList (Router::*)(const QString &line);
    // Whom the router listens to: anyone, a connected tool, or a connected
    // tool sending the address alone as a fixed line.
    enum class Heard { Always, Connected, FixedLine };
    struct Command {
        KR::Sentence sentence;
        Handler handler;
        Heard heard;
    };
    static const Command commands[];

    QStringList connectRequest(const QString &line);
    QStringList connectionCheck(const QString &line);
    QStringList disconnect(const QString &line);
    QStringList rulesDownload(const QString &line);
    QStringList versionRequest(const QString &line);
    QStringList storeRequest(const QString &line);
    QStringList viewRequest(const QString &line);
    QStringList statusRequest(const QString &line);
    QStringList statusClear(const QString &line);
    QStringList chipIdRequest(const QString &line);
    QStringList passwordSet(const QString &line);
    QStringList unlock(const QString &line);
    QStringList passwordDelete(const QString &line);
    QStringList passwordView(const QString &line);
    QStringList logOut(const QString &line);
    QStringList modeRequest(const QString &line);
    QStringList aisTestSwitch(const QString &line);
    QStringList firmwareStart(const QString &line);
    QStringList firmwarePacket(const QString &line);
    QStringList firmwareFinish(const QString &line);
    QStringList firmwareWrite(const QString &line);
    QStringList firmwareError(uint code);
    void edit(const QString &line, Edit apply);

    void note(const QString &text) const;

    void forgetTool();
    bool isLocked() const { return !m_lockPassword.isEmpty(); }
    QString lockStatus() const;
    QString modeReport() const;
    // What a port has counted since it was last asked.
    void countTraffic(int port);

    // What a router says on its own once a tool has connected.
    QStringList stateReports() const;

    qint32 m_speed;
    int m_routerPort;
    bool m_busy = false;
    bool m_silentAfterConnect = false;
    Handshake m_state = Handshake::Idle;
    uchar m_viewed = NothingViewed;

    RouterConfig m_working;
    RouterConfig m_stored;
    QString m_rulesFile;
    bool m_saveFails = false;
    bool m_busyOnStore = false;
    bool m_storeAltered = false;
    std::function<void(const QString &)> m_log;
    FirmwareVersion m_firmware;
    QString m_mode = QStringLiteral("NORM");
    ErrorCode m_errorCode;

    // print, crs, broken, size and full of every port, and how often each was asked.
    std::array<std::array<uint, 5>, Kl9::PortCount> m_counters{};
    std::array<uint, Kl9::PortCount> m_polls{};
    QByteArray m_chipId;

    QString m_lockPassword;
    int m_grantedAccess = 2;
    int m_connectAccess = 0;
    int m_access = 0;
    bool m_aisTest = false;

    enum class Loading { None, Receiving, Received };
    Loading m_loading = Loading::None;
    QByteArray m_image;
    uint m_nextPacket = 1;
    FirmwareFaults m_firmwareFaults;
    bool m_rebooted = false;

    // Every download in a new order, the same from run to run.
    QRandomGenerator m_downloadOrder{0x4B4C39};
};

} // namespace Sim
