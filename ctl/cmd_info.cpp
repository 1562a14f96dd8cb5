// kl9ctl info: what the router tells about itself, as text or one JSON object.
//
//   kl9ctl  $KRSER\r\n   (firmware 3.0 and later)
//   KL-9    $KRSER,<32 hex digits>*HH\r\n
//
// The chip identity is shown as the bytes came, in hex; the service dialog's
// word order and character form are a display of the window's.
#include "ctl/command.h"
#include "protocol/krsentences.h"
#include "ctl/session.h"
#include "protocol/standardoutput.h"

#include "protocol/orderedjson.h"

namespace Ctl {

namespace {

QString hex(uint value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 16, QLatin1Char('0'));
}

QList<Fact> facts(const RouterIdentity &router, const QByteArray &chipId)
{
    QList<Fact> list = {
        {QStringLiteral("routerPort"), QStringLiteral("router port"), int(router.port)},
        {QStringLiteral("firmware"), QStringLiteral("firmware"),
         versionText(router.firmware)},
    };
    if (router.mode)
        list.append({QStringLiteral("mode"), QStringLiteral("mode"), *router.mode});
    if (router.errorCode)
        list.append({QStringLiteral("errorCode"), QStringLiteral("error code"), hex(*router.errorCode, 4)});
    if (router.fault)
        list.append({QStringLiteral("fault"), QStringLiteral("fault"), hex(*router.fault, 2)});
    list.append({QStringLiteral("locked"), QStringLiteral("locked"), router.locked});
    list.append({QStringLiteral("accessCode"), QStringLiteral("access code"), int(router.accessCode)});
    if (router.flashBank)
        list.append({QStringLiteral("flashBank"), QStringLiteral("flash bank"), int(*router.flashBank)});
    if (!chipId.isEmpty())
        list.append({QStringLiteral("chipId"), QStringLiteral("chip id"), QString::fromLatin1(chipId.toHex())});
    return list;
}

} // namespace

OrderedJson::Members factMembers(const QList<Fact> &list)
{
    OrderedJson::Members members;
    for (const Fact &fact : list)
        members.push_back({fact.key, OrderedJson::value(fact.value)});
    return members;
}

QString factText(const QJsonValue &value)
{
    return value.isBool() ? QString::fromLatin1(value.toBool() ? "yes" : "no") : value.toVariant().toString();
}

QString versionText(const Gates::Version &version)
{
    return QStringLiteral("%1.%2").arg(version.major).arg(version.minor);
}

Outcome routerFacts(Session &session, QList<Fact> *list)
{
    QByteArray chipId;
    const RouterIdentity &router = session.identity();
    if (Gates::reaches(router.firmware.major, router.firmware.minor, Gates::ServiceFunctions)) {
        QObject receiver;
        QObject::connect(&session.link(), &NmeaSerialPort::signalKRSerial, &receiver,
                         [&chipId](QByteArray *identity) { chipId = *identity; });
        if (session.exchange(KR::line(KR::Sentence::ChipIdentity), &NmeaSerialPort::signalKRSerial) < 0)
            return session.outcome();
    }
    *list = facts(router, chipId);
    return {};
}

Outcome showInfo(Session &session, bool json)
{
    QList<Fact> list;
    const Outcome told = routerFacts(session, &list);
    if (!told.ok())
        return told;
    if (json) {
        StandardOutput::write(OrderedJson::object(factMembers(list), 0) + '\n');
    } else {
        for (const Fact &fact : list)
            StandardOutput::write(fact.label + QStringLiteral(": ") + factText(fact.value) + QLatin1Char('\n'));
    }
    return {};
}

Command infoCommand()
{
    return {QStringLiteral("info"), QString(),
            QStringLiteral("Show the router's port number, firmware, mode, error code, lock, flash bank and chip id."),
            {QCommandLineOption(QStringLiteral("json"),
                                QStringLiteral("Print one JSON object, its keys in this order: routerPort, "
                                               "firmware, mode, errorCode, fault, locked, accessCode, flashBank, "
                                               "chipId (those the router does not tell left out)."))},
            true,
            [](const Invocation &call) {
                const bool json = call.options.isSet(QStringLiteral("json"));
                return withRouter(call, [json](Session &session) { return showInfo(session, json); });
            }};
}

} // namespace Ctl
