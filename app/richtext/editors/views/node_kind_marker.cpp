/*
 * Chooses a colour for a node kind and draws the kind's shape in a given box. The two free
 * functions let other painting code draw the same marker without the widget, which combines them
 * at a fixed square size.
 */
#include "richtext/editors/views/node_kind_marker.h"

#include <QPainter>
#include <QPainterPath>

#include "frame/theme/chart_palette.h"
#include "frame/theme/theme_scope.h"

namespace vorlen::editor_views {

QColor nodeKindColor(ServerNodeKind kind, const theme::ThemeColors& colors) {
  switch (kind) {
    case ServerNodeKind::problem:
      return colors.primary;
    case ServerNodeKind::section:
      return colors.mutedForeground;
    case ServerNodeKind::directory:
      // Comes from a default chart palette and not from the colours passed in, so it does not vary
      // with them.
      return theme::ChartPalette{}.colorAt(2);
  }
  // Reached only by a value outside the enum.
  return colors.primary;
}

// The caller's pen, brush and render hints are restored afterwards.
void paintNodeKindMarker(QPainter& painter, const QRectF& box, ServerNodeKind kind, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  switch (kind) {
    case ServerNodeKind::problem:
      painter.drawEllipse(box);
      break;
    case ServerNodeKind::section: {
      QPainterPath diamond;
      // The corners are the midpoints of the box's sides: a 10 by 10 box at the origin gives
      // (5,0), (10,5), (5,10) and (0,5).
      const QPointF c = box.center();
      diamond.moveTo(c.x(), box.top());
      diamond.lineTo(box.right(), c.y());
      diamond.lineTo(c.x(), box.bottom());
      diamond.lineTo(box.left(), c.y());
      diamond.closeSubpath();
      painter.drawPath(diamond);
      break;
    }
    case ServerNodeKind::directory:
      // The radii scale with the box: a side of 12 gives corners of 3.
      painter.drawRoundedRect(box, box.width() * 0.25, box.height() * 0.25);
      break;
  }
  painter.restore();
}

NodeKindMarker::NodeKindMarker(ServerNodeKind kind, int size, std::optional<QColor> color, QWidget* parent)
    : QWidget(parent), kind_(kind), size_(size), color_(std::move(color)) {
  setFixedSize(size, size);
}

void NodeKindMarker::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Without a colour of its own, the marker looks up the theme at each paint, so a repaint picks
  // up a changed theme.
  const QColor color = color_ ? *color_ : nodeKindColor(kind_, theme::ThemeScope::themeOf(this).colors);
  paintNodeKindMarker(painter, QRectF(rect()), kind_, color);
}

}  // namespace vorlen::editor_views
