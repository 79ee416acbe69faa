/*
 * Paints two fixed-size marks, both drawn from scratch on each paint event and neither reacting to
 * input. The check picks its glyph and colour from the selected flag given at construction, the
 * dot fills a circle with the colour it was given.
 */
#include "frame/views/theme_option_views.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "frame/views/icons.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

SelectionCheckIcon::SelectionCheckIcon(bool selected, QWidget* parent)
    : QWidget(parent), selected_(selected) {
  // Called in a constructor, sizeHint() resolves to this class's own version, so the fixed size
  // and the hint agree.
  setFixedSize(sizeHint());
}

QSize SelectionCheckIcon::sizeHint() const {
  return {style::kCheckIconSize, style::kCheckIconSize};
}

QColor SelectionCheckIcon::color() const {
  // Looked up on each call instead of stored, so a repaint after a theme change uses the new
  // colours.
  const auto& c = theme::ThemeScope::themeOf(this).colors;
  return selected_ ? c.primary : c.mutedForeground;
}

void SelectionCheckIcon::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // The kit's ring with a dot when chosen, the bare ring otherwise.
  const FontGlyph glyph = selected_ ? lineGlyph(0xE345) /* circle-dot */ : appIconGlyph(AppIcon::circle);
  painter.drawPixmap(0, 0, fontGlyphPixmap(glyph, style::kCheckIconSize, color(), devicePixelRatioF()));
}

ColorSwatchDot::ColorSwatchDot(const QColor& color, QWidget* parent) : QWidget(parent), color_(color) {
  setFixedSize(style::kSwatchBox, style::kSwatchBox);
}

QRectF ColorSwatchDot::dotRect() const {
  // With the 24 px box and 10 px dot, (24 - 10) / 2.0 = 7, so the dot spans 7 to 17 on both axes.
  // Dividing by 2.0 keeps the half pixel when the difference is odd.
  const double inset = (style::kSwatchBox - style::kSwatchDot) / 2.0;
  return {inset, inset, double(style::kSwatchDot), double(style::kSwatchDot)};
}

void ColorSwatchDot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color_);
  painter.drawEllipse(dotRect());
}

}  // namespace vorlen::views
