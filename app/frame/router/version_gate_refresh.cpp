/*
 * Decides whether a new gate state calls for another redirect evaluation by comparing it with the
 * previous state.
 */
#include "frame/router/version_gate_refresh.h"

namespace vorlen::router {

bool sameVersionGateDecision(const VersionGateDecisionFields& a, const VersionGateDecisionFields& b) {
  return a == b;
}

bool versionGateNeedsRefresh(const std::optional<VersionGateHolderState>& previous,
                             const VersionGateHolderState& next) {
  if (!next.value) return false;
  if (previous && previous->value) return !sameVersionGateDecision(*previous->value, *next.value);
  // Without a value the guards assume `allow`, so a first decision matters only when it blocks.
  if (!previous || previous->isLoading) return next.value->mode == VersionGateMode::hardBlock;
  // The previous state was a failure without a value.
  return true;
}

}  // namespace vorlen::router
