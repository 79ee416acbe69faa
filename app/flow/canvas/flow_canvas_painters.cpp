#include "flow/canvas/flow_canvas_painters.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "flow/canvas/flow_canvas_style.h"
#include "frame/helpers/grid_lines.h"
#include "frame/theme/app_theme.h"

namespace vorlen::flow_canvas {

using namespace style;

namespace {

// What a band's drawing reaches beyond its top and end: the dots and the stroke widths.
constexpr double kBandPad = kJunctionDotRadius + kRailWidth;

QPen connectorPen(const FlowRailPainter& painter, bool anySelected, bool highlighted) {
  QPen pen;
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  if (highlighted) {
    pen.setColor(painter.primary);
    pen.setWidthF(kHighlightedConnectorWidth);
  } else {
    pen.setColor(
        withOpacity(painter.mutedForeground, anySelected ? kFadedConnectorOpacity : kConnectorOpacity));
    pen.setWidthF(kConnectorWidth);
  }
  return pen;
}

void paintSingleConnector(QPainter& p, const FlowCanvasRail& rail, const FlowStepBand& band) {
  const FlowCardPlacement* card = rail.placements.find(band.segmentIds.back());
  if (!card) return;
  const double x = rail.railX;
  const QRectF r = card->rect();
  const double midY = r.top() + r.height() / 2;
  p.drawLine(QPointF(x, midY), QPointF(r.left(), midY));
  const double cx = r.left() + r.width() / 2;
  const double radius = std::min({band.end - r.bottom(), cx - x, kCornerRadius});
  QPainterPath back(QPointF(cx, r.bottom()));
  back.lineTo(cx, band.end - radius);
  back.quadTo(QPointF(cx, band.end), QPointF(cx - radius, band.end));
  back.lineTo(x, band.end);
  p.drawPath(back);
}

// Returns the fork point, where the band's extra dot goes.
std::optional<QPointF> paintForkAndJoin(QPainter& p, const FlowCanvasRail& rail, const FlowStepBand& band) {
  const double x = rail.railX;
  double top = std::numeric_limits<double>::infinity();
  double bottom = -top;
  double right = -top;
  double cardsLeft = top;
  for (const Uuid& id : band.segmentIds) {
    if (const FlowCardPlacement* card = rail.placements.find(id)) {
      const QRectF r = card->rect();
      top = std::min(top, r.center().y());
      bottom = std::max(bottom, r.center().y());
      right = std::max(right, r.right());
      cardsLeft = std::min(cardsLeft, r.left());
    }
  }
  if (!std::isfinite(top)) return std::nullopt;
  const double mid = (top + bottom) / 2;
  const QPointF fork(x + kForkOffset, mid);
  p.drawLine(QPointF(x, mid), fork);
  const double gap = cardsLeft - fork.x();
  const double rt = std::min({mid - top, gap, kCornerRadius});
  const double rb = std::min({bottom - mid, gap, kCornerRadius});
  const size_t n = band.segmentIds.size();
  for (size_t i = 0; i < n; ++i) {
    const FlowCardPlacement* card = rail.placements.find(band.segmentIds[i]);
    if (!card) continue;
    const QRectF r = card->rect();
    if (i == 0 && n >= 2) {
      QPainterPath up(fork);
      up.lineTo(fork.x(), top + rt);
      up.quadTo(QPointF(fork.x(), top), QPointF(fork.x() + rt, top));
      up.lineTo(r.left(), top);
      p.drawPath(up);
    } else if (i == n - 1 && n >= 2) {
      QPainterPath down(fork);
      down.lineTo(fork.x(), bottom - rb);
      down.quadTo(QPointF(fork.x(), bottom), QPointF(fork.x() + rb, bottom));
      down.lineTo(r.left(), bottom);
      p.drawPath(down);
    } else {
      p.drawLine(QPointF(fork.x(), r.center().y()), QPointF(r.left(), r.center().y()));
    }
  }
  const double a = right + kJoinOffset;
  if (const FlowCardPlacement* last = rail.placements.find(band.segmentIds.back())) {
    const double v = last->rect().right();
    const double w = std::min(a - v, kCornerRadius);
    const double along = std::min(a - x, kCornerRadius);
    QPainterPath join(QPointF(v, top));
    join.lineTo(a - w, top);
    join.quadTo(QPointF(a, top), QPointF(a, top + w));
    join.lineTo(a, band.end - along);
    join.quadTo(QPointF(a, band.end), QPointF(a - along, band.end));
    join.lineTo(x, band.end);
    p.drawPath(join);
  }
  for (size_t i = 1; i < n; ++i) {
    if (const FlowCardPlacement* card = rail.placements.find(band.segmentIds[i])) {
      const QRectF r = card->rect();
      p.drawLine(QPointF(r.right(), r.center().y()), QPointF(a, r.center().y()));
    }
  }
  return fork;
}

}  // namespace

std::pair<size_t, size_t> bandsMeeting(const std::vector<FlowStepBand>& bands, double top, double bottom) {
  const auto first = std::partition_point(
      bands.begin(), bands.end(), [&](const FlowStepBand& band) { return band.end + kBandPad < top; });
  const auto last = std::partition_point(
      first, bands.end(), [&](const FlowStepBand& band) { return band.top - kBandPad <= bottom; });
  return {size_t(first - bands.begin()), size_t(last - bands.begin())};
}

FlowRailPainter FlowRailPainter::of(std::shared_ptr<const FlowCanvasRail> rail, const theme::AppTheme& theme,
                                    std::optional<Uuid> selected) {
  return {std::move(rail), theme.colors.primary, theme.colors.mutedForeground, std::move(selected)};
}

void FlowRailPainter::paint(QPainter& p, const QRectF& exposed) const {
  if (!rail || rail->bands.empty()) return;
  const double x = rail->railX;
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(Qt::NoBrush);
  std::vector<QPointF> dots;
  const auto [first, last] = bandsMeeting(rail->bands, exposed.top(), exposed.bottom());
  for (size_t i = first; i < last; ++i) {
    const FlowStepBand& band = rail->bands[i];
    const bool highlighted = selectedSegmentId && std::find(band.segmentIds.begin(), band.segmentIds.end(),
                                                            *selectedSegmentId) != band.segmentIds.end();
    p.setPen(connectorPen(*this, selectedSegmentId.has_value(), highlighted));
    if (!band.parallel) {
      paintSingleConnector(p, *rail, band);
    } else if (const auto fork = paintForkAndJoin(p, *rail, band)) {
      dots.push_back(*fork);
    }
    dots.emplace_back(x, band.end);
  }
  QPen railPen(primary, kRailWidth);
  railPen.setCapStyle(Qt::RoundCap);
  p.setPen(railPen);
  const double from = std::max(rail->railTop, exposed.top() - kRailWidth);
  const double to = std::min(rail->railBottom, exposed.bottom() + kRailWidth);
  if (from <= to) p.drawLine(QPointF(x, from), QPointF(x, to));
  p.setPen(Qt::NoPen);
  p.setBrush(primary);
  for (const QPointF& dot : dots) p.drawEllipse(dot, kJunctionDotRadius, kJunctionDotRadius);
  p.restore();
}

bool FlowRailPainter::shouldRepaint(const FlowRailPainter& old) const {
  return !(rail == old.rail && primary == old.primary && mutedForeground == old.mutedForeground &&
           selectedSegmentId == old.selectedSegmentId);
}

CanvasGridPainter CanvasGridPainter::of(const FlowCanvasLayout& layout, const theme::AppTheme& theme) {
  const QRectF& rect = layout.canvasRect;
  return {layout.origin - rect.topLeft(),
          QRectF(rect.topLeft(), QSizeF(std::max(rect.width(), 1.0), std::max(rect.height(), 1.0))),
          theme.colors.border};
}

void CanvasGridPainter::paint(QPainter& p, const QRectF& exposed) const {
  const QRectF shown = exposed.intersected(area);
  if (shown.isEmpty() || area.width() <= 0 || area.height() <= 0) return;
  // One fill with a tile of the grid (a line along its left and its top edge), laid so that a tile
  // starts at every line position: one cheap fill however many lines are exposed.
  static QPixmap tile;
  static QColor tileInk;
  const QColor ink = withOpacity(border, kGridOpacity);
  if (tile.isNull() || tileInk != ink) {
    tile = QPixmap(int(kGridSpacing), int(kGridSpacing));
    tile.fill(Qt::transparent);
    QPainter t(&tile);
    t.fillRect(QRectF(0, 0, kGridLineWidth, kGridSpacing), ink);
    t.fillRect(QRectF(kGridLineWidth, 0, kGridSpacing - kGridLineWidth, kGridLineWidth), ink);
    tileInk = ink;
  }
  // The tile's origin is laid at the line nearest above and left of the exposed part: far down a long
  // canvas the texture coordinates would otherwise leave the raster engine's fast fixed-point range.
  const auto nearLine = [](double first, double from) {
    return first + std::floor((from - first) / kGridSpacing) * kGridSpacing;
  };
  QBrush brush(tile);
  brush.setTransform(QTransform::fromTranslate(
      nearLine(area.left() + *gridLinePositions(area.width(), origin.x()).begin(), shown.left()),
      nearLine(area.top() + *gridLinePositions(area.height(), origin.y()).begin(), shown.top())));
  p.fillRect(shown, brush);
}

bool CanvasGridPainter::shouldRepaint(const CanvasGridPainter& old) const {
  return !(origin == old.origin && border == old.border);
}

}  // namespace vorlen::flow_canvas
