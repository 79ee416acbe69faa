/*
 * Keeps the working flow, the selection, the history revision and the caret tracking of the fields
 * consistent with one another. A new flow is stored in its view form, the selection is mended
 * against it, and only then are listeners and the host told. Activating a field hooks its
 * controller's signals, which renew the field's cursor snapshot while it has the focus. Disposal
 * clears the mounted flag, which field activation and steps deferred to the next frame check
 * before they act.
 */
#include "solution_flow_editor_model.h"

#include <QPointer>
#include <QStringList>

#include "field_keys.h"
#include "flow/model/flow_graph.h"
#include "flow/model/flow_normalisation.h"
#include "flow/model/flow_steps.h"
#include "flow/model/revision.h"
#include "flow_editor_utilities.h"
#include "frame/phase/frame_phase.h"
#include "history_replay.h"

namespace vorlen::flow_editor {

namespace {

// The ledger is normalised on the already collapsed flow, and each step passes its own input as
// the fallback.
SolutionFlow workingFlowOnOpen(const SolutionFlowEditorOptions& options) {
  if (!options.flow) return flow::newSolutionFlow(options.scopeKind, options.scopeRefId);
  const SolutionFlow viewForm =
      flow::revisedOr(flow::collapseEmptyMergeSegments(*options.flow), *options.flow);
  return flow::revisedOr(flow::normalizePropositionLedger(viewForm), viewForm);
}

}  // namespace

SolutionFlowEditorModel::SolutionFlowEditorModel(SolutionFlowEditorOptions options,
                                                 SolutionFlowEditorHost& host, QObject* parent)
    : QObject(parent),
      host_(host),
      uuids_(options.uuids ? std::move(options.uuids) : randomUuidSource()),
      flow_(workingFlowOnOpen(options)),
      selected_(options.selectedSegmentId),
      history_(options.applier.value_or(replayApplier()), options.historyLimit) {
  // The requested segment may be absent from the opened flow, in which case the first one is
  // taken. Nobody can be connected yet, so the signals sent here reach no listener.
  ensureSelection();
}

// The base class would drop these connections only after the members are gone, and the connected
// lambdas read focused_ and snapshots_, so they are cut here first.
SolutionFlowEditorModel::~SolutionFlowEditorModel() {
  for (const auto& connections : std::as_const(watchers_)) {
    for (const QMetaObject::Connection& connection : connections) disconnect(connection);
  }
}

// A second call does nothing. Unlike finishLeave, this clears the history without moving the
// revision or emitting historyChanged.
void SolutionFlowEditorModel::dispose() {
  if (!mounted_) return;
  mounted_ = false;
  history_.clear();
  for (const auto& connections : std::as_const(watchers_)) {
    for (const QMetaObject::Connection& connection : connections) disconnect(connection);
  }
  watchers_.clear();
  snapshots_.clear();
  active_.reset();
}

void SolutionFlowEditorModel::finishLeave() {
  history_.clear();
  bumpHistoryRevision();
}

void SolutionFlowEditorModel::afterFrame(std::function<void()> step) {
  // The QPointer covers a model destroyed before the frame, the mounted flag one that was disposed
  // but still exists.
  frame::addPostFrameCallback([self = QPointer(this), step = std::move(step)] {
    if (self && self->mounted_) step();
  });
}

void SolutionFlowEditorModel::setFlow(const SolutionFlow& flow) {
  flow_ = flow::revisedOr(flow::collapseEmptyMergeSegments(flow), flow);
  // Runs before flowChanged, so that listeners who look up the selected segment find it in the new
  // flow.
  ensureSelection();
  emit flowChanged();
  if (!leaving_) host_.flowChanged(flow_);
}

SolutionFlow SolutionFlowEditorModel::normalizedFlowForSave() const {
  return flow::revisedOr(flow::normalizeSolutionFlow(flow_, false), flow_);
}

void SolutionFlowEditorModel::repairEdges() {
  // A flow that has its edges is left alone, so no change is signalled or reported for it.
  if (flowLacksEdges(flow_)) setFlow(rebuildMissingEdges(flow_));
}

// The pointer leads into flow_ and must not be kept across a setFlow.
const SolutionSegment* SolutionFlowEditorModel::segmentById(const Uuid& id) const {
  for (const SolutionSegment& segment : flow_.segments) {
    if (segment.id == id) return &segment;
  }
  return nullptr;
}

const SolutionSegment* SolutionFlowEditorModel::selectedSegment() const {
  return selected_ ? segmentById(*selected_) : nullptr;
}

void SolutionFlowEditorModel::setSelected(const std::optional<Uuid>& id) {
  // Choosing the same segment again ends here, which keeps the pending clue draft and sends no
  // signal.
  if (id == selected_) return;
  selected_ = id;
  // A draft extracted for one step does not follow the author to another.
  if (clueDraft_) {
    clueDraft_.reset();
    emit clueDraftChanged();
  }
  emit selectionChanged();
}

// Leaves no selection only when the flow has no segments.
void SolutionFlowEditorModel::ensureSelection() {
  if (selected_ && segmentById(*selected_)) return;
  setSelected(flow_.segments.empty() ? std::nullopt : std::optional(flow_.segments.front().id));
}

void SolutionFlowEditorModel::selectSegment(const std::optional<Uuid>& id) {
  setSelected(id);
  ensureSelection();
}

// Checks the flow passed in, which need not be flow_, and unlike ensureSelection leaves an empty
// selection empty.
void SolutionFlowEditorModel::repairSelection(const SolutionFlow& flow) {
  if (!selected_) return;
  for (const SolutionSegment& segment : flow.segments) {
    if (segment.id == *selected_) return;
  }
  setSelected(flow.segments.empty() ? std::nullopt : std::optional(flow.segments.front().id));
}

void SolutionFlowEditorModel::clearInsertedSegmentMark() {
  if (!inserted_) return;
  inserted_.reset();
  emit insertedSegmentChanged();
}

void SolutionFlowEditorModel::setHighlightedClueId(const std::optional<Uuid>& id) {
  if (id == highlightedClue_) return;
  highlightedClue_ = id;
  emit highlightedClueChanged();
}

// Pushes flow_ as it stands, so it has to run before setFlow if the state before an edit is to be
// kept.
void SolutionFlowEditorModel::recordSnapshot() {
  history_.pushSnapshot(flow_);
  bumpHistoryRevision();
}

void SolutionFlowEditorModel::bumpHistoryRevision() {
  ++revision_;
  emit historyChanged();
}

// --- Fields ---

void SolutionFlowEditorModel::activateField(richtext::editor::RichTextController* controller,
                                            const QString& fieldKey,
                                            std::optional<std::vector<SolutionProposition>> clues) {
  if (!mounted_ || !controller) return;
  // Activating a key again first drops its old connections; otherwise each change would renew the
  // snapshot twice, or a former controller would still write to this key.
  for (const QMetaObject::Connection& connection : watchers_.take(fieldKey)) disconnect(connection);
  const QPointer<richtext::editor::RichTextController> watched(controller);
  const auto renew = [this, fieldKey, watched] {
    // Focus is tested when the signal arrives, not when it is connected, so edits to an unfocused
    // field leave its last caret in place.
    if (watched && focused_.contains(fieldKey)) snapshotCursor(fieldKey, watched);
  };
  watchers_.insert(
      fieldKey, {connect(controller, &richtext::editor::RichTextController::changed, this, renew),
                 connect(controller, &richtext::editor::RichTextController::selectionChanged, this, renew)});
  // Taken at once, whatever the focus, so that a caret is on record before the first change.
  snapshotCursor(fieldKey, controller);
  // A step field given no clues gets an empty list, which differs from having none: a field
  // without a list gets no clue picker.
  if (!clues && isStepFieldKey(fieldKey)) clues.emplace();
  active_ = ActiveFieldEditor{.controller = controller, .fieldKey = fieldKey, .clues = std::move(clues)};
  emit activeFieldChanged();
}

void SolutionFlowEditorModel::setFieldFocused(const QString& fieldKey, bool focused) {
  if (!mounted_) return;
  if (focused) {
    focused_.insert(fieldKey);
  } else {
    focused_.remove(fieldKey);
  }
}

void SolutionFlowEditorModel::deactivateField(const QString& fieldKey) {
  // A late call for a field that has already been replaced must not clear its successor: with B
  // active, deactivating A changes nothing.
  if (!active_ || active_->fieldKey != fieldKey) return;
  active_.reset();
  emit activeFieldChanged();
}

// Forgets the caret and the connections only; the active field is cleared by deactivateField.
void SolutionFlowEditorModel::unregisterField(const QString& fieldKey) {
  for (const QMetaObject::Connection& connection : watchers_.take(fieldKey)) disconnect(connection);
  snapshots_.remove(fieldKey);
}

void SolutionFlowEditorModel::snapshotCursor(const QString& fieldKey,
                                             richtext::editor::RichTextController* controller,
                                             bool keepExisting) {
  // A controller that is gone or disposed leaves the earlier snapshot untouched.
  if (!controller || controller->isDisposed()) return;
  if (keepExisting && snapshots_.contains(fieldKey)) return;
  snapshots_.insert(
      fieldKey, CursorSnapshot{.fieldKey = fieldKey,
                               .controller = controller,
                               .selection = clampSelectionToDocument(*controller, controller->selection())});
}

// The pointer leads into the hash and holds only until snapshots_ next changes.
const CursorSnapshot* SolutionFlowEditorModel::cursorSnapshot(const QString& fieldKey) const {
  const auto it = snapshots_.constFind(fieldKey);
  return it == snapshots_.constEnd() ? nullptr : &*it;
}

std::optional<QString> SolutionFlowEditorModel::staleActiveFieldKey() const {
  if (!active_ || !isStepFieldKey(active_->fieldKey)) return std::nullopt;
  const QStringList parts = active_->fieldKey.split(u':');
  // The part after the key's first colon is compared with the selected segment's id. With no
  // selection, or a key lacking that part, the field counts as stale too.
  if (!selected_ || parts.size() < 2 || parts[1] != selected_->text()) return active_->fieldKey;
  return std::nullopt;
}

}  // namespace vorlen::flow_editor
