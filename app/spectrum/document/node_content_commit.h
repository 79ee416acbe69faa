#pragma once
// How a node's edited content reaches the working document with its solution flows: edited flows
// matched to the node's questions whatever id they were filed under, merged into the document's flow
// list, and the media references of their rich texts brought into the form the node's media index
// expects. The patch builders here are recorded by EditMindmap.
#include <optional>
#include <vector>

#include "spectrum/document/edit_mindmap_state.h"
#include "spectrum/document/problem_keys.h"

namespace vorlen::spectrum {

// The identities under which a question's flows may be filed.
struct ProblemContentKeys {
  // The content id, else the temporary id while the content has none.
  QString key;
  std::optional<QString> tempId;
  std::vector<QString> aliases;
  bool operator==(const ProblemContentKeys&) const = default;
};

std::optional<ProblemContentKeys> resolveProblemContent(const Problem& problem,
                                                        const ProblemIdMapping& mapping);
// key, tempId and the aliases, trimmed, the empty ones left out.
std::vector<QString> nonEmptyTexts(const ProblemContentKeys& keys);
// Copies without the question flows filed under one of the texts (section flows stay); all of them when
// no text is given.
std::vector<SolutionFlow> flowsExcludingProblemScopes(const std::vector<SolutionFlow>& flows,
                                                      const std::vector<QString>& texts);

// Drafts merged into the document's flows: among drafts of one scope the one with more segments wins
// (the later on a tie); a draft of one of ownScopeKeys replaces the document's flow of that scope
// (keeping its id), so that removing steps is not undone by the longer stored flow; other drafts merge
// by the segment rule.
std::vector<SolutionFlow> mergeFlowDrafts(const std::vector<SolutionFlow>& documentFlows,
                                          const std::vector<SolutionFlow>& drafts,
                                          const std::vector<QString>& ownScopeKeys);

// A question's edited flow replaces every earlier flow of that question and is filed under its current
// key; the node's own section flow replaces the stored one; the rest merge by scope.
std::vector<SolutionFlow> mergeEditedFlows(const std::vector<SolutionFlow>& documentFlows,
                                           const std::vector<SolutionFlow>& editedFlows,
                                           const ProblemIdMapping& mapping,
                                           const std::vector<Problem>& problems,
                                           const std::optional<Uuid>& ownNodeId = std::nullopt);

// The node's section flow and its questions' flows with their media rewritten for the node.
std::vector<SolutionFlow> rebindFlowsToNode(const std::vector<SolutionFlow>& flows, const ServerNode& node);
SolutionFlow rewriteFlowMedia(const SolutionFlow& flow, const std::vector<CosIndex>& mediaIndex,
                              const QString& scopeId);
// A Delta text (a list of operations or an object with "ops") with its media embeds normalised; any
// other or malformed text comes back as it is.
QString normalizeDeltaMedia(const QString& text, const std::vector<CosIndex>& mediaIndex,
                            const QString& scopeId);

// Same length and the same JSON texts in any order.
bool sameFlowSet(const std::vector<SolutionFlow>& a, const std::vector<SolutionFlow>& b);

// The patch builders. commitNodeContentPatch keeps the document's children and root order; empty flows
// leave the document's flows alone.
MindmapDocumentPatch commitNodeContentPatch(const EditMindmapState& state, const ServerNode& node,
                                            bool confirmPending, const std::vector<SolutionFlow>& flows = {},
                                            const ProblemIdMapping& mapping = {});
// The node put in place of the node of its id (else appended), changed, not pending; flows merged by
// scope when given.
MindmapDocumentPatch replaceNodePatch(const EditMindmapState& state, const ServerNode& node,
                                      const std::optional<std::vector<SolutionFlow>>& flows);
// The node from a snapshot, keeping the document's children; content ids no node uses any more are
// listed as removed.
MindmapDocumentPatch restoreNodeFromSnapshotPatch(const EditMindmapState& state, const ServerNode& snapshot);
// None when the drafts change nothing.
std::optional<MindmapDocumentPatch> applyFlowDraftsPatch(const EditMindmapState& state,
                                                         const std::vector<SolutionFlow>& flows,
                                                         const Uuid& nodeId);

}  // namespace vorlen::spectrum
