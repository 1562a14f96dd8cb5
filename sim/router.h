// What the simulated KL-9 knows and answers, apart from the line it sits on.
//
//   heard                     state       answer
//   $KRCNT\r\n  own speed     Idle      -> $KRCNU,<port>*HH\r\n, Switching (or Connected at 115200)
//   $KRCNT\r\n  115200        Switching -> $KRCNU,<port>*HH\r\n, Connected
//   $KRCNC\r\n                Connected -> $KRCNC\r\n
//   $KRDCN\r\n                any       -> nothing, Idle
//
// Answers are finished sentences; how they go on the wire (speed, noise,
// checksum faults) is the link's business.
#pragma once

#include <QString>
#include <QStringList>

namespace Sim {

class Router
{
public:
    static constexpr qint32 FinalSpeed = 115200;

    enum class Handshake { Idle, Switching, Connected };

    Router(qint32 ownSpeed, int port);

    qint32 ownSpeed() const { return speed; }
    void setOwnSpeed(qint32 baud) { speed = baud; }
    int port() const { return routerPort; }
    void setPort(int number) { routerPort = number; }

    void setBusy(bool on) { busy = on; }
    void setSilentAfterConnect(bool on) { silentAfterConnect = on; }

    Handshake handshake() const { return state; }
    bool isConnected() const { return state == Handshake::Connected; }
    // The speed the router's receiver is set to.
    qint32 listenSpeed() const;

    // One line heard at listenSpeed(); returns what the router says back, in order.
    QStringList hear(const QString &line);
    // The tool did not come to the final speed in time.
    void switchTimedOut();
    // The line went away.
    void reset() { state = Handshake::Idle; }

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

    qint32 speed;
    int routerPort;
    bool busy = false;
    bool silentAfterConnect = false;
    Handshake state = Handshake::Idle;
};

} // namespace Sim
