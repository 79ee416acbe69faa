#pragma once
// A 4x4 matrix of doubles in column order: the transform of the flow canvases. They use only a uniform
// scale (entries 0 and 5, entry 10 is 1) and a translation (entries 12 and 13; 14 is the depth). A value:
// copies never share.
#include <QRectF>
#include <array>
#include <cmath>

namespace vorlen {

struct Matrix4d {
  std::array<double, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static Matrix4d identity() { return {}; }
  // Scale s with the translation (tx, ty, tz).
  static Matrix4d scaled(double s, double tx, double ty, double tz = 0) {
    Matrix4d out;
    out.m[0] = s;
    out.m[5] = s;
    out.m[12] = tx;
    out.m[13] = ty;
    out.m[14] = tz;
    return out;
  }
  static Matrix4d translation(double tx, double ty) { return scaled(1, tx, ty); }

  double scale() const { return m[0]; }
  double tx() const { return m[12]; }
  double ty() const { return m[13]; }
  double tz() const { return m[14]; }

  // A copy with the translation (tx, ty) and the depth given; scale and the other entries kept.
  Matrix4d withTranslation(double x, double y, double z = 0) const {
    Matrix4d out = *this;
    out.m[12] = x;
    out.m[13] = y;
    out.m[14] = z;
    return out;
  }
  // The identity with only this vertical translation: what a vertically scrolled canvas keeps.
  Matrix4d verticalOnly() const { return translation(0, ty()); }
  // A copy moved by (dx, dy), depth 0.
  Matrix4d shifted(double dx, double dy) const { return withTranslation(tx() + dx, ty() + dy); }

  // (s·left + tx, s·top + ty, s·right + tx, s·bottom + ty).
  QRectF mapRect(const QRectF& r) const {
    return QRectF(QPointF(m[0] * r.left() + m[12], m[5] * r.top() + m[13]),
                  QPointF(m[0] * r.right() + m[12], m[5] * r.bottom() + m[13]));
  }
  QPointF map(const QPointF& p) const { return {m[0] * p.x() + m[12], m[5] * p.y() + m[13]}; }
  // The inverse of map for a uniform scale; the point itself for a scale of 0.
  QPointF unmap(const QPointF& p) const {
    if (m[0] == 0 || m[5] == 0) return p;
    return {(p.x() - m[12]) / m[0], (p.y() - m[13]) / m[5]};
  }
  // Every entry within the tolerance.
  bool approximately(const Matrix4d& other, double tolerance = 0.001) const {
    for (size_t i = 0; i < 16; ++i) {
      if (!(std::abs(m[i] - other.m[i]) <= tolerance)) return false;
    }
    return true;
  }
  bool operator==(const Matrix4d&) const = default;
};

}  // namespace vorlen
