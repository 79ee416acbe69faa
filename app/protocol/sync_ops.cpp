/*
 * Finds the node that owns a solution flow, and stops a sync whose expected edit version is not
 * the server's. Question flows are matched through the ids that problemStableId and
 * problemRefAliases give; the version comes from the fetch function the caller passes in.
 */
#include "sync_ops.h"

#include <algorithm>

#include "spectrum_ops.h"

namespace vorlen {

std::optional<Uuid> resolveFlowOwnerNodeId(const SolutionFlow& flow, const OrderedMap<ServerNode>& nodesById,
                                           const OrderedMap<Uuid>& problemIdMapping) {
  if (flow.scopeKind == SolutionFlowScopeKind::section) {
    // A Uuid only holds valid ids; a text that is none can name no node, so it owns nothing.
    return Uuid::parse(flow.scopeRefId);
  }
  for (const auto& [key, node] : nodesById) {
    for (const Problem& problem : node.problems) {
      const std::optional<QString> stableId = problemStableId(problem);
      // A question without an id cannot be referred to, so it is passed over.
      if (!stableId) continue;
      const std::vector<QString> candidates = problemRefAliases(problemIdMapping, *stableId);
      if (std::find(candidates.begin(), candidates.end(), flow.scopeRefId) != candidates.end())
        return node.id;
    }
  }
  return std::nullopt;
}

QCoro::Task<> ensureEditVersionCurrent(qint64 spectrumId, std::optional<qint64> expectedVersion,
                                       EditVersionFetch getEditSpectrumVersion) {
  if (!expectedVersion) co_return;
  const qint64 serverVersion = co_await getEditSpectrumVersion(spectrumId);
  // A difference in either direction throws: with 7 expected, both 6 and 8 are refused.
  if (serverVersion != *expectedVersion) throw StaleLocalSnapshotException(serverVersion);
}

}  // namespace vorlen
