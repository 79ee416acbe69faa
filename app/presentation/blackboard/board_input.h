#pragma once
// The two input views of a blackboard layer. The listener input is a widget that takes the pointers
// landing on it; the passthrough input takes no hits and follows every pointer of the process through
// the global route, agreeing with the other layers on who draws.
#include <QPointer>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <optional>

class QWheelEvent;

#include "presentation/blackboard/blackboard_controller.h"
#include "presentation/blackboard/pointer_events.h"

namespace vorlen::blackboard {

struct BoardInputFields {
  QPointer<BlackboardController> controller;
  BlackboardLayerKind kind = BlackboardLayerKind::outer;
  BlackboardPointerProfile effectiveProfile = BlackboardPointerProfile::disabled;
  std::optional<QRectF> exclusionRect;
  std::optional<QRectF> contentRect;
  bool requireContentRect = false;
  QPointF offset;
  // Board coordinates onto the input view's (inner and mind map).
  QTransform contentTransform;
  bool accepting = false;
  std::function<void(qint64)> onPointerDown;
  std::function<void(qint64)> onPointerUp;
  std::function<void()> onStylusDetected;
  // Wheels and the like over the layer; true when taken.
  std::function<bool(QWheelEvent&)> onPointerSignal;
};

// What both input views share: the exclusion rule, board points and a pointer's begin and end.
class BoardInputCore {
 public:
  virtual ~BoardInputCore() = default;
  const BoardInputFields& fields() const { return fields_; }
  std::optional<qint64> activePointer() const { return active_; }
  bool isExcludedAt(QPointF local) const;
  BlackboardPoint boardPoint(QPointF local, double pressure) const;
  // A point of the input view in the board's coordinates.
  QPointF toBoard(QPointF local) const;

 protected:
  void beginPointer(const BoardPointerEvent& event, QPointF local);
  // Ends the pointer (the active one when none is given); false when it was not active.
  bool endPointer(std::optional<qint64> pointer = std::nullopt);
  // Gives back the process-wide pointer when this view holds it.
  virtual void releaseGlobalPointer() {}

  BoardInputFields fields_;
  std::optional<qint64> active_;
  bool temporaryEraser_ = false;
};

class BlackboardInputState : public BoardInputCore {
 public:
  explicit BlackboardInputState(QWidget* box);
  ~BlackboardInputState();

  // Starts listening to the route.
  void start(BoardInputFields fields);
  void update(BoardInputFields fields);
  void setContentTransform(const QTransform& transform) { fields_.contentTransform = transform; }
  void handlePointerEvent(const BoardPointerEvent& event);
  void beginClaimed(const BoardPointerEvent& event, QPointF local) { beginPointer(event, local); }
  void endActivePointer();
  QWidget* box() const { return box_; }

 protected:
  void releaseGlobalPointer() override;

 private:
  bool boxHolds(QPointF local) const;
  QPointer<QWidget> box_;
  int route_ = 0;
};

class BlackboardListenerInput : public QWidget, public BoardInputCore {
  Q_OBJECT
 public:
  explicit BlackboardListenerInput(QWidget* parent);
  ~BlackboardListenerInput() override;

  void setFields(BoardInputFields fields);
  void setContentTransform(const QTransform& transform);
  void endActivePointer(std::optional<qint64> pointer = std::nullopt);
  bool showsEraserRing() const;
  // The ring's radius on this view: the eraser reaches its radius in the board's coordinates, so the
  // ring zooms with the content as the reach does.
  double eraserRingRadius() const;
  std::optional<QPointF> hoverPosition() const { return hover_; }

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void handle(const BoardPointerEvent& event);
  void setHover(std::optional<QPointF> global);
  std::optional<QPointF> hover_;
  int stylusListener_ = 0;
  QPointer<BlackboardController> listenedController_;
};

}  // namespace vorlen::blackboard
