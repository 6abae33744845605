// The factor by which coordinates change between two mapping modes of documents: 10 or
// 0.1 for the metric and English pairs that have one, 1 for every other pair.
#pragma once

#include "Qvtappl/export.h"

QVTAPPL_API double MapModeFactor(int from, int to);
