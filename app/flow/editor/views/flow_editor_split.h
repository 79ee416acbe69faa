#pragma once
// How the editor page shares its width between the canvas and the step workspace: 5/11 to the canvas
// until the author drags the divider, never less than 250 (canvas) and 300 (workspace) scaled down on
// narrow pages, where the share is fixed.
#include <optional>

namespace vorlen::flow_editor {

inline constexpr double kDefaultSplitFraction = 5.0 / 11.0;
inline constexpr double kSplitScaleWidth = 550;
inline constexpr double kCanvasMinWidth = 250;
inline constexpr double kWorkspaceMinWidth = 300;

struct FlowEditorSplit {
  double left = 0;
  double right = 0;
  double minLeft = 0;
  double minRight = 0;
  // Below the scale width both bounds are one share: the divider does not move.
  bool fixed = false;
};

// None for a width of 0 or less.
std::optional<FlowEditorSplit> flowEditorSplit(double width, std::optional<double> fraction);
// The share the canvas keeps after a drag; none when there is no width to share.
std::optional<double> splitFractionAfterDrag(double left, double total);

}  // namespace vorlen::flow_editor
