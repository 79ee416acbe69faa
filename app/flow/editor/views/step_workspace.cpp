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
#include "frame/phase/frame_phase.h"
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
    const double inset = width / 2;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), radius_, radius_);
  }

 private:
  int radius_;
  bool card_;
  bool highlighted_ = false;
};

std::optional<StepFieldName> fieldNameOfSection(const std::optional<QString>& section) {
  if (!section) return std::nullopt;
  if (*section == u"narrative") return StepFieldName::narrative;
  if (*section == u"derivation") return StepFieldName::derivation;
  if (*section == u"output") return StepFieldName::output;
  return std::nullopt;
}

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

std::optional<QString>& textOf(SolutionSegment& segment, StepFieldName name) {
  switch (name) {
    case StepFieldName::narrative:
      return segment.narrativeDelta;
    case StepFieldName::derivation:
      return segment.derivationDelta;
    case StepFieldName::output:
      break;
  }
  return segment.outputDelta;
}

bool isLedgerPath(const QString& path) {
  const QString trimmed = path.trimmed();
  if (trimmed.isEmpty()) return false;
  return values::solutionFlowSectionForFieldPath(trimmed) == QStringLiteral("propositions") ||
         trimmed == u"propositionLedger" || trimmed.startsWith(u"propositionLedger.");
}

std::optional<Uuid> clueIdOfLedgerPath(const QString& path) {
  const QString trimmed = path.trimmed();
  const QString prefix = QStringLiteral("propositionLedger.");
  if (!trimmed.startsWith(prefix)) return std::nullopt;
  const QString id = trimmed.mid(prefix.size()).section(u'.', 0, 0).trimmed();
  if (id.isEmpty()) return std::nullopt;
  return Uuid::parse(id);
}

}  // namespace

StepWorkspace::StepWorkspace(StepWorkspaceInputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("flow-step-workspace"));
  blurTimer_.setSingleShot(true);
  blurTimer_.setInterval(kBlurMs);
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
  dockedHolder_ = new QWidget(this);
  dockedHolder_->setObjectName(QStringLiteral("flow-docked-toolbar"));
  dockedHolder_->setAutoFillBackground(true);
  auto* dockedLayout = new QVBoxLayout(dockedHolder_);
  dockedLayout->setContentsMargins(0, 0, 0, 0);
  dockedHolder_->hide();

  SolutionFlowEditorModel* model = in_.model;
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
    const SolutionSegment* shown = shownSegment_ ? in_.model->segmentById(*shownSegment_) : nullptr;
    // Typing keeps the editor; a step that went or changed kind is drawn anew.
    const bool kindChanged = shown && !fields_.empty() && !fields_.front()->stem &&
                             (shown->type == SolutionSegmentType::narrative) !=
                                 (fields_.front()->name == StepFieldName::narrative);
    if (!shown || kindChanged || shownSegment_ != in_.model->selectedSegmentId()) {
      showSelected();
    } else {
      refreshStem();
    }
  });
  connect(model, &SolutionFlowEditorModel::activeFieldChanged, this, &StepWorkspace::activeFieldChanged);
  connect(model, &SolutionFlowEditorModel::clueDraftChanged, this, &StepWorkspace::refreshStem);
  cluesChanged();
  showSelected();
}

StepWorkspace::~StepWorkspace() {
  dispose();
  stem_ = nullptr;
  // The editors go before the controllers they show.
  delete scroll_->takeWidget();
  fields_.clear();
}

void StepWorkspace::dispose() {
  if (!mounted_) return;
  mounted_ = false;
  blurTimer_.stop();
  flashTimer_.stop();
  focusFieldTimer_.stop();
  for (const auto& field : fields_)
    if (field->editor) field->editor->removeEventFilter(this);
}

void StepWorkspace::afterFrame(std::function<void()> step) {
  frame::addPostFrameCallback([self = QPointer(this), step = std::move(step)] {
    if (self && self->mounted_) step();
  });
}

// --- What the pane shows ---

void StepWorkspace::showSelected() {
  if (!mounted_) return;
  for (const auto& field : fields_) {
    field->editor->removeEventFilter(this);
    unregisterField(field->key);
  }
  stem_ = nullptr;
  // The old column and its editors go before the controllers they show.
  delete scroll_->takeWidget();
  fields_.clear();
  if (toolbar_) {
    toolbar_->hide();
    toolbar_->deleteLater();
    toolbar_ = nullptr;
    toolbarKey_.reset();
  }
  pickerDataChanged_.reset();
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
  const bool stem = headIsStemClueSegment(flow) && flow.segments.front().id == segment->id;
  if (stem) {
    // The stem step is a card of its own.
    addStemEditor(columnLayout, *segment);
  } else {
    auto* card = new HighlightFrame(style::kCardRadius, true);
    card_ = card;
    card->setObjectName(QStringLiteral("segment-step-") + segment->id.text());
    auto* cardLayout = new QVBoxLayout(card);
    cardLayout->setContentsMargins(style::kCardPadding, style::kCardPadding, style::kCardPadding,
                                   style::kCardPadding);
    cardLayout->setSpacing(style::kFieldGap);
    const flow::IdMap<QString> labels = flow::buildStepLabels(flow);
    int index = 0;
    for (; index < int(flow.segments.size()) && flow.segments[size_t(index)].id != segment->id; ++index) {
    }
    const QString* label = labels.find(segment->id);
    const QString titleText =
        label && !label->isEmpty() ? *label : QString::fromUtf8(style::kStepTitle).arg(index + 1);
    auto* title = new views::ThemedLabel(titleText, views::TextRole::foreground, views::TextSize::large16);
    title->setObjectName(QStringLiteral("flow-step-title"));
    title->setWeight(600);
    cardLayout->addWidget(title);
    if (segment->type == SolutionSegmentType::narrative) {
      addField(cardLayout, *segment, StepFieldName::narrative, QString::fromUtf8(style::kNarrativeCaption));
    } else {
      addField(cardLayout, *segment, StepFieldName::derivation, QString::fromUtf8(style::kDerivationCaption));
      addField(cardLayout, *segment, StepFieldName::output, QString::fromUtf8(style::kOutputCaption));
    }
    columnLayout->addWidget(card);
  }
  columnLayout->addStretch(1);
  scroll_->setWidget(column_);
  paintHighlights();
  afterFrame([this] {
    applyPendingFocus();
    updateToolbarDocking();
  });
}

void StepWorkspace::addField(QVBoxLayout* column, const SolutionSegment& segment, StepFieldName name,
                             const QString& caption) {
  auto field = std::make_unique<Field>();
  field->key = segmentFieldKey(segment.id, name);
  field->segmentId = segment.id;
  field->name = name;
  SolutionSegment copy = segment;
  field->controller = richtext::clipboard::createRichTextController(
      richtext::deltaFromJsonLenient(textOf(copy, name).value_or(QString())));
  field->editor =
      new RichTextEditor(field->controller.get(), {buildersFor(segment.id, fieldKindOf(name)), std::nullopt,
                                                   QString::fromUtf8(style::kFieldPlaceholder)});
  field->editor->setObjectName(QStringLiteral("flow-field-") + field->key);
  field->editor->setFrameShape(QFrame::NoFrame);
  field->editor->setMinimumHeight(style::kFieldMinHeight);
  field->editor->installEventFilter(this);
  // The field grows with its text: the pane scrolls, not the field.
  field->editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  RichTextEditor* grown = field->editor;
  const auto fit = [grown](const QSizeF& size) {
    const int height = int(std::ceil(size.height())) + 2 * grown->frameWidth() + 4;
    grown->setFixedHeight(std::max(style::kFieldMinHeight, height));
  };
  connect(grown->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, grown, fit);
  fit(grown->document()->documentLayout()->documentSize());
  auto* captionRow = new QHBoxLayout;
  captionRow->setContentsMargins(0, 0, 0, 0);
  captionRow->setSpacing(style::kLabelGap);
  auto* captionLabel = new views::ThemedLabel(caption, views::TextRole::foreground, views::TextSize::body14);
  captionLabel->setWeight(600);
  captionRow->addWidget(captionLabel);
  if (in_.captionDecoration)
    if (QWidget* decoration = in_.captionDecoration(field->editor)) captionRow->addWidget(decoration);
  captionRow->addStretch(1);
  column->addLayout(captionRow);
  column->addSpacing(style::kLabelGap - style::kFieldGap);
  column->addWidget(toolbarSlot(field->key));
  auto* box = new HighlightFrame(style::kFieldRadius, false);
  box->setObjectName(QStringLiteral("flow-field-box-") + field->key);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(style::kFieldPadding, style::kFieldPadding, style::kFieldPadding,
                                style::kFieldPadding);
  boxLayout->addWidget(field->editor);
  field->box = box;
  column->addWidget(box);
  QPointer<StepWorkspace> self(this);
  connect(field->controller.get(), &RichTextController::changed, this, [self, id = segment.id] {
    if (self) self->fieldEdited(id);
  });
  fields_.push_back(std::move(field));
}

void StepWorkspace::fieldEdited(const Uuid& segmentId) {
  if (!mounted_) return;
  const SolutionSegment* current = in_.model->segmentById(segmentId);
  if (!current) return;
  SolutionSegment edited = *current;
  for (const auto& field : fields_) {
    if (field->segmentId != segmentId) continue;
    textOf(edited, field->name) = field->controller->document().toJsonText();
  }
  in_.model->onSegmentChanged(edited);
}

void StepWorkspace::rebuild() {
  if (!mounted_) return;
  for (const auto& field : fields_)
    if (!field->stem) field->editor->setBuilders(buildersFor(field->segmentId, fieldKindOf(field->name)));
  stemBuilders_.clear();
  refreshStem();
}

richtext::editor::EmbedBuilders StepWorkspace::buildersFor(const Uuid& segmentId,
                                                           flow::PropositionRefFieldKind kind) const {
  return fieldClueBuilders(in_.builders ? in_.builders() : richtext::editor::EmbedBuilders{},
                           in_.model->flow(), segmentId, kind, in_.onClueCardTap);
}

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
  const auto& ledger = flow.propositionLedger ? *flow.propositionLedger : std::vector<SolutionProposition>{};
  // Typing changes neither: the fields keep their cards as they are.
  if (ledger == shownLedger_ && segmentIds == shownSegmentIds_) return;
  const bool ledgerChanged = ledger != shownLedger_;
  shownLedger_ = ledger;
  shownSegmentIds_ = std::move(segmentIds);
  if (ledgerChanged) rebuild();
  const auto& active = in_.model->activeField();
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

void StepWorkspace::activateField(RichTextEditor* editor, const QString& key) {
  if (!mounted_ || !editor) return;
  if (pinned_ && *pinned_ != key) pinned_.reset();
  const std::optional<Uuid> segmentId = segmentIdFromFieldKey(key);
  in_.model->activateField(editor->controller(), key,
                           segmentId ? std::optional(cluesOf(*segmentId)) : std::nullopt);
  if (in_.claimScope) in_.claimScope(editor->controller());
}

void StepWorkspace::onFieldFocusChanged(const QString& key, bool focused) {
  if (!mounted_) return;
  in_.model->setFieldFocused(key, focused);
  const auto& active = in_.model->activeField();
  if (focused) {
    focused_.insert(key);
    if (blurKey_ == key) cancelFieldBlur();
    if (active && active->fieldKey == key && in_.claimScope) in_.claimScope(active->controller);
    return;
  }
  focused_.remove(key);
  if (active && active->fieldKey == key && in_.holdsScope && in_.holdsScope() && in_.claimScope)
    in_.claimScope(nullptr);
  scheduleFieldBlur(key);
}

void StepWorkspace::unregisterField(const QString& key) {
  in_.model->unregisterField(key);
  focused_.remove(key);
}

void StepWorkspace::scheduleFieldBlur(const QString& key) {
  blurTimer_.stop();
  blurKey_ = key;
  blurTimer_.start();
}

void StepWorkspace::cancelFieldBlur() {
  blurTimer_.stop();
  blurKey_.reset();
}

bool StepWorkspace::shouldKeepField(const QString& key) const {
  return focused_.contains(key) || pinned_ == key || expanded_.value(key, false);
}

void StepWorkspace::deactivateField(const QString& key) {
  const auto& active = in_.model->activeField();
  if (!active || active->fieldKey != key) return;
  if (pinned_ == key) pinned_.reset();
  in_.model->deactivateField(key);
}

void StepWorkspace::pinField(const QString& key) {
  if (!mounted_) return;
  if (blurKey_ == key) cancelFieldBlur();
  pinned_ = key;
  const auto& active = in_.model->activeField();
  if (active && active->fieldKey == key && in_.claimScope) in_.claimScope(active->controller);
}

void StepWorkspace::unpinField(const QString& key) {
  if (pinned_ == key) pinned_.reset();
  scheduleFieldBlur(key);
}

void StepWorkspace::setToolbarExpanded(const QString& key, bool expanded) {
  if (!mounted_) return;
  pinField(key);
  const auto& active = in_.model->activeField();
  const Field* field = fieldOfKey(key);
  const bool isActive = active && active->fieldKey == key;
  if (isActive && field) field->editor->setFocus(Qt::OtherFocusReason);
  expanded_.insert(key, expanded);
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
  if (type == QEvent::LayoutRequest && watched == toolbar_) afterFrame([this] { measureToolbar(); });
  return QWidget::eventFilter(watched, event);
}

// --- Hit tests ---

bool StepWorkspace::hitsToolbarSlot(const QPoint& point, const QString& key) const {
  if (docked_) return globalRectOf(dockedHolder_).contains(point);
  return globalRectOf(slots_.value(key)).contains(point);
}

bool StepWorkspace::hitsFieldRegion(const QPoint& point, const QString& key) const {
  const Field* field = fieldOfKey(key);
  return field && globalRectOf(field->box).contains(point);
}

void StepWorkspace::routePointerDown(const QPoint& point, const FlowTapRegionRegistry& regions) {
  const auto& active = in_.model->activeField();
  if (!mounted_ || !active) return;
  const QString key = active->fieldKey;
  std::vector<QWidget*> extra{slots_.value(key)};
  if (docked_) extra.push_back(dockedHolder_);
  const bool inField = hitsFieldRegion(point, key);
  const bool keep = hitsToolbarSlot(point, key) || regions.hitsInside(point) ||
                    regions.hitsAny(point, extra) || inField || (pinned_ == key && pinPointer_);
  if (keep) {
    if (!inField) {
      pinPointer_ = true;
      pinField(key);
    }
    return;
  }
  pinPointer_ = false;
  if (pinned_ == key) pinned_.reset();
  if (QWidget* focused = QApplication::focusWidget(); focused && isAncestorOf(focused)) focused->clearFocus();
  scheduleFieldBlur(key);
}

// --- Toolbar ---

QWidget* StepWorkspace::toolbarSlot(const QString& key) {
  if (QWidget* slot = slots_.value(key)) return slot;
  auto* slot = new QWidget;
  slot->setObjectName(QStringLiteral("flow-toolbar-slot-") + key);
  auto* layout = new QVBoxLayout(slot);
  layout->setContentsMargins(0, 0, 0, 0);
  slot->setFixedHeight(0);
  slots_.insert(key, slot);
  return slot;
}

void StepWorkspace::activeFieldChanged() {
  const auto& active = in_.model->activeField();
  const std::optional<QString> key = active ? std::optional(active->fieldKey) : std::nullopt;
  if (key == toolbarKey_ && (toolbar_ || !key)) return;
  if (toolbar_) {
    toolbar_->removeEventFilter(this);
    toolbar_->hide();
    toolbar_->deleteLater();
    toolbar_ = nullptr;
  }
  pickerDataChanged_.reset();
  if (toolbarKey_)
    if (QWidget* old = slots_.value(*toolbarKey_)) old->setFixedHeight(0);
  toolbarKey_ = key;
  docked_ = false;
  dockedHolder_->hide();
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
  afterFrame([this] {
    measureToolbar();
    updateToolbarDocking();
  });
}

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
    slot->setMinimumHeight(0);
    slot->setMaximumHeight(QWIDGETSIZE_MAX);
    slot->layout()->addWidget(toolbar_);
  }
  toolbar_->show();
}

void StepWorkspace::measureToolbar() {
  if (!toolbar_) return;
  const double height = toolbar_->height();
  if (std::abs(height - toolbarHeight_) > 0.5) {
    toolbarHeight_ = height;
    if (docked_) placeToolbar();
  }
}

void StepWorkspace::updateToolbarDocking() {
  if (!mounted_) return;
  QWidget* slot = toolbarKey_ ? slots_.value(*toolbarKey_) : nullptr;
  bool docked = false;
  if (toolbar_ && slot && isVisible() && slot->isVisible()) {
    const int paneTop = scroll_->viewport()->mapToGlobal(QPoint(0, 0)).y();
    const int slotTop = slot->mapToGlobal(QPoint(0, 0)).y();
    docked = paneTop >= slotTop;
  }
  if (docked == docked_) return;
  docked_ = docked;
  placeToolbar();
}

void StepWorkspace::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  if (docked_)
    dockedHolder_->setGeometry(0, 0, scroll_->viewport()->width(), int(std::lround(toolbarHeight_)));
}

// --- Focus requests ---

void StepWorkspace::openAt(const std::optional<Uuid>& segmentId, const std::optional<QString>& fieldPath,
                           const std::optional<values::ModerationHitLocator>& locator) {
  if (!segmentId) return;
  pendingLocator_ = locator;
  if (fieldPath && !fieldPath->trimmed().isEmpty() && fieldPath->trimmed() != u"solutionFlow") {
    pendingPath_ = values::solutionFlowSectionForFieldPath(*fieldPath).value_or(fieldPath->trimmed());
    focusSegment_ = segmentId;
    if (*pendingPath_ == u"propositions") {
      afterFrame([this] {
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
  if (!segmentId) {
    if (!isLedgerPath(raw) && !isLedgerPath(path)) return;
    if (openClueOverlay) openClueOverlay(clueIdOfLedgerPath(raw));
    return;
  }
  in_.model->selectSegment(*segmentId);
  const int generation = generation_;
  afterFrame([this, id = *segmentId, path, hasPath = fieldPath.has_value(), generation] {
    if (generation != generation_) return;
    focusSegment_ = id;
    if (hasPath && !path.isEmpty()) pendingPath_ = path;
    applyPendingFocus();
  });
}

void StepWorkspace::applyPendingFocus() {
  if (!mounted_ || !pendingPath_) return;
  if (focusSegment_ && focusSegment_ != shownSegment_) return;
  const std::optional<StepFieldName> name = fieldNameOfSection(pendingPath_);
  if (!name || !shownSegment_) return;
  if (stem_ && *name == StepFieldName::narrative) {
    // The stem's editor reveals its explanation and says when it did.
    stemReveal_ = generation_;
    refreshStem();
    return;
  }
  const Field* field = fieldOfKey(segmentFieldKey(*shownSegment_, *name));
  if (!field) return;
  field->editor->setFocus(Qt::OtherFocusReason);
  scroll_->ensureWidgetVisible(field->box);
  if (pendingLocator_ && in_.revealLocate) in_.revealLocate(field->editor, *pendingLocator_);
  consumeFocusRequest();
}

void StepWorkspace::consumeFocusRequest() {
  if (!pendingPath_) return;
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
  const std::optional<StepFieldName> name =
      focusFieldSegment_ == shownSegment_ ? fieldNameOfSection(focusField_) : std::nullopt;
  for (const auto& field : fields_)
    if (auto* box = dynamic_cast<HighlightFrame*>(field->box.data()))
      box->setHighlighted(name && field->name == *name);
  refreshStem();
}

}  // namespace vorlen::flow_editor
