#include "node/editor/flow_editor_binding.h"

#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"
#include "node/editor/solution_flow_launch.h"
#include "node/sessions/child_node_catalog.h"
#include "node/sessions/flow_editor_node.h"
#include "node/sessions/live_children.h"
#include "spectrum/document/document_seams.h"
#include "spectrum_ops.h"

namespace vorlen::node_editor {

FlowEditorContext resolveFlowEditorScope(const FlowEditorContextInput& input) {
  FlowEditorContext context;
  const std::optional<spectrum::ProblemIdMapping> mapping =
      input.problemIdMapping.empty() ? std::nullopt : std::optional(input.problemIdMapping);
  SolutionFlowDraftSource source = resolveSolutionFlowDraftSource(
      input.scopeDrafts.value_or(std::vector<SolutionFlow>{}), input.documentFlows,
      input.node ? &*input.node : nullptr, input.resolverFlows, mapping, input.scopeKind,
      input.scopeRefId.trimmed(), input.sessionDrafts);
  context.source = source.kind;
  if (!source.flow) return context;
  SolutionFlow shown = flow::collapseEmptyMergeSegments(*source.flow).value_or(*source.flow);
  context.check = flow::SolutionFlowCheck::of(shown, input.childIds);
  context.stepLabels = flow::buildStepLabels(shown);
  auto [in, out] = flowDegreeMaps(shown);
  context.inDegree = std::move(in);
  context.outDegree = std::move(out);
  context.flow = std::move(shown);
  return context;
}

bool flowEditorUsesSessionDrafts(const node_sessions::NodeEmbedContext& context) {
  return !context.readOnly && !context.solutionFlowResolver;
}

std::optional<Uuid> nodeIdForProblemRef(const spectrum::MindMapIndex* index,
                                        const spectrum::ProblemIdMapping& mapping,
                                        const QString& problemRefId) {
  if (!index) return std::nullopt;
  const std::vector<QString> candidates = mapping.empty() ? std::vector<QString>{problemRefId.trimmed()}
                                                          : problemRefAliases(mapping, problemRefId);
  for (const QString& candidate : candidates) {
    if (const auto id = Uuid::parse(candidate.trimmed().toLower()))
      if (const auto node = index->nodeIdByContentId(*id)) return node;
    if (const auto mapped = spectrum::lookupMappedProblemId(mapping, candidate))
      if (const auto node = index->nodeIdByContentId(*mapped)) return node;
  }
  return std::nullopt;
}

FlowEditorBinding buildFlowEditorBinding(state::StateContainer& container,
                                         const node_sessions::NodeEmbedContext& context,
                                         const node_sessions::PendingChildLinks* draftScope,
                                         const spectrum::MindMapIndex* fallbackIndex,
                                         SolutionFlowScopeKind scopeKind, const QString& scopeRefId,
                                         std::optional<std::vector<SolutionFlow>> resolverFlows) {
  const node_sessions::IndexPtr live = node_sessions::readLiveMindMapIndex(container, nullptr);
  const spectrum::MindMapIndex* index = live ? live.get() : fallbackIndex;
  const bool useSession = flowEditorUsesSessionDrafts(context);
  const bool problem = scopeKind == SolutionFlowScopeKind::problem;

  FlowEditorContextInput input;
  input.scopeKind = scopeKind;
  input.scopeRefId = scopeRefId;
  input.readOnly = context.readOnly;
  if (problem) input.problemIdMapping = container.read(spectrum::problemIdMappingProvider);

  std::optional<Uuid> nodeId = problem ? nodeIdForProblemRef(index, input.problemIdMapping, scopeRefId)
                                       : Uuid::parse(scopeRefId.trimmed().toLower());
  FlowEditorBinding binding;
  if (useSession) {
    const auto& stack = container.read(node_sessions::nodeEditSessionStackProvider);
    const node_sessions::NodeEditSession* session = nullptr;
    if (nodeId) {
      session = stack.sessionFor(*nodeId);
    } else {
      if (problem && context.node) session = stack.sessionFor(context.node->id);
      if (!session && stack.top()) session = stack.top().get();
    }
    if (session) {
      for (const auto& held : stack.sessions)
        if (held.get() == session) binding.session = held;
      if (!nodeId) nodeId = session->node.id;
      if (session->links) input.sessionDrafts = session->links->flowsView();
    }
    if (draftScope) input.scopeDrafts = draftScope->flowsView();
  }
  if (context.solutionFlowResolver) {
    input.resolverFlows = resolverFlows.value_or(std::vector<SolutionFlow>{});
  } else {
    input.documentFlows = context.readOnly
                              ? std::vector<SolutionFlow>{}
                              : workingCopyFlows(container).value_or(std::vector<SolutionFlow>{});
  }

  if (nodeId) {
    if (useSession) {
      input.node = node_sessions::lookupFlowEditorNode(container, *nodeId, draftScope, index);
    } else if (const ServerNode* held = index ? index->nodeById(*nodeId) : nullptr) {
      input.node = *held;
    } else if (context.node && context.node->id == *nodeId) {
      input.node = context.node;
    }
  }
  if (input.node) {
    flow::IdSet children;
    if (useSession) {
      for (const ServerNode& child : container.read(node_sessions::childNodeCatalogProvider(input.node->id)))
        children.insert(child.id);
    } else {
      for (const Uuid& id : input.node->childrenIds) children.insert(id);
    }
    input.childIds = std::move(children);
  }
  binding.context = resolveFlowEditorScope(input);
  return binding;
}

}  // namespace vorlen::node_editor
