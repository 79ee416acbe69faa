#pragma once
// What the sync composes, free of views and server calls: the structure check that refuses to send a
// broken spectrum, the selections that fill the request, and the application of the server's id
// mappings to nodes and references.
#include <optional>
#include <set>
#include <unordered_map>
#include <vector>

#include "spectrum/document/node_types.h"
#include "spectrum/document/problem_keys.h"

namespace vorlen::spectrum {

SpectrumDirtyDataIssue clientDirtyDataIssue(const QString& code, const QString& field, const QString& message,
                                            std::optional<Uuid> nodeId = {},
                                            std::optional<Uuid> problemContentId = {},
                                            std::optional<Uuid> flowId = {});

// Empty when the spectrum may be sent. A cycle is reported, never followed.
std::vector<SpectrumDirtyDataIssue> validateSpectrumStructure(
    const std::vector<ServerNode>& nodes, const IdList& pasteBoardIds,
    const std::vector<ProblemContentNodeRef>& refs, const ProblemIdMapping& mapping, const IdList& removedIds,
    const IdList& rootNodeOrder, const std::vector<SolutionFlow>& flows);

std::optional<Uuid> resolveFlowOwnerNode(const SolutionFlow& flow,
                                         const std::unordered_map<Uuid, const ServerNode*>& nodesById,
                                         const std::vector<ServerNode>& nodes,
                                         const ProblemIdMapping& mapping);
bool flowRefStillValid(const SolutionFlow& flow, const SolutionFlowNodeRef& ref,
                       const std::vector<ServerNode>& nodes,
                       const std::unordered_map<Uuid, const ServerNode*>& nodesById,
                       const ProblemIdMapping& mapping);

// The changed nodes and every question node with a question to sync.
IdSet problemNodeIdsNeedingSync(const IdSet& changedNodeIds, const std::vector<ServerNode>& nodes);
// The identity keys of the questions whose contents go with the request.
std::set<QString> problemKeysNeedingUpload(const std::vector<ServerNode>& nodes);
// Their contents, the first of each key.
std::vector<ProblemContent> newProblemContents(const std::vector<ServerNode>& nodes);

// Trimmed temporary ids to problem ids; blank ones skipped, a later link wins.
ProblemIdMapping problemIdMappingOf(const std::vector<ProblemIdLink>& links);
void clearSyncedNeedUpdate(std::vector<ServerNode>& nodes, const std::set<QString>& sentKeys);
void applyProblemMapping(std::vector<ServerNode>& nodes, const ProblemIdMapping& mapping);
// Old content id to new content id.
using VersionMapping = std::map<Uuid, Uuid>;
void applyVersionMapping(std::vector<ServerNode>& nodes, const VersionMapping& mapping);
std::vector<ProblemContentNodeRef> remapNodeRefs(const std::vector<ProblemContentNodeRef>& refs,
                                                 const ProblemIdMapping& problemMapping,
                                                 const VersionMapping& versionMapping);
std::optional<Uuid> lookupByKeyOrTrimmed(const ProblemIdMapping& map, const std::optional<QString>& key);

}  // namespace vorlen::spectrum
