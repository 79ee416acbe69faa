#pragma once
// What the canvas draws besides its cards, in canvas coordinates under the viewport transform: the rail
// beside the card column with its connectors into every step's cards and back (fork and join for a
// parallel step) and a dot at every junction, and the faint 40 px grid behind everything. Both paint only
// what meets the exposed rectangle, and tell whether a new state needs a repaint.
#include <QColor>
#include <QPointF>
#include <QRectF>
#include <memory>
#include <optional>
#include <utility>

#include "flow/canvas/flow_canvas_layout.h"

class QPainter;

namespace vorlen::theme {
struct AppTheme;
}

namespace vorlen::flow_canvas {

struct FlowRailPainter {
  std::shared_ptr<const FlowCanvasRail> rail;
  QColor primary;
  QColor mutedForeground;
  std::optional<Uuid> selectedSegmentId;

  static FlowRailPainter of(std::shared_ptr<const FlowCanvasRail> rail, const theme::AppTheme& theme,
                            std::optional<Uuid> selected);
  void paint(QPainter& painter, const QRectF& exposed) const;
  // Unless the rail is the same object, the colours and the selection equal.
  bool shouldRepaint(const FlowRailPainter& old) const;
};

struct CanvasGridPainter {
  // The layout's origin relative to the painted area's top-left.
  QPointF origin;
  // The painted area: the layout's canvas rect (at least 1 × 1).
  QRectF area;
  QColor border;

  static CanvasGridPainter of(const FlowCanvasLayout& layout, const theme::AppTheme& theme);
  void paint(QPainter& painter, const QRectF& exposed) const;
  bool shouldRepaint(const CanvasGridPainter& old) const;
};

// The bands (first, past the last) whose drawing can meet [top, bottom]: bands stand in step order one
// below the other, so a binary search finds them.
std::pair<size_t, size_t> bandsMeeting(const std::vector<FlowStepBand>& bands, double top, double bottom);

}  // namespace vorlen::flow_canvas
