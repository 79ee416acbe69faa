#pragma once
// The rewrites of a segment's claim list when the author picks or clears the child node its first claim
// targets. Only the first claim changes; the ones after it are carried along as they are.
#include <vector>

#include "records.h"

namespace vorlen::flow {

// A new first claim aimed at the node: no stages (the old conditions belonged to the old target), the old
// first claim's relation, and no token, title, kind or must-pass flag.
std::vector<SolutionMatchClaim> replaceMatchClaimTarget(const std::vector<SolutionMatchClaim>& claims,
                                                        const ServerNode& picked);
// The first claim without target and stages, keeping its relation; an empty list stays empty.
std::vector<SolutionMatchClaim> clearMatchClaimTarget(const std::vector<SolutionMatchClaim>& claims);

}  // namespace vorlen::flow
