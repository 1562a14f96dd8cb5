// What the simulated KL-9 knows and answers, apart from the line it sits on.
//
//   heard                     state       answer
//   $KRCNT\r\n  own speed     Idle      -> $KRCNU,<port>*HH\r\n, Switching (or Connected at 115200)
//   $KRCNT\r\n  115200        Switching -> $KRCNU,<port>*HH\r\n, Connected,
//                                          then $KRMOD,NORM*HH\r\n $KRERR,0000,00*HH\r\n on its own;
//                                          any connect request: nothing viewed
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
//                                          nothing viewed
//
// On its own, when told: $KRLCK,<locked 0/1>,<code>*HH\r\n and $KRFBK,<bank>*HH\r\n.
//
// Two configurations: the working one, which the router routes by, reports
// and edits, and the stored one, its non-volatile memory. Both start as the
// one it is given. An edit lands whole or not at all: a wrong checksum, a
// sentence not in the shape the tool builds or a number out of range
// changes nothing. Only a disconnect brings the stored rules back; a line
// that just goes quiet or away keeps the edits. Answers are finished
// sentences; how they go on the wire (speed, noise, checksum faults) is the
// link's business.
#pragma once

#include "routerconfig.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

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

class Router
{
public:
    // Applies one configuration sentence; false when it does not land whole.
    using Edit = bool (*)(RouterConfig &config, const QString &line);

    static constexpr qint32 FinalSpeed = 115200;
    static constexpr uchar NothingViewed = 0xFF;

    enum class Handshake { Idle, Switching, Connected };

    Router(qint32 ownSpeed, int port, const RouterConfig &configuration);

    qint32 ownSpeed() const { return speed; }
    void setOwnSpeed(qint32 baud) { speed = baud; }
    int port() const { return routerPort; }
    void setPort(int number) { routerPort = number; }

    void setBusy(bool on) { busy = on; }
    void setSilentAfterConnect(bool on) { silentAfterConnect = on; }

    const RouterConfig &configuration() const { return working; }
    void setConfiguration(const RouterConfig &configuration) { working = configuration; }
    const RouterConfig &storedConfiguration() const { return stored; }
    // Both configurations, as after switching on with these rules in memory.
    void loadMemory(const RouterConfig &configuration) { working = stored = configuration; }
    // A rules file (*.krr) every store also writes, and fails when it cannot;
    // empty: the memory alone.
    void setRulesFile(const QString &path) { rulesFile = path; }
    void setSaveFails(bool on) { saveFails = on; }
    // Told what the router does with its rules, one line per edit or store.
    void setLog(std::function<void(const QString &)> sink) { log = std::move(sink); }

    // Told with the next connection or version request.
    void setFirmware(const FirmwareVersion &version) { firmware = version; }
    // 1 to 8 Latin letters and digits; false, and the mode kept, for anything else.
    bool setMode(const QString &text);
    void setErrorCode(const ErrorCode &error) { errorCode = error; }

    // The view code whose traffic is forwarded; 255 while nothing is viewed.
    uchar view() const { return viewed; }
    static QString lockStatusReport(bool locked, int code);
    static QString flashBankReport(int bank);

    Handshake handshake() const { return state; }
    bool isConnected() const { return state == Handshake::Connected; }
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
    struct Command {
        const char *address;
        Handler handler;
    };
    static const Command commands[];

    QStringList connectRequest(const QString &line);
    QStringList connectionCheck(const QString &line);
    QStringList disconnect(const QString &line);
    QStringList rulesDownload(const QString &line);
    QStringList versionRequest(const QString &line);
    QStringList storeRequest(const QString &line);
    QStringList viewRequest(const QString &line);
    void edit(const QString &line, Edit apply);

    void note(const QString &text) const;

    // What a router says on its own once a tool has connected.
    QStringList stateReports() const;

    qint32 speed;
    int routerPort;
    bool busy = false;
    bool silentAfterConnect = false;
    Handshake state = Handshake::Idle;
    uchar viewed = NothingViewed;

    RouterConfig working;
    RouterConfig stored;
    QString rulesFile;
    bool saveFails = false;
    std::function<void(const QString &)> log;
    FirmwareVersion firmware;
    QString mode = QStringLiteral("NORM");
    ErrorCode errorCode;
    // Every download in a new order, the same from run to run.
    QRandomGenerator downloadOrder{0x4B4C39};
};

} // namespace Sim
