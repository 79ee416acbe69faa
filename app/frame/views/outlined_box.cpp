#include "frame/views/outlined_box.h"

#include <QPainter>

#include "frame/theme/theme_scope.h"
#include "frame/views/decorations.h"

namespace vorlen::views {

OutlinedBox::OutlinedBox(double radius, Fill fill, QWidget* parent)
    : QWidget(parent), radius_(radius), fill_(fill) {}

void OutlinedBox::paintEvent(QPaintEvent*) {
  const theme::AppTheme& theme = theme::ThemeScope::themeOf(this);
  std::optional<QColor> fill;
  if (fill_ == Fill::background) fill = theme.colors.background;
  if (fill_ == Fill::card) fill = theme.colors.card;
  QPainter painter(this);
  paintDecoration(painter, QRectF(rect()),
                  outlinedBoxDecoration(theme, theme.colors.border, fill, CornerRadii::all(radius_)));
}

}  // namespace vorlen::views
