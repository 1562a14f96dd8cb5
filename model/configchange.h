// What one edit of the board changed, as the undo history and the
// not-yet-stored marker see it: the change from one model to another,
// carried over to a third one channel by channel, the single-edit sentences
// that bring a router from one model to the other, and how many output
// ports two models differ in.
//
//   edit:  before --(drop input 3 on port 0, channel 1)--> after
//   undo:  applyChange(config, after, before)   channel 1 of port 0 as before
//          buildEditSentences(after, before)    "$KRRUL,0,W,...": what the drop sent
#pragma once

#include "model/routerconfig.h"

#include <QStringList>

// Every channel rule, speed, name and sentence table entry that differs
// between from and to takes to's value in config; the rest of config stays.
void applyChange(RouterConfig &config, const RouterConfig &from, const RouterConfig &to);

// The single-edit sentences ("W") of every rule, filter mask half, header
// and speed sentence that reads differently for to than for from, and the
// four sentence table sentences when the table differs; rules first, then
// the table, then each port's masks, headers and speed. Names go out with
// the full upload only, as the board's renames do.
QStringList buildEditSentences(const RouterConfig &from, const RouterConfig &to);

// Output ports whose rules, speed or name differ.
int differingOutputPorts(const RouterConfig &a, const RouterConfig &b);
