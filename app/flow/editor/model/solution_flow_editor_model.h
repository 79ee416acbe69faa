#pragma once
// The state and operations of one open solution flow editor, without views: the working flow, the
// selection, the structure history with its revision, the active field with the cursor snapshots that
// clue insertions go to, the insertion token, the replay with its queued requests and the segment
// updates held back meanwhile. The page shows it, draws the dialogs the model asks for through its host
// and publishes the undo claim when the history changes. Deferred steps run after the next frame
// (`frame::addPostFrameCallback`) and end silently once the model is disposed or their state moved on.
#include <qcoro/qcorotask.h>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QSet>
#include <functional>
#include <optional>
#include <vector>

#include "active_field.h"
#include "delta.h"
#include "flow/editor/proposition_picker_data.h"
#include "flow/editor/proposition_trace.h"
#include "history_entries.h"
#include "records.h"
#include "solution_flow_editor_host.h"
#include "step_structure_edits.h"
#include "structure_history.h"

namespace vorlen::flow_editor {

struct SolutionFlowEditorOptions {
  SolutionFlowScopeKind scopeKind = SolutionFlowScopeKind::problem;
  QString scopeRefId;
  // None: a new flow of one main step.
  std::optional<SolutionFlow> flow;
  // The segment a locate request resolved to.
  std::optional<Uuid> selectedSegmentId;
  // Fresh segment, step and clue ids; random by default.
  UuidSource uuids;
  int historyLimit = SolutionFlowStructureHistory::kDefaultLimit;
  // Tests replace what undo and redo do.
  std::optional<StructureHistoryApplier> applier;
};

class SolutionFlowEditorModel : public QObject {
  Q_OBJECT
 public:
  SolutionFlowEditorModel(SolutionFlowEditorOptions options, SolutionFlowEditorHost& host,
                          QObject* parent = nullptr);
  ~SolutionFlowEditorModel() override;

  // --- Lifecycle ---
  // False once disposed: deferred work and dialog answers then change nothing.
  bool isMounted() const { return mounted_; }
  // The page went: the history is cleared, the fields forgotten.
  void dispose();
  // While leaving, flow changes are not reported to the host.
  bool isLeaving() const { return leaving_; }
  void setLeaving(bool leaving) { leaving_ = leaving; }
  // After the leave saved or discarded: history cleared, revision + 1.
  void finishLeave();

  // --- The working flow ---
  const SolutionFlow& flow() const { return flow_; }
  // Stores the view form (empty merge segments collapsed) and reports it unless leaving.
  void setFlow(const SolutionFlow& flow);
  // The form saved on leave: normalised, ledger only pruned.
  SolutionFlow normalizedFlowForSave() const;
  // "一键迁移": edges for a flow stored without them.
  void repairEdges();
  const SolutionSegment* segmentById(const Uuid& id) const;

  // --- Selection ---
  // Never names a missing segment; the first segment when none was chosen.
  const std::optional<Uuid>& selectedSegmentId() const { return selected_; }
  const SolutionSegment* selectedSegment() const;
  // A different segment drops the pending clue draft.
  void selectSegment(const std::optional<Uuid>& id);
  // A selected segment the flow lacks gives way to the flow's first.
  void repairSelection(const SolutionFlow& flow);
  // The segment an insertion made, for the canvas to reveal once; cleared when it did.
  const std::optional<Uuid>& insertedSegmentId() const { return inserted_; }
  void clearInsertedSegmentMark();
  // The ledger clue shown highlighted (the page clears it after 2 seconds; a replay that takes it out
  // of the ledger clears it).
  const std::optional<Uuid>& highlightedClueId() const { return highlightedClue_; }
  void setHighlightedClueId(const std::optional<Uuid>& id);
  flow::PropositionTraceController& trace() { return trace_; }

  // --- Structure history ---
  const SolutionFlowStructureHistory& history() const { return history_; }
  SolutionFlowStructureHistory& history() { return history_; }
  int historyRevision() const { return revision_; }
  bool canUndo() const { return history_.canUndo(); }
  bool canRedo() const { return history_.canRedo(); }
  // A snapshot of the current flow, then bumpHistoryRevision.
  void recordSnapshot();
  // Revision + 1 and historyChanged.
  void bumpHistoryRevision();

  // --- Step structure edits ---
  // "插入下一步" (parallel false) or "添加并列环节"; nothing for an unknown segment.
  void insertRelative(const Uuid& segmentId, bool parallel, bool narrative = false);
  void applyFlowGraphPatch(const FlowGraphPatch& patch);
  // Refuses with a toast, or asks, and on a yes applies applyStepDeletion.
  QCoro::Task<void> deleteStep(Uuid segmentId);
  // What a yes applies: planned again on the current flow (edits made while the dialog was open stay);
  // false when the segment is gone or may not be deleted any more.
  bool applyStepDeletion(const Uuid& segmentId);

  // --- Fields ---
  void activateField(richtext::editor::RichTextController* controller, const QString& fieldKey,
                     std::optional<std::vector<SolutionProposition>> clues);
  // While a field has the focus, each change of its controller renews its cursor snapshot.
  void setFieldFocused(const QString& fieldKey, bool focused);
  void deactivateField(const QString& fieldKey);
  void unregisterField(const QString& fieldKey);
  void snapshotCursor(const QString& fieldKey, richtext::editor::RichTextController* controller,
                      bool keepExisting = false);
  const std::optional<ActiveFieldEditor>& activeField() const { return active_; }
  const CursorSnapshot* cursorSnapshot(const QString& fieldKey) const;
  // The active field's key when it is a step field of another segment than the selected one (the page
  // deactivates it after the next frame).
  std::optional<QString> staleActiveFieldKey() const;

  // --- Clue creation and editing ---
  // The clue picker of a field; none for a field without clue list.
  std::optional<flow::PropositionPickerData> bindFieldPropositions(const ActiveFieldEditor& target);
  void addLedgerProposition(const richtext::Delta& document);
  void createPropositionFromField(const ActiveFieldEditor& target, const richtext::Delta& document,
                                  bool allowBlank = false);
  void usePropositionInField(const ActiveFieldEditor& target, const SolutionProposition& clue);
  // After the next frame, unless a newer insertion came, the clue goes in at the field's caret; the
  // follow-up runs a frame after a success.
  void insertPropositionIntoField(const ActiveFieldEditor& target, const SolutionProposition& clue,
                                  std::function<void()> followUp = {});
  void updatePropositionContent(const Uuid& clueId, const richtext::Delta& document);
  // The ledger clue a tap on a card opens the title dialog for (and the full edit goes on with); none
  // for a text that is no UUID or a clue the ledger does not hold.
  std::optional<SolutionProposition> ledgerPropositionForDialog(const QString& clueIdText) const;
  // "提取为线索" on the stem's selection: the draft card's text.
  void extractStemExcerpt(const richtext::Delta& stem, const richtext::editor::TextSelection& selection);
  void confirmStemExcerpt(const QString& draftText);
  void discardStemExcerpt();
  void createPropositionFromStemExcerpt(const richtext::Delta& document);
  const std::optional<QString>& pendingClueDraft() const { return clueDraft_; }
  int clueDraftRevision() const { return clueDraftRevision_; }

  // --- Insertion at the caret ---
  int nextInsertionToken() { return ++insertionToken_; }
  bool isCurrentInsertionToken(int token) const { return token == insertionToken_; }
  bool insertClueAtCursor(const ActiveFieldEditor& target, const SolutionProposition& clue, int token);
  // Another field or controller became active: the toast, and the token is spent.
  bool isInsertionStale(const ActiveFieldEditor& target, int token);
  void reportInsertionFailure();
  const std::optional<Uuid>& pendingInsertionClueId() const { return pendingInsertion_; }

  // --- Clue deletion ---
  // Asks when the clue sits anywhere beyond the listings; a yes applies applyPropositionDeletion.
  QCoro::Task<void> deleteProposition(SolutionProposition clue);
  // What a yes applies: captured first, so a clue that left the ledger meanwhile ends it silently.
  bool applyPropositionDeletion(const Uuid& clueId);
  void revealPropositionRef(const flow::PropositionRef& ref);
  // The last-embed question for each clue in turn.
  QCoro::Task<void> resolveOrphanedPropositions(std::vector<Uuid> clueIds);
  bool isPromptingAbout(const Uuid& clueId) const { return prompted_.contains(clueId.text()); }

  // --- Segment updates from the workspace ---
  // Held back while a replay runs, else applied.
  void onSegmentChanged(const SolutionSegment& segment);
  void applySegmentUpdate(const SolutionSegment& segment);
  void promptOrphanedClues(const std::vector<Uuid>& clueIds);
  void flushPendingSegmentUpdates();
  size_t pendingSegmentUpdateCount() const { return pendingUpdates_.size(); }

  // --- Undo and redo ---
  // One replay at a time; requests during one are counted and served afterwards, undos first. A failure
  // while the flow is stored is thrown after the patches and the finish were scheduled; that of a queued
  // request goes to the host's reportFailure.
  void undo();
  void redo();
  bool isReplaying() const { return replaying_; }
  // Finishes a running replay at once (before a leave saves or discards): its patches, then the segment
  // updates held back meanwhile; queued requests are dropped.
  void settleReplay();
  int queuedUndos() const { return queuedUndos_; }
  int queuedRedos() const { return queuedRedos_; }
  void patchOpenEditors(const std::vector<PropositionEmbedPatch>& patches);
  // No open field, nor what its own undo and redo can bring back, keeps a card of a clue the ledger
  // lacks.
  void dropCardsOfMissingClues();
  void forgetPendingInsertion(const SolutionFlow& flow);

 signals:
  void flowChanged();
  void selectionChanged();
  // The revision moved: publish the undo claim after the next frame.
  void historyChanged();
  void activeFieldChanged();
  void highlightedClueChanged();
  void clueDraftChanged();
  void insertedSegmentChanged();

 private:
  enum class Replay { undo, redo };
  // False when the stack had nothing.
  bool startReplay(Replay kind);
  void finishReplay();
  // Serves the queued requests until one starts a replay.
  void drainQueuedReplays();
  void afterFrame(std::function<void()> step);
  void setSelected(const std::optional<Uuid>& id);
  void ensureSelection();
  void refocusAfterInsertion(const QString& fieldKey, richtext::editor::RichTextController* controller,
                             int token);
  richtext::editor::RichTextController* patchTarget(const QString& fieldKey);
  void pushCreation(PropositionCreationEntry entry);
  QCoro::Task<void> askAboutOrphans(std::vector<Uuid> clueIds);
  void releasePrompted(const std::vector<Uuid>& clueIds);

  SolutionFlowEditorHost& host_;
  UuidSource uuids_;
  SolutionFlow flow_;
  std::optional<Uuid> selected_;
  std::optional<Uuid> inserted_;
  std::optional<Uuid> highlightedClue_;
  flow::PropositionTraceController trace_;
  SolutionFlowStructureHistory history_;
  int revision_ = 0;
  bool mounted_ = true;
  bool leaving_ = false;

  std::optional<ActiveFieldEditor> active_;
  QSet<QString> focused_;
  QHash<QString, CursorSnapshot> snapshots_;
  QHash<QString, std::vector<QMetaObject::Connection>> watchers_;

  int insertionToken_ = 0;
  std::optional<Uuid> pendingInsertion_;
  std::optional<QString> clueDraft_;
  int clueDraftRevision_ = 0;

  bool replaying_ = false;
  // Counts replays: the frames of a settled replay find a newer count and do nothing.
  int replayGeneration_ = 0;
  std::vector<PropositionEmbedPatch> replayPatches_;
  int queuedUndos_ = 0;
  int queuedRedos_ = 0;
  // In first-arrival order; a later report for a segment replaces the earlier one in place.
  std::vector<SolutionSegment> pendingUpdates_;
  QSet<QString> prompted_;
};

}  // namespace vorlen::flow_editor
