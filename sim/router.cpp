#include "router.h"

#include "checksum.h"

namespace Sim {

const Router::Command Router::commands[] = {
    {"$KRCNT", &Router::connectRequest},
    {"$KRCNC", &Router::connectionCheck},
    {"$KRDCN", &Router::disconnect},
};

Router::Router(qint32 ownSpeed, int port)
    : speed(ownSpeed)
    , routerPort(port)
{
}

qint32 Router::listenSpeed() const
{
    return state == Handshake::Idle ? speed : FinalSpeed;
}

QStringList Router::hear(const QString &line)
{
    // The address ends at the first field, checksum or line end.
    int end = 0;
    while (end < line.size() && line.at(end) != QLatin1Char(',') && line.at(end) != QLatin1Char('*')
           && line.at(end) != QLatin1Char('\r') && line.at(end) != QLatin1Char('\n'))
        ++end;
    const QStringRef address = line.leftRef(end);

    const bool mute = silentAfterConnect && state == Handshake::Connected;
    for (const Command &command : commands) {
        if (address == QLatin1String(command.address)) {
            const QStringList answers = (this->*command.handler)(line);
            return mute ? QStringList() : answers;
        }
    }
    return QStringList();
}

void Router::switchTimedOut()
{
    if (state == Handshake::Switching)
        state = Handshake::Idle;
}

QStringList Router::connectRequest(const QString &)
{
    if (busy)
        return {QStringLiteral("$KRCNB\r\n")};
    const QString answer = finishSentence(QStringLiteral("$KRCNU,%1").arg(routerPort));
    if (state == Handshake::Idle && speed != FinalSpeed)
        state = Handshake::Switching;
    else
        state = Handshake::Connected;
    return {answer};
}

QStringList Router::connectionCheck(const QString &)
{
    if (state != Handshake::Connected)
        return QStringList();
    return {QStringLiteral("$KRCNC\r\n")};
}

QStringList Router::disconnect(const QString &)
{
    // The router reloads its stored rules and waits for the next tool.
    state = Handshake::Idle;
    return QStringList();
}

} // namespace Sim
