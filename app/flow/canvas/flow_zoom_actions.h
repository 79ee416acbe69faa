#pragma once
// The zoom actions a presentation canvas hands its host (through `onZoomControls`), for the host's zoom
// controls. Each does nothing until the canvas has laid out once.
#include <functional>

namespace vorlen::flow_canvas {

struct FlowZoomActions {
  std::function<void()> zoomIn;
  std::function<void()> zoomOut;
  // Back to scale 1.
  std::function<void()> resetZoom;
  // Scale 1, centred horizontally, the vertical position kept as far as the content allows.
  std::function<void()> fitContent;
};

}  // namespace vorlen::flow_canvas
