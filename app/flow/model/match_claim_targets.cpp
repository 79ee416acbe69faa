/*
 * Edits the first match claim of a list, the one that carries the chosen target, and returns a new
 * list with the later claims unchanged.
 */
#include "flow/model/match_claim_targets.h"

namespace vorlen::flow {

namespace {

// Keeps only a non-empty flow relation; everything else in the old claim is dropped with its
// target.
SolutionMatchClaim bareClaimLike(const SolutionMatchClaim* old) {
  SolutionMatchClaim claim;
  if (old && !old->flowRelation.isEmpty()) claim.flowRelation = old->flowRelation;
  return claim;
}

std::vector<SolutionMatchClaim> withFirst(SolutionMatchClaim first,
                                          const std::vector<SolutionMatchClaim>& claims) {
  std::vector<SolutionMatchClaim> out{std::move(first)};
  if (claims.size() > 1) out.insert(out.end(), claims.begin() + 1, claims.end());
  return out;
}

}  // namespace

std::vector<SolutionMatchClaim> replaceMatchClaimTarget(const std::vector<SolutionMatchClaim>& claims,
                                                        const ServerNode& picked) {
  // An empty list gains its first claim here.
  SolutionMatchClaim first = bareClaimLike(claims.empty() ? nullptr : &claims.front());
  first.targetSubtypeNodeId = picked.id;
  return withFirst(std::move(first), claims);
}

std::vector<SolutionMatchClaim> clearMatchClaimTarget(const std::vector<SolutionMatchClaim>& claims) {
  // Clearing never adds a claim: an empty list stays empty.
  if (claims.empty()) return claims;
  return withFirst(bareClaimLike(&claims.front()), claims);
}

}  // namespace vorlen::flow
