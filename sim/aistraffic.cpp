#include "sim/aistraffic.h"

#include "protocol/checksum.h"
#include "protocol/krsentences.h"

namespace Sim {

namespace {

struct AlarmKind {
    uint id;
    const char *text;
};

// The integrity alarms of a class A transponder a bridge sees most, in the
// transponder's own words.
const AlarmKind alarmKinds[] = {
    {1, "AIS: Tx malfunction"},
    {2, "AIS: Antenna VSWR exceeds limit"},
    {25, "AIS: external EPFS lost"},
    {29, "AIS: no valid SOG information"},
    {30, "AIS: no valid COG information"},
    {32, "AIS: Heading lost/invalid"},
    {35, "AIS: no valid ROT information"},
};
const int alarmKindCount = int(sizeof alarmKinds / sizeof alarmKinds[0]);

// A transponder rarely has more wrong with it at once.
const size_t maxActiveAlarms = 2;
// Seconds from the start to the first alarm report, and between reports.
const double firstAlarmWithin = 3;
const double alarmGapFrom = 4;
const double alarmGapTo = 20;

QString portDigit(uint input)
{
    return QString::number(input, 16).toUpper();
}

QString inputName(const RouterConfig &config, uint input)
{
    return QStringLiteral("input %1 \"%2\"").arg(input).arg(config.inputs[input].name);
}

} // namespace

AisTraffic::AisTraffic(quint32 seed)
    : m_random(seed ^ 0x41495300u)
{
}

void AisTraffic::setFleet(int vessels)
{
    m_fleet = vessels > 0 ? std::make_unique<Fleet>(vessels) : nullptr;
}

void AisTraffic::start(double seconds)
{
    for (Transponder &transponder : m_transponders)
        transponder = Transponder();
    m_fleetInput = -1;
    if (m_fleet)
        m_fleet->start(seconds);
    m_nextFix = seconds;
    m_turn = 0;
}

QStringList AisTraffic::next(const RouterConfig &config, const Scene &scene)
{
    const double now = scene.elapsed();
    if (now >= m_nextFix) {
        for (const InputPort &input : config.inputs) {
            if (deviceKind(input.name) != DeviceKind::Gnss)
                continue;
            // After a stall one fix, not the ones missed.
            m_nextFix = m_nextFix + 1 <= now ? now + 1 : m_nextFix + 1;
            const Position &here = scene.ownShip().position;
            return {KR::compose(KR::Sentence::AisPosition, KR::Direction::ToTool,
                                QStringLiteral("%1,%2").arg(latitudeFields(here.latitude), longitudeFields(here.longitude)))};
        }
    }
    for (uchar input = 0; input < Kl9::PortCount; ++input) {
        if (transponderOn(config, input, scene) && now >= m_transponders[input].nextAlarm)
            return {alarmReport(input, scene)};
    }
    for (size_t k = 0; k < m_transponders.size(); ++k) {
        const uchar input = uchar((m_turn + k) % m_transponders.size());
        if (transponderOn(config, input, scene)) {
            m_turn = input + 1u;
            return message(input, scene);
        }
    }
    return QStringList();
}

QString AisTraffic::describe(const RouterConfig &config) const
{
    QStringList from;
    for (uint input = 0; input < Kl9::PortCount; ++input) {
        if (m_recorded[input])
            from << QStringLiteral("recorded AIS sentences of ") + inputName(config, input);
        else if (deviceKind(config.inputs[input].name) == DeviceKind::Ais)
            from << QStringLiteral("messages and alarms of ") + inputName(config, input);
    }
    for (uint input = 0; input < Kl9::PortCount; ++input) {
        if (deviceKind(config.inputs[input].name) == DeviceKind::Gnss) {
            from << QStringLiteral("position of ") + inputName(config, input);
            break;
        }
    }
    return from.isEmpty() ? QStringLiteral("nothing") : from.join(QLatin1String(", "));
}

bool AisTraffic::transponderOn(const RouterConfig &config, uchar input, const Scene &scene)
{
    Transponder &transponder = m_transponders[input];
    const bool named = !m_recorded[input] && deviceKind(config.inputs[input].name) == DeviceKind::Ais;
    if (named && !transponder.device) {
        transponder.device = makeDevice(DeviceKind::Ais, input);
        transponder.alarms.assign(alarmKindCount, Alarm());
        transponder.nextAlarm = scene.elapsed() + 1 + m_random.bounded(firstAlarmWithin - 1);
        if (m_fleet && m_fleetInput < 0)
            m_fleetInput = input;
    } else if (!named && transponder.device) {
        transponder = Transponder();
        if (input == m_fleetInput)
            m_fleetInput = -1;
    }
    return named;
}

QStringList AisTraffic::message(uchar input, const Scene &scene)
{
    Transponder &transponder = m_transponders[input];
    if (transponder.messages.empty()) {
        QStringList fragments;
        const QStringList heard = input == m_fleetInput ? m_fleet->next(scene) : transponder.device->round(scene);
        for (const QString &line : heard) {
            bool last = false;
            const QString forwarded = fragment(input, line, &last);
            if (forwarded.isEmpty())
                continue;
            fragments << forwarded;
            // The router holds a message's fragments until the last has come.
            if (last) {
                transponder.messages.push_back(fragments);
                fragments.clear();
            }
        }
    }
    if (transponder.messages.empty())
        return QStringList();
    const QStringList fragments = transponder.messages.front();
    transponder.messages.pop_front();
    return fragments;
}

QString AisTraffic::fragment(uint input, const QString &line, bool *last)
{
    const int star = line.indexOf(QLatin1Char('*'));
    if (star < 0)
        return QString();
    QStringList fields = line.left(star).split(QLatin1Char(','));
    const QString &address = fields[0];
    const bool own = address.endsWith(QLatin1String("VDO"));
    if (fields.size() != 7 || address.size() != 6 || !address.startsWith(QLatin1Char('!'))
        || !(own || address.endsWith(QLatin1String("VDM"))))
        return QString();
    fields[0] = KR::address(own ? KR::Sentence::AisOwnMessage : KR::Sentence::AisMessage);
    fields[4] = portDigit(input);
    if (last)
        *last = fields[2].toUInt() >= fields[1].toUInt();
    return finishSentence(fields.join(QLatin1Char(',')));
}

void AisTraffic::setRecorded(uchar input)
{
    m_recorded[input] = true;
}

QStringList AisTraffic::heard(uchar input, const QString &line)
{
    const QString forwarded = fragment(input, line);
    return forwarded.isEmpty() ? QStringList() : QStringList{forwarded};
}

QString AisTraffic::alarmReport(uchar input, const Scene &scene)
{
    Transponder &transponder = m_transponders[input];
    std::vector<size_t> clear;
    std::vector<size_t> active;
    std::vector<size_t> told;
    for (size_t i = 0; i < transponder.alarms.size(); ++i) {
        const Alarm &alarm = transponder.alarms[i];
        (alarm.state == AlarmState::Clear ? clear : active).push_back(i);
        if (alarm.reported)
            told.push_back(i);
    }
    const auto any = [this](const std::vector<size_t> &among) { return among[m_random.bounded(uint(among.size()))]; };

    size_t chosen = 0;
    if (!told.empty() && m_random.bounded(4) == 0) {
        // Told again as it stands, as a transponder repeats what it has reported.
        chosen = any(told);
    } else {
        const bool moveOn = !active.empty() && (active.size() >= maxActiveAlarms || m_random.bounded(2) == 0);
        chosen = moveOn ? any(active) : any(clear);
        AlarmState &state = transponder.alarms[chosen].state;
        if (state == AlarmState::Clear)
            state = AlarmState::Raised;
        // Mostly acknowledged on the bridge before it clears; now and then it clears first.
        else if (state == AlarmState::Raised && m_random.bounded(4) != 0)
            state = AlarmState::Acknowledged;
        else
            state = AlarmState::Clear;
        transponder.alarms[chosen].changedAt = utcTimeField(scene.utc());
    }
    Alarm &alarm = transponder.alarms[chosen];
    alarm.reported = true;
    transponder.nextAlarm = scene.elapsed() + alarmGapFrom + m_random.bounded(alarmGapTo - alarmGapFrom);

    const auto flag = [](bool on) { return on ? QStringLiteral("A") : QStringLiteral("V"); };
    return KR::compose(KR::Sentence::AisAlarm, KR::Direction::ToTool, QStringLiteral("%1,%2,%3,%4,%5,%6")
                              .arg(portDigit(input), alarm.changedAt)
                              .arg(alarmKinds[chosen].id, 3, 10, QLatin1Char('0'))
                              .arg(flag(alarm.state != AlarmState::Clear),
                                   flag(alarm.state == AlarmState::Acknowledged),
                                   QLatin1String(alarmKinds[chosen].text)));
}

} // namespace Sim
