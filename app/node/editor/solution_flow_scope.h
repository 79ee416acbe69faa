#pragma once
// Which solution flow the flow editor opens for a question or a lecture, and where it came from (the
// open editor's session drafts, the draft scope in use, a preview's flows, the working copy's flows);
// the state the editor starts from; and the place in the flow a locate event points at.
#include <QSet>
#include <QString>
#include <optional>
#include <vector>

#include "flow/editor/views/solution_flow_editor_page.h"
#include "frame/values/moderation_locate.h"
#include "records.h"
#include "spectrum/document/problem_keys.h"

namespace vorlen::node_editor {

enum class SolutionFlowDraftSourceKind {
  none,
  sessionDrafts,
  fallbackDrafts,
  previewFlowSource,
  globalFlows
};

struct SolutionFlowDraftSource {
  SolutionFlowDraftSourceKind kind = SolutionFlowDraftSourceKind::none;
  // None exactly when the kind is none.
  std::optional<SolutionFlow> flow;
};

struct SolutionFlowScopeRequest {
  SolutionFlowScopeKind scopeKind = SolutionFlowScopeKind::problem;
  QString scopeRefId;
  // The flows of the node's edit session, none without a session.
  std::optional<std::vector<SolutionFlow>> sessionDrafts;
  std::vector<SolutionFlow> fallbackDrafts;
  std::optional<std::vector<SolutionFlow>> globalFlows;
  std::optional<spectrum::ProblemIdMapping> idMapping;
};

// The lists in the order session drafts, fallback drafts, preview flows, global flows; in each the
// question's aliases first (the alias flow with the most segments, the earlier alias on a tie), then a
// flow kept under the node's id for a node whose only question has no flow of its own.
SolutionFlowDraftSource resolveSolutionFlowDraftSource(
    const std::vector<SolutionFlow>& fallbackDrafts,
    const std::optional<std::vector<SolutionFlow>>& globalFlows, const ServerNode* node,
    const std::optional<std::vector<SolutionFlow>>& previewFlows,
    const std::optional<spectrum::ProblemIdMapping>& idMapping, SolutionFlowScopeKind scopeKind,
    const QString& scopeRefId, const std::optional<std::vector<SolutionFlow>>& sessionDrafts);

// The request's flow, with no node and no preview flows.
std::optional<SolutionFlow> flowOf(const SolutionFlowScopeRequest& request);

struct ProblemEditorFlowState {
  SolutionFlowScopeKind scopeKind = SolutionFlowScopeKind::problem;
  QString scopeRefId;
  // The draft scope held a flow of the scope when the editor opened.
  bool hasDraft = false;
  // A copy, so that the editor's changes leave the draft alone.
  std::optional<SolutionFlow> flow;
  QSet<QString> pendingMediaIds;
  std::vector<CosIndex> uploadRecords;
};

// The draft scope's flow of the scope when it has one, else the request's flow.
ProblemEditorFlowState makeFlowState(std::vector<CosIndex> uploadRecords, QSet<QString> pendingMediaIds,
                                     const SolutionFlowScopeRequest& request,
                                     const std::vector<SolutionFlow>& draftScopeFlows);

// Where the editor opens: the flow (its media normalised against the records when a content id is
// given), the target (the caller's, its field path from the locator when it gave none), a segment
// searched for the locator's evidence when the target names neither segment nor detail, and the
// locator only with a target.
flow_editor::FlowLocateRequest makeLocateRequest(const std::vector<CosIndex>& uploadRecords,
                                                 std::optional<SolutionFlow> flow,
                                                 std::optional<values::ModerationHitLocator> locator,
                                                 std::optional<values::SolutionFlowLocateFocus> target,
                                                 const std::optional<QString>& contentId);

}  // namespace vorlen::node_editor
