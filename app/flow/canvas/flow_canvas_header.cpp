/*
 * Builds the header bar over the canvas and refills it from one state value. The constructor lays
 * out fixed rows of title, insert buttons and hint, then calls setState, which also serves later
 * changes: it updates both insert buttons and the hint, then placeSlots asks the factories in the
 * inputs for the issues and history widgets. Those two slots are held by QPointer, which turns
 * null if a widget is deleted elsewhere. The free functions hold the rules for what is offered and
 * shown, and popover and choose forward to the insert button whose choice is open.
 */
#include "flow/canvas/flow_canvas_header.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include "flow/canvas/flow_canvas_style.h"
#include "flow/canvas/insert_step_style.h"
#include "frame/shell/help_hint_bubble.h"
#include "frame/shell/help_popover_button.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/outlined_box.h"
#include "frame/views/themed_label.h"

namespace vorlen::flow_canvas {

using views::TextRole;
using views::TextSize;
using views::ThemedLabel;
using namespace style;

namespace {

constexpr int kHelpIconSize = 16;

shell::HelpPopoverButton* help(const QString& title, const QString& text, const char* topic) {
  return new shell::HelpPopoverButton(
      {title, text, QString::fromLatin1(topic), QStringLiteral("查看说明"), kHelpIconSize});
}

ThemedLabel* label(const QString& text, TextRole role, TextSize size, int weight = 0) {
  // Made without a parent; the layout it is added to gives it one. A weight of 0 leaves the
  // label's own weight.
  auto* l = new ThemedLabel(text, role, size);
  if (weight) l->setWeight(weight);
  return l;
}

// The title: one line, cut with an ellipsis when the row is too narrow.
class ElidedTitle : public ThemedLabel {
 public:
  explicit ElidedTitle(const QString& text)
      : ThemedLabel(text, TextRole::foreground, TextSize::body14), full_(text) {
    setWeight(kHeaderTitleWeight);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  }
  // A minimum width of 0 lets the row squeeze the title below its text width, which is when the
  // ellipsis appears.
  QSize minimumSizeHint() const override { return {0, ThemedLabel::minimumSizeHint().height()}; }
  QSize sizeHint() const override {
    // Measured from the full title, not the shown text: once the title is cut, a hint from the
    // shown text would keep it from growing back. The 2 extra pixels leave slack over the exact
    // text width.
    return {fontMetrics().horizontalAdvance(full_) + 2, ThemedLabel::sizeHint().height()};
  }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    ThemedLabel::resizeEvent(event);
    // Cuts from full_ each time, so widening restores characters that an earlier, narrower width
    // dropped.
    setText(fontMetrics().elidedText(full_, Qt::ElideRight, width()));
  }

 private:
  QString full_;
};

}  // namespace

QString flowCanvasHint(const std::optional<Uuid>& selected, bool stemSelected) {
  if (!selected) return QString::fromUtf8(header_text::kNothingSelected);
  if (stemSelected) return QString::fromUtf8(header_text::kStemSelected);
  return QString::fromUtf8(header_text::kStepSelected);
}

bool offersParallelInsertion(const std::optional<Uuid>& selected, bool stemSelected) {
  return selected && !stemSelected;
}

bool showsFlowIssuesButton(const FlowCanvasHeaderInputs& inputs) {
  if (!inputs.blockingIssues.empty() || !inputs.strayReferences.empty() || inputs.legacyStructure)
    return true;
  return inputs.stemMigrationPending;
}

bool showsStructureHistory(const FlowCanvasHeaderInputs& inputs) {
  // Tests whether the callbacks are set, not canUndo or canRedo, so the buttons stay in place
  // while there is nothing to undo.
  return inputs.onUndo && inputs.onRedo;
}

FlowCanvasHeader::FlowCanvasHeader(FlowCanvasHeaderState state, QWidget* parent)
    : QWidget(parent), state_(std::move(state)) {
  setObjectName(QStringLiteral("solution-flow-step-navigation"));
  auto* column = new QVBoxLayout(this);
  // The extra pixel at the bottom makes room for the line that paintEvent draws along the lower
  // edge.
  column->setContentsMargins(kHeaderPaddingX, kHeaderPaddingY, kHeaderPaddingX, kHeaderPaddingY + 1);
  column->setSpacing(0);
  titleRow_ = new QHBoxLayout;
  titleRow_->setSpacing(4);
  auto* title = new ElidedTitle(QStringLiteral("Vorlen环节导航与编辑"));
  title->setObjectName(QStringLiteral("step-navigation-title"));
  titleRow_->addWidget(title, 0);
  titleRow_->addWidget(
      help(QStringLiteral("什么是Vorlen环节导航与编辑？"),
           QStringLiteral(
               "这里展示当前Vorlen中的各个环节，用来查看环节之间的组织关系，并快速切换到要编辑的环节。\n"
               "你也可以通过「插入下一步」和「添加并列环节」继续编辑Vorlen结构。\n"
               "点击左侧某个环节后，可以在右侧编辑它的具体内容。"),
           "solution_flow.segment_navigator"));
  // The stretch comes before the slot widgets that placeSlots appends, which pushes them to the
  // right end of the row.
  titleRow_->addStretch(1);
  column->addLayout(titleRow_);
  column->addSpacing(8);

  auto* actions = new QHBoxLayout;
  actions->setSpacing(8);
  next_ = new InsertStepButton({});
  next_->button()->setObjectName(QStringLiteral("solution-flow-insert-next"));
  actions->addWidget(next_);
  parallel_ = new InsertStepButton({});
  parallel_->button()->setObjectName(QStringLiteral("solution-flow-insert-parallel"));
  actions->addWidget(parallel_);
  const QString quote = QStringLiteral("\"");
  actions->addWidget(help(
      QStringLiteral("如何选择插入下一步和添加并列环节？"),
      quote + QStringLiteral("插入下一步") + quote +
          QStringLiteral("用于有前后推导顺序的情况：后面的环节需要使用前面环节得出的结论继续推导。画布上会形"
                         "成新的后续步骤。\n\n") +
          quote + QStringLiteral("添加并列环节") + quote +
          QStringLiteral("用于同一步内的多个独立推导：这些环节都可以直接通过现有条件推出，不需要先完成彼此中"
                         "的某一个。画布上会在当前步骤内并列展示。\n\n"
                         "如果后一个环节要用到前一个环节的最终得出，就不要使用并列环节，应当插入下一步。"),
      "solution_flow.step_type"));
  actions->addStretch(1);
  column->addLayout(actions);
  column->addSpacing(6);

  auto* hint = label(QString(), TextRole::mutedForeground, TextSize::small12);
  hint->setObjectName(QStringLiteral("step-navigation-hint"));
  hint->setPixelSize(kHeaderHintSize);
  hint->setWordWrap(true);
  hint_ = hint;
  column->addWidget(hint_);
  setState(state_);
}

void FlowCanvasHeader::setState(FlowCanvasHeaderState state) {
  state_ = std::move(state);
  parallel_->setVisible(state_.parallelOffered);
  // An insert acts on the selected step; only "插入下一步" asks the first-click guide.
  next_->setInputs({.onInsert = state_.onInsert,
                    .parallel = false,
                    .selectedSegmentId = state_.selectedSegmentId,
                    .label = QString::fromUtf8(kInsertNextLabel),
                    .tooltip = QString::fromUtf8(kInsertNextTooltip),
                    .guideMarker = bool(state_.onInsert)});
  parallel_->setInputs({.onInsert = state_.onInsert,
                        .parallel = true,
                        .selectedSegmentId = state_.selectedSegmentId,
                        .label = QString::fromUtf8(kInsertParallelLabel),
                        .tooltip = QString::fromUtf8(kInsertParallelTooltip),
                        .guideMarker = false});
  hint_->setText(state_.hint);
  // At most four lines.
  hint_->setMaximumHeight(hint_->fontMetrics().lineSpacing() * kHeaderHintLines);
  placeSlots();
}

QPushButton* FlowCanvasHeader::insertParallel() const {
  return state_.parallelOffered ? parallel_->button() : nullptr;
}

void FlowCanvasHeader::placeSlots() {
  const FlowCanvasHeaderInputs& in = state_.inputs;
  // A factory may hand back the widget it made before (one that keeps state across rebuilds).
  const auto place = [this](QPointer<QWidget>& slot, QWidget* made) {
    if (slot && slot != made) {
      // Marked, so that a factory keeping its widget makes a new one rather than hand back this one.
      slot->setProperty(kRetiredSlot, true);
      // Hidden at once because deleteLater leaves the widget alive until control returns to the
      // event loop.
      slot->hide();
      slot->deleteLater();
    }
    slot = made;
    if (!made) return;
    // A reused widget is taken out and appended again. As the issues slot is placed before the
    // history slot, their order in the row stays the same however many times this runs.
    titleRow_->removeWidget(made);
    titleRow_->addWidget(made);
  };
  // The factory runs before place does anything, so it may still return its earlier widget, which
  // is not yet marked as retired. A rule that fails or a factory that is unset gives null, and the
  // slot is emptied.
  place(issues_, showsFlowIssuesButton(in) && in.issuesButton ? in.issuesButton(in) : nullptr);
  place(history_, showsStructureHistory(in) && in.historyButtons ? in.historyButtons(in) : nullptr);
}

void FlowCanvasHeader::paintEvent(QPaintEvent*) {
  const theme::ThemeColors& colors = theme::ThemeScope::themeOf(this).colors;
  QPainter p(this);
  p.fillRect(rect(), colors.card);
  p.fillRect(QRect(0, height() - 1, width(), 1), colors.border);
}

QWidget* FlowCanvasHeader::popover() const {
  if (QWidget* open = next_->popover()) return open;
  return parallel_->popover();
}

void FlowCanvasHeader::choose(int row) {
  // With no choice open, the row goes to parallel_.
  if (next_->popover()) {
    next_->choose(row);
  } else {
    parallel_->choose(row);
  }
}

}  // namespace vorlen::flow_canvas
