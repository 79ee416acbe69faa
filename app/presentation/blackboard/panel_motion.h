#pragma once
// How the tool panel moves: its size changes and the tool sheet's entrance ease out over 180 ms; the
// sheet grows from 0.92 of its size about its top-left corner and fades in as it grows.
#include <QEasingCurve>
#include <QGraphicsEffect>

namespace vorlen::blackboard {

inline constexpr double kSheetStartScale = 0.92;

// Ease-out cubic: control points (0.215, 0.61) and (0.355, 1.0).
QEasingCurve panelEasing();
// (scale − 0.92) / 0.08 within 0..1.
double sheetOpacityFor(double scale);

class SheetEntranceEffect : public QGraphicsEffect {
  Q_OBJECT
 public:
  using QGraphicsEffect::QGraphicsEffect;
  double scale() const { return scale_; }
  void setScale(double scale);

 protected:
  void draw(QPainter* painter) override;

 private:
  double scale_ = kSheetStartScale;
};

}  // namespace vorlen::blackboard
