#pragma once
// The two box decorations of cards and panels: a fill with a rounded-rectangle shape, with or
// without a border drawn inside the edge.
#include <QColor>
#include <QPainter>
#include <optional>

#include "frame/theme/app_theme.h"
#include "frame/views/shape_path.h"

namespace vorlen::views {

struct ShapeDecoration {
  QColor fill = Qt::transparent;
  std::optional<QColor> border;
  double borderWidth = 0;
  CornerRadii radii;
};

// Radii default to 10 on every corner, the width to the theme's border width, the fill to none.
ShapeDecoration outlinedBoxDecoration(const theme::AppTheme& theme, const QColor& border,
                                      std::optional<QColor> fill = std::nullopt,
                                      std::optional<CornerRadii> radii = std::nullopt,
                                      std::optional<double> borderWidth = std::nullopt);
ShapeDecoration roundedCornerBox(const QColor& fill, std::optional<CornerRadii> radii = std::nullopt);

void paintDecoration(QPainter& painter, const QRectF& rect, const ShapeDecoration& decoration);

}  // namespace vorlen::views
