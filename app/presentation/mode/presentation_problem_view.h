#pragma once
// The content surface of the presentation: for a question node the question card above its solution
// flow, revealed step by step on the flow canvas with the inner board over the cards and the reveal bar
// under it; for a lecture or guide node the intro scene. It keeps the problem area's scroll position and
// the canvas transform through the page's memories.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "flow/editor/proposition_trace.h"
#include "frame/helpers/matrix4d.h"
#include "presentation/blackboard/blackboard_layer.h"
#include "presentation/mode/presentation_reveal_focus.h"
#include "presentation/mode/presentation_state.h"

class QScrollArea;
class QTabBar;

namespace vorlen::flow_canvas {
class CanvasZoomControls;
class SolutionFlowCanvas;
struct SolutionFlowCanvasInputs;
}  // namespace vorlen::flow_canvas
namespace vorlen::flow_clues {
class PropositionHighlightOverlay;
}

namespace vorlen::presentation {

class PresentationIntroScene;
class PresentationRevealBar;

struct ProblemViewInputs {
  PresentationState state;
  blackboard::BlackboardPointerProfile profile = blackboard::BlackboardPointerProfile::disabled;
  bool touchFirst = false;
  std::optional<Matrix4d> savedCanvasTransform;
  std::optional<QString> canvasScopeKey;
  std::optional<QString> boardKey;
  std::optional<double> savedScrollOffset;
  bool sidePanelShown = false;
  bool sidePanelResizing = false;
};

struct ProblemViewCallbacks {
  std::function<void(const ServerNode&)> onOpenNode;
  std::function<void(int)> onProblemIndexChanged;
  std::function<void()> onReturnToParent;
  std::function<void()> onRevealPrevious;
  std::function<void()> onRevealNext;
  std::function<void()> onLayoutChanged;
  std::function<void(const Matrix4d&)> onCanvasTransformChanged;
  std::function<void(double)> onScrollOffsetChanged;
  std::function<void()> onStylusDetected;
};

class PresentationProblemView : public QWidget {
  Q_OBJECT
 public:
  PresentationProblemView(blackboard::BlackboardController* controller, ProblemViewCallbacks callbacks,
                          QWidget* parent = nullptr);
  ~PresentationProblemView() override;

  void setInputs(ProblemViewInputs inputs);

  // What the page measures and tests read; null when not shown.
  QWidget* flowArea() const;
  PresentationRevealBar* revealBar() const;
  QScrollArea* problemArea() const;
  flow_canvas::SolutionFlowCanvas* canvas() const;
  PresentationIntroScene* introScene() const;
  blackboard::BlackboardLayer* innerBoard() const;
  QTabBar* problemTabs() const;
  bool problemAreaExpanded() const { return expanded_; }
  void setProblemAreaExpanded(bool expanded);
  // The canvas's zoom controls join here (right 16, bottom 56 of the flow area); shown only with a
  // revealed step in a flow area at least 244 high.
  QWidget* zoomControlsSlot() const;
  // The canvas scope's transform is not restored until steps are revealed again.
  bool suppressesSavedTransform() const { return suppressSavedTransform_; }
  const RevealFocus& revealFocus() const { return reveal_; }
  flow::PropositionTraceController* trace() const { return trace_; }
  // The clues of the revealed steps, above the zoom controls.
  flow_clues::PropositionHighlightOverlay* clueOverlay() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void rebuildForNode();
  void buildProblemCard();
  void buildFlowColumn();
  void refreshFlow();
  void refreshCanvas(int revealed);
  void applyTraceAndReveal(flow_canvas::SolutionFlowCanvasInputs& in, const QSet<QString>& shown);
  void refreshClueOverlay(const SolutionFlow& flow, std::vector<SolutionProposition> clues,
                          const QSet<Uuid>& revealed);
  int clueOverlayMaxHeight() const;
  void placeOverlays();
  void layoutProblem();
  void setRestoreTarget();
  void startScrollRestore();
  void restoreStep();
  void reportScroll();

  blackboard::BlackboardController* controller_;
  ProblemViewCallbacks callbacks_;
  std::optional<ProblemViewInputs> inputs_;
  flow::PropositionTraceController* trace_;
  flow::TraceFocusMemo memo_;
  QSet<QString> lastTracedRevealed_;
  RevealFocus reveal_;
  bool applyingInputs_ = false;
  bool expanded_ = true;
  bool suppressSavedTransform_ = false;
  // The canvas origin the current board's inner strokes are in step with, and that of each board left.
  std::optional<QPointF> inkOrigin_;
  QHash<QString, QPointF> inkOriginByBoard_;
  std::optional<QRectF> lastContentRect_;
  std::optional<double> restoreTarget_;
  int restoreAttempts_ = 0;
  bool restoring_ = false;

  QPointer<QWidget> content_;  // the node's whole surface
  QPointer<QScrollArea> problemArea_;
  QPointer<QWidget> problemCard_;
  QPointer<QTabBar> tabs_;
  QPointer<QWidget> flowColumn_;
  QPointer<QWidget> flowArea_;
  QPointer<QWidget> emptyFlow_;
  QPointer<PresentationRevealBar> revealBar_;
  QPointer<flow_canvas::SolutionFlowCanvas> canvas_;
  QString canvasKey_;
  // Counts the canvases made: a going one's late reports are dropped.
  int canvasSerial_ = 0;
  QPointer<blackboard::BlackboardLayer> innerBoard_;
  QPointer<QWidget> zoomSlot_;
  QPointer<flow_canvas::CanvasZoomControls> zoomControls_;
  QPointer<flow_clues::PropositionHighlightOverlay> clueOverlay_;
  QPointer<PresentationIntroScene> intro_;
};

}  // namespace vorlen::presentation
