#pragma once
// A realistic large spectrum for measuring the decode path.
#include "records.h"

namespace vorlen::bench {

Spectrum makeLargeSpectrum(int nodeCount);

}  // namespace vorlen::bench
