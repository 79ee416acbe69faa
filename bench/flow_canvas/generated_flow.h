#pragma once
// Large solution flows for the canvas benchmark and the flow viewer: a stem head, then linear runs,
// parallel steps of 2 to 5 segments that meet in a merge, diamonds, narrative segments and one edge back
// to an earlier step (a cycle). Each logical segment carries a derivation and an output, each with a
// formula and a clue embed; narrative segments carry their narrative.
#include <QHash>
#include <QSizeF>

#include "records.h"

namespace vorlen::bench {

SolutionFlow makeCanvasFlow(int segmentCount, unsigned seed = 7);

// A measured size for every segment: the card width, heights from 80 to 240.
QHash<QString, QSizeF> measuredCardSizes(const SolutionFlow& flow, double cardWidth, unsigned seed = 3);

}  // namespace vorlen::bench
