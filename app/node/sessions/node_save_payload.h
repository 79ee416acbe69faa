#pragma once
// What an open editor holds, reduced to one comparable value, and its dirty state against the baseline
// taken when the node opened (or was last saved); the confirm button's decision follows from it.
#include <QString>
#include <optional>
#include <vector>

#include "frame/state/state.h"
#include "node/sessions/draft_scope.h"
#include "node/sessions/node_session_editors.h"
#include "records.h"

namespace vorlen::node_sessions {

struct NodeSaveQuestionEntry {
  QString key;
  std::optional<QString> contentJson;
  QString answerJson;
  std::optional<QString> flowSummary;
  bool operator==(const NodeSaveQuestionEntry&) const = default;
};

struct NodeDraftSummary {
  std::vector<QString> draftKeys;
  std::vector<QString> flowSummaries;
  bool operator==(const NodeDraftSummary&) const = default;
};

struct NodeSaveRequest {
  QString titleJson;
  std::vector<QString> tags;
  std::optional<QString> bodyJson;
  std::vector<NodeSaveQuestionEntry> questions;
  NodeDraftSummary drafts;
  bool operator==(const NodeSaveRequest&) const = default;
};

// Scope kind, ":", scope ref id, ":", the normalised flow's JSON.
QString flowSummaryOf(const SolutionFlow& flow);
// Sorted draft keys and flow summaries of a scope.
NodeDraftSummary draftSummaryOf(const PendingChildLinks* scope);

NodeSaveRequest buildNodeSavePayload(const NodeContentState& content,
                                     const RichTextController* bodyController,
                                     const NodeSessionEditors& editors, const PendingChildLinks* scope,
                                     bool hasBody);

struct NodeEditorSessionDirtyState {
  bool baselinePresent = false;
  bool dirty = false;
  bool operator==(const NodeEditorSessionDirtyState&) const = default;
};

class NodeEditorSessionDirty : public state::Notifier<NodeEditorSessionDirtyState> {
 public:
  NodeEditorSessionDirtyState build(state::Ref) override {
    baseline_.reset();
    return {};
  }
  const std::optional<NodeSaveRequest>& baseline() const { return baseline_; }

 private:
  friend void captureEditorBaseline(NodeEditorSessionDirty&, NodeSaveRequest);
  std::optional<NodeSaveRequest> baseline_;
};
// Per node id; disposed once unwatched (a fresh one starts without baseline, clean).
extern const state::Family<Uuid, state::NotifierHolder<NodeEditorSessionDirty>>
    nodeEditorSessionDirtyProvider;

void captureEditorBaseline(NodeEditorSessionDirty& dirty, NodeSaveRequest payload);
// Nothing before a baseline; writes the state only when the dirty flag flips.
void refreshEditorDirty(NodeEditorSessionDirty& dirty, const NodeSaveRequest& payload);
bool payloadDiffersFromBaseline(const NodeEditorSessionDirty& dirty, const NodeSaveRequest& payload);

enum class NodeEditorConfirmButtonVariant { primaryEnabled, outlineEnabled, outlineDisabled };
enum class NodeEditorConfirmPressSemantics { none, zeroWritePop, commitSave };
struct NodeEditorConfirmDecision {
  NodeEditorConfirmButtonVariant variant = NodeEditorConfirmButtonVariant::outlineDisabled;
  bool enabled = false;
  NodeEditorConfirmPressSemantics press = NodeEditorConfirmPressSemantics::none;
  bool operator==(const NodeEditorConfirmDecision&) const = default;
};
NodeEditorConfirmDecision decideConfirmButton(bool baselinePresent, bool dirty, bool pending,
                                              bool embeddedInPanel);

}  // namespace vorlen::node_sessions
