/*
 * Keeps the state behind a canvas of step cards and decides when it is laid out, repainted and
 * hit-tested. setInputs takes new data: it rebuilds the working flow if the shared lists were
 * replaced, records focus and reveal requests, refreshes the header and painters, then runs a
 * layout pass or defers one. Trace and theme changes drop cached card state and ask for a pass
 * after the frame, while a moved viewport is repainted and reported. Hit tests go from a surface
 * point through the inverse transform to a placement and then to the card painter.
 */
#include "flow/canvas/solution_flow_canvas.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "flow/canvas/flow_canvas_header.h"
#include "flow/canvas/flow_canvas_style.h"
#include "flow/canvas/flow_canvas_surface.h"
#include "flow/canvas/painted_image_embeds.h"
#include "flow/canvas/segment_card_painter.h"
#include "flow/model/flow_graph.h"
#include "frame/phase/frame_phase.h"
#include "frame/theme/theme_scope.h"
#include "presentation/pointer_kind_tracker.h"

namespace vorlen::flow_canvas {

namespace {}  // namespace

QString segmentCardKey(const Uuid& segmentId) {
  return QStringLiteral("segment-card-") + segmentId.text();
}

// Each call allocates fresh lists, and setInputs compares lists by pointer, so calling this again
// marks the flow as changed even when the contents are equal.
void SolutionFlowCanvasInputs::setFlow(const SolutionFlow& flow) {
  segments = std::make_shared<const std::vector<SolutionSegment>>(flow.segments);
  edges = std::make_shared<const std::vector<SolutionSegmentEdge>>(flow.edges);
  propositionLedger = flow.propositionLedger
                          ? std::make_shared<const std::vector<SolutionProposition>>(*flow.propositionLedger)
                          : nullptr;
}

// The controller takes the profile from inputs in the initialiser list, before the body moves
// inputs away. setInputs comes last because it uses surface_ and viewport_.
SolutionFlowCanvas::SolutionFlowCanvas(SolutionFlowCanvasInputs inputs,
                                       std::unique_ptr<FlowCardPainter> cards,
                                       std::unique_ptr<ViewportAnimationDriver> animation, QWidget* parent)
    : QWidget(parent),
      cards_(cards ? std::move(cards) : std::make_unique<SegmentCardPainter>()),
      viewport_(std::make_unique<CanvasViewportController>(inputs.viewportProfile, std::move(animation))) {
  setObjectName(QStringLiteral("solution-flow-canvas"));
  presentation::installPointerKindTracker();
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  surface_ = new FlowCanvasSurface(this);
  column->addWidget(surface_, 1);
  viewport_->notifier().addListener([this] { onTransformChanged(); });
  // A stem's picture that arrives is drawn in the box its card already keeps for it.
  connect(&PaintedImageArrivals::instance(), &PaintedImageArrivals::arrived, surface_,
          [surface = surface_] { surface->update(); });
  setInputs(std::move(inputs));
}

SolutionFlowCanvas::~SolutionFlowCanvas() {
  // The controller goes first: nothing it does may reach this half-destroyed view.
  viewport_.reset();
}

QWidget* SolutionFlowCanvas::surface() const {
  return surface_;
}

const theme::AppTheme& SolutionFlowCanvas::theme() const {
  return theme::ThemeScope::themeOf(this);
}

bool SolutionFlowCanvas::hasSegment(const Uuid& id) const {
  if (!inputs_.segments) return false;
  return std::any_of(inputs_.segments->begin(), inputs_.segments->end(),
                     [&](const SolutionSegment& segment) { return segment.id == id; });
}

// The comparisons need the old inputs, so they come before inputs_ is overwritten.
void SolutionFlowCanvas::setInputs(SolutionFlowCanvasInputs inputs) {
  const bool flowChanged = !workingFlow_ || inputs.segments != inputs_.segments ||
                           inputs.edges != inputs_.edges ||
                           inputs.propositionLedger != inputs_.propositionLedger;
  const bool profileChanged = inputs.viewportProfile != inputs_.viewportProfile;
  if (inputs.traceController != inputs_.traceController || !traceWatch_) {
    QObject::disconnect(traceWatch_);
    traceWatch_ = {};
    if (inputs.traceController) {
      // A traced clue changes how the clue cards of the bodies look.
      traceWatch_ =
          connect(inputs.traceController.data(), &flow::PropositionTraceController::changed, this, [this] {
            cards_->forgetLooks();
            ++cardEpoch_;
            requestPass();
            emit repaintRequested();
          });
    }
  }
  // Tracked weakly, as the old overlay may be destroyed elsewhere before the deletion below; the
  // canvas disposes of an overlay once another, or none, replaces it.
  QPointer<QWidget> oldOverlay = inputs_.sideOverlay;
  inputs_ = std::move(inputs);
  ++cardEpoch_;
  if (!inputs_.segments) inputs_.segments = std::make_shared<const std::vector<SolutionSegment>>();
  if (!inputs_.edges) inputs_.edges = std::make_shared<const std::vector<SolutionSegmentEdge>>();
  // The flow is replaced only on a change because the card painter's fingerprints include its
  // address: a new object for a mere selection change would force cards to be laid out again.
  // stemHead_ is derived from the flow and must be refreshed with it.
  if (flowChanged || !workingFlow_) {
    SolutionFlow flow{.scopeKind = SolutionFlowScopeKind::problem,
                      .scopeRefId = QStringLiteral("solution-flow-canvas"),
                      .segments = *inputs_.segments,
                      .edges = *inputs_.edges,
                      .refs = {}};
    if (inputs_.propositionLedger && !inputs_.propositionLedger->empty())
      flow.propositionLedger = *inputs_.propositionLedger;
    workingFlow_ = std::make_shared<const SolutionFlow>(std::move(flow));
    stemHead_ = flow::findStemHeadSegment(*workingFlow_);
  }
  if (profileChanged) viewport_->setProfile(inputs_.viewportProfile);
  surface_->setAttribute(Qt::WA_AcceptTouchEvents, presentation());
  if (oldOverlay && oldOverlay != inputs_.sideOverlay) oldOverlay->deleteLater();
  if (inputs_.sideOverlay) surface_->placeSideOverlay(inputs_.sideOverlay);

  // Shrinking matters only while presenting: the framing drops what the smaller flow cannot show.
  segmentsShrank_ = presentation() && segmentCount() > 0 && state_.lastSegmentCount > segmentCount();
  // Going from 5 segments to 3 while presenting passes true; going to 0 passes false.
  applyRequests(segmentsShrank_);
  rebuildHeader();
  updatePainters();
  // Before the surface has its first size there is nothing to lay out; its resize runs the first pass.
  if (const std::optional<QSizeF> size = state_.lastViewportSize) {
    // If inputs are set while a pass is under way, the new pass waits for the frame instead of
    // running inside the unfinished one.
    if (inPass_) {
      requestPass();
    } else {
      runPass(*size);
    }
  }
}

// Requests arrive as lasting inputs, so a signature of segment, request key and mode tells a new
// focus from a repeated one. Focusing A with key 1 twice acts once; key 2 focuses A again, and so
// does clearing the focus before asking anew. A request that arrives with a shrink is recorded but
// dropped, so identical inputs later do not bring it back.
void SolutionFlowCanvas::applyRequests(bool shrank) {
  std::optional<QString> signature;
  if (inputs_.focusEnabled && inputs_.focusSegmentKey) {
    signature = QStringLiteral("segment:") + inputs_.focusSegmentKey->text() + u'|' +
                inputs_.focusRequestKey.value_or(QString()) + u'|' + flow::textForm(inputs_.focusMode);
  }
  if (!signature) {
    lastFocusSignature_.reset();
    state_.pendingFocusSegment.reset();
  } else if (signature == lastFocusSignature_) {
    if (shrank) state_.pendingFocusSegment.reset();
  } else {
    lastFocusSignature_ = signature;
    if (shrank) {
      state_.pendingFocusSegment.reset();
    } else {
      state_.pendingFocusSegment = inputs_.focusSegmentKey;
      pendingFocusMode_ = inputs_.focusMode;
      viewport_->stopAnimation();
    }
  }

  // A reveal has no request key: the same segment is revealed again only after another segment or
  // an empty request came between.
  if (inputs_.revealSegmentKey) {
    const QString reveal = QStringLiteral("segment:") + inputs_.revealSegmentKey->text();
    if (reveal != lastRevealSignature_) {
      lastRevealSignature_ = reveal;
      state_.pendingRevealSegment = inputs_.revealSegmentKey;
    }
  } else {
    lastRevealSignature_.reset();
  }
  if (shrank) {
    state_.pendingRevealSegment.reset();
    viewport_->stopAnimation(false);
  }
}

void SolutionFlowCanvas::rebuildHeader() {
  if (inputs_.readOnly) {
    if (header_) {
      // deleteLater waits for the event loop, so the header is hidden at once; the null pointer
      // lets a later editable state build a new one.
      header_->hide();
      header_->deleteLater();
      header_ = nullptr;
    }
    return;
  }
  FlowCanvasHeaderState state{
      inputs_.selectedSegmentKey, offersParallelInsertion(inputs_.selectedSegmentKey, inputs_.isStemSelected),
      inputs_.onInsertStep, flowCanvasHint(inputs_.selectedSegmentKey, inputs_.isStemSelected),
      inputs_.header};
  if (header_) {
    header_->setState(std::move(state));
    return;
  }
  header_ = new FlowCanvasHeader(std::move(state), this);
  // The cast holds because the constructor installed a QVBoxLayout; index 0 puts the header above
  // the surface.
  static_cast<QVBoxLayout*>(QWidget::layout())->insertWidget(0, header_);
}

void SolutionFlowCanvas::updatePainters() {
  if (!hasLayout_) return;
  const FlowRailPainter rail = FlowRailPainter::of(layout_.rail, theme(), inputs_.selectedSegmentKey);
  const CanvasGridPainter grid = CanvasGridPainter::of(layout_, theme());
  // Both comparisons need the previous painters, so they come before the assignments.
  const bool repaint = rail.shouldRepaint(rail_) || grid.shouldRepaint(grid_);
  rail_ = rail;
  grid_ = grid;
  if (repaint) emit repaintRequested();
}

// A repaint is asked for on each notification, but the callback hears only a matrix that differs
// from the last report after viewportMatrixForProfile. The value is stored before the call, so a
// callback that leads back here with the same matrix is not called again.
void SolutionFlowCanvas::onTransformChanged() {
  emit repaintRequested();
  if (!inputs_.onViewportChanged) return;
  const Matrix4d kept = flow::viewportMatrixForProfile(viewport_->transform(), inputs_.viewportProfile);
  if (lastViewportReport_ == kept) return;
  lastViewportReport_ = kept;
  inputs_.onViewportChanged(kept);
}

// Steps may capture a raw this, so the QPointer is checked before they run; without it a canvas
// destroyed before the frame ends would still be used.
void SolutionFlowCanvas::afterFrame(std::function<void()> step) {
  QPointer<SolutionFlowCanvas> self(this);
  frame::addPostFrameCallback([self, step = std::move(step)] {
    if (self) step();
  });
}

void SolutionFlowCanvas::inMicrotask(std::function<void()> step) {
  QPointer<SolutionFlowCanvas> self(this);
  frame::scheduleMicrotask([self, step = std::move(step)] {
    if (self) step();
  });
}

// Requests made before the frame ends merge into one pass. The flag is cleared before running, so
// a request made during the pass schedules another, and the size is read then, not when the pass
// was asked for.
void SolutionFlowCanvas::requestPass() {
  if (passRequested_) return;
  passRequested_ = true;
  afterFrame([this] {
    passRequested_ = false;
    if (const std::optional<QSizeF> size = state_.lastViewportSize) runPass(*size);
  });
}

void SolutionFlowCanvas::relayoutWithSameSizes() {
  requestPass();
}

void SolutionFlowCanvas::layoutFor(const QSizeF& viewport) {
  runPass(viewport);
}

// The context points into inputs_, so it must not outlive the next setInputs. The placement must
// come from a layout of the current segment list, since its index is used directly.
FlowCardContext SolutionFlowCanvas::cardContext(const FlowCardPlacement& placement) const {
  const SolutionSegment& segment = (*inputs_.segments)[size_t(placement.segmentIndex)];
  FlowCardContext card;
  card.segment = &segment;
  card.index = placement.segmentIndex;
  const QString id = segment.id.text();
  card.stepLabel = inputs_.stepLabels.value(id, QStringLiteral("第%1步").arg(placement.segmentIndex + 1));
  card.selected = inputs_.selectedSegmentKey == segment.id;
  card.inDegree = inputs_.inDegrees.value(id, 0);
  card.outDegree = inputs_.outDegrees.value(id, 0);
  card.readOnly = inputs_.readOnly;
  card.isStemHead = stemHead_ && stemHead_->id == segment.id &&
                    flow::isStemAnalysisHead(*workingFlow_, *stemHead_, stemHead_);
  // Requiring more than one segment keeps a card's delete action from emptying the flow.
  card.canDelete = !inputs_.readOnly && inputs_.segments->size() > 1 && !card.isStemHead;
  card.flow = workingFlow_;
  card.theme = &theme();
  card.canvas = &inputs_;
  return card;
}

std::optional<FlowCardContext> SolutionFlowCanvas::cardContextOf(const Uuid& segmentId) const {
  const FlowCardPlacement* placement = hasLayout_ ? layout_.placements().find(segmentId) : nullptr;
  if (!placement) return std::nullopt;
  return cardContext(*placement);
}

// Placements are in canvas coordinates, so the point is unmapped first. Passing the same top and
// bottom asks for the bands at that height alone, and only their cards are tested; if cards
// overlap, the first in band order wins.
std::optional<Uuid> SolutionFlowCanvas::segmentAt(const QPointF& point) const {
  if (!hasLayout_) return std::nullopt;
  const QPointF at = viewport_->transform().unmap(point);
  const FlowCanvasRail& rail = *layout_.rail;
  const auto [first, last] = bandsMeeting(rail.bands, at.y(), at.y());
  for (size_t i = first; i < last; ++i) {
    for (const Uuid& id : rail.bands[i].segmentIds) {
      const FlowCardPlacement* placement = rail.placements.find(id);
      if (placement && placement->rect().contains(at)) return id;
    }
  }
  return std::nullopt;
}

std::optional<QString> SolutionFlowCanvas::keyAt(const QPointF& point) const {
  const std::optional<Uuid> id = segmentAt(point);
  if (!id) return std::nullopt;
  const FlowCardPlacement& placement = *layout_.placements().find(*id);
  const FlowCardContext card = cardContext(placement);
  if (auto part = cards_->partAt(card, placement.rect(), viewport_->transform().unmap(point))) return part;
  return segmentCardKey(*id);
}

bool SolutionFlowCanvas::tapEmbedAt(const QPointF& point) {
  const std::optional<Uuid> id = segmentAt(point);
  if (!id) return false;
  const FlowCardPlacement& placement = *layout_.placements().find(*id);
  return cards_->tapEmbedAt(cardContext(placement), placement.rect(), viewport_->transform().unmap(point),
                            surface());
}

// Keys are matched in two rounds: card keys need only a string comparison, so the painter is asked
// about card parts only if none matched. Results are mapped to surface coordinates, the reverse of
// the unmapping in segmentAt.
std::optional<QRectF> SolutionFlowCanvas::rectOfKey(const QString& key) const {
  if (!hasLayout_) return std::nullopt;
  const Matrix4d& transform = viewport_->transform();
  for (const auto& [id, placement] : layout_.placements()) {
    if (key == segmentCardKey(placement.segmentId)) return transform.mapRect(placement.rect());
  }
  for (const auto& [id, placement] : layout_.placements()) {
    if (auto part = cards_->partRect(cardContext(placement), placement.rect(), key))
      return transform.mapRect(*part);
  }
  return std::nullopt;
}

void SolutionFlowCanvas::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() != QEvent::PaletteChange) return;
  // A new theme: cards are measured and drawn anew.
  cards_->forgetMeasurements();
  reported_.clear();
  ++cardEpoch_;
  updatePainters();
  // The pass waits for the frame, so several palette events in a row cost one layout.
  if (state_.lastViewportSize) requestPass();
}

}  // namespace vorlen::flow_canvas
