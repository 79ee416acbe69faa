#pragma once
// Brings a descendant of a scroll area into view, animated: the row a list reveals, a part of an editor
// that just opened. The target's top lands `alignment` of the free height down the viewport (0 at the
// top, 0.5 centred, 1 at the bottom), clamped to the scroll range.
#include <QEasingCurve>

class QScrollBar;
class QWidget;

namespace vorlen::views {

struct ScrollIntoViewOptions {
  double alignment = 0;
  int durationMs = 0;
  QEasingCurve curve = QEasingCurve::Linear;
};

// The CSS-style cubic Bézier curve from (0, 0) to (1, 1) with the two control points.
QEasingCurve cubicBezierCurve(double x1, double y1, double x2, double y2);

// The scroll offset that puts a target at `targetTop` (content coordinates), `targetHeight` high, at the
// alignment within a viewport of `viewportHeight`, clamped to 0 ... maximum.
int alignedScrollOffset(int targetTop, int targetHeight, int viewportHeight, double alignment, int maximum);

// Scrolls the nearest enclosing scroll area; false when none encloses the target. A new scroll of the
// same area replaces one still running.
bool scrollIntoView(QWidget* target, const ScrollIntoViewOptions& options);

}  // namespace vorlen::views
