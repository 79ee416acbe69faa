#pragma once
// Paints one layer's strokes: pen strokes as filled pressure outlines, laser strokes as a blurred line.
// Finished strokes never change, so their pixels are kept and only the live stroke is drawn afresh.
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QTransform>
#include <optional>

#include "presentation/blackboard/blackboard_model.h"

class QPainter;

namespace vorlen::blackboard {

struct InkFrame {
  QSize size;  // the painted area, logical pixels
  QPointF offset;
  std::optional<double> clipHeight;
  std::optional<QRectF> contentRect;  // in the strokes' coordinates
  // The strokes' coordinates onto the painted area.
  QTransform transform;

  bool operator==(const InkFrame&) const = default;
};

// The closed outline of a pen stroke; empty when it has fewer than two outline points.
QPainterPath inkStrokePath(const BlackboardStroke& stroke);
void paintInkStroke(QPainter& painter, const BlackboardStroke& stroke);
void paintLaserStroke(QPainter& painter, const BlackboardStroke& stroke);

class BlackboardInkPainter {
 public:
  static constexpr double kLaserSigma = 3.0;

  // `liveLast`: the last stroke still grows and is not kept.
  void paint(QPainter& painter, const InkFrame& frame, const BlackboardStrokes& strokes, bool liveLast);

 private:
  void prepareCanvas(QPainter& painter, const InkFrame& frame) const;
  QImage cache_;
  InkFrame cacheFrame_;
  qreal cacheScale_ = 0;
  std::vector<std::shared_ptr<const BlackboardPoints>> cached_;
};

// The ring under the mouse while erasing, filled while a pointer presses.
void paintEraserRing(QPainter& painter, QPointF position, double radius, bool pressed);

}  // namespace vorlen::blackboard
