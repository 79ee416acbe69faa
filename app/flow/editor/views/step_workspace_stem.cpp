// The step workspace's stem step: the stem step editor bound to the model, its explanation registered as
// one of the workspace's fields.
#include <QPointer>
#include <QVBoxLayout>

#include "flow/editor/views/stem_step_editor.h"
#include "flow/editor/views/step_workspace.h"
#include "flow/editor/views/step_workspace_field.h"
#include "flow/model/clue_embed_controllers.h"

namespace vorlen::flow_editor {

// Binds the stem step's editor to the model in both directions. Its inputs are a snapshot of the
// segment, flow and pending draft; its edits, draft answers and excerpts return through callbacks,
// and refreshStem hands the same editor a new snapshot. The explanation also joins fields_, so the
// workspace treats it as one of its fields.
void StepWorkspace::addStemEditor(QVBoxLayout* column, const SolutionSegment& segment) {
  if (!stemController_) {
    stemController_ = flow::readOnlyControllerFromDelta(in_.stemDocument);
    stemController_->setReadOnly(true);
  }
  // Must come before stemInputs, which asks for builders only when this set is empty: a new editor
  // gets builders for its own segment, while later refreshes reuse them.
  stemBuilders_.clear();
  stem_ = new StemStepEditor(stemInputs(segment));
  column->addWidget(stem_);
  auto field = std::make_unique<Field>();
  field->key = stem_->fieldKey();
  field->segmentId = segment.id;
  field->name = StepFieldName::narrative;
  field->controller = stem_->sharedExplanationController();
  field->editor = stem_->explanationEditor();
  field->box = stem_->explanationBox();
  field->stem = true;
  fields_.push_back(std::move(field));
}

StemStepEditorInputs StepWorkspace::stemInputs(const SolutionSegment& segment) {
  if (stemBuilders_.empty())
    stemBuilders_ = buildersFor(segment.id, flow::PropositionRefFieldKind::narrative);
  SolutionFlowEditorModel* model = in_.model;
  // The callbacks can run after the workspace is destroyed; the pointer is then null and they do
  // nothing.
  const QPointer<StepWorkspace> self(this);
  StemStepEditorInputs in;
  in.segment = segment;
  in.flow = model->flow();
  in.propositionLedger = in.flow.propositionLedger.value_or(std::vector<SolutionProposition>{});
  in.onSegmentChanged = [self](const SolutionSegment& changed) {
    if (self && self->mounted_) self->in_.model->onSegmentChanged(changed);
  };
  in.embedBuilders = stemBuilders_;
  // The focus generation serves as the nonce, so a request from generation 4 arrives as
  // revealNonce 4.
  if (stemReveal_) {
    in.revealTarget = QStringLiteral("narrative");
    in.revealNonce = *stemReveal_;
  }
  in.onRevealHandled = [self] {
    if (self && self->mounted_) self->consumeFocusRequest();
  };
  // Two empty optionals compare equal, so flash_ is tested first; without that, no flash and no
  // shown segment would highlight the step.
  in.highlighted = flash_ && flash_ == shownSegment_ && !focusField_;
  in.onFieldFocused = [self](richtext::editor::RichTextController*, const QString& key, const QString&,
                             std::vector<SolutionProposition>) {
    // stem_ is read when the callback runs, because it is assigned only after these inputs are
    // built.
    if (self && self->stem_) self->activateField(self->stem_->explanationEditor(), key);
  };
  in.onFieldFocusChanged = [self](const QString& key, bool focused) {
    if (self) self->onFieldFocusChanged(key, focused);
  };
  in.unregisterFieldKey = [self](const QString& key) {
    if (self && self->mounted_) self->unregisterField(key);
  };
  in.fieldToolbarBuilder = [self](const QString& key) -> QWidget* {
    return self ? self->toolbarSlot(key) : nullptr;
  };
  in.pendingDraftText = model->pendingClueDraft();
  in.draftFocusNonce = model->clueDraftRevision();
  in.onConfirmDraft = [self](const QString& text) {
    if (self && self->mounted_) self->in_.model->confirmStemExcerpt(text);
  };
  in.onCancelDraft = [self] {
    if (self && self->mounted_) self->in_.model->discardStemExcerpt();
  };
  in.stemContent = in_.stemDocument;
  in.stemController = stemController_.get();
  in.onExtract = [self] {
    if (!self || !self->mounted_ || !self->stemController_) return;
    const auto& stem = *self->stemController_;
    // Document and selection come from the same controller at the moment of the call, so the
    // selection's offsets fit the text.
    self->in_.model->extractStemExcerpt(stem.document(), stem.selection());
  };
  return in;
}

void StepWorkspace::refreshStem() {
  if (!stem_ || !mounted_) return;
  const SolutionSegment* segment = in_.model->segmentById(stem_->inputs().segment.id);
  // A segment no longer found by its id leaves the editor with its last inputs.
  if (!segment) return;
  stem_->setInputs(stemInputs(*segment));
}

}  // namespace vorlen::flow_editor
