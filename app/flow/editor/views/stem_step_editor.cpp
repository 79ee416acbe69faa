/*
 * Edits one segment's explanation as rich text, beneath the stem card and the clue list. All
 * inputs pass through one method that rebuilds the field when the segment's id changes and
 * otherwise hands the children what they need. Typed text goes out to the host with each
 * controller change, and text from the host comes in through a sync step that recognises the
 * host's echo, so the two do not chase each other. Return is taken from the editor, recorded and
 * applied on a zero timer, and a reveal request waits for the end of a frame. The editor is always
 * removed before its controller.
 */
#include "flow/editor/views/stem_step_editor.h"

#include <QAbstractTextDocumentLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QVBoxLayout>
#include <cmath>

#include "flow/canvas/card_embed_builders.h"
#include "flow/editor/model/field_keys.h"
#include "flow/editor/model/flow_editor_utilities.h"
#include "flow/editor/views/stem_card.h"
#include "flow/editor/views/stem_clue_list.h"
#include "flow/editor/views/stem_step_editor_style.h"
#include "flow/model/views/segment_card_frames.h"
#include "frame/phase/frame_phase.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/scroll_into_view.h"
#include "frame/views/themed_label.h"
#include "normalisation.h"
#include "richtext/clipboard/paste_pipeline.h"
#include "richtext/editor/rich_text_editor.h"

namespace vorlen::flow_editor {

using richtext::editor::RichTextController;
using richtext::editor::RichTextEditor;
using richtext::editor::TextSelection;
namespace style = stem_style;

namespace {

// The header bar: muted, its top corners rounded.
class HeaderBar : public QWidget {
 public:
  using QWidget::QWidget;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const double r = style::kHeaderRadius;
    QPainterPath path;
    path.moveTo(box.left(), box.bottom() + 1);
    path.lineTo(box.left(), box.top() + r);
    // Only the top corners are curved, so the outline is drawn by hand. The left one runs from r
    // below the corner to r beside it, with the corner itself as the control point.
    path.quadTo(box.topLeft(), QPointF(box.left() + r, box.top()));
    path.lineTo(box.right() + 1 - r, box.top());
    path.quadTo(QPointF(box.right() + 1, box.top()), QPointF(box.right() + 1, box.top() + r));
    path.lineTo(box.right() + 1, box.bottom() + 1);
    path.closeSubpath();
    p.fillPath(path, theme::ThemeScope::themeOf(this).colors.muted);
  }
};

// The step's badge, fully rounded.
class Badge : public views::ThemedLabel {
 public:
  explicit Badge(const QString& text)
      : views::ThemedLabel(text, views::TextRole::foreground, views::TextSize::small12) {
    setContentsMargins(8, 1, 8, 1);
  }

 protected:
  // Qt allows one active painter on a widget at a time. The inner block ends this one before the
  // base class draws the text over the background.
  void paintEvent(QPaintEvent* event) override {
    {
      QPainter p(this);
      p.setRenderHint(QPainter::Antialiasing);
      // On the muted header: the card colour with a border line.
      const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
      p.setPen(QPen(theme.colors.border, theme.borderWidth));
      p.setBrush(theme.colors.card);
      // The half pixel inset keeps the border line from being cut at the widget's edge. A badge 20
      // high leaves a box of 19 and a radius of 9.5, which makes both ends half circles.
      const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
      p.drawRoundedRect(box, box.height() / 2.0, box.height() / 2.0);
    }
    views::ThemedLabel::paintEvent(event);
  }
};

// The explanation's box: the border, filled muted while the field has the focus.
class ExplanationBox : public QWidget {
 public:
  using QWidget::QWidget;
  void setFocused(bool focused) {
    // A repeated state causes no repaint.
    if (focused_ == focused) return;
    focused_ = focused;
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor fill = theme.colors.muted;
    fill.setAlphaF(style::kFocusedFillOpacity);
    p.setPen(QPen(theme.colors.border, theme.borderWidth));
    p.setBrush(focused_ ? QBrush(fill) : Qt::NoBrush);
    const double inset = theme.borderWidth / 2;
    p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style::kBoxRadius,
                      style::kBoxRadius);
  }

 private:
  bool focused_ = false;
};

QString helpText() {
  QStringList lines;
  for (const char* line : style::kHelpLines) lines << QString::fromUtf8(line);
  return lines.join(QLatin1Char('\n'));
}

views::ScrollIntoViewOptions revealScroll() {
  return {style::kRevealAlignment, style::kRevealMs, views::cubicBezierCurve(0.215, 0.61, 0.355, 1.0)};
}

}  // namespace

StemStepEditor::StemStepEditor(StemStepEditorInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)) {
  highlight_ = new flow_views::FrameTransition(inputs_.highlighted, this);
  // The transition only supplies a value between the two looks; each change of it schedules a
  // repaint, and paintEvent() reads the value.
  connect(highlight_, &flow_views::FrameTransition::changed, this, qOverload<>(&QWidget::update));
  newlineTimer_.setSingleShot(true);
  // With a zero interval the newline is applied once control is back in the event loop, after the
  // key event has been dealt with.
  newlineTimer_.setInterval(0);
  connect(&newlineTimer_, &QTimer::timeout, this, &StemStepEditor::applyNewline);
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  header_ = new HeaderBar;
  header_->setObjectName(QStringLiteral("stem-step-header"));
  auto* headerRow = new QHBoxLayout(header_);
  headerRow->setContentsMargins(style::kHeaderPadX, style::kHeaderPadY, style::kHeaderPadX,
                                style::kHeaderPadY);
  headerRow->setSpacing(8);
  auto* title = new views::ThemedLabel(QString::fromUtf8(style::kTitle), views::TextRole::foreground,
                                       views::TextSize::body14);
  title->setWeight(600);
  headerRow->addWidget(title);
  headerRow->addWidget(new Badge(QString::fromUtf8(style::kBadge)));
  headerRow->addStretch(1);
  auto* help = new shell::HelpPopoverButton({.title = QString::fromUtf8(style::kHelpTitle),
                                             .text = helpText(),
                                             .topicKey = QString::fromUtf8(style::kHelpTopic),
                                             .tooltip = QString::fromUtf8(style::kHelpLabel),
                                             .iconSize = 16});
  help->setObjectName(QStringLiteral("stem-step-help"));
  headerRow->addWidget(help);
  column->addWidget(header_);

  auto* body = new QWidget;
  auto* bodyColumn = new QVBoxLayout(body);
  bodyColumn->setContentsMargins(style::kBodyPadding, style::kBodyPadding, style::kBodyPadding,
                                 style::kBodyPadding);
  bodyColumn->setSpacing(0);
  // The card and the list start out empty. The call at the end of the constructor fills them and
  // builds the explanation field, so it has to come after all the widgets it touches.
  stemCard_ = new StemCard({});
  stemCard_->setObjectName(QStringLiteral("stem-editor-question-projection"));
  bodyColumn->addWidget(stemCard_);
  bodyColumn->addSpacing(style::kSectionGap);
  list_ = new SegmentPropositionList({});
  bodyColumn->addWidget(list_);
  bodyColumn->addSpacing(style::kSectionGap);
  auto* label = new views::ThemedLabel(QString::fromUtf8(style::kExplanationLabel),
                                       views::TextRole::mutedForeground, views::TextSize::small12);
  label->setWeight(600);
  bodyColumn->addWidget(label);
  bodyColumn->addSpacing(style::kLabelGap);
  box_ = new ExplanationBox;
  boxColumn_ = new QVBoxLayout(box_);
  boxColumn_->setContentsMargins(style::kBoxPadding, style::kBoxPadding, style::kBoxPadding,
                                 style::kBoxPadding);
  boxColumn_->setSpacing(4);
  bodyColumn->addWidget(box_);
  column->addWidget(body);
  applyInputs(true);
}

StemStepEditor::~StemStepEditor() {
  // Members are destroyed before the QWidget base deletes the child widgets. Without this call the
  // controller would be gone while the editor still showed it.
  teardownSegment();
}

QString StemStepEditor::fieldKey() const {
  return stemExplanationKey(inputs_.segment.id);
}

void StemStepEditor::setInputs(StemStepEditorInputs inputs) {
  inputs_ = std::move(inputs);
  applyInputs(false);
}

richtext::editor::EmbedBuilders StemStepEditor::stemBuilders() const {
  // The flow is copied into a shared constant object, so builders handed out earlier keep the flow
  // of their time when new inputs arrive.
  return flow_canvas::withPropositionEmbedBuilder(withMathEmbedBuilder(inputs_.embedBuilders),
                                                  inputs_.segment.id, false,
                                                  std::make_shared<const SolutionFlow>(inputs_.flow));
}

void StemStepEditor::applyInputs(bool fresh) {
  setObjectName(QStringLiteral("stem-") + inputs_.segment.id.text());
  // Another segment gets a new controller and editor rather than new text in the old ones, so no
  // selection or waiting newline carries over. On the first call the teardown finds nothing to
  // remove.
  if (fresh || builtFor_ != inputs_.segment.id) {
    teardownSegment();
    buildForSegment();
  }
  // The host's own list is compared, not the derived one, because stemBuilders() puts together a
  // new list on each call.
  const bool buildersChanged = inputs_.embedBuilders != shownBuilders_;
  if (buildersChanged) {
    shownBuilders_ = inputs_.embedBuilders;
    editor_->setBuilders(
        flow_canvas::withPropositionFieldKind(stemBuilders(), flow::PropositionRefFieldKind::narrative));
  }
  // Handing inputs to the stem card rebuilds all of it. With this test, new inputs that differ
  // only in the explanation's text leave the stem's view as it is.
  if (fresh || buildersChanged || shownStem_ != inputs_.stemContent ||
      shownStemController_ != inputs_.stemController) {
    shownStem_ = inputs_.stemContent;
    shownStemController_ = inputs_.stemController;
    // No key bindings are passed, so the card makes its own for copying; the true asks for the
    // extract button.
    stemCard_->setInputs(
        {inputs_.stemContent, inputs_.stemController, stemBuilders(), std::nullopt, true, inputs_.onExtract});
  }
  SegmentPropositionListInputs list;
  list.propositions = propositionsOfSegment(inputs_.segment, inputs_.propositionLedger);
  list.emptyHint = QString::fromUtf8(style::kListEmpty);
  list.segmentId = inputs_.segment.id;
  list.flow = inputs_.flow;
  list.pendingDraftText = inputs_.pendingDraftText;
  list.draftFocusNonce = inputs_.draftFocusNonce;
  list.onConfirmDraft = inputs_.onConfirmDraft;
  list.onCancelDraft = inputs_.onCancelDraft;
  // The list is given everything each time and works out by itself what has changed.
  list_->setInputs(std::move(list));
  syncInward();
  highlight_->setTarget(inputs_.highlighted);
  update();
  handleReveal();
}

void StemStepEditor::buildForSegment() {
  builtFor_ = inputs_.segment.id;
  const QString key = fieldKey();
  // The toolbar goes into the box before the editor and so sits above it. The host makes it, but
  // it is deleted here in teardownSegment().
  if (inputs_.fieldToolbarBuilder)
    if (QWidget* toolbar = inputs_.fieldToolbarBuilder(key)) {
      toolbarSlot_ = toolbar;
      boxColumn_->addWidget(toolbar);
    }
  controller_ = richtext::clipboard::createRichTextController(
      richtext::documentFromStoredText(inputs_.segment.narrativeDelta.value_or(QString())));
  // The caret is placed before the changed signal is connected, so setting up the field does not
  // reach the host as an edit.
  controller_->updateSelection(TextSelection::collapsed(0));
  // Text sent out for the previous segment must not pass for an echo in this one.
  lastEmitted_.reset();
  editor_ = new RichTextEditor(controller_.get(),
                               {{}, std::nullopt, QString::fromUtf8(style::kExplanationPlaceholder)});
  editor_->setObjectName(QStringLiteral("flow-field-") + key);
  editor_->setFrameShape(QFrame::NoFrame);
  editor_->setMinimumHeight(style::kExplanationMinHeight);
  editor_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  editor_->installEventFilter(this);
  RichTextEditor* grown = editor_;
  // The field grows with its document but never falls below the minimum. A document 20.3 high
  // without a frame asks for 21 + 4 = 25, and the larger of that and the minimum is used.
  const auto fit = [grown](const QSizeF& size) {
    const int height = int(std::ceil(size.height())) + 2 * grown->frameWidth() + 4;
    grown->setFixedHeight(std::max(style::kExplanationMinHeight, height));
  };
  connect(grown->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, grown, fit);
  fit(grown->document()->documentLayout()->documentSize());
  boxColumn_->addWidget(editor_);
  box_->setObjectName(QStringLiteral("stem-explanation-") + inputs_.segment.id.text());
  connect(controller_.get(), &RichTextController::changed, this, &StemStepEditor::emitOutward);
  newline_ = std::make_shared<flow::DisposableRef<std::optional<PendingNewline>>>();
  shownBuilders_.clear();
  // The box stays the same widget for every segment; only the key it is registered under changes.
  if (inputs_.registerFieldKey) inputs_.registerFieldKey(key, box_);
  registeredKey_ = key;
}

// On a change of segment inputs_ already holds the new segment when this runs. What belongs to the
// old one therefore has to come from the members, not from inputs_.
void StemStepEditor::teardownSegment() {
  // The timer and the recorded newline go first, so a Return pressed in the old segment cannot act
  // on the next one's text.
  newlineTimer_.stop();
  if (newline_) newline_->dispose();
  newline_.reset();
  // The remembered key is used because fieldKey() would already give the new segment's key here.
  if (registeredKey_ && inputs_.unregisterFieldKey) inputs_.unregisterFieldKey(*registeredKey_);
  registeredKey_.reset();
  // The editor goes before the controller it shows; the host's slot for this field goes with it.
  delete toolbarSlot_;
  toolbarSlot_ = nullptr;
  delete editor_;
  editor_ = nullptr;
  if (controller_) controller_->dispose();
  controller_.reset();
  builtFor_.reset();
}

void StemStepEditor::emitOutward() {
  // A change made by syncInward() came from the host and must not go back to it as an edit.
  if (applyingInward_ || !controller_) return;
  const QString json = controller_->document().toJsonText();
  // The text is noted before the host is called, so an echo that arrives during the call is
  // already known as one.
  lastEmitted_ = json;
  SolutionSegment changed = inputs_.segment;
  changed.narrativeDelta = json;
  // The editor's own copy is kept up to date too, so whatever reads the segment before the host
  // answers sees the typed text.
  inputs_.segment.narrativeDelta = json;
  if (inputs_.onSegmentChanged) inputs_.onSegmentChanged(changed);
}

void StemStepEditor::syncInward() {
  if (!controller_) return;
  const QString incoming = inputs_.segment.narrativeDelta.value_or(QString());
  // The host's echo of what the editor emitted.
  if (lastEmitted_ && *lastEmitted_ == incoming) return;
  const richtext::Delta document = richtext::documentFromStoredText(incoming);
  // Both sides are compared in the same written form, so stored text that differs only in how it
  // was written does not replace the document and move the caret.
  if (document.toJsonText() == controller_->document().toJsonText()) return;
  applyingInward_ = true;
  // Offsets into the old document mean nothing in the new one, so the caret goes to the start.
  controller_->setDocument(document, TextSelection::collapsed(0));
  applyingInward_ = false;
  // Say "A" was emitted and the host then sends "B" and later "A" again, as an undo would. If "A"
  // were still noted it would be taken for an echo and the field would go on showing "B".
  lastEmitted_.reset();
}

bool StemStepEditor::showsPlaceholder() const {
  // Blank lines still count as empty, while a single embed does not.
  return controller_ && !documentHasVisibleContent(controller_->document());
}

void StemStepEditor::handleReveal() {
  // Target and nonce are compared together: narrative with 1 sent twice runs once, and narrative
  // with 2 runs again. A request without a target is remembered as well, so the same pair sent
  // after it counts as new.
  const std::pair<std::optional<QString>, int> request{inputs_.revealTarget, inputs_.revealNonce};
  if (lastReveal_ == request) return;
  lastReveal_ = request;
  if (!inputs_.revealTarget) return;
  const QString target = *inputs_.revealTarget;
  // The wait lets the layout settle before positions are used for scrolling. The editor may be
  // gone or hidden by then, in which case nothing happens and the host is not told that the
  // request was handled.
  frame::addPostFrameCallback([self = QPointer(this), target] {
    if (!self || !self->isVisible()) return;
    if (target == u"narrative") {
      if (self->editor_) self->editor_->setFocus(Qt::OtherFocusReason);
      views::scrollIntoView(self->box_, revealScroll());
    } else if (target == u"propositions") {
      // For the clues the whole step is scrolled into view, not the list alone. A target with
      // another name ends below without a report to the host.
      views::scrollIntoView(self, revealScroll());
    } else {
      return;
    }
    if (self->inputs_.onRevealHandled) self->inputs_.onRevealHandled();
  });
}

void StemStepEditor::recordNewline() {
  if (!controller_ || !newline_) return;
  // The document and selection of this moment are kept with the request, so that applyNewline()
  // can tell whether anything has changed since.
  newline_->set(PendingNewline{controller_->document().toJsonText(), controller_->selection()});
  // A new newline replaces one still waiting.
  newlineTimer_.start();
}

void StemStepEditor::applyNewline() {
  if (!newline_ || newline_->isDisposed() || !controller_) return;
  // The request is taken out as it is read, so it is applied at most once.
  const std::optional<PendingNewline> pending = std::exchange(newline_->value(), std::nullopt);
  if (!pending) return;
  // If the text or the selection has moved on, the stored offsets no longer fit, and the newline
  // is dropped rather than put in the wrong place.
  if (pending->document != controller_->document().toJsonText() ||
      pending->selection != controller_->selection())
    return;
  // A selection from 3 to 7 gives start 3 and length 4; those characters become one newline and
  // the caret lands at 4. With a bare caret at 5 the length is 0 and the caret ends at 6.
  const qint64 start = pending->selection.start();
  const qint64 length = pending->selection.end() - start;
  controller_->replaceText(start, length, QStringLiteral("\n"), TextSelection::collapsed(start + 1));
}

bool StemStepEditor::eventFilter(QObject* watched, QEvent* event) {
  if (watched != editor_) return QWidget::eventFilter(watched, event);
  const auto type = event->type();
  // Focus that comes or goes because the window was activated or left is passed over, so switching
  // windows does not look like leaving the field.
  if ((type == QEvent::FocusIn || type == QEvent::FocusOut) &&
      static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
    const bool focused = type == QEvent::FocusIn;
    static_cast<ExplanationBox*>(box_)->setFocused(focused);
    const QString key = fieldKey();
    if (focused && inputs_.onFieldFocused)
      inputs_.onFieldFocused(controller_.get(), key, QString::fromUtf8(style::kExplanationLabel),
                             propositionsOfSegment(inputs_.segment, inputs_.propositionLedger));
    if (inputs_.onFieldFocusChanged) inputs_.onFieldFocusChanged(key, focused);
  }
  if (type == QEvent::MouseButtonPress && inputs_.onFieldFocused)
    inputs_.onFieldFocused(controller_.get(), fieldKey(), QString::fromUtf8(style::kExplanationLabel),
                           propositionsOfSegment(inputs_.segment, inputs_.propositionLedger));
  if (type == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    // Enter on the number pad carries the keypad modifier; with that masked out it counts as a
    // plain Return. Return with Shift or Ctrl still has a modifier and goes on to the editor.
    const auto modifiers = key->modifiers() & ~Qt::KeypadModifier;
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
      recordNewline();
      // Stops the editor from handling the key as well, which would add a line break of its own
      // beside the recorded one.
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void StemStepEditor::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const double t = highlight_->value();
  const double width = theme.borderWidth + (style::kShellSelectedWidth - theme.borderWidth) * t;
  p.setPen(QPen(flow_views::blendColors(theme.colors.border, theme.colors.primary, t), width));
  p.setBrush(theme.colors.card);
  // A pen draws half its width to either side of the path, so the box shrinks by that half and the
  // line stays inside the widget at every width.
  const double inset = width / 2;
  p.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), style::kShellRadius,
                    style::kShellRadius);
}

}  // namespace vorlen::flow_editor
