#include "node/editor/solution_flow_scope.h"

#include "flow/model/segment_field_texts.h"
#include "node/fields/issue_locate.h"
#include "richtext/delta_json.h"
#include "richtext/plain_text.h"
#include "spectrum/document/flow_scopes.h"
#include "spectrum_ops.h"

namespace vorlen::node_editor {

namespace {

const SolutionFlow* plainLookup(const std::vector<SolutionFlow>& flows, SolutionFlowScopeKind kind,
                                const QString& id) {
  return richtext::findSolutionFlowForScope(flows, kind, id);
}

const SolutionFlow* aliasLookup(const std::vector<SolutionFlow>& flows, SolutionFlowScopeKind kind,
                                const QString& id, const std::optional<spectrum::ProblemIdMapping>& mapping) {
  if (kind != SolutionFlowScopeKind::problem || !mapping || mapping->empty())
    return plainLookup(flows, kind, id);
  const SolutionFlow* best = nullptr;
  for (const QString& alias : problemRefAliases(*mapping, id)) {
    const SolutionFlow* found = plainLookup(flows, kind, alias);
    if (found && (!best || found->segments.size() > best->segments.size())) best = found;
  }
  return best;
}

// A flow kept under the node's id for the node's one question that has no flow of its own.
const SolutionFlow* nodeLookup(const std::vector<SolutionFlow>& flows, SolutionFlowScopeKind kind,
                               const QString& id, const ServerNode* node) {
  if (!node || kind != SolutionFlowScopeKind::problem || node->problems.size() != 1) return nullptr;
  const std::optional<QString> key = problemStableId(node->problems.front());
  if (!key || key->trimmed() != id.trimmed()) return nullptr;
  if (plainLookup(flows, kind, *key)) return nullptr;
  return plainLookup(flows, kind, node->id.text());
}

}  // namespace

SolutionFlowDraftSource resolveSolutionFlowDraftSource(
    const std::vector<SolutionFlow>& fallbackDrafts,
    const std::optional<std::vector<SolutionFlow>>& globalFlows, const ServerNode* node,
    const std::optional<std::vector<SolutionFlow>>& previewFlows,
    const std::optional<spectrum::ProblemIdMapping>& idMapping, SolutionFlowScopeKind scopeKind,
    const QString& scopeRefId, const std::optional<std::vector<SolutionFlow>>& sessionDrafts) {
  const std::pair<const std::vector<SolutionFlow>*, SolutionFlowDraftSourceKind> lists[] = {
      {sessionDrafts ? &*sessionDrafts : nullptr, SolutionFlowDraftSourceKind::sessionDrafts},
      {&fallbackDrafts, SolutionFlowDraftSourceKind::fallbackDrafts},
      {previewFlows ? &*previewFlows : nullptr, SolutionFlowDraftSourceKind::previewFlowSource},
      {globalFlows ? &*globalFlows : nullptr, SolutionFlowDraftSourceKind::globalFlows},
  };
  for (const auto& [flows, kind] : lists) {
    if (!flows) continue;
    const SolutionFlow* found = aliasLookup(*flows, scopeKind, scopeRefId, idMapping);
    if (!found) found = nodeLookup(*flows, scopeKind, scopeRefId, node);
    if (found) return {kind, *found};
  }
  return {};
}

std::optional<SolutionFlow> flowOf(const SolutionFlowScopeRequest& request) {
  return resolveSolutionFlowDraftSource(request.fallbackDrafts, request.globalFlows, nullptr, std::nullopt,
                                        request.idMapping, request.scopeKind, request.scopeRefId,
                                        request.sessionDrafts)
      .flow;
}

ProblemEditorFlowState makeFlowState(std::vector<CosIndex> uploadRecords, QSet<QString> pendingMediaIds,
                                     const SolutionFlowScopeRequest& request,
                                     const std::vector<SolutionFlow>& draftScopeFlows) {
  ProblemEditorFlowState state;
  state.scopeKind = request.scopeKind;
  state.scopeRefId = request.scopeRefId;
  state.pendingMediaIds = std::move(pendingMediaIds);
  state.uploadRecords = std::move(uploadRecords);
  const QString ref = request.scopeRefId.trimmed();
  for (const SolutionFlow& flow : draftScopeFlows) {
    if (flow.scopeKind == request.scopeKind && flow.scopeRefId.trimmed() == ref) {
      state.hasDraft = true;
      state.flow = flow;
      return state;
    }
  }
  state.flow = flowOf(request);
  return state;
}

namespace {

bool hasEvidence(const values::ModerationHitLocator& locator) {
  return !locator.quote.isEmpty() || !locator.keywords.empty() || !locator.snippet.isEmpty() ||
         !locator.assetKey.isEmpty();
}

std::optional<Uuid> segmentWithEvidence(const SolutionFlow& flow, const values::ModerationHitLocator& locator,
                                        const QString& fieldPath) {
  const std::optional<QString> section = values::solutionFlowSectionForFieldPath(fieldPath);
  for (const SolutionSegment& segment : flow.segments) {
    for (const std::optional<QString>* field : flow::segmentDeltaTextsForField(segment, section)) {
      if (!*field) continue;
      const std::optional<Json> ops = richtext::tryParseDeltaOps(**field);
      if (!ops) continue;
      const std::optional<richtext::Delta> document = richtext::Delta::fromJson(*ops);
      if (!document) continue;
      if (node_fields::locateInDocument(*document, locator).match !=
          node_fields::IssueEvidenceLocateMatch::fieldOnly)
        return segment.id;
    }
  }
  return std::nullopt;
}

}  // namespace

flow_editor::FlowLocateRequest makeLocateRequest(const std::vector<CosIndex>& uploadRecords,
                                                 std::optional<SolutionFlow> flow,
                                                 std::optional<values::ModerationHitLocator> locator,
                                                 std::optional<values::SolutionFlowLocateFocus> target,
                                                 const std::optional<QString>& contentId) {
  flow_editor::FlowLocateRequest request;
  if (flow && contentId)
    flow = spectrum::normalizeFlowMediaEmbeds(std::move(*flow), uploadRecords, *contentId);
  request.flow = flow;
  QString fieldPath;
  if (target) {
    fieldPath = target->fieldPath.trimmed();
  } else if (locator) {
    fieldPath = values::canonicalLocateField(*locator).value_or(QString());
    target = values::SolutionFlowLocateFocus{std::nullopt, std::nullopt, fieldPath};
  }
  if (target) target->fieldPath = fieldPath;
  if (flow && locator && target && hasEvidence(*locator) && !target->segmentId && !target->detail) {
    if (const auto segment = segmentWithEvidence(*flow, *locator, fieldPath)) target->segmentId = segment;
  }
  if (target && target->isMeaningful()) {
    request.target = target;
    request.locator = locator;
  }
  return request;
}

}  // namespace vorlen::node_editor
