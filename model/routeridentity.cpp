/*
 * Collects what the link engine reports about the connected router into a caller-owned
 * RouterIdentity and puts that record into one line of text. Each report writes its own fields
 * first and then runs the caller's callback. Nothing here resets the record, so a value stays
 * until the next report of its kind.
 */
#include "model/routeridentity.h"

#include "model/chipid.h"
#include "protocol/nmeaserialport.h"

QString routerIdentityText(const RouterIdentity &router)
{
    const QString unknown = QStringLiteral("unknown");
    const QString firmware = router.versionKnown
        ? QStringLiteral("%1.%2").arg(router.firmware.major).arg(router.firmware.minor)
        : unknown;
    const QString chip = router.chipId.isEmpty() ? unknown : ChipId::text(router.chipId, false).trimmed();
    // firmware and chip go in with one arg() call, so a percent sign in one is not taken for a
    // place marker; port, an uchar, is promoted to int and prints as a number.
    return QStringLiteral("firmware %1, chip identity %2, router port %3").arg(firmware, chip).arg(router.port);
}

void followIdentity(const NmeaSerialPort &link, RouterIdentity &identity, const QObject &context,
                    const std::function<void()> &changed)
{
    // The slots keep this pointer, so identity must outlive the connections, which end with link
    // or context, whichever goes first.
    RouterIdentity *const router = &identity;
    const auto told = [changed] {
        if (changed)
            changed();
    };
    QObject::connect(&link, &NmeaSerialPort::signalKRConnect, &context, [router, told](uchar port) {
        router->port = port;
        told();
    });
    QObject::connect(&link, &NmeaSerialPort::signalKRVersion, &context, [router, told](uint major, uint minor) {
        router->versionKnown = true;
        router->firmware = {major, minor};
        told();
    });
    QObject::connect(&link, &NmeaSerialPort::signalKRMode, &context, [router, told](const QString &mode) {
        router->mode = mode;
        told();
    });
    QObject::connect(&link, &NmeaSerialPort::signalKRErrorsCode, &context, [router, told](uint code, uint fault) {
        router->errorCode = code;
        router->fault = fault;
        told();
    });
    QObject::connect(&link, &NmeaSerialPort::signalKRLockStatus, &context, [router, told](bool locked, uchar code) {
        router->locked = locked;
        router->accessCode = code;
        told();
    });
    QObject::connect(&link, &NmeaSerialPort::signalKRUsedFlashBank, &context, [router, told](uint bank) {
        router->flashBank = bank;
        told();
    });
    QObject::connect(&link, &NmeaSerialPort::signalKRSerial, &context, [router, told](const QByteArray *chip) {
        // A null report changes nothing and runs no callback.
        if (!chip)
            return;
        router->chipId = *chip;
        told();
    });
}
