#pragma once
// What one layout pass of a presentation canvas hands from one framing phase to the next (private to
// the canvas view).
#include <optional>

#include "flow/canvas/flow_canvas_layout.h"
#include "flow/canvas/presentation_geometry.h"
#include "frame/helpers/matrix4d.h"

namespace vorlen::flow_canvas {

struct FramingPass {
  bool live = false;
  bool widthSettled = false;
  // The layout held or taken for the lecture width phase.
  std::optional<FlowCanvasLayout> held;
  std::optional<FlowPresentationFit> fit;
  double minimumScale = 1;
  std::optional<double> passTarget;
  double currentScale = 0;
  bool zoomed = false;
  // The zoom layout of the pass was shown (with the frozen transform).
  bool zoomLayoutUsed = false;
  bool restricted = false;
};

}  // namespace vorlen::flow_canvas
