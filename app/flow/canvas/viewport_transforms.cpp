/*
 * Computes the viewport's transforms without keeping any state: each function takes a transform or
 * rects in content coordinates and returns a scale, a test result or a corrected transform.
 * Corrections are worked out on the mapped rect, in viewport pixels, and added to the translation.
 * clampPanToContent builds on panToRevealRect and contentBandClamp, while placeWithinViewport and
 * verticalClampTiled stand alone.
 */
#include "flow/canvas/viewport_transforms.h"

#include <algorithm>
#include <cmath>

namespace vorlen::flow_canvas {

namespace {

double centreX(const QRectF& r) {
  return (r.left() + r.right()) / 2;
}
double centreY(const QRectF& r) {
  return (r.top() + r.bottom()) / 2;
}

// The overflow of a mapped rect against a band b at the top and bottom of a viewport of height h.
double bandOverflow(const QRectF& q, double b, double h) {
  double out = 0;
  if (q.bottom() < b) out = std::max(out, b - q.bottom());
  if (q.top() > h - b) out = std::max(out, q.top() - (h - b));
  return out;
}

}  // namespace

bool isEmptyViewport(const QSizeF& viewport) {
  // Written as negated comparisons so that a NaN side counts as empty too.
  return !(viewport.width() > 0) || !(viewport.height() > 0);
}

bool isUnusableRect(const QRectF& rect) {
  return !std::isfinite(rect.left()) || !std::isfinite(rect.top()) || !std::isfinite(rect.right()) ||
         !std::isfinite(rect.bottom()) || rect.left() >= rect.right() || rect.top() >= rect.bottom();
}

double canvasScaleOf(const Matrix4d& transform) {
  return transform.scale();
}

double fitScaleLimit(const QRectF& canvas, const QSizeF& viewport) {
  if (isEmptyViewport(viewport)) return 1;
  // Never above 1, so small content is not enlarged. A 2000 x 1500 canvas in a 1000 x 600 viewport
  // gives min(0.5, 0.4, 1) = 0.4; sides under 1 count as 1, which avoids dividing by zero.
  return std::min({viewport.width() / std::max(canvas.width(), 1.0),
                   viewport.height() / std::max(canvas.height(), 1.0), 1.0});
}

Matrix4d zoomAboutPoint(const Matrix4d& transform, const QPointF& focal, double factor, double minimum,
                        double maximum) {
  const double s = transform.scale();
  const double next = std::clamp(factor * s, minimum, maximum);
  if (std::abs(next - s) < 1e-4 || s == 0) return transform;
  const double k = next / s;
  // Keeps the content point under the focal point in place. With focal x 100, tx 0 and scale 1 to
  // 2, tx becomes 100 - 100 * 2 = -100, and content x 100 still maps to 2 * 100 - 100 = 100.
  return Matrix4d::scaled(next, focal.x() - (focal.x() - transform.tx()) * k,
                          focal.y() - (focal.y() - transform.ty()) * k);
}

double wheelZoomFactor(double dy) {
  if (dy == 0) return 1;
  // An exponent makes equal and opposite deltas cancel: the factors for 120 and -120 multiply to
  // 1.
  return std::pow(viewport_metrics::kWheelZoomBase, -dy / 120);
}

Matrix4d centerContentHorizontally(const QRectF& bounds, const Matrix4d& transform, const QSizeF& viewport) {
  return transform.withTranslation(viewport.width() / 2 - transform.scale() * centreX(bounds),
                                   transform.ty());
}

bool contentCoversViewport(const QRectF& rect, const Matrix4d& transform, const QSizeF& viewport) {
  // An empty viewport counts as covered, so a caller has no gap to correct.
  if (isEmptyViewport(viewport)) return true;
  const QRectF r = transform.mapRect(rect);
  return r.left() <= 1 && r.right() >= viewport.width() - 1 && r.top() <= 1 &&
         r.bottom() >= viewport.height() - 1;
}

Matrix4d panToRevealRect(const QRectF& rect, const Matrix4d& transform, const QSizeF& viewport) {
  if (isEmptyViewport(viewport)) return transform;
  const QRectF r = transform.mapRect(rect);
  const double vw = viewport.width();
  const double vh = viewport.height();
  // A rect that fills an axis to within 1 pixel drops the insets there; keeping them would pull
  // its edge inward and open a gap.
  const bool spansWidth = r.width() >= vw - 1;
  const bool spansHeight = r.height() >= vh - 1;
  const QMarginsF& insets = viewport_metrics::kRevealInsets;
  const double left = spansWidth ? 0 : insets.left();
  const double right = spansWidth ? vw : vw - insets.right();
  const double top = spansHeight ? 0 : insets.top();
  const double bottom = spansHeight ? vh : vh - insets.bottom();
  double dx = 0;
  // A rect too large for the window moves only when one of its edges has come inside. Mapped to
  // 50..1050 in a width of 800 it shifts by -50 to 0..1000; one that fits moves just far enough to
  // be inside.
  if (r.width() > right - left) {
    if (r.left() > left) {
      dx = left - r.left();
    } else if (r.right() < right) {
      dx = right - r.right();
    }
  } else if (r.left() < left) {
    dx = left - r.left();
  } else if (r.right() > right) {
    dx = right - r.right();
  }
  double dy = 0;
  if (r.height() > bottom - top) {
    if (r.top() > top) {
      dy = top - r.top();
    } else if (r.bottom() < bottom) {
      dy = bottom - r.bottom();
    }
  } else if (r.bottom() > bottom) {
    dy = bottom - r.bottom();
  } else if (r.top() < top) {
    dy = top - r.top();
  }
  if (dx == 0 && dy == 0) return transform;
  return transform.withTranslation(transform.tx() + dx, transform.ty() + dy, transform.tz());
}

Matrix4d verticalClampTiled(const QRectF& canvas, const Matrix4d& transform, const QSizeF& viewport) {
  double ty = transform.ty();
  if (!isEmptyViewport(viewport)) {
    const double vh = viewport.height();
    if (canvas.height() > vh) {
      // A 1500 high canvas in a 600 high viewport may scroll from -900 to 0.
      ty = std::clamp(ty, vh - canvas.height(), 0.0);
    } else if (canvas.top() + ty < 0) {
      ty -= canvas.top() + ty;
    } else if (canvas.bottom() + ty > vh) {
      ty += vh - (canvas.bottom() + ty);
    }
  }
  // Scale and horizontal offset are dropped, even for an empty viewport.
  return Matrix4d::translation(0, ty);
}

Matrix4d contentBandClamp(const QRectF& bounds, const Matrix4d& transform, const QSizeF& viewport,
                          const std::optional<Matrix4d>& start) {
  const double vh = viewport.height();
  if (!(vh > 0) || isUnusableRect(bounds)) return transform;
  const QRectF r = transform.mapRect(bounds);
  // At least this much of the content's height has to stay in view: all of it, or half the
  // viewport if that is less.
  const double band = r.height() > 0 ? std::min(r.height(), vh / 2) : 0;
  double dy = 0;
  bool pulled = false;
  if (start) {
    const double overflow = bandOverflow(r, band, vh);
    const double startOverflow = bandOverflow(start->mapRect(bounds), band, vh);
    // A move that began outside the band passes unchanged as long as it does not go further out.
    if (overflow <= startOverflow + 0.01) return transform;
    if (startOverflow > 0.01) {
      pulled = true;
      if (r.bottom() < band) {
        // Holds the content at the overflow it started with instead of snapping it back. With
        // height 600 and band 300, a bottom edge that went from 250 to 200 has dy = 300 - 50 - 200
        // = 50 and returns to 250.
        dy = band - startOverflow - r.bottom();
      } else if (r.top() > vh - band) {
        dy = (vh - band) + startOverflow - r.top();
      }
    }
  }
  if (!pulled) {
    if (r.bottom() < band) {
      dy = band - r.bottom();
    } else if (r.top() > vh - band) {
      dy = (vh - band) - r.top();
    }
  }
  if (std::abs(dy) < 0.01) return transform;
  return transform.withTranslation(transform.tx(), transform.ty() + dy);
}

Matrix4d clampPanToContent(const QRectF& bounds, const Matrix4d& transform, const QRectF& clampRect,
                           const QSizeF& viewport, const std::optional<Matrix4d>& start) {
  const Matrix4d revealed = panToRevealRect(clampRect, transform, viewport);
  Matrix4d banded = contentBandClamp(bounds, revealed, viewport, start);
  // The band clamp may undo part of the reveal, so both run once more; the band comes last and
  // decides the height.
  if (!contentCoversViewport(clampRect, banded, viewport))
    banded = contentBandClamp(bounds, panToRevealRect(clampRect, banded, viewport), viewport, start);
  // Content narrower than the viewport keeps its horizontal offset rather than being pulled to an
  // inset.
  const bool narrow = transform.mapRect(clampRect).width() < viewport.width() - 1;
  const double tx = narrow ? transform.tx() : revealed.tx();
  const double ty = banded.ty();
  if (std::abs(tx - transform.tx()) < 0.01 && std::abs(ty - transform.ty()) < 0.01) return transform;
  return transform.withTranslation(tx, ty);
}

Matrix4d placeWithinViewport(const QRectF& canvas, const Matrix4d& transform, const QSizeF& viewport,
                             const std::optional<QRectF>& centre) {
  if (isEmptyViewport(viewport)) return transform;
  const double s = transform.scale();
  Matrix4d placed = transform;
  // A centre rect of half a unit or less on either side is ignored, leaving the given translation
  // as the starting point.
  if (centre && centre->width() > 0.5 && centre->height() > 0.5) {
    placed = transform.withTranslation(viewport.width() / 2 - s * centreX(*centre),
                                       viewport.height() / 2 - s * centreY(*centre));
  }
  const QRectF r = placed.mapRect(canvas);
  double dx = r.left() > 0 ? -r.left() : 0;
  // Measured after the left correction, so the right edge wins when the canvas is too narrow to
  // cover: 100..600 in a width of 800 gets dx = -100 + 300 = 200 and ends at 300..800.
  if (r.right() + dx < viewport.width()) dx += viewport.width() - (r.right() + dx);
  double dy = r.top() > 0 ? -r.top() : 0;
  if (r.bottom() + dy < viewport.height()) dy += viewport.height() - (r.bottom() + dy);
  if (std::abs(dx) < 0.01 && std::abs(dy) < 0.01) return placed;
  return placed.shifted(dx, dy);
}

}  // namespace vorlen::flow_canvas
