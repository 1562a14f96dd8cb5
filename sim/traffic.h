// What the router forwards to the tool for the view it was asked for, line
// by line, from the devices on its input ports (devices.h) and its rules:
//
//   view code   forwarded
//   0xF0 + n    everything the device on input port n sends
//   p << 4 | c  what channel c of output port p passes on: the Main input's
//               device, or the Reserve's while the Main has nothing on it;
//               filtered by the channel's list, lines without a right
//               checksum dropped where it checks them (ChannelFilter), the
//               talker replaced where it has a header
//   p << 4 | 15 every channel of output port p in turn
//   0xFF        nothing
//
// A share of the devices' lines may carry a wrong checksum, as from a device
// on a bad cable; the router forwards them like any other line. An input
// that plays recorded lines (replay.h) has no device: its lines come as
// they are heard, through heard(), and feed its channels as a device would.
#pragma once

#include "sim/devices.h"
#include "model/routerconfig.h"
#include "model/viewcode.h"
#include "sim/scene.h"

#include <QRandomGenerator>
#include <QString>
#include <QStringList>

#include <array>
#include <deque>
#include <memory>
#include <vector>

namespace Sim {

class Traffic
{
public:
    static constexpr uchar NoView = ViewCode::NothingByte;

    explicit Traffic(quint32 seed = 0x4B4C39);

    void setView(uchar code);
    uchar view() const { return m_viewCode; }
    // Percent of the devices' lines, 0 to 100.
    void setBadChecksumShare(int percent);

    // The world the devices report on, moved on to this many seconds after the start.
    void advanceTo(double seconds) { m_scene.advanceTo(seconds); }
    const Scene &world() const { return m_scene; }

    // The next line forwarded, finished; empty when the view has nothing to say.
    QString next(const RouterConfig &config);
    // From now on the input's lines are recorded ones, not its device's.
    void setRecorded(uchar input);
    // What the view forwards of a line heard on a recorded input: the line
    // itself, once for each channel that passes it, or nothing.
    QStringList heard(const RouterConfig &config, uchar input, const QString &line);
    // For the trace: the view and where its lines come from.
    QString describe(const RouterConfig &config);

private:
    struct Source {
        DeviceKind kind = DeviceKind::None;
        std::unique_ptr<Device> device;
        std::deque<QString> pending;
        bool recorded = false;
    };
    // One input as a channel forwards it; no rule for an input port viewed itself.
    struct Route {
        uchar input;
        const ChannelRule *rule;
    };

    std::vector<Route> routes(const RouterConfig &config);
    // Whether the named device of the input has anything to say; a renamed
    // port gets the device its new name says.
    bool talks(const RouterConfig &config, uchar input);
    // The channel's input as it feeds now, or NoInput.
    uchar feeding(const RouterConfig &config, const ChannelRule &rule);
    QString pull(uchar input);
    QString forward(const RouterConfig &config, const Route &route);
    // The line as the channel forwards it; empty when it drops it.
    static QString passed(const RouterConfig &config, const ChannelRule &rule, const QString &line);
    QString withWrongChecksum(const QString &line);

    Scene m_scene;
    std::array<Source, Kl9::PortCount> m_sources;
    QRandomGenerator m_random;
    int m_badShare = 0;
    uchar m_viewCode = NoView;
    size_t m_turn = 0;
};

} // namespace Sim
