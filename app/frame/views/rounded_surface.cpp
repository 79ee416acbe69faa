#include "frame/views/rounded_surface.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QVBoxLayout>

#include "frame/theme/theme_scope.h"
#include "frame/views/shape_path.h"
#include "frame/views/views_style.h"

namespace vorlen::views {

RoundedSurface::RoundedSurface(SheetSide side, QWidget* child, QWidget* parent)
    : QWidget(parent), side_(side), child_(child) {
  setObjectName(QStringLiteral("RoundedSurface"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  if (child) layout->addWidget(child);
}

int RoundedSurface::roundedCorners(SheetSide side) {
  auto bit = [](Qt::Corner corner) { return 1 << corner; };
  switch (side) {
    case SheetSide::left:
      return bit(Qt::TopRightCorner) | bit(Qt::BottomRightCorner);
    case SheetSide::right:
      return bit(Qt::TopLeftCorner) | bit(Qt::BottomLeftCorner);
    case SheetSide::top:
      return bit(Qt::BottomLeftCorner) | bit(Qt::BottomRightCorner);
    case SheetSide::bottom:
      return bit(Qt::TopLeftCorner) | bit(Qt::TopRightCorner);
  }
  return 0;
}

namespace {
CornerRadii radiiFor(SheetSide side) {
  const int corners = RoundedSurface::roundedCorners(side);
  auto radius = [&](Qt::Corner c) { return (corners & (1 << c)) ? double(style::kSheetCornerRadius) : 0.0; };
  return {radius(Qt::TopLeftCorner), radius(Qt::TopRightCorner), radius(Qt::BottomRightCorner),
          radius(Qt::BottomLeftCorner)};
}
}  // namespace

void RoundedSurface::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.fillPath(roundedPath(QRectF(rect()), radiiFor(side_)),
                   theme::ThemeScope::themeOf(this).colors.background);
}

void RoundedSurface::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Children are clipped to the shape too; the painted edge carries the anti-aliasing.
  setMask(QRegion(roundedPath(QRectF(rect()), radiiFor(side_)).toFillPolygon().toPolygon()));
}

}  // namespace vorlen::views
