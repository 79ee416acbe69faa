#pragma once
// Whether a solution flow belongs to a scope (a problem or a section) rather than being a loose draft.
#include "records.h"

namespace vorlen::values {

// True when the flow's scopeRefId has text other than white space.
bool isScopedSolutionFlow(const SolutionFlow& flow);

}  // namespace vorlen::values
