#include "protocol/networkaddress.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

struct Scheme {
    NetworkAddress::Kind kind;
    QLatin1String prefix;
};
const Scheme schemes[] = {
    {NetworkAddress::Kind::ComPort, QLatin1String("rfc2217://")},
    {NetworkAddress::Kind::Raw, QLatin1String("tcp://")},
};

QString tr(const char *text)
{
    return QCoreApplication::translate("NetworkAddress", text);
}

} // namespace

bool NetworkAddress::isNetworkName(const QString &name)
{
    for (const Scheme &scheme : schemes) {
        if (name.startsWith(scheme.prefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

std::optional<NetworkAddress> NetworkAddress::parse(const QString &name, QString *error)
{
    // The caller may pass no error; it then learns only that there is no address.
    const auto refuse = [error](const QString &why) {
        if (error)
            *error = why;
        return std::nullopt;
    };
    for (const Scheme &scheme : schemes) {
        if (!name.startsWith(scheme.prefix, Qt::CaseInsensitive))
            continue;
        const QString rest = name.mid(scheme.prefix.size());
        // HOST:PORT or [IPv6]:PORT; a host name of letters, digits, dots and dashes.
        static const QRegularExpression form(
            QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([A-Za-z0-9][A-Za-z0-9.-]{0,252})):([0-9]{1,5})$"));
        const QRegularExpressionMatch match = form.match(rest);
        if (!match.hasMatch())
            return refuse(tr("%1 is no network address: give %2HOST:PORT.").arg(name, scheme.prefix));
        // Five digits at most, so the number fits a uint; 0 and 65536 to 99999 pass the pattern
        // and are refused here.
        const uint port = match.captured(3).toUInt();
        if (port < 1 || port > 65535)
            return refuse(tr("%1: the port must be 1 to 65535.").arg(name));
        NetworkAddress address;
        address.kind = scheme.kind;
        // Only one of the two host groups is filled: "[::1]:4001" puts "::1" into group 1, without
        // its brackets.
        address.host = match.captured(1).isEmpty() ? match.captured(2) : match.captured(1);
        address.port = quint16(port);
        return address;
    }
    return refuse(tr("%1 is no network address: give rfc2217://HOST:PORT or tcp://HOST:PORT.").arg(name));
}

QString NetworkAddress::hostAndPort() const
{
    // The pattern lets a colon into a host only within brackets, so a colon tells that they must
    // be put back.
    const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shownHost + QLatin1Char(':') + QString::number(port);
}

QString NetworkAddress::name() const
{
    for (const Scheme &scheme : schemes) {
        if (scheme.kind == kind)
            return scheme.prefix + hostAndPort();
    }
    return QString();
}
