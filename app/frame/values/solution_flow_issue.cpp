/*
 * Hashes a locator over the six members that its defaulted == compares, so set lookups and
 * equality agree.
 */
#include "frame/values/solution_flow_issue.h"

#include "frame/values/hash_values.h"

namespace vorlen::values {

size_t qHash(const SolutionFlowIssueLocator& locator, size_t seed) {
  return hashValues(seed, locator.scopeKind, locator.scopeRefId, locator.segmentId, locator.detail,
                    locator.fieldPath, locator.propositionId);
}

}  // namespace vorlen::values
