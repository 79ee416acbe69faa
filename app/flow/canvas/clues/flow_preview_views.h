#pragma once
// The real views of the workspace's flow preview: the read-only canvas and, in a layer over it, the
// read-only clue overlay near its bottom-right corner. The layer takes pointer input only where the
// overlay is, so the canvas underneath keeps its drags and taps.
#include <QPointer>
#include <QWidget>

#include "flow/canvas/clues/proposition_highlight_overlay.h"
#include "flow/model/views/flow_preview_body.h"

namespace vorlen::flow_clues {

class ClueOverlayLayer : public QWidget {
  Q_OBJECT
 public:
  explicit ClueOverlayLayer(PropositionHighlightOverlayInputs inputs, QWidget* parent = nullptr);
  PropositionHighlightOverlay* overlay() const { return overlay_; }

 protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void place();
  PropositionHighlightOverlay* overlay_;
};

// Canvas and overlay factories for FlowPreviewBody, both bound to the host's trace.
flow::FlowPreviewViews flowPreviewViews(flow::PropositionTraceController* trace);

}  // namespace vorlen::flow_clues
