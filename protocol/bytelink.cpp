#include "protocol/bytelink.h"

#include "protocol/networklink.h"
#include "protocol/seriallink.h"

namespace {

// A name with a network scheme that is no address: its open fails with the reason.
class RefusedLink : public ByteLink
{
public:
    explicit RefusedLink(const QString &reason) { setError(reason); }
    bool open(qint32) override { return false; }
    bool isReady() const override { return false; }
    void close() override {}
    void setSpeed(qint32) override {}
    qint32 speed() const override { return 0; }
    void clear() override {}
    bool write(const QByteArray &) override { return false; }
    void drain() override {}
    qint64 read(char *, qint64) override { return 0; }
    qint64 bytesAvailable() const override { return 0; }
};

} // namespace

ByteLink *ByteLink::create(const QString &name, qint32 fixedBaud)
{
    if (!NetworkAddress::isNetworkName(name))
        return new SerialLink(name);
    QString error;
    if (const std::optional<NetworkAddress> address = NetworkAddress::parse(name, &error))
        return new NetworkLink(*address, fixedBaud);
    return new RefusedLink(error);
}

void ByteLink::setError(const QString &text, bool permission, bool missing)
{
    m_error = text;
    m_errorPermission = permission;
    m_errorMissing = missing;
}
