/*
 * Shows the chosen node of a presentation: a problem node gets a scrolling question card above a
 * flow canvas with ink, reveal bar, zoom controls and clue panel, and a node of another kind gets
 * an intro scene. Control enters through setInputs, which compares the new inputs with the old
 * ones and either builds the surface again in rebuildForNode or feeds the existing one in
 * refreshFlow. The canvas receives just the revealed steps, and its reports on viewport, origin
 * and size flow back to the host and the inner board. Work that could re-enter a running refresh
 * is put off to the next turn of the event loop.
 */
#include "presentation/mode/presentation_problem_view.h"

#include <QEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "flow/canvas/canvas_zoom_controls.h"
#include "flow/canvas/clues/proposition_highlight_overlay.h"
#include "flow/canvas/read_only_flow_inputs.h"
#include "flow/canvas/solution_flow_canvas.h"
#include "flow/model/clue_references.h"
#include "flow/model/flow_graph.h"
#include "flow/model/flow_pruning.h"
#include "flow/model/revision.h"
#include "frame/theme/theme_scope.h"
#include "frame/views/kit_button.h"
#include "frame/views/themed_label.h"
#include "presentation/mode/presentation_intro_scene.h"
#include "presentation/mode/presentation_readonly_text.h"
#include "presentation/mode/presentation_reveal_bar.h"
#include "presentation/mode/presentation_style.h"

namespace vorlen::presentation {

using blackboard::BlackboardLayer;
using blackboard::BlackboardLayerKind;
using blackboard::BlackboardMode;

namespace {

// Retries at 16 ms give the question's text roughly 0.4 s to grow tall enough for the saved
// offset. Steps started by the scroll bar's own signals use up attempts too, so the limit can be
// reached sooner.
constexpr int kMaxRestoreAttempts = 24;

// A card of the theme: the question body and the flow's frame.
class ThemeCard : public QWidget {
 public:
  explicit ThemeCard(double radius, QWidget* parent = nullptr) : QWidget(parent), radius_(radius) {}

 protected:
  void paintEvent(QPaintEvent*) override {
    const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(theme.colors.card);
    p.setPen(QPen(theme.colors.border, theme.borderWidth));
    // The half-pixel inset puts the pen's centre line on pixel centres, so a border one unit wide
    // lies inside the widget instead of being half cut off at its edge.
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius_, radius_);
  }

 private:
  double radius_;
};

// The flow area clips the canvas to rounded corners and tells when its size changes.
class FlowArea : public QWidget {
 public:
  using QWidget::QWidget;
  // Runs at the end of resizeEvent, when the filling children and the mask already have the new
  // size, so a listener may measure them.
  std::function<void()> onResized;

 protected:
  void resizeEvent(QResizeEvent*) override {
    // The area has no layout. Children marked with the property, the canvas and the empty-flow
    // label, are stretched here; the zoom slot and the clue panel are left alone, since
    // placeOverlays positions them by their size hints.
    for (QObject* child : children()) {
      auto* widget = qobject_cast<QWidget*>(child);
      if (widget && widget->property("fillsFlowArea").toBool()) widget->setGeometry(rect());
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), style::kFlowAreaRadius, style::kFlowAreaRadius);
    // The mask cuts the children as well as the area itself; rounding in a paintEvent would not,
    // because children paint over their parent.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
    if (onResized) onResized();
  }
};

// Gives back a row without a parent: the caller must put it into a layout, which takes it over.
// The callback is copied into the connection, so the argument need not outlive the call.
QWidget* returnButton(const std::function<void()>& onReturn) {
  auto* row = new QWidget;
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, style::kReturnGap, 0, 0);
  auto* button =
      new views::KitButton(QStringLiteral("讲完当前分支，返回上一层"), views::ButtonVariant::outline);
  button->setObjectName(QStringLiteral("presentation-return-to-parent"));
  button->setAppIcon(views::AppIcon::undo, 16);
  // The button takes no focus, so a click leaves the keyboard where it was. The toggle, the tabs
  // and the scroll area are set up the same way.
  button->setFocusPolicy(Qt::NoFocus);
  QObject::connect(button, &QAbstractButton::clicked, button, [onReturn] {
    if (onReturn) onReturn();
  });
  layout->addStretch(1);
  layout->addWidget(button);
  layout->addStretch(1);
  return row;
}

// The canvas paints its cards under this transform; the inner board follows it.
QTransform canvasContentTransform(flow_canvas::SolutionFlowCanvas& canvas) {
  const Matrix4d& m = canvas.viewport().transform();
  // Just scale and translation are carried over, with the shear terms fixed at zero. With scale 2
  // and translation (10, 20), the content point (5, 5) lands on (20, 30).
  return QTransform(m.m[0], 0, 0, m.m[5], m.tx(), m.ty());
}

// The flow as shown (empty merge segments collapsed, dangling references pruned) with its clues.
flow::PrunedFlowResult cleanedFlowOf(const SolutionFlow& stored) {
  const std::optional<SolutionFlow> collapsed = flow::collapseEmptyMergeSegments(stored);
  // viewForm may refer into the local collapsed, so that one has to stay alive until the pruned
  // result is complete.
  const SolutionFlow& viewForm = flow::revisedOr(collapsed, stored);
  flow::PrunedFlowResult pruned = flow::pruneDanglingFlowRefs(viewForm);
  // An empty flow in the result is filled with the form that went into the pruning, so callers may
  // dereference flow without a check.
  if (!pruned.flow) pruned.flow = viewForm;
  return pruned;
}

// Finds the card that the newest step brought in, by the same depth order refreshCanvas uses to
// cut the flow. With 5 segments a count of 3 gives index 2, and a count of 9 is held to index 4.
// No flow, no segments or nothing revealed gives nullopt.
std::optional<Uuid> lastRevealedSegment(const PresentationState& s) {
  if (!s.currentFlow || s.revealedSegmentCount <= 0) return std::nullopt;
  const std::vector<SolutionSegment> ordered =
      flow::orderSegmentsByDepth(*cleanedFlowOf(*s.currentFlow).flow);
  if (ordered.empty()) return std::nullopt;
  return ordered[size_t(std::min<int>(s.revealedSegmentCount, int(ordered.size())) - 1)].id;
}

// The clues that occur on a revealed segment: linked to it, listed by it, or referenced from it.
std::vector<SolutionProposition> visibleClues(const SolutionFlow& flow,
                                              const std::vector<SolutionProposition>& clues,
                                              const QSet<QString>& revealed) {
  // The result keeps the order of the given clues and holds each entry at most once, since the
  // three tests merely set one flag.
  std::vector<SolutionProposition> out;
  if (revealed.isEmpty()) return out;
  const flow::PropositionRefIndex refs(flow);
  for (const SolutionProposition& clue : clues) {
    const QString id = clue.id.text();
    bool shown = false;
    for (const Uuid& linked : clue.linkedSegmentIds) shown = shown || revealed.contains(linked.text());
    for (const SolutionSegment& segment : flow.segments) {
      if (shown || !revealed.contains(segment.id.text()) || !segment.propositionIds) continue;
      for (const Uuid& listed : *segment.propositionIds) shown = shown || listed == clue.id;
    }
    // Ledger references carry no segment: only those from segments count.
    for (const flow::PropositionRef& ref : refs.refsOf(id))
      shown = shown || (ref.segId && revealed.contains(ref.segId->text()));
    if (shown) out.push_back(clue);
  }
  return out;
}

std::optional<QRectF> innerStrokeBounds(const blackboard::BlackboardController& controller) {
  std::optional<QRectF> bounds;
  for (const auto& stroke : controller.strokesOf(BlackboardLayerKind::inner)) {
    if (stroke.isLaser()) continue;
    for (const auto& point : stroke.points()) {
      const QRectF at(point.position, QSizeF(0, 0));
      bounds = bounds ? bounds->united(at) : at;
    }
  }
  return bounds;
}

}  // namespace

PresentationProblemView::PresentationProblemView(blackboard::BlackboardController* controller,
                                                 ProblemViewCallbacks callbacks, QWidget* parent)
    : QWidget(parent),
      controller_(controller),
      callbacks_(std::move(callbacks)),
      trace_(new flow::PropositionTraceController(this)) {
  setObjectName(QStringLiteral("presentation-content-view"));
  // trace_->reset() inside setInputs can signal while the surface still belongs to the previous
  // flow. applyingInputs_ drops that signal here, and setInputs refreshes by itself at its end.
  connect(trace_, &flow::PropositionTraceController::changed, this, [this] {
    if (!applyingInputs_ && canvas_) refreshFlow();
  });
}

PresentationProblemView::~PresentationProblemView() = default;

// This and the following accessors hand out parts of the current surface. rebuildForNode drops and
// replaces them, so a caller should ask again after each setInputs instead of keeping the pointer.
// The flow parts are null while an intro scene is shown.
QWidget* PresentationProblemView::flowArea() const {
  return flowArea_;
}
PresentationRevealBar* PresentationProblemView::revealBar() const {
  return revealBar_;
}
QScrollArea* PresentationProblemView::problemArea() const {
  return problemArea_;
}
flow_canvas::SolutionFlowCanvas* PresentationProblemView::canvas() const {
  return canvas_;
}
// Null under a problem node; problemArea and canvas are null under the other kinds.
PresentationIntroScene* PresentationProblemView::introScene() const {
  return intro_;
}
BlackboardLayer* PresentationProblemView::innerBoard() const {
  return innerBoard_;
}
// Null while the card is folded, and also when the node has a single question or none.
QTabBar* PresentationProblemView::problemTabs() const {
  return tabs_;
}
flow_clues::PropositionHighlightOverlay* PresentationProblemView::clueOverlay() const {
  return clueOverlay_;
}
QWidget* PresentationProblemView::zoomControlsSlot() const {
  return zoomSlot_;
}

// Order matters here: the scroll target and ink origin are settled first, then the trace and
// reveal memory, and the surface comes last because building it reads all of them. A reveal step
// alone goes through refreshFlow and keeps the canvas with its viewport.
void PresentationProblemView::setInputs(ProblemViewInputs inputs) {
  const std::optional<ProblemViewInputs> old = std::move(inputs_);
  inputs_ = std::move(inputs);
  const PresentationState& s = inputs_->state;
  auto nodeId = [](const PresentationState& st) {
    return st.currentNode ? std::optional<Uuid>(st.currentNode->id) : std::nullopt;
  };
  auto flowId = [](const PresentationState& st) {
    return st.currentFlow ? std::optional<Uuid>(st.currentFlow->id) : std::nullopt;
  };
  // On the first call there is nothing to compare with, so node, question, flow and board all
  // count as changed, and the surface is built.
  const bool nodeChanged = !old || nodeId(old->state) != nodeId(s);
  const bool questionChanged = !old || old->state.currentProblemIndex != s.currentProblemIndex;
  const bool flowChanged = !old || flowId(old->state) != flowId(s);
  // The node is compared by value, not by id: when its contents arrive later under the same id,
  // the surface has to be built again.
  const bool contentChanged =
      old && old->state.currentNode && s.currentNode && !(*old->state.currentNode == *s.currentNode);
  // What counts is whether the presenter is inside a branch, because the return button exists just
  // there. Going from depth 1 to 2 rebuilds for this reason; going from 2 to 3 does not.
  const bool branchChanged = old && (old->state.nodeStack.size() > 1) != (s.nodeStack.size() > 1);
  // The target is set before the new problem area exists: what it reports while it fills is no position.
  const bool boardChanged = !old || old->boardKey != inputs_->boardKey;
  if (boardChanged) {
    setRestoreTarget();
    // The board's inner strokes follow the cards through every canvas that shows them.
    if (old && old->boardKey && inkOrigin_) inkOriginByBoard_.insert(*old->boardKey, *inkOrigin_);
    // The origin has been filed under the old board's key by now. Left in place, it would make the
    // next canvas shift the new board's strokes by the distance between two unrelated layouts.
    inkOrigin_.reset();
    if (inputs_->boardKey && inkOriginByBoard_.contains(*inputs_->boardKey))
      inkOrigin_ = inkOriginByBoard_.value(*inputs_->boardKey);
  }
  if (flowChanged) {
    // Told after this update: the host rebuilds on the trace's notification.
    applyingInputs_ = true;
    trace_->reset();
    applyingInputs_ = false;
    memo_.reset();
    lastTracedRevealed_.clear();
    reveal_.reset();
  }
  if (nodeChanged || questionChanged || flowChanged) {
    // The rectangle was measured on the previous canvas and would bound the ink wrongly on the
    // next one.
    lastContentRect_.reset();
    suppressSavedTransform_ = false;
  }
  if (nodeChanged || questionChanged) {
    // Folding the card holds for the current question; another node or question starts unfolded.
    expanded_ = true;
    reveal_.reset();
  }
  // A count that differs because another node, question or flow was chosen is not a step, so
  // stepping is looked at within one flow only. From 3 to 4 the fourth segment is passed as
  // revealed; from 4 to 3 the third is passed as the one to go back to.
  if (old && !nodeChanged && !questionChanged && !flowChanged) {
    const int before = old->state.revealedSegmentCount;
    const int now = s.revealedSegmentCount;
    if (now > before) {
      reveal_.stepRevealed(lastRevealedSegment(s));
    } else if (now < before) {
      reveal_.stepTakenBack(lastRevealedSegment(s), memo_.key());
      // With all steps taken back, the saved view is no longer handed to the canvas, also not when
      // the first step is revealed again. A change of node, question or flow lifts this.
      if (now == 0) suppressSavedTransform_ = true;
    }
  }
  if (nodeChanged || questionChanged || flowChanged || contentChanged || branchChanged) {
    // A surface built again for the same board (its contents arrived) keeps where the question was read.
    if (!boardChanged && problemArea_ && !restoreTarget_) {
      const double kept = problemArea_->verticalScrollBar()->value();
      if (kept > 0.5) {
        // The offset is written into the inputs as well, because startScrollRestore reads its
        // target from there once more on the next turn. restoreTarget_ is set right away so that
        // the bar's movements while the new area fills are not reported as a reading position.
        inputs_->savedScrollOffset = kept;
        restoreTarget_ = kept;
        restoreAttempts_ = 0;
        startScrollRestore();
      }
    }
    rebuildForNode();
  } else {
    refreshFlow();
  }
  if (boardChanged) startScrollRestore();
}

// Only the question card is built again; the canvas stays, and layoutProblem hands it the height
// that folding sets free or takes back what unfolding needs.
void PresentationProblemView::setProblemAreaExpanded(bool expanded) {
  if (expanded_ == expanded) return;
  expanded_ = expanded;
  buildProblemCard();
  layoutProblem();
  if (callbacks_.onLayoutChanged) callbacks_.onLayoutChanged();
}

void PresentationProblemView::rebuildForNode() {
  // The old surface goes at once from view and from the tree; its deletion waits for its own events.
  if (content_) {
    content_->hide();
    // The rebuild may be started by a click on a button or tab inside this very surface, whose
    // handler is still running. Deleting at once would pull the sender away under it.
    content_->setParent(nullptr);
    content_->deleteLater();
  }
  // The parts are children of the old surface and go with it, so their pointers are cleared
  // together. Null then tells the builders to create and the other methods to return early.
  content_ = nullptr;
  problemArea_ = nullptr;
  problemCard_ = nullptr;
  tabs_ = nullptr;
  flowColumn_ = nullptr;
  flowArea_ = nullptr;
  emptyFlow_ = nullptr;
  revealBar_ = nullptr;
  canvas_ = nullptr;
  innerBoard_ = nullptr;
  zoomSlot_ = nullptr;
  clueOverlay_ = nullptr;
  intro_ = nullptr;
  canvasKey_.clear();
  const PresentationState& s = inputs_->state;
  // Without a node the view stays empty. The steps below may therefore dereference currentNode.
  if (!s.currentNode) return;
  content_ = new QWidget(this);
  content_->setObjectName(QStringLiteral("presentation-node-surface"));
  content_->setGeometry(rect());
  if (s.currentNode->kind != ServerNodeKind::problem) {
    auto* layout = new QVBoxLayout(content_);
    layout->setContentsMargins(0, 0, 0, 0);
    intro_ = new PresentationIntroScene(controller_);
    intro_->onReturnToParent = callbacks_.onReturnToParent;
    intro_->onStylusDetected = callbacks_.onStylusDetected;
    intro_->onLayoutChanged = callbacks_.onLayoutChanged;
    layout->addWidget(intro_);
    // The scene has its callbacks but no content yet; refreshFlow sees intro_ and passes the node
    // to it.
    refreshFlow();
    content_->show();
    return;
  }
  problemArea_ = new QScrollArea(content_);
  problemArea_->setObjectName(QStringLiteral("presentation-lecture-body-scroll"));
  problemArea_->setWidgetResizable(true);
  problemArea_->setFrameShape(QFrame::NoFrame);
  problemArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  problemArea_->viewport()->setAutoFillBackground(false);
  problemArea_->setFocusPolicy(Qt::NoFocus);
  QScrollBar* bar = problemArea_->verticalScrollBar();
  // Only the shown area's bar counts: an old one may still move while it goes.
  connect(bar, &QScrollBar::valueChanged, this, [this, bar] {
    // restoring_ marks the view's own setValue, which signals before it returns. While a target is
    // pending, a move leads to another restore step instead of a report, so a half-filled area
    // does not overwrite the saved offset.
    if (restoring_ || !problemArea_ || problemArea_->verticalScrollBar() != bar) return;
    if (restoreTarget_) {
      restoreStep();
    } else {
      reportScroll();
    }
  });
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
    // The range grows as the text is laid out, and each growth is a chance to reach the target
    // without waiting for the timer.
    if (restoreTarget_ && problemArea_ && problemArea_->verticalScrollBar() == bar) restoreStep();
  });
  buildProblemCard();
  buildFlowColumn();
  refreshFlow();
  // Comes last: layoutProblem returns early unless both the question area and the flow column
  // exist, and it needs the card's size hint.
  layoutProblem();
  content_->show();
}

// Builds a complete new card and swaps it into the scroll area, for a new surface as well as for
// folding. It requires a current node; without a problem area, as under an intro scene, it does
// nothing.
void PresentationProblemView::buildProblemCard() {
  if (!problemArea_) return;
  const PresentationState& s = inputs_->state;
  const ServerNode& node = *s.currentNode;
  const int count = int(node.problems.size());
  const int index = clampedProblemIndex(node, s.currentProblemIndex);
  auto* card = new QWidget;
  card->setObjectName(QStringLiteral("presentation-problem-card"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("presentation-problem-header-row"));
  auto* row = new QHBoxLayout(header);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  // Folded, the title has to say which question is meant, since the tabs are gone: index 1 of 3
  // reads "题目 2 / 3". Unfolded, the tabs show the position, and with one question or none no
  // number is needed.
  const QString title = count <= 1  ? QStringLiteral("题目内容")
                        : expanded_ ? QStringLiteral("题目")
                                    : QStringLiteral("题目 %1 / %2").arg(index + 1).arg(count);
  auto* titleLabel = new views::ThemedLabel(title, views::TextRole::foreground, views::TextSize::body14);
  titleLabel->setObjectName(QStringLiteral("presentation-problem-title"));
  titleLabel->setWeight(600);
  titleLabel->setWordWrap(true);
  row->addWidget(titleLabel, 1);
  auto* toggle = new views::KitButton(QString(), views::ButtonVariant::ghost);
  toggle->setObjectName(QStringLiteral("presentation-problem-toggle"));
  toggle->setAppIcon(expanded_ ? views::AppIcon::chevronUp : views::AppIcon::chevronDown, 16);
  toggle->setToolTip(expanded_ ? QStringLiteral("收起") : QStringLiteral("展开"));
  toggle->setAccessibleName(QStringLiteral("题目区"));
  toggle->setAccessibleDescription(expanded_ ? QStringLiteral("收起") : QStringLiteral("展开"));
  toggle->setFocusPolicy(Qt::NoFocus);
  connect(toggle, &QAbstractButton::clicked, this, [this] { setProblemAreaExpanded(!expanded_); });
  row->addWidget(toggle);
  column->addWidget(header);
  // The old tab bar dies with the old card, so the pointer must not outlive the swap below.
  tabs_ = nullptr;
  if (expanded_) {
    if (count > 1) {
      tabs_ = new QTabBar;
      tabs_->setObjectName(QStringLiteral("presentation-problem-tabs"));
      tabs_->setFocusPolicy(Qt::NoFocus);
      tabs_->setExpanding(false);
      for (int i = 0; i < count; ++i) {
        // A missing name and one of blanks alone are treated alike: the third question without a
        // name gets the tab "题目 3".
        const QString name = node.problems[size_t(i)].name.value_or(QString()).trimmed();
        tabs_->addTab(name.isEmpty() ? QStringLiteral("题目 %1").arg(i + 1) : name);
      }
      tabs_->setCurrentIndex(index);
      // Set after the index, so that moving the pager from the state reports nothing back.
      connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        if (callbacks_.onProblemIndexChanged && i >= 0) callbacks_.onProblemIndexChanged(i);
      });
      column->addWidget(tabs_);
    }
    auto* body = new ThemeCard(8);
    body->setObjectName(QStringLiteral("presentation-problem-body"));
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(style::kCardPadding, style::kCardPadding, style::kCardPadding,
                                   style::kCardPadding);
    if (count > 0) {
      const Problem& problem = node.problems[size_t(index)];
      const QString text = problem.content ? problem.content->content : QStringLiteral("[]");
      bodyLayout->addWidget(
          new PresentationReadonlyText(text, presentationEmbedBuilders(s.index, callbacks_.onOpenNode)));
    }
    column->addWidget(body);
  }
  if (s.nodeStack.size() > 1) column->addWidget(returnButton(callbacks_.onReturnToParent));
  column->addStretch(1);
  // setWidget would delete the previous card at once. Taking it out first lets the deletion wait,
  // which matters when the click on the card's own toggle brought us here.
  QWidget* old = problemArea_->takeWidget();
  if (old) old->deleteLater();
  card->setAutoFillBackground(false);
  problemArea_->setWidget(card);
  // eventFilter compares with this pointer, so late layout requests of the replaced card are
  // ignored.
  problemCard_ = card;
  // The question's text settles its height after its first layout: the area follows.
  card->installEventFilter(this);
}

void PresentationProblemView::buildFlowColumn() {
  const PresentationState& s = inputs_->state;
  flowColumn_ = new QWidget(content_);
  flowColumn_->setObjectName(QStringLiteral("presentation-flow-column"));
  auto* column = new QVBoxLayout(flowColumn_);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(6);
  auto* label =
      new views::ThemedLabel(QStringLiteral("Vorlen"), views::TextRole::foreground, views::TextSize::body14);
  label->setWeight(500);
  column->addWidget(label);
  auto* card = new ThemeCard(style::kFlowAreaRadius);
  card->setObjectName(QStringLiteral("presentation-flow-card"));
  auto* cardLayout = new QVBoxLayout(card);
  // One pixel on each side keeps the card's painted border free from the area inside it.
  cardLayout->setContentsMargins(1, 1, 1, 1);
  cardLayout->setSpacing(0);
  auto* area = new FlowArea;
  area->setObjectName(QStringLiteral("presentation-flow-area"));
  // The overlays are placed before the host hears of the change, so whatever it measures then is
  // already in position.
  area->onResized = [this] {
    placeOverlays();
    if (callbacks_.onLayoutChanged) callbacks_.onLayoutChanged();
  };
  flowArea_ = area;
  cardLayout->addWidget(area, 1);
  const int steps = revealableStepCount(s.currentFlow);
  if (steps > 0) {
    revealBar_ = new PresentationRevealBar;
    revealBar_->onPrevious = callbacks_.onRevealPrevious;
    revealBar_->onNext = callbacks_.onRevealNext;
    cardLayout->addWidget(revealBar_);
  } else {
    auto* empty = new views::ThemedLabel(QStringLiteral("该节点暂无Vorlen，请先选择其他节点或补充环节。"),
                                         views::TextRole::mutedForeground, views::TextSize::body14, area);
    empty->setObjectName(QStringLiteral("presentation-flow-empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setProperty("fillsFlowArea", true);
    emptyFlow_ = empty;
  }
  // The slot belongs to no layout of the area. It stays hidden until placeOverlays finds a
  // revealed step and enough height, and its controls receive their actions through onZoomControls
  // in refreshCanvas.
  zoomSlot_ = new QWidget(area);
  zoomSlot_->setObjectName(QStringLiteral("presentation-zoom-controls-slot"));
  auto* zoomLayout = new QVBoxLayout(zoomSlot_);
  zoomLayout->setContentsMargins(0, 0, 0, 0);
  zoomControls_ = new flow_canvas::CanvasZoomControls({}, zoomSlot_);
  zoomLayout->addWidget(zoomControls_);
  zoomSlot_->hide();
  column->addWidget(card, 1);
}

// Feeds the present inputs to the existing surface without building it again. setInputs, the trace
// and the deferred timers all end here, so repeating a call with the same inputs has to be
// harmless to the presenter's view.
void PresentationProblemView::refreshFlow() {
  if (!inputs_) return;
  const PresentationState& s = inputs_->state;
  if (intro_) {
    IntroSceneInputs in;
    in.node = *s.currentNode;
    in.inBranch = s.nodeStack.size() > 1;
    in.mode = s.blackboardMode;
    in.profile = inputs_->profile;
    in.touchFirst = inputs_->touchFirst;
    in.builders = presentationEmbedBuilders(s.index, callbacks_.onOpenNode);
    intro_->setInputs(std::move(in));
    return;
  }
  const int steps = revealableStepCount(s.currentFlow);
  const int revealed = std::clamp(s.revealedSegmentCount, 0, steps);
  if (revealBar_) revealBar_->setCounts(s.revealedSegmentCount, steps);
  // A flow with steps but none revealed still gets its canvas, just without cards; a flow without
  // steps keeps the label instead.
  if (steps > 0) refreshCanvas(revealed);
  placeOverlays();
}

// Takes the inputs for the whole flow, cuts them down to the first revealed segments in depth
// order and gives them to a new or the existing canvas. The inner board is configured at the end,
// since it reads the canvas's transform and size.
void PresentationProblemView::refreshCanvas(int revealed) {
  const PresentationState& s = inputs_->state;
  flow_canvas::SolutionFlowCanvasInputs in = flow_canvas::readOnlyFlowInputs(*s.currentFlow, trace_);
  SolutionFlow view{.segments = *in.segments, .edges = *in.edges};
  const std::vector<SolutionSegment> ordered = flow::orderSegmentsByDepth(view);
  const int n = std::clamp(revealed, 0, int(ordered.size()));
  QSet<QString> shown;
  auto segments = std::make_shared<std::vector<SolutionSegment>>(ordered.begin(), ordered.begin() + n);
  for (const SolutionSegment& segment : *segments) shown.insert(segment.id.text());
  auto edges = std::make_shared<std::vector<SolutionSegmentEdge>>();
  // Degrees are counted anew from the edges that remain. With A to B and A to C, and A and B
  // revealed, the edge to C is dropped, so A has out-degree 1, not 2, and nothing points to a
  // hidden card.
  QHash<QString, int> in_, out;
  for (const SolutionSegmentEdge& edge : *in.edges) {
    if (!shown.contains(edge.fromSegmentId.text()) || !shown.contains(edge.toSegmentId.text())) continue;
    edges->push_back(edge);
    ++out[edge.fromSegmentId.text()];
    ++in_[edge.toSegmentId.text()];
  }
  // The labels were made for the whole flow, so a step keeps its label however many are revealed.
  QHash<QString, QString> labels;
  for (auto it = in.stepLabels.begin(); it != in.stepLabels.end(); ++it)
    if (shown.contains(it.key())) labels.insert(it.key(), it.value());
  in.segments = segments;
  in.edges = edges;
  in.stepLabels = labels;
  in.inDegrees = in_;
  in.outDegrees = out;
  const ServerNode& node = *s.currentNode;
  if (!node.problems.empty()) {
    const Problem& problem = node.problems[size_t(clampedProblemIndex(node, s.currentProblemIndex))];
    if (problem.content) in.stemDocument = problem.content->content;
  }
  // Must follow the cut: focus and clues are chosen for the segments in shown.
  applyTraceAndReveal(in, shown);
  in.viewportProfile = flow::FlowViewportProfile::presentationFree;
  in.onZoomControls = [controls = zoomControls_](const flow_canvas::FlowZoomActions& actions) {
    if (controls) controls->setInputs(flow_canvas::zoomControlsFor(actions));
  };
  in.readOnly = true;
  in.extraInset = 80;
  const QString key = QStringLiteral("presentation-inner-flow-%1:%2:%3")
                          .arg(node.id.text())
                          .arg(s.currentProblemIndex)
                          .arg(s.currentFlow->id.text());
  // The same node, question and flow keep their canvas, and with it the viewport; a change in any
  // of the three makes a new one.
  const bool fresh = !canvas_ || key != canvasKey_;
  // The callbacks below capture the number their canvas will bear. Once a newer canvas has raised
  // canvasSerial_, the comparison fails for the older one.
  const int serial = fresh ? canvasSerial_ + 1 : canvasSerial_;
  if (n > 0 && !suppressSavedTransform_) {
    in.initialMatrix = inputs_->savedCanvasTransform;
    // The saved view was made for the cards where the ink last saw them.
    in.initialOrigin = inkOrigin_;
  }
  // A canvas that is going (another node or question) tells nothing any more.
  in.onViewportChanged = [this, serial](const Matrix4d& m) {
    if (serial == canvasSerial_ && callbacks_.onCanvasTransformChanged)
      callbacks_.onCanvasTransformChanged(m);
  };
  in.onContentOriginChanged = [this, serial](const QPointF& origin) {
    if (serial != canvasSerial_) return;
    // Inner ink stays on the cards it was drawn over.
    if (inkOrigin_) {
      const QPointF d = origin - *inkOrigin_;
      // An origin that goes from (100, 40) to (130, 40) gives d = (30, 0), and 900 is above 0.25,
      // so the strokes move 30 to the right. The limit is half a unit squared. A first report
      // without a known origin moves nothing and just records it.
      if (d.x() * d.x() + d.y() * d.y() > 0.25) controller_->translateInnerStrokes(d);
    }
    inkOrigin_ = origin;
  };
  in.onLayoutMetrics = [this, serial](const QRectF&, const QRectF&, const QSizeF& canvasSize) {
    if (serial != canvasSerial_) return;
    const QRectF rect(QPointF(0, 0), canvasSize);
    if (lastContentRect_ == rect) return;
    // Kept even while there is no board yet: a canvas that reports its size during construction is
    // heard, and the board's first configuration below picks the rectangle up.
    lastContentRect_ = rect;
    if (!innerBoard_) return;
    // The configuration is copied and a single field changed, so the mode, transform and callbacks
    // set by the last refresh remain.
    blackboard::BlackboardLayerConfig config = innerBoard_->config();
    config.contentRect = rect;
    innerBoard_->setConfig(std::move(config));
  };
  in.presentationBounds = innerStrokeBounds(*controller_);
  in.lectureLive = inputs_->sidePanelShown && inputs_->sidePanelResizing;
  in.viewportResetKey = inputs_->canvasScopeKey;
  if (fresh) {
    if (canvas_) canvas_->deleteLater();
    canvasKey_ = key;
    // Raised before the canvas is constructed, so that reports made from its constructor already
    // pass the serial check.
    canvasSerial_ = serial;
    canvas_ = new flow_canvas::SolutionFlowCanvas(std::move(in));
    canvas_->setParent(flowArea_);
    canvas_->setObjectName(key);
    canvas_->setProperty("fillsFlowArea", true);
    // The area may have its final size already, in which case no resize event would come to
    // stretch the new canvas. show() is needed too, as setParent leaves a widget hidden.
    canvas_->setGeometry(flowArea_->rect());
    canvas_->show();
    // The board is a child of the canvas's surface and is destroyed with it, so every new canvas
    // needs a new board. The strokes live in the controller and carry over.
    innerBoard_ = new BlackboardLayer(controller_, BlackboardLayerKind::inner, canvas_->surface());
    // Every transform the cards are painted under, also those the framing sets without telling the
    // canvas's own listeners.
    canvas_->viewport().notifier().addWatcher([canvas = QPointer<flow_canvas::SolutionFlowCanvas>(canvas_),
                                               board = QPointer<BlackboardLayer>(innerBoard_)] {
      if (canvas && board) board->setContentTransform(canvasContentTransform(*canvas));
    });
    // A new child lies on top of its siblings and would cover the controls.
    if (zoomSlot_) zoomSlot_->raise();
  } else {
    canvas_->setInputs(std::move(in));
  }
  const BlackboardMode mode = s.blackboardMode;
  blackboard::BlackboardLayerConfig config;
  // The board takes input when a card is revealed, it is not hidden, and either the layout is
  // touch-first or the mode is drawing. In the other cases the ink can be seen but the pointer is
  // left to the canvas.
  config.interactive =
      n > 0 && mode != BlackboardMode::hidden && (inputs_->touchFirst || mode == BlackboardMode::drawing);
  config.visible = mode != BlackboardMode::hidden;
  // The ink lies on the canvas's content: it moves and zooms with the cards.
  config.contentTransform = canvasContentTransform(*canvas_);
  config.contentRect = lastContentRect_.value_or(QRectF(QPointF(0, 0), canvas_->layout().canvasSize()));
  config.requireContentRect = true;
  config.profile = inputs_->profile;
  config.onStylusDetected = callbacks_.onStylusDetected;
  // A wheel over the board zooms the cards under it.
  config.onPointerSignal = [canvas = QPointer<flow_canvas::SolutionFlowCanvas>(canvas_)](QWheelEvent& event) {
    // The event arrives in the board's coordinates, so the position is mapped from the screen to
    // the canvas's surface. Once the canvas is gone, the wheel counts as not handled.
    return canvas &&
           canvas->handleScrollEvent(event, canvas->surface()->mapFromGlobal(event.globalPosition()));
  };
  innerBoard_->setConfig(std::move(config));
}

// A step revealed or taken back moves the canvas before the clue trace does; the trace covers only
// what is revealed and takes over again once the presenter moves it on.
void PresentationProblemView::applyTraceAndReveal(flow_canvas::SolutionFlowCanvasInputs& in,
                                                  const QSet<QString>& shown) {
  const flow::PrunedFlowResult cleaned = cleanedFlowOf(*inputs_->state.currentFlow);
  const SolutionFlow& flow = *cleaned.flow;
  QSet<Uuid> revealed;
  for (const QString& id : shown) revealed.insert(Uuid::fromText(id));
  QPointer<PresentationProblemView> self(this);
  if (const std::optional<QString> clue = trace_->activeClueId(); clue && shown != lastTracedRevealed_) {
    // Noted before the timer runs: further refreshes with the same revealed set then queue no
    // second activation.
    lastTracedRevealed_ = shown;
    // Activating can signal changed, which would start another refresh in the middle of this one,
    // hence the next turn. The flow, clue and ids are captured by value because the locals are
    // gone by then.
    QTimer::singleShot(0, this, [self, flow, clue = *clue, revealed] {
      if (self) self->trace_->activateIfValid(flow, clue, revealed);
    });
  }
  const flow::TraceFocusPlan plan = flow::planTraceFocus(flow, memo_.key(), *trace_);
  flow::scheduleTraceFocus(plan, memo_, trace_->activeClueId() && !trace_->occurrences().empty());
  const std::optional<QString> requestKey = plan.request ? std::optional(plan.request->key) : std::nullopt;
  // Both steps end in a new refresh and are therefore deferred. Each checks the anchor again when
  // it runs, as another refresh may have settled it in the meantime.
  switch (reveal_.anchorCheck(requestKey)) {
    case RevealFocus::AnchorStep::takeFirstKey:
      QTimer::singleShot(0, this, [self, key = *requestKey] {
        if (!self || !self->reveal_.anchor() || self->reveal_.firstRequestKey()) return;
        self->reveal_.takeFirstRequestKey(key);
        self->refreshFlow();
      });
      break;
    case RevealFocus::AnchorStep::clear:
      QTimer::singleShot(0, this, [self] {
        if (!self || !self->reveal_.anchor()) return;
        self->reveal_.clearAnchor();
        // The current occurrence is focused again.
        self->memo_.reset();
        self->refreshFlow();
      });
      break;
    case RevealFocus::AnchorStep::none:
      break;
  }
  // While the reveal holds the view, the trace's request is withheld and the canvas is told of the
  // revealed segment alone; otherwise two targets would compete for one viewport.
  in.focusEnabled = reveal_.traceFocusAllowed();
  if (in.focusEnabled && plan.request && plan.request->segmentId) {
    in.focusSegmentKey = plan.request->segmentId;
    in.focusRequestKey = plan.request->key;
    in.focusMode = flow::FlowFocusViewportMode::centerPreserveScale;
  }
  in.revealSegmentKey = reveal_.focusSegment();
  in.onRevealHandled = [self] {
    // Refreshes again only if the reveal state reports that the focus was applied, and does so
    // after the canvas has finished its own callback.
    if (!self || !self->reveal_.focusApplied(self->memo_.key())) return;
    QTimer::singleShot(0, self, [self] {
      if (self) self->refreshFlow();
    });
  };
  refreshClueOverlay(flow, visibleClues(flow, cleaned.propositions, shown), revealed);
}

void PresentationProblemView::refreshClueOverlay(const SolutionFlow& flow,
                                                 std::vector<SolutionProposition> clues,
                                                 const QSet<Uuid>& revealed) {
  if (!flowArea_) return;
  flow_clues::PropositionHighlightOverlayInputs in;
  in.traceController = trace_;
  in.propositions = std::move(clues);
  in.flow = flow;
  in.mode = flow_clues::PropositionHighlightOverlayMode::readonly;
  in.compact = true;
  in.inset = QPoint(-80, 0);
  in.maxPanelHeight = clueOverlayMaxHeight();
  in.traceSegmentScope = revealed;
  // The panel is a child of the flow area, not of the canvas. It survives a change of canvas and
  // is created again just after a rebuild has cleared the pointer.
  if (!clueOverlay_) {
    clueOverlay_ = new flow_clues::PropositionHighlightOverlay(std::move(in), flowArea_);
    clueOverlay_->setObjectName(QStringLiteral("presentation-clue-overlay"));
    // Opening or closing the panel alters its size hint, and as no layout manages it, it has to be
    // placed again.
    connect(clueOverlay_, &flow_clues::PropositionHighlightOverlay::expandedChanged, this,
            [this] { placeOverlays(); });
    clueOverlay_->show();
  } else {
    clueOverlay_->setInputs(std::move(in));
  }
}

int PresentationProblemView::clueOverlayMaxHeight() const {
  const int h = flowArea_ ? flowArea_->height() : 0;
  const bool zoom = zoomSlot_ && zoomSlot_->isVisible();
  // Room is left for the bottom margin, for the zoom controls while they are visible, and 12 more
  // at the top. The floor of 64 also covers a missing or very low flow area, where the difference
  // would be negative.
  return std::max(h - style::kOverlayBottom - (zoom ? style::kZoomControlsRoom : 0) - 12, 64);
}

void PresentationProblemView::placeOverlays() {
  if (!flowArea_ || !zoomSlot_ || !inputs_) return;
  const int revealed =
      std::clamp(inputs_->state.revealedSegmentCount, 0, revealableStepCount(inputs_->state.currentFlow));
  // Controls need something to zoom and enough height to stand in; in a lower area they would
  // cover the cards.
  const bool show = revealed > 0 && flowArea_->height() >= style::kZoomControlsMinHeight;
  zoomSlot_->setVisible(show);
  const QSize size = zoomSlot_->sizeHint().isValid() ? zoomSlot_->sizeHint() : QSize(0, 0);
  zoomSlot_->setGeometry(flowArea_->width() - style::kOverlayRight - size.width(),
                         flowArea_->height() - style::kOverlayBottom - size.height(), size.width(),
                         size.height());
  zoomSlot_->raise();
  if (clueOverlay_) {
    // The clue panel stands above the zoom controls, aligned to their right edge.
    const QSize clue = clueOverlay_->sizeHint().isValid() ? clueOverlay_->sizeHint() : QSize(0, 0);
    // With controls 32 high the panel's lower edge rises by 40, their height and a gap of 8.
    // Without them it sits on the bottom margin itself.
    const int bottom = flowArea_->height() - style::kOverlayBottom - (show ? size.height() + 8 : 0);
    clueOverlay_->setGeometry(flowArea_->width() - style::kOverlayRight - clue.width(),
                              bottom - clue.height(), clue.width(), clue.height());
    clueOverlay_->raise();
  }
}

bool PresentationProblemView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == problemCard_ && event->type() == QEvent::LayoutRequest) {
    QPointer<PresentationProblemView> self(this);
    // The filter runs before the card has handled the request, so the new height is read a turn
    // later. The event is passed on, because the card's layout still needs it.
    QTimer::singleShot(0, this, [self] {
      if (self) self->layoutProblem();
    });
  }
  return QWidget::eventFilter(watched, event);
}

void PresentationProblemView::resizeEvent(QResizeEvent*) {
  // The surface sits in no layout of this widget, so it must be sized here before its parts are
  // divided up.
  if (content_) content_->setGeometry(rect());
  layoutProblem();
}

// The flow's minimum is set aside first and the question gets what it wants from the rest. If
// reserved were 300 and the gap 8 in a height of 800, the question could have 492: wanting 200 it
// gets 200 and the flow 592, wanting 900 it gets 492 and scrolls, and the flow keeps 300.
void PresentationProblemView::layoutProblem() {
  if (!problemArea_ || !flowColumn_ || !inputs_) return;
  const int h = height();
  const bool hasFlow = revealableStepCount(inputs_->state.currentFlow) > 0;
  const int reserved = std::min(h, style::kFlowColumnBase + (hasFlow ? style::kRevealBarHeight : 0));
  // The gap is given up when the height cannot hold more than the flow's share and the gap
  // together.
  const int gap = h > reserved + style::kProblemGap ? style::kProblemGap : 0;
  const int most = std::max(h - reserved - gap, 0);
  const int wanted = problemCard_ ? problemCard_->sizeHint().height() : 0;
  const int problemHeight = std::min(wanted, most);
  // With no room left the question is hidden and the flow starts at the top.
  problemArea_->setVisible(most > 0);
  problemArea_->setGeometry(0, 0, width(), problemHeight);
  const int top = most > 0 ? problemHeight + gap : 0;
  flowColumn_->setGeometry(0, top, width(), h - top);
}

void PresentationProblemView::setRestoreTarget() {
  restoreAttempts_ = 0;
  const double start = inputs_ && inputs_->savedScrollOffset ? *inputs_->savedScrollOffset : 0;
  // Offsets up to half a unit count as the top and need no target, so scrolling is reported from
  // the start.
  restoreTarget_ = start > 0.5 ? std::optional<double>(start) : std::nullopt;
}

void PresentationProblemView::startScrollRestore() {
  QPointer<PresentationProblemView> self(this);
  QTimer::singleShot(0, this, [self] {
    if (!self) return;
    // Read again on the next turn, after the surface has been laid out, so that the newest saved
    // offset is used and the attempts start from zero.
    self->setRestoreTarget();
    self->restoreStep();
  });
}

// Moves the bar as near to the target as its range allows and tries again while it falls short.
// With target 500 and maximum 300 it goes to 300 and retries; once the maximum reaches 700 it goes
// to 500, drops the target and reports.
void PresentationProblemView::restoreStep() {
  if (!problemArea_) return;
  QScrollBar* bar = problemArea_->verticalScrollBar();
  const double target = restoreTarget_.value_or(inputs_ ? inputs_->savedScrollOffset.value_or(0) : 0);
  const double offset = std::clamp(target, 0.0, double(bar->maximum()));
  bool hold = false;
  bool retry = false;
  if (target > 0.5 && target - offset > 0.5) {
    if (restoreAttempts_ < kMaxRestoreAttempts) {
      retry = true;
    } else {
      // Out of attempts, the target is kept and nothing is reported, so the stored position is not
      // replaced by the shorter one. A later change of the range can still complete the restore.
      hold = true;
    }
  }
  if (std::abs(bar->value() - offset) > 0.5) {
    restoring_ = true;
    bar->setValue(int(std::round(offset)));
    restoring_ = false;
  }
  if (retry) {
    ++restoreAttempts_;
    QPointer<PresentationProblemView> self(this);
    QTimer::singleShot(16, this, [self] {
      // A change of the range may have completed the restore before this timer fires; the cleared
      // target then ends the chain.
      if (self && self->restoreTarget_) self->restoreStep();
    });
    return;
  }
  if (hold) return;
  // Cleared before the report, since from here on the bar's position counts as the presenter's
  // own.
  restoreTarget_.reset();
  restoreAttempts_ = 0;
  reportScroll();
}

void PresentationProblemView::reportScroll() {
  if (!problemArea_ || !callbacks_.onScrollOffsetChanged) return;
  const double position = problemArea_->verticalScrollBar()->value();
  // A position short of a pending target comes from an area still filling up and is not passed on
  // as a place someone scrolled to.
  if (restoreTarget_ && *restoreTarget_ > 0.5 && *restoreTarget_ - position > 0.5) return;
  callbacks_.onScrollOffsetChanged(position);
}

}  // namespace vorlen::presentation
