/*
 * Shows one solution segment as an editable card and reports each edit as a whole new segment.
 * startSegment makes one rich text controller per field and the shell, and buildBody fills the
 * shell with the fields, output button and claim row the segment type calls for; the controllers
 * keep the text when the body is built again. Typing goes from a controller through
 * writeBackSegmentFields, a new claim list through applyMatchClaims, and both update in_.segment
 * before calling onSegmentChanged. setInputs either starts a new segment or adjusts the open card,
 * then paints highlights and runs reveals, whose steps wait for a later frame. An application-wide
 * event filter follows focus and presses.
 */
#include "flow/model/views/segment_card_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "flow/model/claim_texts.h"
#include "flow/model/views/flow_tap_regions.h"
#include "flow/model/views/segment_card_frames.h"
#include "flow/model/views/segment_card_style.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "frame/values/moderation_locate.h"
#include "frame/views/icons.h"
#include "frame/views/kit_button.h"
#include "frame/views/scroll_into_view.h"
#include "frame/views/themed_label.h"
#include "node/fields/field_actions.h"
#include "node/fields/slash_todo_trigger.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/normalisation.h"
#include "richtext/todo_embed.h"

namespace vorlen::flow_views {

namespace style = card_style;

namespace {

// The order in which the loops below visit the fields. parts_ and controllers_ are indexed by the
// enumerator's value, so a new field needs a place here and in both arrays.
constexpr std::array<SegmentCardField, 3> kFields{SegmentCardField::narrative, SegmentCardField::derivation,
                                                  SegmentCardField::output};

// Drops one trailing full-width colon, so "X：" becomes "X"; a label without one comes back whole.
QString withoutColon(const char* label) {
  QString text = QString::fromUtf8(label);
  if (text.endsWith(u'：')) text.chop(1);
  return text;
}

// The output case leaves the switch and meets the final return, which gives every path a value
// without a default label.
QString labelOf(SegmentCardField field) {
  switch (field) {
    case SegmentCardField::narrative:
      return QString::fromUtf8(style::kNarrativeLabel);
    case SegmentCardField::derivation:
      return withoutColon(style::kDerivationLabel);
    case SegmentCardField::output:
      break;
  }
  return withoutColon(style::kOutputLabel);
}

QString placeholderOf(SegmentCardField field) {
  switch (field) {
    case SegmentCardField::narrative:
      return QString::fromUtf8(style::kNarrativePlaceholder);
    case SegmentCardField::derivation:
      return QString::fromUtf8(style::kDerivationPlaceholder);
    case SegmentCardField::output:
      break;
  }
  return QString::fromUtf8(style::kOutputPlaceholder);
}

// The result refers into the segment, so it must not outlive the segment passed in.
const std::optional<QString>& storedText(const SolutionSegment& segment, SegmentCardField field) {
  switch (field) {
    case SegmentCardField::narrative:
      return segment.narrativeDelta;
    case SegmentCardField::derivation:
      return segment.derivationDelta;
    case SegmentCardField::output:
      break;
  }
  return segment.outputDelta;
}

// More than the one line break of an empty document.
bool holdsContent(const std::optional<QString>& stored) {
  // A missing text is read as an empty string. A document of just "\n" has length 1 and holds
  // nothing, "a\n" has length 2 and counts, and so do two bare line breaks. A document of length 1
  // can still be a lone embed, hence the second test.
  const richtext::Delta document = richtext::documentFromStoredText(stored.value_or(QString()));
  if (document.length() > 1) return true;
  return document.hasEmbed();
}

// The field's outlined box: the border colour (none while its section is highlighted), filled while the
// field has the focus.
class FieldBox : public QWidget {
 public:
  // Repaints only on a real change, so paintHighlights can call this on every input update at no
  // cost.
  void setLook(bool highlighted, bool focused) {
    if (highlighted == highlighted_ && focused == focused_) return;
    highlighted_ = highlighted;
    focused_ = focused;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = colors.muted;
    fill.setAlphaF(style::kFocusFillOpacity);
    painter.setBrush(focused_ ? QBrush(fill) : Qt::NoBrush);
    painter.setPen(highlighted_ ? QPen(Qt::transparent, 1) : QPen(colors.border, 1));
    // A pen 1 wide is centred on its path. Half a pixel of inset puts the stroke on whole pixels
    // inside the widget: at width 100 the path runs from 0.5 to 99.5 and the left stroke covers 0
    // to 1.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kFieldRadius,
                            style::kFieldRadius);
  }

 private:
  bool highlighted_ = false;
  bool focused_ = false;
};

// The card's frame: the primary colour, 1.5 wide, while selected, else the border colour.
}  // namespace

// These names are also section names: paintHighlights compares them with the result of
// segmentCardSection, and they end up in field keys and object names. Renaming one here alone
// would stop its highlight.
QString segmentCardFieldName(SegmentCardField field) {
  switch (field) {
    case SegmentCardField::narrative:
      return QStringLiteral("narrative");
    case SegmentCardField::derivation:
      return QStringLiteral("derivation");
    case SegmentCardField::output:
      break;
  }
  return QStringLiteral("output");
}

// For a segment id "s1" the output field's key is "segment:s1:output". The same key registers the
// field, releases it and names its widgets.
QString segmentCardFieldKey(const Uuid& segmentId, SegmentCardField field) {
  return QStringLiteral("segment:") + segmentId.text() + u':' + segmentCardFieldName(field);
}

// A path without a known section stands for itself, so callers always have a string to compare;
// isKnownSection later turns away the ones the card cannot show.
QString segmentCardSection(const QString& fieldPath) {
  return values::solutionFlowSectionForFieldPath(fieldPath).value_or(fieldPath);
}

// What the card remembers of one built field. The widgets belong to the Qt parent tree, so
// dropping the parts does not delete them; it only cuts the write-back connection and makes the
// field unknown to field(), the event filter and the highlights.
struct SegmentCardEditor::FieldParts {
  QString key;
  RichTextEditor* editor = nullptr;
  FieldBox* box = nullptr;
  HighlightFrame* frame = nullptr;
  node_fields::SlashTodoTrigger* slashTodo = nullptr;
  // The controllers outlive a rebuilt body: each build writes back once.
  QMetaObject::Connection writeBack;
  ~FieldParts() { QObject::disconnect(writeBack); }
};

// The stretch goes in first and startSegment inserts the shell above it at index 0. The filter
// sits on the application because a press anywhere, not just inside the card, can end a field's
// focus.
SegmentCardEditor::SegmentCardEditor(SegmentCardEditorInputs inputs, QWidget* parent)
    : QWidget(parent), in_(std::move(inputs)) {
  setObjectName(QStringLiteral("segment-card-editor"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The card keeps its own height in a taller pane.
  layout->addStretch(1);
  qApp->installEventFilter(this);
  startSegment();
}

// A QPointer to this editor is still set while this body runs, so mounted_ goes false first:
// write-backs, the to-do action and waiting frame steps check it and do nothing. Registrations are
// released while the registered widgets still exist.
SegmentCardEditor::~SegmentCardEditor() {
  mounted_ = false;
  qApp->removeEventFilter(this);
  releaseRegistrations();
  // The editors go before the controllers they show.
  delete shell_;
  shell_ = nullptr;
  for (auto& part : parts_) part.reset();
}

// The same id with another type counts as a new segment, because the type decides which fields the
// body has. That comparison and the old output must be taken before in_ is replaced.
void SegmentCardEditor::setInputs(SegmentCardEditorInputs inputs) {
  const bool sameSegment =
      shownId_ && *shownId_ == inputs.segment.id && inputs.segment.type == in_.segment.type;
  const std::optional<QString> oldOutput = in_.segment.outputDelta;
  in_ = std::move(inputs);
  if (!sameSegment) {
    startSegment();
    return;
  }
  if (static_cast<QWidget*>(shell_)) static_cast<SegmentCardShell*>(shell_)->setSelected(in_.isSelected);
  refreshHeader();
  // A changed stored text under the same id does not reach the open editors; only whether there is an
  // output is worked out again.
  if (in_.segment.outputDelta != oldOutput) {
    // Only a flip matters: going from no output to some, or back, swaps the add button and the
    // field, while a change from one text to another leaves the body as it is.
    const bool had = hasOutput_;
    hasOutput_ = holdsContent(in_.segment.outputDelta);
    if (had != hasOutput_) buildBody();
  }
  // A narrative segment has no claim row. If buildBody has just run, its new row already holds the
  // current values and the comparison finds nothing to do.
  if (claimRow_ && (claimRow_->inputs().claims != in_.segment.matchClaims ||
                    claimRow_->inputs().catalogScope.container != in_.catalogScope.container ||
                    !(claimRow_->inputs().catalogScope.node == in_.catalogScope.node)))
    claimRow_->setInputs({in_.segment.matchClaims,
                          [self = QPointer(this)](std::vector<SolutionMatchClaim> claims) {
                            if (self) self->applyMatchClaims(std::move(claims));
                          },
                          in_.catalogScope, in_.onOpenMatchTarget});
  // The order counts: the output field has to exist before it can be highlighted, and before a
  // reveal works out how long to wait for it.
  expandOutputForRequests();
  paintHighlights();
  runReveals();
}

// Throws the whole card away and builds it from in_. The old shell goes at once, with its editors,
// before the controllers they show are replaced further down; the pointers into it are cleared so
// that nothing reaches a deleted widget.
void SegmentCardEditor::startSegment() {
  releaseRegistrations();
  delete shell_;
  shell_ = nullptr;
  headerRow_ = nullptr;
  deleteButton_ = nullptr;
  headerTexts_.clear();
  body_ = nullptr;
  claimRow_ = nullptr;
  claimsFrame_ = nullptr;
  collapsedFrame_ = nullptr;
  for (auto& part : parts_) part.reset();
  shownId_ = in_.segment.id;
  outputExpanded_ = false;
  hasOutput_ = holdsContent(in_.segment.outputDelta);
  // Forgotten signatures let a pending request run again on the new card. They contain the segment
  // id, so this matters most when the type changes under the same id.
  pathSignature_.reset();
  claimsSignature_.reset();
  locateSignature_.reset();
  // All three controllers are made, also for fields this type does not show:
  // writeBackSegmentFields reads every one, and a hidden field's text has to be carried along.
  for (const SegmentCardField which : kFields) {
    const QString stored = storedText(in_.segment, which).value_or(QString());
    controllers_[size_t(which)] =
        richtext::clipboard::createRichTextController(richtext::documentFromStoredText(stored));
  }

  auto* shell = new SegmentCardShell(in_.isSelected);
  shell_ = shell;
  shell->setObjectName(QStringLiteral("segment-") + in_.segment.id.text() + QStringLiteral("-panel"));
  auto* column = new QVBoxLayout(shell);
  column->setContentsMargins(style::kCardBodyMargin, style::kCardBodyMargin, style::kCardBodyMargin,
                             style::kCardBodyMargin);
  column->setSpacing(style::kGap);
  auto* header = new QHBoxLayout;
  header->setSpacing(style::kBadgeGap);
  headerRow_ = header;
  auto* remove = new views::KitButton(QString(), views::ButtonVariant::ghost);
  deleteButton_ = remove;
  remove->setObjectName(QStringLiteral("segment-card-delete"));
  remove->setAppIcon(views::AppIcon::trash, style::kDeleteIconSize);
  remove->setDestructiveLabel(true);
  remove->setToolTip(QString::fromUtf8(style::kDeleteTip));
  connect(remove, &QPushButton::clicked, this, [this] {
    // The callback is copied before the call because it may lead to setInputs, which replaces in_
    // and would destroy the function while it runs.
    if (const auto remove = in_.onDelete) remove();
  });
  // The stretch and the delete button are the header's two permanent items and stay last;
  // refreshHeader counts on that.
  header->addStretch(1);
  header->addWidget(remove);
  refreshHeader();
  column->addLayout(header);
  static_cast<QVBoxLayout*>(layout())->insertWidget(0, shell);
  buildBody();
  expandOutputForRequests();
  paintHighlights();
  runReveals();
}

// Title and badges are made again only when their texts differ. On a new shell headerTexts_ is
// empty while the wanted list has at least the title, so the first call always builds them.
void SegmentCardEditor::refreshHeader() {
  if (!headerRow_) return;
  // The title and the badges follow the editor's labels; the delete button shows while deleting is offered.
  const QStringList shown{in_.stepTitle};
  if (headerTexts_ != QStringList(shown + in_.structureBadges)) {
    headerTexts_ = shown + in_.structureBadges;
    // Takes items from the front until the stretch and the delete button remain. With a title and
    // two badges the row has five items and three go. A layout item does not own its widget, so
    // both are deleted.
    while (headerRow_->count() > 2) {
      QLayoutItem* item = headerRow_->takeAt(0);
      delete item->widget();
      delete item;
    }
    auto* title =
        new views::ThemedLabel(in_.stepTitle, views::TextRole::mutedForeground, views::TextSize::large16);
    title->setObjectName(QStringLiteral("flow-step-title"));
    title->setWeight(600);
    headerRow_->insertWidget(0, title);
    int at = 1;
    for (const QString& badge : in_.structureBadges) {
      auto* chip = new views::ThemedLabel(badge, views::TextRole::mutedForeground, views::TextSize::small12);
      chip->setObjectName(QStringLiteral("segment-card-badge"));
      headerRow_->insertWidget(at++, chip);
    }
  }
  deleteButton_->setVisible(bool(in_.onDelete));
}

// Replaces everything below the header. The controllers stay, so the new editors show the current
// text. Old keys are released here and the new ones registered at the end, once the body is in the
// shell's layout.
void SegmentCardEditor::buildBody() {
  releaseRegistrations();
  auto* column = static_cast<QVBoxLayout*>(shell_->layout());
  if (body_) {
    // Done before the focus is dropped: eventFilter then no longer knows the old editors, and
    // their focus loss is not reported through onFieldFocusChanged.
    for (auto& part : parts_) part.reset();
    // The rebuild may run inside a signal of a widget of the old body (its add button, an editor's
    // keys): the old body is hidden now and goes once control is back in the event loop.
    // Its focus is dropped as a deletion would, not handed to the next field.
    if (QWidget* focused = QApplication::focusWidget(); focused && body_->isAncestorOf(focused))
      focused->clearFocus();
    body_->hide();
    // Leaving the layout does not change the parent, so the old body is still the shell's child
    // and goes with it if the shell is deleted before the event loop gets to it.
    column->removeWidget(body_);
    body_->deleteLater();
  }
  claimRow_ = nullptr;
  claimsFrame_ = nullptr;
  collapsedFrame_ = nullptr;
  body_ = new QWidget;
  body_->setObjectName(QStringLiteral("segment-card-body"));
  auto* layout = new QVBoxLayout(body_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(style::kGap);
  const QString id = in_.segment.id.text();
  // A narrative segment has its one text field. The other type has the derivation, then the output
  // or the button that adds it, then the claim row.
  if (in_.segment.type == SolutionSegmentType::narrative) {
    buildField(body_, SegmentCardField::narrative);
  } else {
    buildField(body_, SegmentCardField::derivation);
    if (showsOutput()) {
      buildField(body_, SegmentCardField::output);
    } else {
      auto* add =
          new views::KitButton(QString::fromUtf8(style::kAddPrefix) + labelOf(SegmentCardField::output),
                               views::ButtonVariant::ghost);
      add->setObjectName(QStringLiteral("segment-card-add-output"));
      auto* holder = new QWidget;
      auto* row = new QHBoxLayout(holder);
      row->setContentsMargins(0, 0, 0, 0);
      row->addWidget(add);
      row->addStretch(1);
      auto* frame =
          new HighlightFrame(QStringLiteral("segment-") + id + QStringLiteral("-output-collapsed"), holder);
      // While there is no output field this frame stands in for it: sectionView scrolls to it and
      // paintHighlights marks it.
      collapsedFrame_ = frame;
      layout->addWidget(frame);
      // The flag must be set before the rebuild, since buildBody asks showsOutput. The new frames
      // do not know the highlight yet, so it is painted again, and the focus waits a frame for the
      // new editor to be laid out.
      connect(add, &QPushButton::clicked, this, [this] {
        outputExpanded_ = true;
        buildBody();
        paintHighlights();
        afterFrame([this] {
          if (RichTextEditor* output = field(SegmentCardField::output))
            output->setFocus(Qt::OtherFocusReason);
        });
      });
    }
    // The row reports after a picker or a confirmation has been awaited, by which time the editor
    // may be gone; hence the QPointer in the callback.
    claimRow_ = new MatchClaimTargetRow({in_.segment.matchClaims,
                                         [self = QPointer(this)](std::vector<SolutionMatchClaim> claims) {
                                           if (self) self->applyMatchClaims(std::move(claims));
                                         },
                                         in_.catalogScope, in_.onOpenMatchTarget});
    auto* frame =
        new HighlightFrame(QStringLiteral("segment-") + id + QStringLiteral("-matchClaims"), claimRow_);
    claimsFrame_ = frame;
    layout->addWidget(frame);
  }
  column->addWidget(body_);
  registerFields();
}

// Builds one field around its existing controller: caption above, an outlined box with the
// optional toolbar slot and the editor, all inside a highlight frame. The parts are stored last,
// so field() does not return this editor while the host's decoration and toolbar callbacks run.
void SegmentCardEditor::buildField(QWidget* parentBox, SegmentCardField which) {
  auto parts = std::make_unique<FieldParts>();
  const QString name = segmentCardFieldName(which);
  parts->key = segmentCardFieldKey(in_.segment.id, which);
  RichTextController* controller = controllers_[size_t(which)].get();
  richtext::editor::EmbedBuilders builders =
      in_.embedBuilders ? in_.embedBuilders(which) : richtext::editor::EmbedBuilders{};
  auto* editor = new RichTextEditor(controller, {std::move(builders), std::nullopt, placeholderOf(which)});
  parts->editor = editor;
  editor->setObjectName(QStringLiteral("flow-field-") + parts->key);
  editor->setFrameShape(QFrame::NoFrame);
  editor->setAttribute(Qt::WA_TranslucentBackground);
  editor->viewport()->setAutoFillBackground(false);
  const int minimum =
      which == SegmentCardField::narrative ? style::kNarrativeMinHeight : style::kFieldMinHeight;
  editor->setMinimumHeight(minimum);
  // The field grows with its text: the pane scrolls, not the field.
  editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The document's height is rounded up, then the frame and 4 spare pixels are added. A height of
  // 60.2 with no frame gives 61 + 0 + 4 = 65; with a minimum of 80 the field would stay at 80.
  const auto fit = [editor, minimum](const QSizeF& size) {
    const int height = int(std::ceil(size.height())) + 2 * editor->frameWidth() + 4;
    editor->setFixedHeight(std::max(minimum, height));
  };
  connect(editor->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, editor,
          fit);
  // The signal tells only of later changes, so the text already there is measured once by hand.
  fit(editor->document()->documentLayout()->documentSize());
  QPointer<SegmentCardEditor> self(this);
  QPointer<RichTextEditor> guarded(editor);
  // Shared by the key binding and the slash trigger. Both may fire late, so the card and the
  // editor are checked again at the time of the call.
  const auto openTodo = [self, guarded] {
    if (self && self->mounted_ && guarded)
      node_fields::openTodoDialogAt(guarded, guarded->controller(),
                                    QStringLiteral("SegmentCardEditor.insertTodo"));
  };
  auto keys = richtext::editor::buildEditorKeyBindings(controller);
  // This assignment replaces the whole action map, leaving insertTodo as its one entry.
  keys.actions = std::map<richtext::editor::EditorIntent, richtext::editor::IntentAction>{
      {richtext::editor::EditorIntent::insertTodo,
       [openTodo](const richtext::editor::IntentEvent&) { openTodo(); }}};
  editor->setKeyBindings(std::move(keys));

  auto* holder = new QWidget;
  auto* column = new QVBoxLayout(holder);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(style::kLabelGap);
  auto* caption = new QHBoxLayout;
  caption->setSpacing(style::kLabelGap);
  auto* label = new views::ThemedLabel(labelOf(which), views::TextRole::foreground, views::TextSize::body14);
  label->setWeight(600);
  caption->addWidget(label);
  if (in_.captionDecoration)
    if (QWidget* decoration = in_.captionDecoration(editor)) caption->addWidget(decoration);
  caption->addStretch(1);
  column->addLayout(caption);
  auto* box = new FieldBox;
  parts->box = box;
  box->setObjectName(QStringLiteral("flow-field-box-") + parts->key);
  auto* boxLayout = new QVBoxLayout(box);
  boxLayout->setContentsMargins(style::kFieldPadding, style::kFieldPadding, style::kFieldPadding,
                                style::kFieldPadding);
  boxLayout->setSpacing(0);
  // The slot lies inside the box, so a press on it counts as a press in the field and does not
  // take the focus away.
  if (in_.fieldToolbarSlot)
    if (QWidget* slot = in_.fieldToolbarSlot(parts->key)) boxLayout->addWidget(slot);
  boxLayout->addWidget(editor);
  column->addWidget(box);
  parts->frame = new HighlightFrame(QStringLiteral("segment-") + in_.segment.id.text() + u'-' + name, holder);
  parentBox->layout()->addWidget(parts->frame);

  // Every change, from whatever source, writes all three fields back.
  parts->writeBack = connect(controller, &RichTextController::changed, this, [self] {
    if (self && self->mounted_) self->writeBackSegmentFields();
  });
  // A child of the editor, so it goes when the old body is deleted, not when the parts are
  // dropped.
  parts->slashTodo = new node_fields::SlashTodoTrigger(openTodo, editor);
  parts->slashTodo->setController(controller);
  parts_[size_t(which)] = std::move(parts);
}

// The frame is registered as the field's view and the editor as its focus target. Each key is
// noted so that releaseRegistrations can give back exactly what was handed out.
void SegmentCardEditor::registerFields() {
  for (const auto& part : parts_) {
    if (!part) continue;
    if (const auto registerKey = in_.registerFieldKey) registerKey(part->key, part->frame);
    if (const auto registerFocus = in_.registerFocusNode) registerFocus(part->key, part->editor);
    registered_.push_back(part->key);
  }
}

// Works from the noted keys, not from in_.segment, which after setInputs may already be the next
// segment. The list is emptied before the first callback, so a nested or repeated call releases
// nothing twice.
void SegmentCardEditor::releaseRegistrations() {
  const std::vector<QString> keys = std::exchange(registered_, {});
  const auto unregister = in_.unregisterField;
  for (const QString& key : keys)
    if (unregister) unregister(key);
}

std::vector<RichTextEditor*> SegmentCardEditor::fields() const {
  std::vector<RichTextEditor*> out;
  for (const SegmentCardField which :
       {SegmentCardField::narrative, SegmentCardField::derivation, SegmentCardField::output})
    if (RichTextEditor* editor = field(which)) out.push_back(editor);
  return out;
}

// Null while the field is not built, such as the output behind its add button; controller() has an
// object for such a field all the same.
RichTextEditor* SegmentCardEditor::field(SegmentCardField which) const {
  const auto& part = parts_[size_t(which)];
  return part ? part->editor : nullptr;
}

std::shared_ptr<RichTextController> SegmentCardEditor::controller(SegmentCardField which) const {
  return controllers_[size_t(which)];
}

QWidget* SegmentCardEditor::fieldBox(SegmentCardField which) const {
  const auto& part = parts_[size_t(which)];
  return part ? part->box : nullptr;
}

// Besides content and an earlier expansion, a reveal or locate request aimed at the output of a
// logical segment shows it. A highlight alone does not; it marks the collapsed frame instead.
bool SegmentCardEditor::showsOutput() const {
  if (hasOutput_ || outputExpanded_) return true;
  if (in_.segment.type != SolutionSegmentType::logical) return false;
  const auto aimsAtOutput = [](const std::optional<QString>& path) {
    return path && segmentCardSection(*path) == u"output";
  };
  return aimsAtOutput(in_.revealFieldPath) || (in_.locateQuery && aimsAtOutput(in_.locateQuery->fieldPath));
}

void SegmentCardEditor::expandOutputForRequests() {
  // A request aimed at the output shows the field for good.
  if (hasOutput_ || outputExpanded_ || in_.segment.type != SolutionSegmentType::logical || !showsOutput())
    return;
  outputExpanded_ = true;
  // After startSegment the body already has the field, because showsOutput saw the request, and
  // only the flag was needed to keep it once the request is gone. After setInputs the open body
  // may still lack it.
  if (!field(SegmentCardField::output)) buildBody();
}

// --- Write-backs ---

void SegmentCardEditor::writeBackSegmentFields() {
  SolutionSegment edited = in_.segment;
  const auto jsonOf = [this](SegmentCardField which) {
    return controllers_[size_t(which)]->document().toJsonText();
  };
  // Once any field changes, all three texts are set, including one that was stored as absent. The
  // to-do count likewise covers all three documents, shown or not.
  edited.derivationDelta = jsonOf(SegmentCardField::derivation);
  edited.outputDelta = jsonOf(SegmentCardField::output);
  edited.narrativeDelta = jsonOf(SegmentCardField::narrative);
  qint64 todos = 0;
  for (const auto& controller : controllers_) todos += richtext::countOpenTodoEmbeds(controller->document());
  edited.todoCount = todos;
  // Kept before reporting, so if the owner passes the same segment back, setInputs finds no
  // difference in the output.
  in_.segment = edited;
  if (edited.outputDelta != storedOutput_) {
    storedOutput_ = edited.outputDelta;
    // Here the flag can only rise: an author who deletes the last character of the output keeps
    // the field being typed in.
    hasOutput_ = hasOutput_ || holdsContent(edited.outputDelta);
  }
  if (const auto changed = in_.onSegmentChanged) changed(edited);
}

void SegmentCardEditor::applyMatchClaims(std::vector<SolutionMatchClaim> claims) {
  std::vector<SolutionProposition> claimClues = in_.ledgerClues;
  // The ledger's clues win when there are any. Otherwise the step's clues are joined by those of
  // the segment with an id the step lacks: step a, b and segment b, c give a, b, c, with b as the
  // step has it.
  if (claimClues.empty()) {
    claimClues = in_.stepClues;
    for (const SolutionProposition& clue : in_.segmentClues)
      if (!flow::findPropositionById(in_.stepClues, clue.id)) claimClues.push_back(clue);
  }
  std::vector<SolutionMatchClaim> refreshed =
      flow::withPropositionTextsInClaims(claims, claimClues).value_or(std::move(claims));
  // The flow's current copy of the segment: an older build's copy would undo edits made since.
  SolutionSegment base = in_.segment;
  // Without a flow, or when the flow no longer has this id, the card's own copy remains the base.
  if (in_.currentFlow) {
    const SolutionFlow flow = in_.currentFlow();
    for (const SolutionSegment& segment : flow.segments)
      if (segment.id == in_.segment.id) base = segment;
  }
  // The premise is worked out from the refreshed claims, so this has to come before they are moved
  // into the segment.
  base.currentConditionsDelta = flow::firstStagePremiseDelta(refreshed, claimClues);
  base.matchClaims = std::move(refreshed);
  // The next write-back starts from in_.segment; without this, typing after a pick would bring the
  // old claims back.
  in_.segment = base;
  if (const auto changed = in_.onSegmentChanged) changed(base);
}

// --- Highlights and reveals ---

void SegmentCardEditor::paintHighlights() {
  // Paths are compared by section, so a path deep inside a field marks the whole field. Without a
  // highlight the name is empty and every frame is switched off.
  const QString highlighted =
      in_.highlightFieldPath ? segmentCardSection(*in_.highlightFieldPath) : QString();
  for (const SegmentCardField which : kFields) {
    const auto& part = parts_[size_t(which)];
    if (!part) continue;
    const bool on = !highlighted.isEmpty() && highlighted == segmentCardFieldName(which);
    part->frame->setActive(on);
    part->box->setLook(on, part->editor->hasFocus());
  }
  if (collapsedFrame_) static_cast<HighlightFrame*>(collapsedFrame_)->setActive(highlighted == u"output");
  if (claimsFrame_) static_cast<HighlightFrame*>(claimsFrame_)->setActive(highlighted == u"matchClaims");
}

// Null when the section has no widget in the present body, for example the narrative of a logical
// segment; scrollSection then does nothing.
QWidget* SegmentCardEditor::sectionView(const QString& section) const {
  if (section == u"narrative")
    return parts_[size_t(SegmentCardField::narrative)] ? parts_[size_t(SegmentCardField::narrative)]->frame
                                                       : nullptr;
  if (in_.segment.type != SolutionSegmentType::logical) return nullptr;
  if (section == u"derivation")
    return parts_[size_t(SegmentCardField::derivation)] ? parts_[size_t(SegmentCardField::derivation)]->frame
                                                        : nullptr;
  if (section == u"output") {
    if (const auto& part = parts_[size_t(SegmentCardField::output)]) return part->frame;
    return collapsedFrame_;
  }
  if (section == u"matchClaims") return claimsFrame_;
  return nullptr;
}

// The claims section has no editor, so a reveal there scrolls without moving the focus.
RichTextEditor* SegmentCardEditor::sectionFocus(const QString& section) const {
  if (section == u"narrative") return field(SegmentCardField::narrative);
  if (in_.segment.type != SolutionSegmentType::logical) return nullptr;
  if (section == u"derivation") return field(SegmentCardField::derivation);
  if (section == u"output") return field(SegmentCardField::output);
  return nullptr;
}

namespace {
// The narrative is accepted for either type. On a logical segment such a request finds no widget
// but is still reported as handled.
bool isKnownSection(const QString& section, bool logical) {
  if (section == u"narrative") return true;
  return logical && (section == u"derivation" || section == u"output" || section == u"matchClaims");
}
QString orNull(const std::optional<QString>& text) {
  return text ? *text : QStringLiteral("null");
}
void scrollSection(QWidget* view) {
  if (view)
    views::scrollIntoView(
        view, {style::kRevealAlignment, style::kRevealMs, views::cubicBezierCurve(0.215, 0.61, 0.355, 1.0)});
}
}  // namespace

// Called on every input update; each reveal keeps the signature of its last request and skips a
// repeat. One request for the claims passes through two of them, so onRevealHandled can come more
// than once for it.
void SegmentCardEditor::runReveals() {
  revealByPath();
  revealClaims();
  revealLocate();
}

void SegmentCardEditor::revealByPath() {
  if (!in_.revealFieldPath) return;
  const bool logical = in_.segment.type == SolutionSegmentType::logical;
  const QString section = segmentCardSection(*in_.revealFieldPath);
  if (!isKnownSection(section, logical)) return;
  // Segment "s1", section "output" and nonce 2 give "s1:output:2". Asking for the same place again
  // takes a new nonce. The signature is stored before the frame step runs, so updates in between
  // do not queue a second one.
  const QString signature =
      QStringList{in_.segment.id.text(), section, QString::number(in_.revealNonce)}.join(u':');
  if (pathSignature_ == signature) return;
  pathSignature_ = signature;
  // The step looks its widgets up when it runs, because the body may be rebuilt before that frame.
  afterFrame([this, section] {
    scrollSection(sectionView(section));
    if (RichTextEditor* focus = sectionFocus(section)) focus->setFocus(Qt::OtherFocusReason);
    if (const auto handled = in_.onRevealHandled) handled();
  });
}

void SegmentCardEditor::revealClaims() {
  if (in_.segment.type != SolutionSegmentType::logical) return;
  const auto names = [](const std::optional<QString>& path) {
    return path && segmentCardSection(*path) == u"matchClaims";
  };
  // The claims are also scrolled to for a mere highlight; byRequest remembers whether a reveal or
  // locate request was behind it.
  const bool byRequest = names(in_.revealFieldPath) || (in_.locateQuery && names(in_.locateQuery->fieldPath));
  if (!byRequest && !names(in_.highlightFieldPath)) return;
  const QString signature =
      QStringList{in_.segment.id.text(), orNull(in_.revealFieldPath), orNull(in_.highlightFieldPath),
                  in_.locateQuery ? in_.locateQuery->signature() : QStringLiteral("null"),
                  QString::number(in_.revealNonce)}
          .join(u':');
  if (claimsSignature_ == signature) return;
  claimsSignature_ = signature;
  afterFrame([this, byRequest] {
    scrollSection(claimsFrame_);
    // A highlight alone does not report.
    if (const auto handled = in_.onRevealHandled; byRequest && handled) handled();
  });
}

void SegmentCardEditor::revealLocate() {
  if (!in_.locateQuery) return;
  const bool logical = in_.segment.type == SolutionSegmentType::logical;
  const QString section = segmentCardSection(in_.locateQuery->fieldPath);
  if (!isKnownSection(section, logical)) return;
  const QString signature = QStringList{in_.segment.id.text(), in_.locateQuery->signature(), section,
                                        QString::number(in_.revealNonce)}
                                .join(u':');
  if (locateSignature_ == signature) return;
  locateSignature_ = signature;
  // A copy for the later step, since in_ may have another query, or none, by then.
  const values::ModerationHitLocator query = *in_.locateQuery;
  if (section == u"matchClaims") {
    afterFrame([this] {
      scrollSection(claimsFrame_);
      if (const auto handled = in_.onRevealHandled) handled();
    });
    return;
  }
  // An output field the request has just shown is laid out a frame later.
  const bool justShown = section == u"output" && !hasOutput_;
  // Without stored output the field has only just appeared and gets two frames, otherwise one. If
  // no editor is found the request is still reported, so it does not stay open.
  afterFrame(
      [this, section, query] {
        RichTextEditor* target = sectionFocus(section);
        if (target) {
          scrollSection(sectionView(section));
          if (in_.revealLocate) {
            in_.revealLocate(target, query);
          } else {
            target->setFocus(Qt::OtherFocusReason);
          }
        }
        if (const auto handled = in_.onRevealHandled) handled();
      },
      justShown ? 2 : 1);
}

// Runs the step after the given number of frames: with 2, the first callback queues another with
// 1, and that one runs it. Steps may capture this directly, because they are dropped once the
// editor is gone or being torn down.
void SegmentCardEditor::afterFrame(std::function<void()> step, int frames) {
  QPointer<SegmentCardEditor> self(this);
  frame::addPostFrameCallback([self, step = std::move(step), frames]() mutable {
    if (!self || !self->mounted_) return;
    if (frames > 1) {
      self->afterFrame(std::move(step), frames - 1);
      return;
    }
    step();
  });
}

// --- Focus and taps ---

bool SegmentCardEditor::eventFilter(QObject* watched, QEvent* event) {
  // This filter sees the events of the whole application and only watches: the result is left to
  // the base class, so the event still reaches its receiver.
  const QEvent::Type type = event->type();
  if (type == QEvent::MouseButtonPress && mounted_) applyTapOutside(watched, event);
  for (const SegmentCardField which : kFields) {
    const auto& part = parts_[size_t(which)];
    if (!part) continue;
    // A press in a field that already has the focus brings no FocusIn, so it is reported here as
    // well.
    if (watched == part->editor->viewport() && type == QEvent::MouseButtonPress)
      if (const auto activated = in_.onFieldActivated)
        activated(part->editor, part->key, labelOf(which),
                  in_.segmentClues.empty() ? std::nullopt : std::optional(in_.segmentClues));
    if (watched != part->editor || (type != QEvent::FocusIn && type != QEvent::FocusOut)) continue;
    // Another window taking the keyboard leaves the author's field as it was.
    if (static_cast<QFocusEvent*>(event)->reason() == Qt::ActiveWindowFocusReason) break;
    const bool focused = type == QEvent::FocusIn;
    // Copied out before the callbacks, which may reset the parts. Afterwards the box is touched
    // only if it is still the one in parts_.
    RichTextEditor* editor = part->editor;
    FieldBox* box = part->box;
    const bool framed = part->frame->active();
    const QString key = part->key;
    if (const auto activated = in_.onFieldActivated; focused && activated)
      activated(editor, key, labelOf(which),
                in_.segmentClues.empty() ? std::nullopt : std::optional(in_.segmentClues));
    if (const auto changed = in_.onFieldFocusChanged) changed(key, focused);
    // The callbacks may have rebuilt the card.
    if (parts_[size_t(which)] && parts_[size_t(which)]->box == box) box->setLook(framed, focused);
    break;
  }
  return QWidget::eventFilter(watched, event);
}

// Takes the focus from a field when a press lands elsewhere in the editor. With a tap region
// scope, presses outside the scope's parent widget or on a registered region leave the focus
// alone; without one, presses in another window do.
void SegmentCardEditor::applyTapOutside(QObject* watched, QEvent* event) {
  // An application filter also gets presses addressed to objects that are not widgets, such as the
  // native window, and these cannot be compared with the box.
  if (!watched->isWidgetType()) return;
  auto* target = static_cast<QWidget*>(watched);
  for (const auto& part : parts_) {
    if (!part || !part->editor->hasFocus()) continue;
    // A press in the field's own box keeps it.
    if (target == part->box || part->box->isAncestorOf(target)) return;
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (flow_editor::FlowTapRegionScope* scope = flow_editor::FlowTapRegionScope::of(part->editor)) {
      // Overlays outside the editor (the toolbars' popovers, dialogs) handle the focus themselves.
      auto* root = qobject_cast<QWidget*>(scope->parent());
      if (root && target != root && !root->isAncestorOf(target)) return;
      if (scope->registry().hitsInside(global) || scope->registry().hitsAny(global)) return;
    } else if (target->window() != part->editor->window()) {
      return;
    }
    // The resulting FocusOut comes back through eventFilter, which updates the box and reports the
    // change. Those callbacks may rebuild the parts, so the loop ends here; no other editor can
    // have the focus anyway.
    part->editor->clearFocus();
    return;
  }
}

}  // namespace vorlen::flow_views
