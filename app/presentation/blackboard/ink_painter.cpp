/*
 * Keeps a layer's finished strokes in a cached image and lays the growing last stroke over it.
 * paint checks whether the cache still matches, adds newly finished strokes, and has each drawn as
 * a filled outline or a blurred laser line. prepareCanvas sets the same clips and transforms for
 * the cache and the live stroke, so a stroke keeps its place when it passes from one to the other.
 */
#include "presentation/blackboard/ink_painter.h"

#include <QPainter>
#include <cmath>

#include "presentation/blackboard/laser_blur.h"
#include "presentation/blackboard/stroke_outline.h"

namespace vorlen::blackboard {

QPainterPath inkStrokePath(const BlackboardStroke& stroke) {
  std::vector<PressurePoint> input;
  input.reserve(stroke.points().size());
  for (const BlackboardPoint& p : stroke.points())
    input.push_back({p.position.x(), p.position.y(), p.pressure});
  const auto outline = strokeOutlinePolygon(
      std::move(input), values::BlackboardStrokeStyle::forInk(stroke.width(), !stroke.hasPressure()));
  QPainterPath path;
  if (outline.size() < 2) return path;
  // Outlines cross themselves at corners: winding keeps those parts filled.
  path.setFillRule(Qt::WindingFill);
  path.moveTo(outline.front());
  for (std::size_t i = 1; i < outline.size(); ++i) path.lineTo(outline[i]);
  path.closeSubpath();
  return path;
}

void paintInkStroke(QPainter& painter, const BlackboardStroke& stroke) {
  if (stroke.points().empty()) return;
  const QPainterPath path = inkStrokePath(stroke);
  // With too few outline points for a path, the stroke shows as a dot of its full width.
  if (path.isEmpty()) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(stroke.color());
    const double r = stroke.width() / 2;
    painter.drawEllipse(stroke.points().front().position, r, r);
    return;
  }
  painter.fillPath(path, stroke.color());
}

void paintLaserStroke(QPainter& painter, const BlackboardStroke& stroke) {
  const auto& points = stroke.points();
  if (points.empty()) return;
  QPainterPath path(points.front().position);
  for (std::size_t i = 1; i < points.size(); ++i) {
    // Each point is the control of a curve ending halfway to the next: (0,0), (10,0), (10,10) give
    // ends (5,0) and (10,5), and the final line reaches (10,10).
    const QPointF control = points[i - 1].position;
    path.quadTo(control, (control + points[i].position) / 2);
  }
  if (points.size() > 1) path.lineTo(points.back().position);

  // Drawn sharp into a picture of its own at device scale, blurred there, then laid on the canvas.
  const qreal scale = painter.device()->devicePixelRatioF();
  // Room for the blur, which reaches three sigma: 9 plus the stroke width, so 13 for a width of 4.
  const double margin = std::ceil(3 * BlackboardInkPainter::kLaserSigma) + stroke.width();
  const QRectF box = path.boundingRect().adjusted(-margin, -margin, margin, margin);
  const QTransform toDevice = painter.worldTransform();
  const QRectF deviceBox = toDevice.mapRect(box);
  const double zoom = std::hypot(toDevice.m11(), toDevice.m12());
  QImage image((deviceBox.size() * scale).toSize() + QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.translate(-deviceBox.topLeft());
    // Combined in front of the earlier steps: points go through the canvas transform first, then
    // the shift to the box, then the device scale.
    p.setWorldTransform(toDevice, true);
    QPen pen(stroke.color(), stroke.width(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    // A path with a lone start point strokes nothing, while a point drawn with a round cap gives a
    // dot.
    if (points.size() == 1)
      p.drawPoint(points.front().position);
    else
      p.drawPath(path);
  }
  blurImage(image, BlackboardInkPainter::kLaserSigma * scale * zoom);
  image.setDevicePixelRatio(scale);
  painter.save();
  // The picture already includes the canvas transform, which must not apply twice.
  painter.resetTransform();
  painter.drawImage(deviceBox.topLeft(), image);
  painter.restore();
}

namespace {

void paintStroke(QPainter& painter, const BlackboardStroke& stroke) {
  if (stroke.points().empty()) return;
  if (stroke.isLaser())
    paintLaserStroke(painter, stroke);
  else
    paintInkStroke(painter, stroke);
}

}  // namespace

void BlackboardInkPainter::prepareCanvas(QPainter& painter, const InkFrame& frame) const {
  painter.setRenderHint(QPainter::Antialiasing);
  // Each clip is set in the coordinates current at that moment: the height before the transform,
  // the content rect after it but before the offset, so neither scrolls with the strokes.
  if (frame.clipHeight)
    painter.setClipRect(QRectF(0, 0, frame.size.width(), *frame.clipHeight), Qt::IntersectClip);
  if (!frame.transform.isIdentity()) painter.setWorldTransform(frame.transform, true);
  if (frame.contentRect) painter.setClipRect(*frame.contentRect, Qt::IntersectClip);
  if (!frame.offset.isNull()) painter.translate(-frame.offset);
}

void BlackboardInkPainter::paint(QPainter& painter, const InkFrame& frame, const BlackboardStrokes& strokes,
                                 bool liveLast) {
  const std::size_t finished = liveLast && !strokes.empty() ? strokes.size() - 1 : strokes.size();
  const qreal scale = painter.device()->devicePixelRatioF();
  bool extends =
      frame == cacheFrame_ && scale == cacheScale_ && cached_.size() <= finished && !cache_.isNull();
  // Point lists are compared by pointer. cached_ keeps them alive, so a new stroke cannot reuse an
  // old address. A removed or replaced stroke breaks the match and the cache is rebuilt.
  for (std::size_t i = 0; extends && i < cached_.size(); ++i)
    extends = cached_[i] == strokes[i].sharedPoints();
  if (!extends) {
    cache_ = QImage((QSizeF(frame.size) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(scale);
    cache_.fill(Qt::transparent);
    cacheFrame_ = frame;
    cacheScale_ = scale;
    cached_.clear();
  }
  // With four finished strokes and three already kept, only the fourth is drawn.
  if (cached_.size() < finished) {
    QPainter p(&cache_);
    prepareCanvas(p, frame);
    for (std::size_t i = cached_.size(); i < finished; ++i) {
      paintStroke(p, strokes[i]);
      cached_.push_back(strokes[i].sharedPoints());
    }
  }
  painter.drawImage(QPointF(0, 0), cache_);
  if (finished == strokes.size()) return;
  painter.save();
  prepareCanvas(painter, frame);
  paintStroke(painter, strokes.back());
  painter.restore();
}

void paintEraserRing(QPainter& painter, QPointF position, double radius, bool pressed) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(pressed ? QColor(255, 255, 255, 128) : QColor(Qt::transparent));
  painter.drawEllipse(position, radius, radius);
  painter.setBrush(Qt::NoBrush);
  // The pen straddles the radius: at 10 the ring covers 9 to 11.
  painter.setPen(QPen(Qt::white, 2.0));
  painter.drawEllipse(position, radius, radius);
  painter.restore();
}

}  // namespace vorlen::blackboard
