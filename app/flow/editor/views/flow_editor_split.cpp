/*
 * Turns a page width and an optional share into pane widths, and a drag position back into a
 * share. The share after a drag is held only to 0..1; the pane minimums are applied whenever
 * flowEditorSplit runs, so they follow the current width.
 */
#include "flow/editor/views/flow_editor_split.h"

#include <algorithm>

namespace vorlen::flow_editor {

std::optional<FlowEditorSplit> flowEditorSplit(double width, std::optional<double> fraction) {
  if (width <= 0) return std::nullopt;
  const double scale = std::min(width / kSplitScaleWidth, 1.0);
  FlowEditorSplit split;
  split.minLeft = kCanvasMinWidth * scale;
  split.minRight = kWorkspaceMinWidth * scale;
  split.fixed = scale < 1.0;
  double share = fraction.value_or(kDefaultSplitFraction);
  if (split.fixed) {
    // Both bounds are 250/550 by construction; rounding must not cross them.
    share = kDefaultSplitFraction;
  } else {
    const double lower = split.minLeft / width;
    const double upper = 1.0 - split.minRight / width;
    // At width 1100 the bounds are 250/1100 = 0.227 and 800/1100 = 0.727, so a share of 0.9 yields
    // 800 and 300. std::clamp requires lower <= upper; at 550 the two meet and rounding could swap
    // them, hence the max.
    share = std::clamp(share, lower, std::max(lower, upper));
  }
  split.left = share * width;
  split.right = width - split.left;
  return split;
}

std::optional<double> splitFractionAfterDrag(double left, double total) {
  if (total <= 0) return std::nullopt;
  return std::clamp(left / total, 0.0, 1.0);
}

}  // namespace vorlen::flow_editor
