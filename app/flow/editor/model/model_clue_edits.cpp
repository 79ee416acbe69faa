// The model's clue creation, insertion at a field's caret, content editing and the stem excerpt.
#include <QPointer>

#include "clue_delete_prompt.h"
#include "clue_edits.h"
#include "field_keys.h"
#include "flow/model/clue_references.h"
#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"
#include "flow_editor_utilities.h"
#include "normalisation.h"
#include "plain_text.h"
#include "proposition_embed.h"
#include "solution_flow_editor_model.h"

namespace vorlen::flow_editor {

namespace {

// The pointer leads into the ledger of the flow passed in, so read it or copy the clue before that
// flow changes. Null means the flow has no ledger or the id is not in it.
const SolutionProposition* ledgerClue(const SolutionFlow& flow, const Uuid& id) {
  if (!flow.propositionLedger) return nullptr;
  for (const SolutionProposition& clue : *flow.propositionLedger) {
    if (clue.id == id) return &clue;
  }
  return nullptr;
}

}  // namespace

// The creation paths call this before setFlow, with the same id, segment and clue content they
// then give the flow, so the entry describes the clue that undo has to find.
void SolutionFlowEditorModel::pushCreation(PropositionCreationEntry entry) {
  history_.push(entry);
  bumpHistoryRevision();
}

std::optional<flow::PropositionPickerData> SolutionFlowEditorModel::bindFieldPropositions(
    const ActiveFieldEditor& target) {
  // A field that takes no clues gets no picker data at all, rather than data with an empty list.
  if (!target.clues) return std::nullopt;
  flow::PropositionPickerData data{.flow = flow_};
  data.currentSegmentId = segmentIdFromFieldKey(target.fieldKey);
  // The stem explanation offers just its own segment's clues. When that segment is not in the flow
  // the list stays empty and does not fall back to the whole ledger, which the other fields offer.
  if (isStemExplanationKey(target.fieldKey)) {
    const SolutionSegment* segment = data.currentSegmentId ? segmentById(*data.currentSegmentId) : nullptr;
    if (segment) data.propositions = propositionsOfSegment(*segment, flow_.propositionLedger);
  } else {
    data.propositions = flow_.propositionLedger.value_or(std::vector<SolutionProposition>());
  }
  data.stepLabels = flow::buildStepLabels(flow_);
  const QPointer<SolutionFlowEditorModel> self(this);
  // The insertions change the flow, which hands the toolbar new picker data and so destroys these
  // callbacks while they run: they work on copies of what they captured and of their arguments.
  data.onInsert = [self, target](const SolutionProposition& clue) {
    const QPointer<SolutionFlowEditorModel> model = self;
    const ActiveFieldEditor field = target;
    const SolutionProposition chosen = clue;
    if (model) model->usePropositionInField(field, chosen);
  };
  // Creating a clue needs a segment to link it to, so other fields get no creation callback.
  if (target.fieldKey.startsWith(QLatin1String("segment:"))) {
    data.onInsertEmpty = [self, target](const richtext::Delta& document, bool allowEmpty) {
      const QPointer<SolutionFlowEditorModel> model = self;
      const ActiveFieldEditor field = target;
      const richtext::Delta text = document;
      if (model) model->createPropositionFromField(field, text, allowEmpty);
    };
  }
  // Asks the model's flow at the time of the call, not the copy in the picker data, so a clue
  // deleted since the picker was built gives false.
  data.canDelete = [self](const SolutionProposition& clue) {
    return self && ledgerClue(self->flow_, clue.id) != nullptr;
  };
  // The selection stored here is the one insertClueAtCursor later reads to place the card.
  data.saveFieldSelection = [self, target](bool keepExisting) {
    if (self) self->snapshotCursor(target.fieldKey, target.controller, keepExisting);
  };
  return data;
}

void SolutionFlowEditorModel::addLedgerProposition(const richtext::Delta& document) {
  if (!documentDeltaIfNotBlank(document)) return;
  const Uuid id = uuids_();
  const SolutionProposition clue = propositionFromDocument(document, id);
  // A document of embeds only still has a title ("[embed]").
  if (clue.text.isEmpty()) return;
  pushCreation({.clueId = id, .segmentId = std::nullopt, .embedPlaced = false, .clue = clue});
  setFlow(appendLedgerProposition(flow_, document, id));
  setHighlightedClueId(id);
}

// Works in stages: the history entry, the clue in the ledger, the card a frame later, and a frame
// after that the card's locations for the entry. A blank title stops it before anything is
// recorded, unless allowBlank is set.
void SolutionFlowEditorModel::createPropositionFromField(const ActiveFieldEditor& target,
                                                         const richtext::Delta& document, bool allowBlank) {
  const std::optional<Uuid> segmentId = segmentIdFromFieldKey(target.fieldKey);
  if (!segmentId) return;
  const Uuid id = uuids_();
  const SolutionProposition clue = newLinkedProposition(document, *segmentId, id);
  if (!allowBlank && clue.text.isEmpty()) return;
  pushCreation({.clueId = id, .segmentId = segmentId, .embedPlaced = true, .clue = clue});
  setFlow(appendLinkedProposition(flow_, document, *segmentId, id));
  // Read back so that the card is built from the clue as the ledger holds it; if it is not there,
  // no card is placed.
  const SolutionProposition* created = ledgerClue(flow_, id);
  if (!created) return;
  const QPointer<SolutionFlowEditorModel> self(this);
  insertPropositionIntoField(target, *created, [self, id] {
    if (self) recordCreatedEmbedLocations(self->history_, self->flow_, id);
  });
}

void SolutionFlowEditorModel::usePropositionInField(const ActiveFieldEditor& target,
                                                    const SolutionProposition& clue) {
  const std::optional<Uuid> segmentId = segmentIdFromFieldKey(target.fieldKey);
  if (!flow::hasPropositionDisplayText(clue) || !segmentId) return;
  // An already linked clue leaves the flow unchanged, so the field is not rebuilt and the card can
  // go in at once. Otherwise the link is made first and the card waits a frame.
  if (std::find(clue.linkedSegmentIds.begin(), clue.linkedSegmentIds.end(), *segmentId) !=
      clue.linkedSegmentIds.end()) {
    insertClueAtCursor(target, clue, nextInsertionToken());
    return;
  }
  setFlow(linkPropositionToSegment(flow_, clue.id, *segmentId));
  const SolutionProposition* linked = ledgerClue(flow_, clue.id);
  // The ledger's copy carries the new link; the clue passed in stands in when the ledger does not
  // hold it.
  insertPropositionIntoField(target, linked ? *linked : clue);
}

// The clue id and the token together identify one insertion, and each deferred step checks both.
// If A waits with token 4 and B then takes token 5, A's frame stops at the comparison and leaves
// pendingInsertion_ alone, since it now belongs to B.
void SolutionFlowEditorModel::insertPropositionIntoField(const ActiveFieldEditor& target,
                                                         const SolutionProposition& clue,
                                                         std::function<void()> followUp) {
  const int token = nextInsertionToken();
  pendingInsertion_ = clue.id;
  // A frame lets the field rebuild with the new flow first.
  afterFrame([this, target, clue, token, followUp = std::move(followUp)] {
    // forgetPendingInsertion clears the id when an undo, redo or deletion takes the clue out of
    // the flow, which keeps this frame from placing a card for a missing clue.
    if (pendingInsertion_ != clue.id || token != insertionToken_) return;
    const bool inserted = insertClueAtCursor(target, clue, token);
    // With a follow-up to run, the insertion stays pending one more frame, so an undo in between
    // still cancels the follow-up.
    if (!inserted || !followUp) {
      pendingInsertion_.reset();
      return;
    }
    afterFrame([this, clue, token, followUp] {
      if (pendingInsertion_ != clue.id || token != insertionToken_) return;
      pendingInsertion_.reset();
      followUp();
    });
  });
}

// Stale means that another field, or another controller for the same field, is active now; no
// active field at all is not stale. Returning true has also shown the failure toast.
bool SolutionFlowEditorModel::isInsertionStale(const ActiveFieldEditor& target, int token) {
  if (!active_) return false;
  if (active_->fieldKey == target.fieldKey && active_->controller && active_->controller == target.controller)
    return false;
  // Deferred work holding this token stops.
  if (token == insertionToken_) ++insertionToken_;
  reportInsertionFailure();
  return true;
}

// True once the card is in the document. Both ways to false have already shown the toast, so
// callers must not report again.
bool SolutionFlowEditorModel::insertClueAtCursor(const ActiveFieldEditor& target,
                                                 const SolutionProposition& clue, int token) {
  if (isInsertionStale(target, token)) return false;
  const CursorSnapshot* snapshot = cursorSnapshot(target.fieldKey);
  if (!target.controller || target.controller->isDisposed() || !snapshot ||
      !snapshot->matches(target.fieldKey, target.controller)) {
    reportInsertionFailure();
    return false;
  }
  insertPropositionEmbedAt(snapshot->selection, *target.controller, clue);
  // Saves the caret behind the new card, so that a second insertion from the picker goes after it
  // instead of back to the old place.
  snapshotCursor(target.fieldKey, target.controller);
  const QString key = target.fieldKey;
  // The controller can be destroyed before the frame runs; the guarded pointer is then null and
  // the refocus is skipped.
  const QPointer<richtext::editor::RichTextController> controller = target.controller;
  afterFrame([this, key, controller, token] {
    if (controller) refocusAfterInsertion(key, controller, token);
  });
  return true;
}

void SolutionFlowEditorModel::refocusAfterInsertion(const QString& fieldKey,
                                                    richtext::editor::RichTextController* controller,
                                                    int token) {
  // If the user has moved to another field meanwhile, the focus stays there.
  if (!isCurrentInsertionToken(token) || !active_ || active_->fieldKey != fieldKey ||
      active_->controller != controller)
    return;
  host_.refocusField(fieldKey, controller);
}

void SolutionFlowEditorModel::reportInsertionFailure() {
  host_.showToast(QString::fromUtf8(clue_texts::kInsertFailedTitle),
                  QString::fromUtf8(clue_texts::kInsertFailedText));
}

// Pushes no history entry of its own. An id the ledger does not hold is ignored, so a late edit
// cannot bring a deleted clue back.
void SolutionFlowEditorModel::updatePropositionContent(const Uuid& clueId, const richtext::Delta& document) {
  if (!ledgerClue(flow_, clueId)) return;
  setFlow(withPropositionContent(flow_, clueId, document));
}

// Returns a copy, which stays valid when the flow changes while the dialog is open. Text that is
// no valid id gives none.
std::optional<SolutionProposition> SolutionFlowEditorModel::ledgerPropositionForDialog(
    const QString& clueIdText) const {
  const std::optional<Uuid> id = Uuid::parse(clueIdText.trimmed());
  const SolutionProposition* clue = id ? ledgerClue(flow_, *id) : nullptr;
  return clue ? std::optional(*clue) : std::nullopt;
}

void SolutionFlowEditorModel::extractStemExcerpt(const richtext::Delta& stem,
                                                 const richtext::editor::TextSelection& selection) {
  if (selection.isCollapsed()) return;
  const qint64 start = selection.start();
  const qint64 end = selection.end();
  if (start < 0 || start >= end) return;
  const std::optional<QString> excerpt = documentDeltaIfNotBlank(sliceDocument(stem, start, end));
  if (!excerpt) return;
  // The draft is plain text: formatting is dropped and embeds become placeholders.
  const QString text = richtext::deltaPlainTextWithPlaceholders(*excerpt).trimmed();
  if (text.isEmpty()) return;
  clueDraft_ = text;
  // Rises even when the same text is extracted again, so two equal drafts can still be told apart.
  ++clueDraftRevision_;
  emit clueDraftChanged();
}

void SolutionFlowEditorModel::confirmStemExcerpt(const QString& draftText) {
  const QString text = draftText.trimmed();
  if (text.isEmpty()) return;
  const richtext::Delta document = richtext::documentFromStoredText(text);
  // A blank draft returns here or above without being discarded, so it stays open for editing.
  if (!documentDeltaIfNotBlank(document)) return;
  createPropositionFromStemExcerpt(document);
  discardStemExcerpt();
}

void SolutionFlowEditorModel::discardStemExcerpt() {
  if (!clueDraft_) return;
  clueDraft_.reset();
  emit clueDraftChanged();
}

void SolutionFlowEditorModel::createPropositionFromStemExcerpt(const richtext::Delta& document) {
  const SolutionSegment* segment = selectedSegment();
  if (!segment || !flow::isStemAnalysisHead(flow_, *segment) || !documentDeltaIfNotBlank(document)) return;
  // Copied because segment points into the flow, which setFlow changes below.
  const Uuid segmentId = segment->id;
  const Uuid id = uuids_();
  const SolutionProposition clue = newLinkedProposition(document, segmentId, id, segmentId);
  // The clue is linked to the segment but no card goes into a field, hence embedPlaced is false
  // and no locations are recorded later.
  pushCreation({.clueId = id, .segmentId = segmentId, .embedPlaced = false, .clue = clue});
  setFlow(appendLinkedProposition(flow_, document, segmentId, id, segmentId));
}

}  // namespace vorlen::flow_editor
