#include "sim/shipconfig.h"

#include <QStringList>

namespace {

namespace In {
enum : uchar { GPS1 = 0, GPS2 = 1, GYRO = 2, ECHO = 3, AIS = 4, RADAR = 5, AUTOPLT = 6, WIND = 7, LOG = 8,
               ECDIS = 11, None = Kl9::NoInput };
}
namespace Out {
enum : int { DSC = 0, SATC = 1, REPEATR = 2, CONNING = 3, AIS = 4, RADAR = 5, AUTOPLT = 6, VDR = 10, ECDIS = 11 };
}

// Port k is one socket: input k and output k run at its speed. Ports 7 to 9
// have spare outputs, port 9 a spare input too.
struct Port {
    const char *input;
    const char *output;
    quint32 speed;
};
const Port ports[Kl9::PortCount] = {
    {"GPS1", "DSC", 4800},      {"GPS2", "SATC", 4800},     {"GYRO", "REPEATR", 9600},
    {"ECHO", "CONNING", 4800},  {"AIS", "AIS", 38400},      {"RADAR", "RADAR", 4800},
    {"AUTOPLT", "AUTOPLT", 4800}, {"WIND", "", 4800},       {"LOG", "", 4800},
    {"", "", 4800},             {"VDR", "VDR", 38400},      {"ECDIS", "ECDIS", 115200},
};

// Entries 12 on, after the twelve every router has.
const char *const moreFormatters[] = {"DPT", "MTW", "VHW", "ROT", "MWV", "APB", "XTE"};

enum Filter { NoFilter, White, Black };
enum Smart : uchar { Off = 0, Gps = 1, Heading = 2 };
constexpr bool Crs = true;
constexpr bool NoCrs = false;

struct Route {
    int output;
    int channel;
    uchar main;
    uchar reserve;
    Filter filter;
    const char *formatters; // the filter list, separated by spaces
    bool checksumCheck;
    const char *header;     // empty: no replacement
    Smart smart;
};
const Route routes[] = {
    // Distress calls and the satellite terminal carry position and time.
    {Out::DSC, 0, In::GPS1, In::GPS2, White, "RMC GGA ZDA", Crs, "", Gps},
    {Out::SATC, 0, In::GPS2, In::GPS1, White, "RMC GGA", Crs, "", Gps},
    {Out::REPEATR, 0, In::GYRO, In::None, White, "HDT ROT", Crs, "HE", Heading},

    {Out::CONNING, 0, In::GPS1, In::GPS2, White, "RMC GGA VTG", Crs, "", Off},
    {Out::CONNING, 1, In::GYRO, In::None, NoFilter, "", Crs, "", Off},
    // The conning display shows depth below keel, with the transducer offset.
    {Out::CONNING, 2, In::ECHO, In::None, Black, "DBT", NoCrs, "", Off},
    {Out::CONNING, 3, In::WIND, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::CONNING, 4, In::LOG, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::CONNING, 5, In::AUTOPLT, In::None, NoFilter, "", NoCrs, "", Off},

    // The transponder has its own GNSS; ours is the fallback.
    {Out::AIS, 0, In::GPS2, In::GPS1, Black, "GLL ZDA", Crs, "", Off},
    {Out::AIS, 1, In::GYRO, In::None, White, "HDT ROT", Crs, "HE", Off},

    {Out::RADAR, 0, In::GPS1, In::GPS2, White, "RMC GGA VTG", Crs, "GP", Gps},
    {Out::RADAR, 1, In::GYRO, In::None, White, "HDT", Crs, "HE", Heading},
    {Out::RADAR, 2, In::LOG, In::None, White, "VHW", NoCrs, "", Off},

    {Out::AUTOPLT, 0, In::GYRO, In::None, White, "HDT ROT", Crs, "HE", Heading},
    {Out::AUTOPLT, 1, In::ECDIS, In::None, White, "APB XTE", Crs, "", Off},
    {Out::AUTOPLT, 2, In::GPS1, In::GPS2, White, "RMC VTG", Crs, "", Off},
    {Out::AUTOPLT, 3, In::LOG, In::None, White, "VHW", NoCrs, "", Off},

    // The recorder keeps everything as it came.
    {Out::VDR, 0, In::GPS1, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::VDR, 1, In::GPS2, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::VDR, 2, In::GYRO, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::VDR, 3, In::ECHO, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::VDR, 4, In::AIS, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::VDR, 5, In::RADAR, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::VDR, 6, In::AUTOPLT, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::VDR, 7, In::WIND, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::VDR, 8, In::LOG, In::None, NoFilter, "", NoCrs, "", Off},
    {Out::VDR, 9, In::ECDIS, In::None, NoFilter, "", NoCrs, "", Off},

    {Out::ECDIS, 0, In::GPS1, In::GPS2, White, "RMC GGA", Crs, "GP", Gps},
    {Out::ECDIS, 1, In::GYRO, In::None, NoFilter, "", Crs, "HE", Heading},
    {Out::ECDIS, 2, In::ECHO, In::None, White, "DPT DBT MTW", Crs, "", Off},
    {Out::ECDIS, 3, In::AIS, In::None, NoFilter, "", Crs, "", Off},
    {Out::ECDIS, 4, In::RADAR, In::None, White, "TTM", Crs, "", Off},
    {Out::ECDIS, 5, In::LOG, In::None, White, "VHW", NoCrs, "", Off},
    {Out::ECDIS, 6, In::WIND, In::None, White, "MWV", NoCrs, "", Off},
    {Out::ECDIS, 7, In::AUTOPLT, In::None, NoFilter, "", NoCrs, "", Off},
};

quint32 maskOf(const SentenceTable &table, const char *formatters)
{
    quint32 mask = 0;
    const QStringList names = QString::fromLatin1(formatters).split(QLatin1Char(' '));
    for (int index = 0; index < Kl9::TableSize; ++index) {
        if (table.inUse(index) && names.contains(table.entries[index]))
            mask |= 1u << index;
    }
    return mask;
}

} // namespace

RouterConfig shipInstallation()
{
    RouterConfig config = RouterConfig::startup();
    int next = 12;
    for (const char *formatter : moreFormatters)
        config.table.setEntry(next++, QLatin1String(formatter));

    for (int port = 0; port < Kl9::PortCount; ++port) {
        config.inputs[port].name = QLatin1String(ports[port].input);
        config.outputs[port].name = QLatin1String(ports[port].output);
        config.outputs[port].speed = ports[port].speed;
    }
    for (const Route &route : routes) {
        ChannelRule &rule = config.outputs[route.output].rules[route.channel];
        rule.mainInput = route.main;
        rule.reserveInput = route.reserve;
        rule.filterEnabled = route.filter != NoFilter;
        rule.blackList = route.filter == Black;
        rule.filterMask = maskOf(config.table, route.formatters);
        rule.checksumCheck = route.checksumCheck;
        rule.header = QLatin1String(route.header);
        rule.headerEnabled = !rule.header.isEmpty();
        rule.smartFunction = route.smart;
    }
    return config;
}
