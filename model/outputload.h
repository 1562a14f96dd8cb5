// What each output port has to send, estimated from the last input survey
// and the rules: every channel in use carries the traffic of the input that
// feeds it, through its filter.
//
//   channel feeds from   main input when it sent anything in the survey, else
//                        the reserve input when that did: a reserve stands in,
//                        it never adds to a live main input
//   passes               each line as the router's filter judges it
//                        (ChannelFilter): the formatter its list lets through,
//                        with a right checksum where it checks
//   bytes                as they came: a new talker header keeps the size
//
// An output port is overloaded above 90 % of what its line carries.
#pragma once

#include "model/inputsurvey.h"
#include "model/routerconfig.h"

#include <QList>
#include <QString>
#include <QStringList>

struct ChannelLoad {
    int channel = 0;
    uchar input = Kl9::NoInput; // the input feeding it; none when its inputs are silent
    bool reserve = false;       // the reserve input, standing in
    bool surveyed = true;       // false: the input was not surveyed, its share is unknown
    double bytesPerSecond = 0;
};

struct OutputLoad {
    int port = 0;
    quint32 speed = 0;
    QList<ChannelLoad> channels; // the channels in use, ascending

    double bytesPerSecond() const;
    // Bytes per second over what the line carries; 0 for no speed.
    double share() const;
    bool isOverloaded() const;
};

OutputLoad estimateOutputLoad(const RouterConfig &config, const SurveyResult &survey, int port);

// "channel 0: input 4 AIS, 552 bytes/s", one a channel.
QStringList channelLoadTexts(const OutputLoad &load, const RouterConfig &config);
// The sum, "Load: 552 bytes/s of 480 bytes/s (115 %), overloaded", then one
// line a channel; empty for an output port without channels.
QString outputLoadText(const OutputLoad &load, const RouterConfig &config);

// Port, name, speed, bytes/s, load, channels, for every output port with channels.
QList<SurveyRow> outputLoadRows(const RouterConfig &config, const SurveyResult &survey);
// Every output port with channels, one a line, for the survey's text.
QString outputLoadsText(const RouterConfig &config, const SurveyResult &survey);
