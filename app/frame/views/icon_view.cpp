/*
 * Paints one icon at a fixed square size, asking for the theme colour and the pixel ratio at each
 * paint instead of keeping a pixmap.
 */
#include "frame/views/icon_view.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"

namespace vorlen::views {

IconView::IconView(AppIcon icon, int size, IconRole role, QWidget* parent)
    : QWidget(parent), icon_(icon), size_(size), role_(role) {
  setFixedSize(size, size);
}

QColor iconRoleColor(const QWidget* widget, IconRole role) {
  const auto& c = theme::ThemeScope::themeOf(widget).colors;
  switch (role) {
    case IconRole::foreground:
      return c.foreground;
    case IconRole::mutedForeground:
      return c.mutedForeground;
    case IconRole::primary:
      return c.primary;
    case IconRole::destructive:
      return c.destructive;
  }
  // Reached only by a value outside the enumerators.
  return c.foreground;
}

QColor IconView::color() const {
  return iconRoleColor(this, role_);
}

void IconView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (mirrors_ && layoutDirection() == Qt::RightToLeft) {
    // Maps x to width minus x, so at width 24 a point at 4 lands on 20; the shift has to come
    // before the scale.
    painter.translate(width(), 0);
    painter.scale(-1, 1);
  }
  painter.drawPixmap(0, 0, iconPixmap(icon_, size_, color(), devicePixelRatioF()));
}

}  // namespace vorlen::views
