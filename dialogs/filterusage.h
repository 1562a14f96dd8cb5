// The filters that select a sentence, as the question before deleting it
// lists them.
#pragma once

#include "model/routerconfig.h"

#include <QStringList>

// One line per output port and channel whose filter is on and selects any
// sentence of mask; ports ascending, then channels.
QStringList filterUsage(const RouterConfig &config, quint32 mask);
