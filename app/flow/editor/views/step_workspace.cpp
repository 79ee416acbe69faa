/*
 * Shows the selected step of a solution flow as one scrollable column, either a segment card or
 * the stem editor, and moves a toolbar between its fields. The model owns the flow, the selection
 * and the active field; its signals redraw or refresh the pane, and edits return to it through
 * callbacks. Losing focus does not end a field at once: a short timer checks focus, pins and
 * expanded toolbars first. Requests to reveal a place wait as pending state until their step is on
 * screen. Work that needs a finished layout runs one frame later and is dropped once the pane is
 * disposed.
 */
#include "flow/editor/views/step_workspace.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "flow/editor/model/flow_editor_utilities.h"
#include "flow/editor/views/solution_flow_editor_page_style.h"
#include "flow/editor/views/stem_step_editor.h"
#include "flow/editor/views/step_workspace_field.h"
#include "flow/model/flow_graph.h"
#include "flow/model/flow_steps.h"
#include "flow/model/views/flow_field_builders.h"
#include "flow/model/views/segment_card_editor.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/guarded_action.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/delta_json.h"

namespace vorlen::flow_editor {

using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
namespace style = page_style;

namespace {

// A rounded frame in the border colour, drawn in the primary colour while highlighted.
class HighlightFrame : public QWidget {
 public:
  explicit HighlightFrame(int radius, bool card, QWidget* parent = nullptr)
      : QWidget(parent), radius_(radius), card_(card) {}
  void setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    update();
  }
  bool highlighted() const { return highlighted_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double width = highlighted_ ? style::kHighlightWidth : 1;
    QPen pen(highlighted_ ? theme.colors.primary : theme.colors.border, width);
    painter.setPen(pen);
    painter.setBrush(card_ ? QBrush(theme.colors.card) : Qt::NoBrush);
    // The pen is centred on the outline, so the rectangle shrinks by half its width to keep the
    // whole stroke inside the widget: a 1 px border is inset by 0.5.
    const double inset = width / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
  }

 private:
  int radius_;
  bool card_;
  bool highlighted_ = false;
};

// Only sections with a text field of their own map to a name. "propositions" and "matchClaims"
// give nullopt, so callers must treat those paths separately.
std::optional<StepFieldName> fieldNameOfSection(const std::optional<QString>& section) {
  if (!section) return std::nullopt;
  if (*section == u"narrative") return StepFieldName::narrative;
  if (*section == u"derivation") return StepFieldName::derivation;
  if (*section == u"output") return StepFieldName::output;
  return std::nullopt;
}

// Output is the result after the switch, so the function returns a value on every path.
flow::PropositionRefFieldKind fieldKindOf(StepFieldName name) {
  switch (name) {
    case StepFieldName::narrative:
      return flow::PropositionRefFieldKind::narrative;
    case StepFieldName::derivation:
      return flow::PropositionRefFieldKind::derivation;
    case StepFieldName::output:
      break;
  }
  return flow::PropositionRefFieldKind::output;
}

// Accepts a path that maps to the clue section as well as the ledger's own spelling. The dot
// matters: "propositionLedger.3" passes the prefix test and "propositionLedgerOld" does not.
bool isLedgerPath(const QString& path) {
  const QString trimmed = path.trimmed();
  if (trimmed.isEmpty()) return false;
  return values::solutionFlowSectionForFieldPath(trimmed) == QStringLiteral("propositions") ||
         trimmed == u"propositionLedger" || trimmed.startsWith(u"propositionLedger.");
}

}  // namespace

StepWorkspace::StepWorkspace(StepWorkspaceInputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("flow-step-workspace"));
  blurTimer_.setSingleShot(true);
  blurTimer_.setInterval(kBlurMs);
  // The key is taken out before the checks, so a later timeout cannot act on it again. The field
  // ends only if it is still the active one and neither focus, a pin nor an expanded toolbar holds
  // it by now.
  connect(&blurTimer_, &QTimer::timeout, this, [this] {
    const std::optional<QString> key = std::exchange(blurKey_, std::nullopt);
    if (!mounted_ || !key) return;
    const auto& active = in_.model->activeField();
    if (active && active->fieldKey == *key && !shouldKeepField(*key)) deactivateField(*key);
  });
  for (QTimer* timer : {&flashTimer_, &focusFieldTimer_}) {
    timer->setSingleShot(true);
    timer->setInterval(kHighlightMs);
  }
  connect(&flashTimer_, &QTimer::timeout, this, [this] {
    flash_.reset();
    paintHighlights();
  });
  // The field, its segment and the locator describe one highlight and are cleared together; a
  // leftover segment or locator would belong to no field.
  connect(&focusFieldTimer_, &QTimer::timeout, this, [this] {
    focusField_.reset();
    focusFieldSegment_.reset();
    activeLocator_.reset();
    paintHighlights();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  scroll_ = new QScrollArea;
  scroll_->setObjectName(QStringLiteral("flow-workspace-scroll"));
  scroll_->setWidgetResizable(true);
  scroll_->setFrameShape(QFrame::NoFrame);
  layout->addWidget(scroll_);
  connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { updateToolbarDocking(); });
  // The holder is a child of the pane and not of the scrolled column, so it stays in place while
  // the text moves and outlives each rebuilt column. It is in no layout: placeToolbar and
  // resizeEvent set its geometry by hand.
  dockedHolder_ = new QWidget(this);
  dockedHolder_->setObjectName(QStringLiteral("flow-docked-toolbar"));
  dockedHolder_->setAutoFillBackground(true);
  auto* dockedLayout = new QVBoxLayout(dockedHolder_);
  dockedLayout->setContentsMargins(0, 0, 0, 0);
  dockedHolder_->hide();
  new FlowTapRegionMarker(dockedHolder_);

  SolutionFlowEditorModel* model = in_.model;
  // The stale key is compared again in the later frame, so a field that became active in the
  // meantime is not ended in its place.
  connect(model, &SolutionFlowEditorModel::selectionChanged, this, [this] {
    showSelected();
    // The fields of the step left behind stop being active a frame later.
    if (const std::optional<QString> stale = in_.model->staleActiveFieldKey())
      afterFrame([this, key = *stale] {
        if (in_.model->staleActiveFieldKey() == key) deactivateField(key);
      });
  });
  connect(model, &SolutionFlowEditorModel::flowChanged, this, [this] {
    cluesChanged();
    // The kind is read off the fields on show. If the first field is a derivation and the segment
    // has become a narrative, the two sides differ and the column is rebuilt; a plain text edit
    // leaves them equal and only refreshes the inputs.
    const SolutionSegment* shown = shownSegment_ ? in_.model->segmentById(*shownSegment_) : nullptr;
    // Typing keeps the editor; a step that went or changed kind is drawn anew.
    const bool kindChanged = shown && !fields_.empty() && !fields_.front()->stem &&
                             (shown->type == SolutionSegmentType::narrative) !=
                                 (fields_.front()->name == StepFieldName::narrative);
    if (!shown || kindChanged || shownSegment_ != in_.model->selectedSegmentId()) {
      showSelected();
      return;
    }
    refreshCard();
    refreshStem();
  });
  connect(model, &SolutionFlowEditorModel::activeFieldChanged, this, &StepWorkspace::activeFieldChanged);
  connect(model, &SolutionFlowEditorModel::clueDraftChanged, this, &StepWorkspace::refreshStem);
  // Records the first ledger and segment order before the column is built, so the next flowChanged
  // compares against real values.
  cluesChanged();
  showSelected();
}

// dispose comes first, so callbacks that fire while the editors are being deleted find the pane
// unmounted and leave the model alone. takeWidget hands the column over to the caller, which
// therefore has to delete it.
StepWorkspace::~StepWorkspace() {
  dispose();
  stem_ = nullptr;
  // The editors go before the controllers they show.
  delete scroll_->takeWidget();
  fields_.clear();
}

// May be called before the destructor, which calls it again; the second call returns at once.
// Clearing mounted_ also turns steps still queued by afterFrame into no-ops.
void StepWorkspace::dispose() {
  if (!mounted_) return;
  mounted_ = false;
  blurTimer_.stop();
  flashTimer_.stop();
  focusFieldTimer_.stop();
  for (const auto& field : fields_)
    if (field->editor) field->editor->removeEventFilter(this);
}

// The step may capture a bare this: it runs only if the pane still exists and is still mounted
// when the frame is over.
void StepWorkspace::afterFrame(std::function<void()> step) {
  frame::addPostFrameCallback([self = QPointer(this), step = std::move(step)] {
    if (self && self->mounted_) step();
  });
}

// --- What the pane shows ---

void StepWorkspace::showSelected() {
  if (!mounted_) return;
  // Filters and registrations go before the editors do, so focus events sent during their deletion
  // no longer reach eventFilter and the model keeps no key of a vanished field.
  for (const auto& field : fields_) {
    field->editor->removeEventFilter(this);
    unregisterField(field->key);
  }
  stem_ = nullptr;
  // The old column and its editors go before the controllers they show.
  segmentCard_ = nullptr;
  delete scroll_->takeWidget();
  fields_.clear();
  if (toolbar_) {
    toolbar_->hide();
    toolbar_->deleteLater();
    toolbar_ = nullptr;
    toolbarKey_.reset();
  }
  pickerDataChanged_.reset();
  // The slots were handed to the old card, so their entries are dropped with it; toolbarSlot makes
  // new ones for the next card.
  slots_.clear();
  card_ = nullptr;
  stemReveal_.reset();
  docked_ = false;
  dockedHolder_->hide();

  column_ = new QWidget;
  column_->setObjectName(QStringLiteral("flow-workspace-column"));
  auto* columnLayout = new QVBoxLayout(column_);
  columnLayout->setContentsMargins(style::kPagePadding, style::kPagePadding, style::kPagePadding,
                                   style::kPagePadding);
  columnLayout->setSpacing(style::kFieldGap);
  const SolutionSegment* segment = in_.model->selectedSegment();
  // The id is kept and not the pointer, because later edits may replace the segment; refreshCard
  // looks it up again each time.
  shownSegment_ = segment ? std::optional(segment->id) : std::nullopt;
  if (!segment) {
    auto* empty = new views::ThemedLabel(QString::fromUtf8(style::kNoSelection),
                                         views::TextRole::mutedForeground, views::TextSize::body14);
    empty->setObjectName(QStringLiteral("flow-workspace-empty"));
    empty->setAlignment(Qt::AlignCenter);
    columnLayout->addSpacing(style::kEmptySpacing);
    columnLayout->addWidget(empty);
    columnLayout->addSpacing(style::kEmptySpacing);
    columnLayout->addStretch(1);
    scroll_->setWidget(column_);
    return;
  }
  const SolutionFlow& flow = in_.model->flow();
  // Both conditions count: the flow must start with a stem clue segment, and the selected segment
  // must be that first one. Any later step gets the ordinary card.
  const bool stem = headIsStemClueSegment(flow) && flow.segments.front().id == segment->id;
  if (stem) {
    // The stem step is a card of its own.
    addStemEditor(columnLayout, *segment);
  } else {
    const flow::IdMap<QString> labels = flow::buildStepLabels(flow);
    int index = 0;
    // Finds the segment's position for the fallback title. With no label, the third segment has
    // index 2 and is titled with the number 3.
    for (; index < int(flow.segments.size()) && flow.segments[size_t(index)].id != segment->id; ++index) {
    }
    const QString* label = labels.find(segment->id);
    const QString titleText =
        label && !label->isEmpty() ? *label : QString::fromUtf8(style::kStepTitle).arg(index + 1);
    buildSegmentCard(columnLayout, *segment, titleText);
  }
  columnLayout->addStretch(1);
  scroll_->setWidget(column_);
  paintHighlights();
  // A new column has no final geometry yet, so revealing a field and comparing toolbar positions
  // both wait for the frame. This call also picks up a request that was made before its step was
  // on show.
  afterFrame([this] {
    applyPendingFocus();
    updateToolbarDocking();
  });
}

namespace {

// The card has its own field enum; this maps it to the kind that clue cards are bound to, and
// stepFieldOf maps it to the workspace's field names.
flow::PropositionRefFieldKind clueKindOf(flow_views::SegmentCardField field) {
  switch (field) {
    case flow_views::SegmentCardField::narrative:
      return flow::PropositionRefFieldKind::narrative;
    case flow_views::SegmentCardField::derivation:
      return flow::PropositionRefFieldKind::derivation;
    case flow_views::SegmentCardField::output:
      break;
  }
  return flow::PropositionRefFieldKind::output;
}

StepFieldName stepFieldOf(flow_views::SegmentCardField field) {
  switch (field) {
    case flow_views::SegmentCardField::narrative:
      return StepFieldName::narrative;
    case flow_views::SegmentCardField::derivation:
      return StepFieldName::derivation;
    case flow_views::SegmentCardField::output:
      break;
  }
  return StepFieldName::output;
}

}  // namespace

// Sets only what stays fixed for the card's life: callbacks, title and host hooks. The callbacks
// hold a guarded pointer to the pane and copy the segment id, since the segment reference ends
// with this call. Everything derived from the flow is filled in by refreshCard.
void StepWorkspace::buildSegmentCard(QVBoxLayout* column, const SolutionSegment& segment,
                                     const QString& title) {
  flow_views::SegmentCardEditorInputs inputs;
  inputs.segment = segment;
  inputs.stepTitle = title;
  QPointer<StepWorkspace> self(this);
  inputs.onSegmentChanged = [self](const SolutionSegment& edited) {
    if (self && self->mounted_) self->in_.model->onSegmentChanged(edited);
  };
  inputs.embedBuilders = [self, id = segment.id](flow_views::SegmentCardField field) {
    if (!self) return richtext::editor::EmbedBuilders{};
    // The field's clue cards are bound to its segment and kind and answer taps on empty clues.
    return flow_views::withDefaultEmbedBuilders(self->buildersFor(id, clueKindOf(field)));
  };
  inputs.currentFlow = [self] { return self ? self->in_.model->flow() : SolutionFlow{}; };
  inputs.onFieldActivated = [self](RichTextEditor* editor, const QString& key, const QString&,
                                   const std::optional<std::vector<SolutionProposition>>& clues) {
    if (self) self->activateField(editor, key, clues);
  };
  inputs.onFieldFocusChanged = [self](const QString& key, bool focused) {
    if (self) self->onFieldFocusChanged(key, focused);
  };
  inputs.registerFocusNode = [self](const QString& key, RichTextEditor* editor) {
    if (self) self->registerCardField(key, editor);
  };
  inputs.unregisterField = [self](const QString& key) {
    if (self) self->forgetCardField(key);
  };
  // The card asks for a slot by key and gets an empty one; activeFieldChanged later puts the
  // toolbar into the slot of the active field.
  inputs.fieldToolbarSlot = [self](const QString& key) -> QWidget* {
    return self ? self->toolbarSlot(key) : nullptr;
  };
  inputs.captionDecoration = in_.captionDecoration;
  inputs.onRevealHandled = [self] {
    if (self && self->mounted_) self->consumeFocusRequest();
  };
  inputs.revealLocate = in_.revealLocate;
  inputs.onOpenMatchTarget = in_.openMatchTarget;
  segmentCard_ = new flow_views::SegmentCardEditor(std::move(inputs));
  // The card registered its fields while it was made, before it was the workspace's.
  for (const flow_views::SegmentCardField which :
       {flow_views::SegmentCardField::narrative, flow_views::SegmentCardField::derivation,
        flow_views::SegmentCardField::output})
    if (RichTextEditor* editor = segmentCard_->field(which))
      registerCardField(flow_views::segmentCardFieldKey(segment.id, which), editor);
  refreshCard();
  column->addWidget(segmentCard_);
}

// Starts from the card's present inputs, so the callbacks and the title survive, and replaces only
// what follows from the flow and the highlight state. It runs after each flow change, so nothing
// here may depend on the segment having just been selected.
void StepWorkspace::refreshCard() {
  if (!mounted_ || !segmentCard_ || !shownSegment_) return;
  const SolutionSegment* segment = in_.model->segmentById(*shownSegment_);
  if (!segment) return;
  flow_views::SegmentCardEditorInputs inputs = segmentCard_->inputs();
  inputs.segment = *segment;
  const SolutionFlow& flow = in_.model->flow();
  const flow::FlowGraphMaps maps = flow::buildFlowGraphMaps(flow.segments, flow.edges);
  inputs.structureBadges.clear();
  for (const QString& badge : segmentGraphBadges(segment->id, maps)) inputs.structureBadges << badge;
  inputs.ledgerClues = flow.propositionLedger.value_or(std::vector<SolutionProposition>{});
  inputs.segmentClues = propositionsOfSegment(*segment, flow.propositionLedger);
  // Segments that share a step key see the clues of the whole step; a segment without one sees
  // just its own.
  inputs.stepClues = segment->stepKey
                         ? propositionsOfStep(flow.propositionLedger, flow.segments, *segment->stepKey)
                         : inputs.segmentClues;
  if (in_.catalogScope) inputs.catalogScope = in_.catalogScope();
  // The last segment cannot go: no delete button then.
  inputs.onDelete = nullptr;
  if (flow.segments.size() > 1)
    inputs.onDelete = [self = QPointer(this), id = segment->id] {
      if (!self || !self->mounted_) return;
      // The task holds a guarded model and the id by value, because the pane or the model may be
      // gone by the time it runs.
      QPointer<SolutionFlowEditorModel> model(self->in_.model);
      shell::startGuarded(QStringLiteral("StepWorkspace.deleteStep"), self,
                          [model, id]() -> QCoro::Task<void> {
                            if (model) co_await model->deleteStep(id);
                          });
    };
  // The flash marks the whole card and gives way to a field highlight, so the two are not shown
  // together.
  inputs.isSelected = flash_ && flash_ == shownSegment_ && !focusField_;
  inputs.highlightFieldPath = focusFieldSegment_ == shownSegment_ ? focusField_ : std::nullopt;
  inputs.revealFieldPath = cardRevealPath_;
  inputs.locateQuery = cardLocate_;
  // The nonce tells a new request from a repeated refresh: focusLocation raises generation_, while
  // a refresh caused by typing sends the same number again.
  inputs.revealNonce = generation_;
  segmentCard_->setInputs(std::move(inputs));
}

void StepWorkspace::registerCardField(const QString& key, RichTextEditor* editor) {
  // Returns while the card is still being constructed, since segmentCard_ is not set yet;
  // buildSegmentCard registers those fields afterwards. A key already present is skipped, so a
  // field reported twice gets one entry.
  if (!segmentCard_ || !shownSegment_ || fieldOfKey(key)) return;
  for (const flow_views::SegmentCardField which :
       {flow_views::SegmentCardField::narrative, flow_views::SegmentCardField::derivation,
        flow_views::SegmentCardField::output}) {
    // The editor is matched by pointer, which tells which of the three fields it is. An editor the
    // card does not know adds nothing.
    if (segmentCard_->field(which) != editor) continue;
    auto field = std::make_unique<Field>();
    field->key = key;
    field->segmentId = *shownSegment_;
    field->name = stepFieldOf(which);
    field->controller = segmentCard_->controller(which);
    field->editor = editor;
    field->box = segmentCard_->fieldBox(which);
    // In their order on the card: derivation before output.
    fields_.push_back(std::move(field));
    std::stable_sort(fields_.begin(), fields_.end(),
                     [](const auto& a, const auto& b) { return int(a->name) < int(b->name); });
    return;
  }
}

// After dispose only the local entry goes; the model is no longer touched. An unknown key erases
// nothing.
void StepWorkspace::forgetCardField(const QString& key) {
  if (mounted_) unregisterField(key);
  std::erase_if(fields_, [&](const auto& field) { return field->key == key; });
}

void StepWorkspace::rebuild() {
  if (!mounted_) return;
  // Clue cards are drawn from builders that hold the flow as it was when they were made, so a
  // changed ledger needs new ones. The stem's field is left out here and gets its builders through
  // refreshStem, after the stored ones are cleared.
  for (const auto& field : fields_)
    if (!field->stem)
      field->editor->setBuilders(
          flow_views::withDefaultEmbedBuilders(buildersFor(field->segmentId, fieldKindOf(field->name))));
  stemBuilders_.clear();
  refreshStem();
}

richtext::editor::EmbedBuilders StepWorkspace::buildersFor(const Uuid& segmentId,
                                                           flow::PropositionRefFieldKind kind) const {
  return fieldClueBuilders(in_.builders ? in_.builders() : richtext::editor::EmbedBuilders{},
                           in_.model->flow(), segmentId, kind, in_.onClueCardTap);
}

// An id the flow no longer contains gives an empty list and not an error.
std::vector<SolutionProposition> StepWorkspace::cluesOf(const Uuid& segmentId) const {
  const SolutionSegment* segment = in_.model->segmentById(segmentId);
  return segment ? propositionsOfSegment(*segment, in_.model->flow().propositionLedger)
                 : std::vector<SolutionProposition>{};
}

void StepWorkspace::cluesChanged() {
  if (!mounted_) return;
  const SolutionFlow& flow = in_.model->flow();
  std::vector<Uuid> segmentIds;
  for (const auto& segment : flow.segments) segmentIds.push_back(segment.id);
  // The conditional yields a temporary vector, copied from the ledger or empty, and the reference
  // keeps it alive to the end of the function. A missing ledger therefore compares equal to an
  // empty one.
  const auto& ledger = flow.propositionLedger ? *flow.propositionLedger : std::vector<SolutionProposition>{};
  // Typing changes neither: the fields keep their cards as they are.
  if (ledger == shownLedger_ && segmentIds == shownSegmentIds_) return;
  const bool ledgerChanged = ledger != shownLedger_;
  shownLedger_ = ledger;
  shownSegmentIds_ = std::move(segmentIds);
  // Moving a step from A, B to B, A leaves the ledger equal, so the editors keep their builders
  // and only the open toolbar's picker gets new data. The new state is stored before this point,
  // so a nested call finds nothing changed.
  if (ledgerChanged) rebuild();
  const auto& active = in_.model->activeField();
  // The holder and the function inside it can each be empty: there may be no toolbar, or one that
  // set no callback.
  if (pickerDataChanged_ && *pickerDataChanged_ && active)
    (*pickerDataChanged_)(in_.model->bindFieldPropositions(*active));
}

const StepWorkspace::Field* StepWorkspace::fieldOfKey(const QString& key) const {
  for (const auto& field : fields_)
    if (field->key == key) return field.get();
  return nullptr;
}

RichTextEditor* StepWorkspace::fieldByKey(const QString& key) const {
  const Field* field = fieldOfKey(key);
  return field ? field->editor : nullptr;
}

std::vector<RichTextEditor*> StepWorkspace::fields() const {
  std::vector<RichTextEditor*> out;
  for (const auto& field : fields_) out.push_back(field->editor);
  return out;
}

// --- Fields ---

void StepWorkspace::activateField(RichTextEditor* editor, const QString& key,
                                  const std::optional<std::vector<SolutionProposition>>& clues) {
  if (!mounted_ || !editor) return;
  // A pin belongs to one field, so activating another field releases it; activating the pinned
  // field again keeps it.
  if (pinned_ && *pinned_ != key) pinned_.reset();
  // The card names the step's clues; a field without them gets its segment's.
  const std::optional<Uuid> segmentId = segmentIdFromFieldKey(key);
  std::optional<std::vector<SolutionProposition>> shownClues = clues;
  if (!shownClues && segmentId) shownClues = cluesOf(*segmentId);
  // The model learns of the field before the scope is claimed, so whoever reacts to the claim
  // finds the matching active field.
  in_.model->activateField(editor->controller(), key, shownClues);
  if (in_.claimScope) in_.claimScope(editor->controller());
}

void StepWorkspace::onFieldFocusChanged(const QString& key, bool focused) {
  if (!mounted_) return;
  in_.model->setFieldFocused(key, focused);
  const auto& active = in_.model->activeField();
  if (focused) {
    focused_.insert(key);
    // Only this field's own pending blur is cancelled. When focus goes from derivation to output,
    // the timer for derivation keeps running; if output is active when it fires, the key no longer
    // matches and nothing is ended.
    if (blurKey_ == key) cancelFieldBlur();
    if (active && active->fieldKey == key && in_.claimScope) in_.claimScope(active->controller);
    return;
  }
  focused_.remove(key);
  // The scope is given up only while this pane holds it; otherwise a claim made elsewhere would be
  // wiped out.
  if (active && active->fieldKey == key && in_.holdsScope && in_.holdsScope() && in_.claimScope)
    in_.claimScope(nullptr);
  scheduleFieldBlur(key);
}

// The expanded flag is left in place, so a field that comes back under the same key opens its
// toolbar in the state it was left in.
void StepWorkspace::unregisterField(const QString& key) {
  in_.model->unregisterField(key);
  focused_.remove(key);
}

// One timer and one key serve all fields. A second request replaces the first and starts the full
// delay again, so only the latest key is waiting.
void StepWorkspace::scheduleFieldBlur(const QString& key) {
  blurTimer_.stop();
  blurKey_ = key;
  blurTimer_.start();
}

void StepWorkspace::cancelFieldBlur() {
  blurTimer_.stop();
  blurKey_.reset();
}

// Any one of the three reasons is enough. A key that was never expanded counts as collapsed.
bool StepWorkspace::shouldKeepField(const QString& key) const {
  return focused_.contains(key) || pinned_ == key || expanded_.value(key, false);
}

// Does nothing unless the key is still the active one, so late calls from timers and queued frames
// cannot end a newer field.
void StepWorkspace::deactivateField(const QString& key) {
  const auto& active = in_.model->activeField();
  if (!active || active->fieldKey != key) return;
  if (pinned_ == key) pinned_.reset();
  in_.model->deactivateField(key);
}

// A press in the toolbar takes focus away from the editor, which schedules a blur and may release
// the scope. Pinning undoes both: it cancels the waiting blur and claims the scope for the field's
// controller again.
void StepWorkspace::pinField(const QString& key) {
  if (!mounted_) return;
  if (blurKey_ == key) cancelFieldBlur();
  pinned_ = key;
  const auto& active = in_.model->activeField();
  if (active && active->fieldKey == key && in_.claimScope) in_.claimScope(active->controller);
}

// The field ends through the timer and not at once, so it survives if focus returns within the
// delay.
void StepWorkspace::unpinField(const QString& key) {
  if (pinned_ == key) pinned_.reset();
  scheduleFieldBlur(key);
}

void StepWorkspace::setToolbarExpanded(const QString& key, bool expanded) {
  if (!mounted_) return;
  // Pinned before focus moves, so the change of focus cannot end the field while its toolbar is
  // resizing.
  pinField(key);
  const auto& active = in_.model->activeField();
  const Field* field = fieldOfKey(key);
  const bool isActive = active && active->fieldKey == key;
  if (isActive && field) field->editor->setFocus(Qt::OtherFocusReason);
  expanded_.insert(key, expanded);
  // Focus and scope are set once more after the frame, because opening or closing the toolbar can
  // move the focus. The active key is read again, since another field may have taken over by then.
  afterFrame([this, key] {
    const auto& now = in_.model->activeField();
    if (!now || now->fieldKey != key) return;
    if (const Field* f = fieldOfKey(key)) f->editor->setFocus(Qt::OtherFocusReason);
    if (in_.claimScope) in_.claimScope(now->controller);
  });
}

bool StepWorkspace::eventFilter(QObject* watched, QEvent* event) {
  const auto type = event->type();
  // Another window taking the keyboard leaves the author's field as it was.
  if ((type == QEvent::FocusIn || type == QEvent::FocusOut) &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
    for (const auto& field : fields_) {
      if (field->editor != watched) continue;
      // Activation comes before the focus report: onFieldFocusChanged claims the scope only for a
      // field that is already active.
      if (type == QEvent::FocusIn) activateField(field->editor, field->key);
      onFieldFocusChanged(field->key, type == QEvent::FocusIn);
      break;
    }
  }
  if (type == QEvent::MouseButtonPress && toolbar_ && watched == toolbar_ && toolbarKey_) {
    // A press in the toolbar keeps its field although the field loses the focus.
    pinPointer_ = true;
    pinField(*toolbarKey_);
  }
  // The request announces a layout that has not been done yet, so the height is read a frame
  // later.
  if (type == QEvent::LayoutRequest && watched == toolbar_) afterFrame([this] { measureToolbar(); });
  return QWidget::eventFilter(watched, event);
}

// --- Hit tests ---

bool StepWorkspace::hitsToolbarSlot(const QPoint& point, const QString& key) const {
  // While docked the toolbar lives in the holder and its slot holds only blank space, so the
  // holder's rectangle is the one that counts.
  if (docked_) return globalRectOf(dockedHolder_).contains(point);
  return globalRectOf(slots_.value(key)).contains(point);
}

bool StepWorkspace::hitsFieldRegion(const QPoint& point, const QString& key) const {
  const Field* field = fieldOfKey(key);
  return field && globalRectOf(field->box).contains(point);
}

// The point is in global coordinates, as are the rectangles it is tested against. With no active
// field there is nothing to keep or end, and the press is ignored.
void StepWorkspace::routePointerDown(const QPoint& point, const FlowTapRegionRegistry& regions) {
  const auto& active = in_.model->activeField();
  if (!mounted_ || !active) return;
  const QString key = active->fieldKey;
  std::vector<QWidget*> extra{slots_.value(key)};
  if (docked_) extra.push_back(dockedHolder_);
  // The toolbar sits inside the field's box; a press on it pins the field.
  const bool onToolbar = hitsToolbarSlot(point, key);
  const bool inField = !onToolbar && hitsFieldRegion(point, key);
  const bool keep = onToolbar || regions.hitsInside(point) || regions.hitsAny(point, extra) || inField ||
                    (pinned_ == key && pinPointer_);
  // A press in the field's text needs no pin, because focus itself keeps the field. Other kept
  // presses, such as one on the toolbar or in a registered region, do pin it, since the editor may
  // lose focus to them.
  if (keep) {
    if (!inField) {
      pinPointer_ = true;
      pinField(key);
    }
    return;
  }
  pinPointer_ = false;
  if (pinned_ == key) pinned_.reset();
  // Clears focus only inside this pane, so a press that gives focus to a widget elsewhere does not
  // take it away again.
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  scheduleFieldBlur(key);
}

// --- Toolbar ---

QWidget* StepWorkspace::toolbarSlot(const QString& key) {
  // One slot per key, reused until the column is rebuilt. It is created without a parent; whoever
  // places it in a layout becomes its owner.
  if (QWidget* slot = slots_.value(key)) return slot;
  auto* slot = new QWidget;
  slot->setObjectName(QStringLiteral("flow-toolbar-slot-") + key);
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  // Takes no room until placeToolbar lifts the limit, so inactive fields show no gap.
  slot->setFixedHeight(0);
  // A press on the toolbar is a press inside the field's area.
  new FlowTapRegionMarker(slot);
  slots_.insert(key, slot);
  return slot;
}

void StepWorkspace::activeFieldChanged() {
  const auto& active = in_.model->activeField();
  const std::optional<QString> key = active ? std::optional(active->fieldKey) : std::nullopt;
  // Nothing to do if the same field still has its toolbar, or if there was no field and there is
  // none now. The same key without a toolbar falls through and gets a new one.
  if (key == toolbarKey_ && (toolbar_ || !key)) return;
  if (toolbar_) {
    toolbar_->removeEventFilter(this);
    toolbar_->hide();
    toolbar_->deleteLater();
    toolbar_ = nullptr;
  }
  pickerDataChanged_.reset();
  // Collapses the old field's slot again; it would otherwise keep the height it was given for the
  // toolbar.
  if (toolbarKey_)
    if (QWidget* old = slots_.value(*toolbarKey_)) old->setFixedHeight(0);
  toolbarKey_ = key;
  docked_ = false;
  dockedHolder_->hide();
  // Null when the active key is not among the fields on show; the old toolbar is then gone and no
  // new one is made.
  const Field* field = key ? fieldOfKey(*key) : nullptr;
  if (field && in_.toolbarFactory) {
    FlowFieldToolbarInputs inputs;
    inputs.controller = field->controller.get();
    inputs.field = field->editor;
    inputs.fieldKey = field->key;
    inputs.clues = active->clues;
    inputs.pickerData = in_.model->bindFieldPropositions(*active);
    pickerDataChanged_ = inputs.pickerDataChanged;
    QPointer<StepWorkspace> self(this);
    QPointer<RichTextEditor> editor(field->editor);
    // The callback is set only if the host can import, so a toolbar can tell from an empty one
    // that the action is not available. The editor is guarded because the column may be rebuilt
    // before it is called.
    if (in_.importDocx)
      inputs.importDocx = [self, editor] {
        if (self && editor && self->in_.importDocx) self->in_.importDocx(editor);
      };
    inputs.onInteraction = [self, k = field->key] {
      if (self) self->pinField(k);
    };
    inputs.expanded = expanded_.value(field->key, false);
    inputs.onExpandedChanged = [self, k = field->key](bool open) {
      if (self) self->setToolbarExpanded(k, open);
    };
    toolbar_ = in_.toolbarFactory(inputs);
    if (toolbar_) toolbar_->installEventFilter(this);
  }
  placeToolbar();
  // The toolbar has no reliable height until it has been laid out, and docking uses that height to
  // size both the slot and the holder.
  afterFrame([this] {
    measureToolbar();
    updateToolbarDocking();
  });
}

// Adding the toolbar to a layout also makes it a child of that layout's widget, so this one call
// moves it between slot and holder. The state itself is decided by updateToolbarDocking.
void StepWorkspace::placeToolbar() {
  QWidget* slot = toolbarKey_ ? slots_.value(*toolbarKey_) : nullptr;
  if (!toolbar_ || !slot) return;
  if (docked_) {
    // The slot keeps the toolbar's height so that the text under it stays where it was.
    slot->setFixedHeight(int(std::lround(toolbarHeight_)));
    dockedHolder_->layout()->addWidget(toolbar_);
    dockedHolder_->setGeometry(0, 0, scroll_->viewport()->width(), int(std::lround(toolbarHeight_)));
    dockedHolder_->show();
    dockedHolder_->raise();
  } else {
    dockedHolder_->hide();
    // Undoes the fixed height left by toolbarSlot or by docking; without this the toolbar would be
    // squeezed into a slot of height 0.
    slot->setMinimumHeight(0);
    slot->setMaximumHeight(QWIDGETSIZE_MAX);
    slot->layout()->addWidget(toolbar_);
  }
  toolbar_->show();
}

void StepWorkspace::measureToolbar() {
  if (!toolbar_) return;
  const double height = toolbar_->height();
  // Heights are whole pixels, so a change of one passes the 0.5 limit and an equal height does
  // not. While undocked the value is only remembered for the next docking.
  if (std::abs(height - toolbarHeight_) > 0.5) {
    toolbarHeight_ = height;
    if (docked_) placeToolbar();
  }
}

void StepWorkspace::updateToolbarDocking() {
  if (!mounted_) return;
  QWidget* slot = toolbarKey_ ? slots_.value(*toolbarKey_) : nullptr;
  bool docked = false;
  // A hidden pane or slot has no meaningful position, so the toolbar counts as undocked then.
  if (toolbar_ && slot && isVisible() && slot->isVisible()) {
    const int paneTop = scroll_->viewport()->mapToGlobal(QPoint(0, 0)).y();
    const int slotTop = slot->mapToGlobal(QPoint(0, 0)).y();
    // Docks once the slot's top reaches the pane's top. With the pane at 100, a slot at 130 stays
    // undocked; scrolled down by 30 it stands at 100 and docks. The slot keeps its height while
    // docked, so the comparison does not flip back by itself.
    docked = paneTop >= slotTop;
  }
  if (docked == docked_) return;
  docked_ = docked;
  placeToolbar();
}

void StepWorkspace::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Only the docked holder needs this, since no layout follows the new width for it.
  if (docked_)
    dockedHolder_->setGeometry(0, 0, scroll_->viewport()->width(), int(std::lround(toolbarHeight_)));
}

// --- Focus requests ---

void StepWorkspace::openAt(const std::optional<Uuid>& segmentId, const std::optional<QString>& fieldPath,
                           const std::optional<values::ModerationHitLocator>& locator) {
  // Records a request without selecting the step. A path that names a place waits in pendingPath_
  // until that step is on show; an empty path or the bare "solutionFlow" flashes the whole step
  // instead.
  if (!segmentId) return;
  pendingLocator_ = locator;
  if (fieldPath && !fieldPath->trimmed().isEmpty() && fieldPath->trimmed() != u"solutionFlow") {
    // A path that belongs to no known section is kept in its trimmed form; applyPendingFocus then
    // decides whether it can be used.
    pendingPath_ = values::solutionFlowSectionForFieldPath(*fieldPath).value_or(fieldPath->trimmed());
    focusSegment_ = segmentId;
    if (*pendingPath_ == u"propositions") {
      afterFrame([this] {
        // A missing or refusing overlay counts as not opened and leads to one more try in the next
        // frame. The path is cleared only on success.
        const bool opened = openClueOverlay && openClueOverlay(std::nullopt);
        if (opened) {
          pendingPath_.reset();
          return;
        }
        // The overlay may mount a frame later.
        afterFrame([this] {
          if (openClueOverlay && openClueOverlay(std::nullopt)) pendingPath_.reset();
        });
      });
    }
  } else {
    flash_ = segmentId;
    flashTimer_.start();
  }
  paintHighlights();
  afterFrame([this] { applyPendingFocus(); });
}

void StepWorkspace::focusLocation(const std::optional<Uuid>& segmentId,
                                  const std::optional<values::ModerationHitLocator>& locator,
                                  const std::optional<QString>& fieldPath) {
  if (!mounted_) return;
  // Raising the number makes queued steps of earlier requests give up, and the lines below drop
  // all that was left of them before the new locator is stored.
  ++generation_;
  focusField_.reset();
  focusFieldSegment_.reset();
  pendingPath_.reset();
  focusSegment_.reset();
  pendingLocator_.reset();
  activeLocator_.reset();
  in_.model->setHighlightedClueId(std::nullopt);
  if (locator) pendingLocator_ = locator;
  const QString raw = fieldPath.value_or(QString());
  const std::optional<QString> normalised = values::solutionFlowSectionForFieldPath(raw);
  const QString path = normalised.value_or(raw);
  // Without a step only a clue path leads anywhere. The raw path is tested as well as the section,
  // and the clue's id is read from the raw one, because the section name no longer contains it.
  if (!segmentId) {
    if (!isLedgerPath(raw) && !isLedgerPath(path)) return;
    if (openClueOverlay) openClueOverlay(propositionIdFromIssuePath(raw));
    return;
  }
  in_.model->selectSegment(*segmentId);
  const int generation = generation_;
  afterFrame([this, id = *segmentId, path, hasPath = fieldPath.has_value(), generation] {
    // Two requests within one frame queue two steps. If the first captured 4 and the second raised
    // the number to 5, the first stops here and only the second is applied.
    if (generation != generation_) return;
    focusSegment_ = id;
    // The path is set now and not before selectSegment, so a redraw caused by that selection finds
    // no half-made request. Without a path the step is merely selected.
    if (hasPath && !path.isEmpty()) pendingPath_ = path;
    applyPendingFocus();
  });
}

// May run several times for one request. While another step is on show it returns and leaves the
// request pending; the request is used up in consumeFocusRequest, once the reveal is reported as
// done.
void StepWorkspace::applyPendingFocus() {
  if (!mounted_ || !pendingPath_) return;
  if (focusSegment_ && focusSegment_ != shownSegment_) return;
  const std::optional<StepFieldName> name = fieldNameOfSection(pendingPath_);
  if (stem_ && shownSegment_ && name == StepFieldName::narrative) {
    // The stem's editor reveals its explanation and says when it did.
    stemReveal_ = generation_;
    refreshStem();
    return;
  }
  if (!shownSegment_ || !segmentCard_) return;
  // "matchClaims" is a section of the card without a field name, so it is let through by its text.
  // Other unnamed sections stop here.
  if (!name && *pendingPath_ != u"matchClaims") return;
  // The card scrolls to the section, focuses its field and selects what the locator finds there.
  cardRevealPath_ = pendingPath_;
  cardLocate_.reset();
  if (pendingLocator_) {
    // The locator is copied and its path replaced by the section, so it agrees with the path the
    // card is told to reveal; the pending one stays unchanged.
    values::ModerationHitLocator locator = *pendingLocator_;
    locator.fieldPath = *pendingPath_;
    cardLocate_ = locator;
  }
  refreshCard();
}

void StepWorkspace::consumeFocusRequest() {
  // Cleared first, because paintHighlights refreshes the card at the end and would otherwise send
  // the same reveal again.
  cardRevealPath_.reset();
  cardLocate_.reset();
  if (!pendingPath_) return;
  // The pending request becomes the highlight, which lasts until focusFieldTimer_ runs out. A
  // second report for the same request has returned above, so it does not restart the timer.
  focusField_ = std::exchange(pendingPath_, std::nullopt);
  if (pendingLocator_) activeLocator_ = std::exchange(pendingLocator_, std::nullopt);
  focusFieldSegment_ = focusSegment_ ? focusSegment_ : in_.model->selectedSegmentId();
  focusSegment_.reset();
  focusFieldTimer_.start();
  paintHighlights();
}

void StepWorkspace::paintHighlights() {
  if (auto* card = static_cast<HighlightFrame*>(card_))
    card->setHighlighted(flash_ && flash_ == shownSegment_ && !focusField_);
  // The card works out its highlight from flash_ and focusField_ when its inputs are set, so a
  // change of either shows only after this refresh.
  refreshCard();
  refreshStem();
}

}  // namespace vorlen::flow_editor
