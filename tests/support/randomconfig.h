// Random but valid configurations for the round-trip tests, the same from
// run to run for a seed.
#pragma once

#include "model/routerconfig.h"

#include <QtGlobal>

// As any edit leaves a configuration: inputs 0-11 or none, smart codes 0-5,
// speeds of the seven, a header only where it is switched on, no text in an
// unused table entry; names of 8, 0 and random lengths in turn, of printable
// ASCII without the characters that divide sentences.
RouterConfig randomConfig(quint32 seed);
