#pragma once
// The order in which a review walk stamps a flow's segments: the derivation's own order, start to end.
#include <QStringList>

#include "records.h"

namespace vorlen::learning {

// Kahn's order over the view form, without merge segments that derive nothing (their edges dropped, not
// rejoined); what a cycle leaves unordered follows in flow order, each segment once.
QStringList solutionFlowWalkOrder(const SolutionFlow& flow);

}  // namespace vorlen::learning
