#pragma once
// The body of the workspace's flow preview: the canvas over a pruned flow with the read-only clue overlay
// on top, in a stack clipped to the body. The canvas and the overlay come from factories (the canvas
// passes its real views; tests pass stand-ins), so this fixes only what the preview asks of them: the
// tiled viewport, the trace focus centred at the kept scale, the content padding, the overlay's anchor
// and what a tap on a child node does.
#include <QMargins>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "flow/editor/proposition_trace.h"
#include "node/sessions/node_embed_context.h"
#include "records.h"

namespace vorlen::flow {

// The trace of the flow preview's host: its planner and scheduler of the canvas focus for the traced
// clue, and whether a clue is traced with at least one occurrence (only then is the focus applied).
struct FlowPreviewTrace {
  bool hasActiveClue = false;
  int occurrenceCount = 0;
  std::function<TraceFocusPlan(const SolutionFlow&)> plan;
  std::function<void(const TraceFocusPlan&)> schedule;
};

struct FlowCanvasRequest {
  SolutionFlow flow;
  std::vector<SolutionSegmentEdge> edges;
  FlowViewportProfile viewportProfile = FlowViewportProfile::tiled;
  TraceFocusPlan focus;
  FlowFocusViewportMode focusMode = FlowFocusViewportMode::centerPreserveScale;
  QMargins contentPadding;
  // A tap on a child-node reference inside a card.
  std::function<void(const ServerNode&)> onChildNodeTapped;
};

struct ClueOverlayRequest {
  SolutionFlow flow;
  std::vector<SolutionProposition> clues;
  bool readOnly = true;
  QPoint anchorOffset;
};

struct FlowPreviewViews {
  std::function<QWidget*(const FlowCanvasRequest&)> canvas;
  std::function<QWidget*(const ClueOverlayRequest&)> overlay;
  // The content view of a tapped child node, for the host's problem and scope.
  std::function<QWidget*(const node_sessions::NodeEmbedContext&)> nodeContent;
  // Shows a view in an overlay notice over the page.
  std::function<void(QWidget* notice)> showNotice;
};

namespace flow_preview_style {
inline constexpr QMargins kContentPadding{24, 56, 24, 96};
inline constexpr QPoint kOverlayAnchorOffset{-80, 0};
}  // namespace flow_preview_style

class FlowPreviewBody : public QWidget {
  Q_OBJECT
 public:
  // `flow` is the pruned flow and `clues` its kept clues.
  FlowPreviewBody(SolutionFlow flow, std::vector<SolutionProposition> clues,
                  node_sessions::NodeEmbedContext host, FlowPreviewTrace trace, FlowPreviewViews views,
                  QWidget* parent = nullptr);

  QWidget* canvas() const { return canvas_; }
  QWidget* overlay() const { return overlay_; }
  const FlowCanvasRequest& canvasRequest() const { return canvasRequest_; }

  // What a tap on a child node inside a card does: nothing for a read-only host; otherwise the host's
  // context copied for the node, its content shown in an overlay notice.
  void openChildNode(const ServerNode& node);

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  node_sessions::NodeEmbedContext host_;
  FlowPreviewViews views_;
  FlowCanvasRequest canvasRequest_;
  QWidget* canvas_ = nullptr;
  QWidget* overlay_ = nullptr;
};

}  // namespace vorlen::flow
