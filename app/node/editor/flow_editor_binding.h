#pragma once
// The flow a node view shows for a question or a lecture section, as the editor would open it: the
// source it came from, its check, step labels and how many edges enter and leave each segment. The
// flow card and the editor's launch take the flow by the same rule.
#include <optional>
#include <utility>
#include <vector>

#include "flow/model/flow_graph.h"
#include "flow/model/flow_save_check.h"
#include "flow/model/id_index.h"
#include "frame/state/state.h"
#include "node/editor/solution_flow_scope.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_edit_sessions.h"
#include "node/sessions/node_embed_context.h"

namespace vorlen::node_editor {

struct FlowEditorContextInput {
  SolutionFlowScopeKind scopeKind = SolutionFlowScopeKind::problem;
  QString scopeRefId;
  std::optional<std::vector<SolutionFlow>> sessionDrafts;
  std::optional<std::vector<SolutionFlow>> scopeDrafts;
  // Present only when the caller has a resolver.
  std::optional<std::vector<SolutionFlow>> resolverFlows;
  // Present only when the caller has no resolver.
  std::optional<std::vector<SolutionFlow>> documentFlows;
  spectrum::ProblemIdMapping problemIdMapping;
  std::optional<ServerNode> node;
  std::optional<flow::IdSet> childIds;
  bool readOnly = false;
};

struct FlowEditorContext {
  std::optional<SolutionFlow> flow;
  SolutionFlowDraftSourceKind source = SolutionFlowDraftSourceKind::none;
  std::optional<flow::SolutionFlowCheck> check;
  std::optional<flow::IdMap<QString>> stepLabels;
  flow::IdMap<int> inDegree;
  flow::IdMap<int> outDegree;

  bool hasSegments() const { return flow && !flow->segments.empty(); }
};

struct FlowEditorBinding {
  FlowEditorContext context;
  // The open edit session whose drafts were read; null without one.
  node_sessions::SessionPtr session;
};

using flow::flowDegreeMaps;

// The draft source's flow in its view form, with its check under the node's children, labels and degrees.
FlowEditorContext resolveFlowEditorScope(const FlowEditorContextInput& input);

// Editable, and the flows are not fixed by a resolver.
bool flowEditorUsesSessionDrafts(const node_sessions::NodeEmbedContext& context);

// The node of a question: its ref id or one of its aliases in the index's question map.
std::optional<Uuid> nodeIdForProblemRef(const spectrum::MindMapIndex* index,
                                        const spectrum::ProblemIdMapping& mapping,
                                        const QString& problemRefId);

// Reads the sessions, the draft scope, the working copy and the index once. resolverFlows are the
// flows the context's resolver holds, when it has one.
FlowEditorBinding buildFlowEditorBinding(
    state::StateContainer& container, const node_sessions::NodeEmbedContext& context,
    const node_sessions::PendingChildLinks* draftScope, const spectrum::MindMapIndex* fallbackIndex,
    SolutionFlowScopeKind scopeKind, const QString& scopeRefId,
    std::optional<std::vector<SolutionFlow>> resolverFlows = std::nullopt);

}  // namespace vorlen::node_editor
