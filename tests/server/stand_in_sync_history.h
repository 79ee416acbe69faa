#pragma once
// What node.sync keeps of the version it replaces: the nodes, root order and flows before the sync and
// which nodes it added, removed and edited, as findEditSpectrumNodes hands them to the rollback compare.
#include <optional>
#include <vector>

#include "records.h"

namespace vorlen::standin {

struct SyncHistory {
  std::vector<ServerNode> previousNodes;
  std::vector<Uuid> previousRootOrder;
  std::vector<SolutionFlow> previousSolutionFlows;
  SyncDiffSummary syncDiff;
};

// A node counts as part of a version while it is not in that version's recycle bin; an edited node is
// in both with a different record.
SyncHistory syncHistoryOf(const std::vector<ServerNode>& before, const std::vector<Uuid>& removedBefore,
                          const std::vector<Uuid>& rootOrderBefore,
                          const std::vector<SolutionFlow>& flowsBefore, const std::vector<ServerNode>& after,
                          const std::vector<Uuid>& removedAfter);

}  // namespace vorlen::standin
