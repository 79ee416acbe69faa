#pragma once
// The solution flow canvas: one flow's step cards in one column beside the rail on a painted surface,
// read-only or editable (then with the step header above it). Every layout pass (each resize, new inputs,
// new card sizes, at most one a frame for size reports) lays the flow out, restores a remembered transform
// or fits the content after the first frame, carries out a focus or reveal request once, reports metrics
// and transform to the host, and repaints grid, rail and cards. The tiled profile scrolls by wheel,
// touchpad and drag; a wheel the canvas does not use may go on to the enclosing scroll view.
#include <QPointer>
#include <QWidget>

class QWheelEvent;
#include <functional>
#include <memory>
#include <optional>

#include "flow/canvas/canvas_viewport_controller.h"
#include "flow/canvas/flow_canvas_layout.h"
#include "flow/canvas/flow_canvas_layout_engine.h"
#include "flow/canvas/flow_canvas_painters.h"
#include "flow/canvas/flow_canvas_view_state.h"
#include "flow/canvas/flow_card_painter.h"
#include "flow/canvas/flow_zoom_actions.h"
#include "flow/canvas/solution_flow_canvas_inputs.h"

namespace vorlen::flow_canvas {

class FlowCanvasHeader;
class FlowCanvasSurface;
struct FramingPass;

class SolutionFlowCanvas : public QWidget {
  Q_OBJECT
 public:
  // Without a card painter the segments are drawn as step cards. The animation driver is the Qt
  // animation timer unless one is given (tests step their own).
  explicit SolutionFlowCanvas(SolutionFlowCanvasInputs inputs,
                              std::unique_ptr<FlowCardPainter> cards = nullptr,
                              std::unique_ptr<ViewportAnimationDriver> animation = nullptr,
                              QWidget* parent = nullptr);
  ~SolutionFlowCanvas() override;

  void setInputs(SolutionFlowCanvasInputs inputs);
  const SolutionFlowCanvasInputs& inputs() const { return inputs_; }

  // The flow the cards and the layout read: built from segments, edges and ledger, rebuilt only when one
  // of them is a new object.
  const std::shared_ptr<const SolutionFlow>& workingFlow() const { return workingFlow_; }
  const FlowCanvasLayout& layout() const { return layout_; }
  const FlowCanvasViewState& viewState() const { return state_; }
  CanvasViewportController& viewport() { return *viewport_; }
  FlowCanvasHeader* header() const { return header_; }
  QWidget* surface() const;
  int layoutPasses() const { return passes_; }
  // "segment:" + focus segment id + "|" + request key + "|" + the mode's text, while a focus is asked.
  const std::optional<QString>& focusSignature() const { return lastFocusSignature_; }

  // Runs the layout pass for a viewport of this size (the surface runs it for its own size).
  void layoutFor(const QSizeF& viewport);

  // Painted elements by key ("segment-card-" + id, or a card's part), in the surface's coordinates.
  std::optional<QRectF> rectOfKey(const QString& key) const;
  // The key of the card (or its part) under a point of the surface.
  std::optional<QString> keyAt(const QPointF& point) const;
  // The segment whose card is under a point of the surface: a binary search over the step bands.
  std::optional<Uuid> segmentAt(const QPointF& point) const;
  // A tap at a point of the surface on a card's embed that takes taps (a node reference); true when it
  // took it.
  bool tapEmbedAt(const QPointF& point);

  // Presentation zoom. The actions the host receives through `onZoomControls`; they hold the canvas
  // weakly and do nothing before its first pass.
  FlowZoomActions zoomActions();
  // The smallest scale of the last pass: the canvas's fit limit in presentation, else 1.
  double minimumScale() const { return passMinimumScale_; }
  // The scale of the transform a pending zoom left for the next pass, else of the current one.
  double currentCanvasScale() const;
  // Zooms about the focal point (its height kept, the zoom centred horizontally). False when nothing
  // zooms: another profile, no segments, while the lecture settles, before the first pass or a scale
  // change under 1e-4.
  bool zoomPresentationTo(double scale, const QPointF& focal,
                          const std::optional<Matrix4d>& startTransform = {},
                          const std::optional<QPointF>& startAnchor = {});
  // Scale 1, centred horizontally, the vertical offset kept within the content band and pinned.
  void resetPresentationView();

  // Raw pointers in the surface's coordinates (touch points; a presentation canvas pinches with two).
  void pointerDown(int id, const QPointF& at);
  void pointerMove(int id, const QPointF& at);
  void pointerUp(int id);
  void pointersCancelled();
  // A wheel or trackpad scroll at a point of the surface: whether the canvas took it. Overlays drawn
  // over the canvas hand their wheel events here.
  bool handleScrollEvent(const QWheelEvent& event, const QPointF& at);

  // The gesture handlers call these whenever the user moves the view.
  void markViewportTouched() {
    state_.viewportTouched = true;
    state_.waitingRestore.reset();
  }
  void clearPinnedOffset() { viewport_->interaction().pinnedVerticalOffset.reset(); }

  // The cards' painter and what it is told of a placed segment's card (none when not placed).
  FlowCardPainter& cards() const { return *cards_; }
  std::optional<FlowCardContext> cardContextOf(const Uuid& segmentId) const;

  // What the rail and grid painters of the last pass hold.
  const FlowRailPainter& railPainter() const { return rail_; }
  const CanvasGridPainter& gridPainter() const { return grid_; }

 signals:
  // A pass asked the surface to paint again.
  void repaintRequested();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  friend class FlowCanvasSurface;
  struct PassResult;

  void applyRequests(bool shrank);
  void rebuildHeader();
  void requestPass();
  void runPass(const QSizeF& viewport);
  void reportCardSizes();
  void reportCardSize(const Uuid& id, const QSizeF& size);
  void relayoutWithSameSizes();
  void syncGeometry(const QRectF& content, const QRectF& canvasRect, const QSizeF& viewport,
                    const std::optional<Matrix4d>& restore, const std::optional<FlowPresentationFrame>& frame,
                    bool holdFit, bool noFit, bool clampOnly, bool skipClamp);
  void runFirstFit(const QSizeF& viewport, const QRectF& canvasRect, const QRectF& content, bool hasRestore,
                   const std::optional<FlowPresentationFrame>& frame);
  void scheduleCanvasClamp(const QSizeF& viewport, const QRectF& canvasRect);
  void afterFrame(std::function<void()> step);
  void inMicrotask(std::function<void()> step);
  void onTransformChanged();
  void reportViewport(const Matrix4d& transform);
  // The presentation framing's phases (presentation_framing.cpp).
  void resetPresentationState(bool clearTouched);
  void dropZoomLayout();
  void framingFirstPhase(const FlowCanvasLayout& base, FramingPass& pass);
  FlowCanvasLayout framingSecondPhase(const FlowCanvasLayout& base, const QSizeF& viewport,
                                      FramingPass& pass);
  void framingThirdPhase(const QSizeF& viewport, const FramingPass& pass);
  void autoPanStep(const QSizeF& viewport, const QRectF& canvas);
  FlowCanvasLayout presentationLayout(const QSizeF& minimumSize, const std::optional<FlowCanvasGaps>& gaps,
                                      const std::optional<double>& fitOverride,
                                      const std::optional<double>& scale) const;
  void announceZoomActions(const QSizeF& viewport);
  void restartPinch();
  void updatePainters();
  FlowCardContext cardContext(const FlowCardPlacement& placement) const;
  const theme::AppTheme& theme() const;
  bool presentation() const { return inputs_.viewportProfile == flow::FlowViewportProfile::presentationFree; }
  int segmentCount() const { return inputs_.segments ? int(inputs_.segments->size()) : 0; }
  bool hasSegment(const Uuid& id) const;

  SolutionFlowCanvasInputs inputs_;
  std::shared_ptr<const SolutionFlow> workingFlow_;
  // The working flow's head segment (points into it), found once per working flow.
  const SolutionSegment* stemHead_ = nullptr;
  std::unique_ptr<FlowCardPainter> cards_;
  std::unique_ptr<CanvasViewportController> viewport_;
  // Its caches change under const layouts (the zoom plans).
  mutable FlowCanvasLayoutEngine engine_;
  FlowCanvasViewState state_;
  FlowCanvasLayout layout_;
  bool hasLayout_ = false;
  // What the handlers read of the last pass.
  QSizeF passViewport_;
  double passMinimumScale_ = 1;
  std::optional<FlowPresentationFrame> passStickyFrame_;
  std::optional<FlowCanvasLayout> passBase_;
  FlowRailPainter rail_;
  CanvasGridPainter grid_;
  // The view's request bookkeeping.
  std::optional<QString> lastFocusSignature_;
  flow::FlowFocusViewportMode pendingFocusMode_ = flow::FlowFocusViewportMode::centerPreserveScale;
  std::optional<QString> lastRevealSignature_;
  bool segmentsShrank_ = false;
  // What each card last reported.
  QHash<QString, QSizeF> reported_;
  // What the cards' sizes depend on besides their width; the epoch counts new inputs and forgotten
  // measurements or looks.
  struct CardSweep {
    const void* segments = nullptr;
    const void* theme = nullptr;
    double width = 0;
    quint64 epoch = 0;
    bool operator==(const CardSweep&) const = default;
  };
  std::optional<CardSweep> swept_;
  quint64 cardEpoch_ = 0;
  std::optional<Matrix4d> lastViewportReport_;
  QMetaObject::Connection traceWatch_;
  bool passRequested_ = false;
  bool inPass_ = false;
  int passes_ = 0;
  FlowCanvasHeader* header_ = nullptr;
  FlowCanvasSurface* surface_ = nullptr;
};

}  // namespace vorlen::flow_canvas
