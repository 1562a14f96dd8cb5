#include "router.h"

#include "builders.h"
#include "checksum.h"

#include <algorithm>

namespace Sim {

namespace {

// Texts for the router are Latin letters and digits only.
bool isModeText(const QString &text)
{
    return !text.isEmpty() && text.size() <= 8 && std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            || (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
    });
}

} // namespace

const Router::Command Router::commands[] = {
    {"$KRCNT", &Router::connectRequest},
    {"$KRCNC", &Router::connectionCheck},
    {"$KRDCN", &Router::disconnect},
    {"$KRRLD", &Router::rulesDownload},
    {"$KRVER", &Router::versionRequest},
};

Router::Router(qint32 ownSpeed, int port, const RouterConfig &configuration)
    : speed(ownSpeed)
    , routerPort(port)
    , working(configuration)
{
}

bool Router::setMode(const QString &text)
{
    if (!isModeText(text))
        return false;
    mode = text;
    return true;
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

    for (const Command &command : commands) {
        if (address != QLatin1String(command.address))
            continue;
        const bool wasConnected = isConnected();
        QStringList answers = (this->*command.handler)(line);
        if (silentAfterConnect && wasConnected)
            return QStringList();
        // A router that has just taken a tool tells it its mode and error code unasked.
        if (!wasConnected && isConnected() && !silentAfterConnect)
            answers += stateReports();
        return answers;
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

QStringList Router::rulesDownload(const QString &)
{
    if (state != Handshake::Connected)
        return QStringList();
    QStringList lines;
    for (int port = 0; port < Kl9::PortCount; ++port) {
        lines << buildRulSentence(working, port, true) << buildFltSentence(working, port, 0, true)
              << buildFltSentence(working, port, 6, true) << buildHdcSentence(working, port, true)
              << buildSpdSentence(uchar(port), working.outputs[port].speed);
    }
    for (const uchar first : {0, 8, 16, 24})
        lines << buildFlsSentence(working.table, first);
    for (const bool output : {true, false}) {
        for (const uchar first : {0, 6})
            lines << buildPnmSentence(working, output, first);
    }
    // A speed that is none of the seven has no sentence; the port is not reported.
    lines.removeAll(QString());
    std::shuffle(lines.begin(), lines.end(), downloadOrder);
    lines << QStringLiteral("$KRWBL\r\n");
    return lines;
}

QStringList Router::versionRequest(const QString &)
{
    if (state != Handshake::Connected)
        return QStringList();
    return {finishSentence(QStringLiteral("$KRVER,%1.%2").arg(firmware.major).arg(firmware.minor))};
}

QStringList Router::stateReports() const
{
    return {
        finishSentence(QStringLiteral("$KRMOD,") + mode),
        finishSentence(QStringLiteral("$KRERR,%1,%2")
                           .arg(uint(errorCode.code), 4, 16, QLatin1Char('0'))
                           .arg(uint(errorCode.fault), 2, 16, QLatin1Char('0'))
                           .toUpper()),
    };
}

} // namespace Sim
