#pragma once
// The pure transform functions of the canvas viewport: a transform maps canvas coordinates to viewport
// coordinates by a uniform scale and a translation (Matrix4d). Rectangles are in logical pixels; one is
// empty when left >= right or top >= bottom, a viewport when either side is 0 or less. Every function
// returns a new transform and keeps the input's scale unless it says otherwise.
#include <QMarginsF>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <optional>

#include "frame/helpers/matrix4d.h"

namespace vorlen::flow_canvas {

namespace viewport_metrics {
// The safe area that a reveal keeps a rect inside, unless the rect spans that axis.
inline constexpr QMarginsF kRevealInsets{24, 56, 24, 96};
inline constexpr double kPresentationMaxScale = 2.0;
inline constexpr double kTiledMaxScale = 1.0;
inline constexpr double kWheelZoomBase = 1.2;
inline constexpr int kAnimationMs = 280;
}  // namespace viewport_metrics

bool isEmptyViewport(const QSizeF& viewport);
// Empty, or with a coordinate that is not finite.
bool isUnusableRect(const QRectF& rect);

double canvasScaleOf(const Matrix4d& transform);
// The scale at which the whole canvas fits, never above 1; 1 for an empty viewport.
double fitScaleLimit(const QRectF& canvas, const QSizeF& viewport);
// Zooms by the factor about the point (the canvas point under it stays), the scale clamped; the
// transform itself when the scale changes by less than 1e-4.
Matrix4d zoomAboutPoint(const Matrix4d& transform, const QPointF& focal, double factor, double minimum,
                        double maximum);
// 1.2 to the power −dy/120: a notch up (−120) zooms in by 1.2.
double wheelZoomFactor(double dy);
// Scale and vertical offset kept; the rect's centre at the viewport's horizontal centre.
Matrix4d centerContentHorizontally(const QRectF& bounds, const Matrix4d& transform, const QSizeF& viewport);
// The mapped rect reaches within 1 px of every viewport edge (true for an empty viewport).
bool contentCoversViewport(const QRectF& rect, const Matrix4d& transform, const QSizeF& viewport);
// The smallest pan bringing the rect into the safe area (reveal insets on the axes it does not span).
Matrix4d panToRevealRect(const QRectF& rect, const Matrix4d& transform, const QSizeF& viewport);
// The tiled clamp: scale 1, no horizontal offset, the canvas kept over the viewport vertically.
Matrix4d verticalClampTiled(const QRectF& canvas, const Matrix4d& transform, const QSizeF& viewport);
// Keeps a band (up to half the viewport) of the content on screen. With a start transform, a move that
// makes the overflow no worse stands, and a worse one is pulled back only to the start's overflow.
Matrix4d contentBandClamp(const QRectF& bounds, const Matrix4d& transform, const QSizeF& viewport,
                          const std::optional<Matrix4d>& start = std::nullopt);
// After a pan at a kept scale: the clamp rect revealed and the content band kept on screen.
Matrix4d clampPanToContent(const QRectF& bounds, const Matrix4d& transform, const QRectF& clampRect,
                           const QSizeF& viewport, const std::optional<Matrix4d>& start = std::nullopt);
// Centres the given rect (when both its sides exceed 0.5), then pulls the canvas's edges to the
// viewport's; right and bottom edges win.
Matrix4d placeWithinViewport(const QRectF& canvas, const Matrix4d& transform, const QSizeF& viewport,
                             const std::optional<QRectF>& centre = std::nullopt);

}  // namespace vorlen::flow_canvas
