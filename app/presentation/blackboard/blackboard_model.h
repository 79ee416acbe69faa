#pragma once
// The records shared by the blackboard: layer kinds, tools, modes, pointer profiles, and the immutable
// points and strokes. Nothing of it is stored or sent anywhere.
#include <QColor>
#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

namespace vorlen::blackboard {

enum class BlackboardLayerKind { outer, inner, mindmap };
enum class BlackboardTool { pen, eraser, laser };
enum class BlackboardMode { drawing, preserveScroll, hidden };
enum class BlackboardInputMethod { penFingerSplit, fingerWrite };
enum class BlackboardPointerProfile {
  desktopDrawing,
  stylusDrawTouchPassthrough,
  fingerDrawExclusive,
  disabled
};

inline constexpr int kLayerKindCount = 3;

// "BlackboardMode.drawing" and the like.
QString toString(BlackboardLayerKind kind);
QString toString(BlackboardTool tool);
QString toString(BlackboardMode mode);
QString toString(BlackboardInputMethod method);
QString toString(BlackboardPointerProfile profile);

struct BlackboardPoint {
  QPointF position;  // board coordinates of its layer
  double pressure = 0.5;

  bool operator==(const BlackboardPoint&) const = default;
};

using BlackboardPoints = std::vector<BlackboardPoint>;

// A stroke never changes: a changed stroke is a new one. The point list is shared between copies, so
// painters can recognise a stroke they have already drawn by its list.
class BlackboardStroke {
 public:
  BlackboardStroke(int id, BlackboardPoints points, QColor color, double width, bool isLaser);

  int id() const { return id_; }
  const BlackboardPoints& points() const { return *points_; }
  // The shared point list: the same list means the same pixels.
  const std::shared_ptr<const BlackboardPoints>& sharedPoints() const { return points_; }
  QColor color() const { return color_; }
  double width() const { return width_; }
  bool isLaser() const { return isLaser_; }
  // Whether a device reported pressure: a point off 0.5 by more than 0.01.
  bool hasPressure() const;

  BlackboardStroke withPoints(BlackboardPoints points) const;

 private:
  int id_;
  std::shared_ptr<const BlackboardPoints> points_;
  QColor color_;
  double width_;
  bool isLaser_;
};

using BlackboardStrokes = std::vector<BlackboardStroke>;

// The laser's colour, and the pen's until another is chosen.
inline QColor laserColor() {
  return QColor::fromRgba(0xFFFF5252);
}

}  // namespace vorlen::blackboard
