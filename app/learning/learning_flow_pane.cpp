/*
 * Shows a solution flow in a canvas and moves that canvas to the clue being traced.
 * LearningFlowCanvas builds a new display from its inputs at construction and on every setInputs,
 * while the trace controller lives on across these rebuilds. When the trace changes, followTrace
 * plans a focus from the drawn flow and writes it into the inner canvas's inputs. LearningFlowPane
 * only sets a label and a bordered card around such a canvas.
 */
#include "learning/learning_flow_pane.h"

#include <QPainter>
#include <QVBoxLayout>

#include "flow/canvas/flow_column_canvas.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/themed_label.h"
#include "learning/learning_style.h"

namespace vorlen::learning {

namespace {

// The one place the flow is drawn: the read-only flow canvas in the learning pane's tiled viewport; node
// references on its cards take the pane's tap (the page's drill-down) when it has one.
flow_canvas::FlowColumnCanvas* makeFlowDisplay(const LearningFlowInputs& inputs,
                                               flow::PropositionTraceController* trace) {
  flow_canvas::FlowCanvasOptions options;
  options.startTransform = inputs.initialViewport;
  options.onTransform = inputs.onViewportChanged;
  options.onClearTransform = inputs.onViewportReset;
  options.stemDocument = inputs.questionDelta;
  options.viewportKey = inputs.viewportKey;
  options.onNodeReference = inputs.onNodeReference;
  return new flow_canvas::FlowColumnCanvas(inputs.flow, trace, std::move(options));
}

// The card around the canvas; the canvas draws no background of its own, so it stays inside the
// rounded corners.
class ClippedCard : public QWidget {
 public:
  explicit ClippedCard(QWidget* child, QWidget* parent = nullptr) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    // One pixel on each side keeps the child off the border that paintEvent draws.
    layout->setContentsMargins(1, 1, 1, 1);
    layout->addWidget(child);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(theme.colors.card);
    p.setPen(QPen(theme.colors.border, theme.borderWidth));
    // Half a pixel inwards puts a one-pixel line on pixel centres, so it is neither blurred nor
    // cut at the widget's edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kPanelRadius,
                      style::kPanelRadius);
  }
};

}  // namespace

LearningFlowCanvas::LearningFlowCanvas(LearningFlowInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), trace_(new flow::PropositionTraceController(this)) {
  setObjectName(QStringLiteral("learning-flow-canvas"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  connect(trace_, &flow::PropositionTraceController::changed, this, &LearningFlowCanvas::followTrace);
  // Needs trace_ and the layout in place: rebuild hands the one to the display and adds the
  // display to the other.
  rebuild();
}

LearningFlowCanvas::~LearningFlowCanvas() = default;

void LearningFlowCanvas::setInputs(LearningFlowInputs inputs) {
  // Compared before inputs_ is overwritten. With the same id the trace and the focus memo stay, so
  // new callbacks or a new viewport do not clear the traced clue.
  if (inputs.flow.id != inputs_.flow.id) {
    trace_->reset();
    focusMemo_.reset();
  }
  inputs_ = std::move(inputs);
  rebuild();
}

void LearningFlowCanvas::rebuild() {
  // Deleted from the event loop, not at once, so a callback that came out of the old display and
  // led here can still return into it.
  if (display_) display_->deleteLater();
  display_ = makeFlowDisplay(inputs_, trace_);
  display_->setParent(this);
  layout()->addWidget(display_);
}

void LearningFlowCanvas::followTrace() {
  auto* display = qobject_cast<flow_canvas::FlowColumnCanvas*>(display_);
  // Without a working flow there is nothing to plan on, and the memo stays as it was.
  if (!display || !display->canvas()->workingFlow()) return;
  flow_canvas::SolutionFlowCanvas* canvas = display->canvas();
  // The plan reads the flow as drawn: collapsed and pruned.
  const flow::TraceFocusPlan plan = flow::planTraceFocus(*canvas->workingFlow(), focusMemo_.key(), *trace_);
  // The memo is given the plan before the early return, so also when the canvas need not move.
  flow::scheduleTraceFocus(plan, focusMemo_, trace_->activeClueId() && !trace_->occurrences().empty());
  if (!plan.request) return;
  // Starts from the current inputs and changes just the three focus fields, so the move keeps
  // everything else the canvas was given.
  flow_canvas::SolutionFlowCanvasInputs next = canvas->inputs();
  next.focusSegmentKey = plan.request->segmentId;
  next.focusRequestKey = plan.request->key;
  next.focusMode = plan.request->mode;
  canvas->setInputs(std::move(next));
}

LearningFlowPane::LearningFlowPane(LearningFlowInputs inputs, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("learning-flow-pane"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(style::kPageMargin, style::kPanelPadding, style::kPageMargin, 0);
  column->setSpacing(style::kLabelGap);
  auto* label = new views::ThemedLabel(QStringLiteral("Vorlen"), views::TextRole::foreground,
                                       views::TextSize::body14, this);
  label->setWeight(style::kFlowLabelWeight);
  column->addWidget(label);
  // Made without a parent; the card's layout adopts it on the next line.
  canvas_ = new LearningFlowCanvas(std::move(inputs));
  column->addWidget(new ClippedCard(canvas_, this), 1);
}

}  // namespace vorlen::learning
