#pragma once
// What an open editor holds, reduced to one comparable value, and its dirty state against the baseline
// taken when the node opened (or was last saved); the confirm button's decision follows from it.
#include <QString>
#include <map>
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

// The node's dirty state over every open body of it: each body (by its key, the editor scope id; the
// empty key for a caller without one) keeps its own baseline, so one body's clean state never hides
// another's unsaved work. The state says whether any body has a baseline and whether any is dirty.
class NodeEditorSessionDirty : public state::Notifier<NodeEditorSessionDirtyState> {
 public:
  NodeEditorSessionDirtyState build(state::Ref) override {
    books_.clear();
    return {};
  }
  const std::optional<NodeSaveRequest>& baseline(const QString& body = {}) const;
  // The body's own state; a body without books is clean and has no baseline.
  NodeEditorSessionDirtyState stateOf(const QString& body) const;
  // The body went: its baseline and dirty flag leave the node's state.
  void release(const QString& body);

 private:
  friend void captureEditorBaseline(NodeEditorSessionDirty&, NodeSaveRequest, const QString&);
  friend void refreshEditorDirty(NodeEditorSessionDirty&, const NodeSaveRequest&, const QString&);
  struct Books {
    std::optional<NodeSaveRequest> baseline;
    bool dirty = false;
  };
  void publish();
  std::map<QString, Books> books_;
};
// Per node id; disposed once unwatched (a fresh one starts without baseline, clean).
extern const state::Family<Uuid, state::NotifierHolder<NodeEditorSessionDirty>>
    nodeEditorSessionDirtyProvider;

void captureEditorBaseline(NodeEditorSessionDirty& dirty, NodeSaveRequest payload, const QString& body = {});
// Nothing before a baseline; writes the state only when a dirty flag flips.
void refreshEditorDirty(NodeEditorSessionDirty& dirty, const NodeSaveRequest& payload,
                        const QString& body = {});
bool payloadDiffersFromBaseline(const NodeEditorSessionDirty& dirty, const NodeSaveRequest& payload,
                                const QString& body = {});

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
