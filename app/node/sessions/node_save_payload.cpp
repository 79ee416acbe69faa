#include "node/sessions/node_save_payload.h"

#include <algorithm>

#include "delta_json.h"
#include "embed_conversion.h"
#include "flow/model/flow_normalisation.h"
#include "node/sessions/problem_identity.h"
#include "node/sessions/session_node_rebuild.h"
#include "normalisation.h"
#include "spectrum/document/document_seams.h"
#include "spectrum_ops.h"

namespace vorlen::node_sessions {

QString flowSummaryOf(const SolutionFlow& flow) {
  const std::string_view kind = EnumTraits<SolutionFlowScopeKind>::kNames[size_t(flow.scopeKind)];
  const std::optional<SolutionFlow> normalised = flow::normalizeSolutionFlow(flow, false);
  return QString::fromLatin1(kind.data(), qsizetype(kind.size())) + u':' + flow.scopeRefId + u':' +
         QString::fromUtf8(dumpJson((normalised ? *normalised : flow).toJson()));
}

NodeDraftSummary draftSummaryOf(const PendingChildLinks* scope) {
  NodeDraftSummary summary;
  if (!scope) return summary;
  for (const PendingChildLink& draft : scope->draftsView())
    summary.draftKeys.push_back(draft.child.id.text());
  for (const SolutionFlow& flow : scope->flowsView()) summary.flowSummaries.push_back(flowSummaryOf(flow));
  std::sort(summary.draftKeys.begin(), summary.draftKeys.end());
  std::sort(summary.flowSummaries.begin(), summary.flowSummaries.end());
  return summary;
}

namespace {
QString questionKeyOf(const Problem& problem) {
  if (auto stable = problemStableId(problem); stable && !stable->isEmpty()) return *stable;
  if (problem.content && problem.content->id) return problem.content->id->text();
  if (problem.content && problem.content->tempId && !problem.content->tempId->isEmpty())
    return *problem.content->tempId;
  if (problem.name && !problem.name->isEmpty()) return *problem.name;
  return QStringLiteral("problem-") + problemEditorIdentityKey(problem);
}

std::optional<SolutionFlow> lastDraftOfScope(const std::vector<SolutionFlow>& drafts, const QString& id) {
  std::optional<SolutionFlow> found;
  for (const SolutionFlow& f : drafts) {
    if (f.scopeRefId == id) found = f;
  }
  return found;
}
}  // namespace

NodeSaveRequest buildNodeSavePayload(const NodeContentState& content,
                                     const RichTextController* bodyController,
                                     const NodeSessionEditors& editors, const PendingChildLinks* scope,
                                     bool hasBody) {
  NodeSaveRequest payload;
  payload.tags = content.node.tags.value_or(std::vector<QString>{});
  if (hasBody) {
    payload.bodyJson = bodyController ? documentJsonWithoutFlowReferences(bodyController->document())
                                      : richtext::stripFlowReferenceEmbedsFromJson(content.node.introBody);
  } else {
    state::StateContainer* container = editors.outerContainer.data();
    const spectrum::ProblemIdMapping mapping = container && !container->isDisposed()
                                                   ? container->read(spectrum::problemIdMappingProvider)
                                                   : spectrum::ProblemIdMapping{};
    const std::vector<SolutionFlow> drafts = scope ? scope->flowsView() : std::vector<SolutionFlow>{};
    for (const Problem& question : content.problems) {
      NodeSaveQuestionEntry entry;
      entry.key = questionKeyOf(question);
      const ProblemEditorArgs args = ProblemEditorArgs::of(editors.context, question);
      if (editors.registerProblemArgs) editors.registerProblemArgs(args);
      const ProblemContent stored = question.content ? *question.content : ProblemContent{};
      entry.contentJson = richtext::stripFlowReferenceEmbedsFromJson(stored.content);
      entry.answerJson = richtext::coerceDeltaJson(stored.answer);
      const auto* value =
          container && !container->isDisposed() ? container->peek(problemEditorProvider(args)) : nullptr;
      if (const ProblemEditorState* state = value ? value->valueOrNull() : nullptr) {
        std::optional<QString> mediaId;
        if (state->content.id) {
          mediaId = state->content.id->text();
        } else if (state->content.tempId) {
          if (auto mapped = spectrum::lookupMappedProblemId(mapping, *state->content.tempId))
            mediaId = mapped->text();
        }
        const richtext::Delta& document = state->contentController->document();
        if (mediaId) {
          Json ops = parseJson(document.toJsonText().toUtf8());
          std::vector<richtext::MediaRecord> records;
          for (const CosIndex& i : state->content.cosIndexes)
            records.push_back({i.stringUuidKey, i.stringUrl, i.contentType});
          richtext::normalizeMediaEmbeds(ops, records, *mediaId);
          richtext::stripFlowReferenceEmbeds(ops);
          entry.contentJson = QString::fromUtf8(dumpJson(ops));
        } else {
          entry.contentJson = documentJsonWithoutFlowReferences(document);
        }
        try {
          entry.answerJson = richtext::normalizeDeltaJson(
              parseJson(state->answerController->document().toJsonText().toUtf8()));
        } catch (...) {
          entry.answerJson = richtext::emptyDeltaJson();
        }
      }
      if (auto stable = problemStableId(question); stable && !stable->isEmpty()) {
        std::optional<SolutionFlow> flow = resolveProblemSolutionFlow(drafts, mapping, *stable);
        if (!flow) flow = lastDraftOfScope(drafts, *stable);
        if (flow) entry.flowSummary = flowSummaryOf(*flow);
      }
      payload.questions.push_back(std::move(entry));
    }
  }
  payload.titleJson = editors.titleDeltaJson();
  payload.drafts = draftSummaryOf(scope);
  return payload;
}

const state::Family<Uuid, state::NotifierHolder<NodeEditorSessionDirty>> nodeEditorSessionDirtyProvider(
    QStringLiteral("nodeEditorSessionDirtyProvider"),
    [](const Uuid&) { return std::make_unique<NodeEditorSessionDirty>(); });

const std::optional<NodeSaveRequest>& NodeEditorSessionDirty::baseline(const QString& body) const {
  static const std::optional<NodeSaveRequest> none;
  const auto found = books_.find(body);
  return found == books_.end() ? none : found->second.baseline;
}

NodeEditorSessionDirtyState NodeEditorSessionDirty::stateOf(const QString& body) const {
  const auto found = books_.find(body);
  if (found == books_.end()) return {};
  return {.baselinePresent = found->second.baseline.has_value(), .dirty = found->second.dirty};
}

void NodeEditorSessionDirty::release(const QString& body) {
  if (!books_.erase(body) || !mounted()) return;
  publish();
}

void NodeEditorSessionDirty::publish() {
  NodeEditorSessionDirtyState next;
  for (const auto& [key, books] : books_) {
    next.baselinePresent = next.baselinePresent || books.baseline.has_value();
    next.dirty = next.dirty || books.dirty;
  }
  if (next != state()) setState(next);
}

void captureEditorBaseline(NodeEditorSessionDirty& dirty, NodeSaveRequest payload, const QString& body) {
  auto& books = dirty.books_[body];
  books.baseline = std::move(payload);
  books.dirty = false;
  dirty.publish();
}

bool payloadDiffersFromBaseline(const NodeEditorSessionDirty& dirty, const NodeSaveRequest& payload,
                                const QString& body) {
  const std::optional<NodeSaveRequest>& baseline = dirty.baseline(body);
  if (!dirty.mounted() || !baseline) return false;
  return !(*baseline == payload);
}

void refreshEditorDirty(NodeEditorSessionDirty& dirty, const NodeSaveRequest& payload, const QString& body) {
  const auto found = dirty.books_.find(body);
  if (found == dirty.books_.end() || !found->second.baseline) return;
  const bool differs = !(*found->second.baseline == payload);
  if (differs == found->second.dirty) return;
  found->second.dirty = differs;
  dirty.publish();
}

NodeEditorConfirmDecision decideConfirmButton(bool baselinePresent, bool dirty, bool pending,
                                              bool embeddedInPanel) {
  using V = NodeEditorConfirmButtonVariant;
  using P = NodeEditorConfirmPressSemantics;
  if (!baselinePresent) return {V::outlineDisabled, false, P::none};
  if (dirty || pending) return {V::primaryEnabled, true, P::commitSave};
  if (!embeddedInPanel) return {V::outlineEnabled, true, P::zeroWritePop};
  return {V::outlineDisabled, false, P::none};
}

}  // namespace vorlen::node_sessions
