#include "spectrum/workspace/node_kind_badge.h"

#include <QPainter>

namespace vorlen::workspace {

void paintNodeKindBadge(QPainter& p, const QRectF& badge, ServerNodeKind kind, const theme::AppTheme& theme,
                        bool enabled) {
  // The mark's measures are those of the 28-point badge, scaled.
  const qreal s = badge.width() / 28.0;
  QColor tint = kind == ServerNodeKind::problem   ? theme.colors.primary
                : kind == ServerNodeKind::section ? theme.colors.mutedForeground
                                                  : theme.chart.colorAt(2);
  if (!enabled) tint = theme.colors.mutedForeground;
  QColor fill = tint;
  fill.setAlphaF(0.15);
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawRoundedRect(badge, 6 * s, 6 * s);
  p.setBrush(tint);
  const QRectF mark(badge.center() - QPointF(5 * s, 5 * s), QSizeF(10 * s, 10 * s));
  if (kind == ServerNodeKind::problem) {
    p.drawEllipse(mark);
  } else if (kind == ServerNodeKind::directory) {
    p.drawRoundedRect(mark, 3 * s, 3 * s);
  } else {
    p.translate(mark.center());
    p.rotate(45);
    p.drawRoundedRect(QRectF(-3.9 * s, -3.9 * s, 7.8 * s, 7.8 * s), 2 * s, 2 * s);
  }
  p.restore();
}

}  // namespace vorlen::workspace
