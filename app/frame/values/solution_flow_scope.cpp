/*
 * Tells scoped flows from loose ones by a scopeRefId that is not blank.
 */
#include "frame/values/solution_flow_scope.h"

namespace vorlen::values {

bool isScopedSolutionFlow(const SolutionFlow& flow) {
  return !flow.scopeRefId.trimmed().isEmpty();
}

}  // namespace vorlen::values
