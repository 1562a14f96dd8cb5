// The name of a network port, as the port list, the settings and kl9ctl -p
// take it:
//
//   rfc2217://ship-gw.local:4001   Telnet with the COM port option: the
//                                  tool sets the line speed, so it scans
//   tcp://192.168.1.20:4002        raw bytes at the server's fixed speed
#pragma once

#include <QString>

#include <optional>

struct NetworkAddress {
    enum class Kind { ComPort, Raw };
    Kind kind = Kind::ComPort;
    QString host;
    quint16 port = 0;

    // The address a name gives; none, with the reason in *error, for a name
    // with a network scheme that is no address (kept empty for other names).
    static std::optional<NetworkAddress> parse(const QString &name, QString *error = nullptr);
    // Whether name begins with a network scheme, valid or not.
    static bool isNetworkName(const QString &name);
    QString name() const;
    // HOST:PORT, a numeric IPv6 host in brackets.
    QString hostAndPort() const;
};
