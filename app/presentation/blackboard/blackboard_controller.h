#pragma once
// The strokes of the three layers of one presentation, with the current tool and its settings. Every
// layer of the page shares one controller; `changed` asks them to repaint.
#include <QObject>
#include <array>
#include <functional>
#include <map>
#include <optional>
#include <set>

#include "presentation/blackboard/blackboard_model.h"

class QTimer;

namespace vorlen::blackboard {

struct BlackboardPageSnapshot {
  BlackboardStrokes outer;
  BlackboardStrokes inner;
};

class BlackboardController : public QObject {
  Q_OBJECT
 public:
  static constexpr int kLaserLifetimeMs = 1500;

  explicit BlackboardController(QObject* parent = nullptr);
  ~BlackboardController() override;

  const BlackboardStrokes& strokesOf(BlackboardLayerKind kind) const { return layers_[int(kind)]; }
  BlackboardTool tool() const { return tool_; }
  std::optional<BlackboardTool> rememberedTool() const { return rememberedTool_; }
  QColor penColor() const { return penColor_; }
  double penWidth() const { return penWidth_; }
  double eraserRadius() const { return eraserRadius_; }
  std::optional<BlackboardLayerKind> drawingLayer() const { return drawingLayer_; }
  std::optional<BlackboardLayerKind> activeStrokeLayer() const { return activeStrokeLayer_; }
  int pendingLaserRemovals() const { return int(laserTimers_.size()); }

  void setTool(BlackboardTool tool);
  void setPenColor(QColor color);
  void setPenWidth(double width);
  void setEraserRadius(double radius);

  void beginStroke(BlackboardLayerKind kind, BlackboardPoint point);
  void appendPoint(BlackboardLayerKind kind, BlackboardPoint point);
  void eraseAt(BlackboardLayerKind kind, QPointF position);
  void endStroke(BlackboardLayerKind kind);

  // The stylus's eraser end: erases until lifted, then the tool before it returns.
  void beginTemporaryEraser();
  void endTemporaryEraser();

  void setDrawingLayer(bool active, BlackboardLayerKind kind);
  void resetTransientState();
  void cancelLaserRemovals(std::initializer_list<BlackboardLayerKind> kinds);

  void clearPage();
  void clearAll();
  void clearMindmapLayer();
  void removeLastStroke(BlackboardLayerKind kind);

  BlackboardPageSnapshot snapshotPage() const;
  void restorePage(const BlackboardPageSnapshot& snapshot);
  // Moves the inner strokes with a panning canvas; tells the layers after the current task.
  void translateInnerStrokes(QPointF offset);
  // Moves each stroke of a layer by its own offset (the content it was drawn over moved); tells the
  // layers after the current task when one moved.
  void translateStrokes(BlackboardLayerKind kind,
                        const std::function<QPointF(const BlackboardStroke&)>& offsetOf);

  using StylusDownListener = std::function<void()>;
  int addStylusDownListener(StylusDownListener listener);
  void removeStylusDownListener(int handle);
  void notifyStylusDown();

  void dispose();

 signals:
  void changed();

 private:
  BlackboardStrokes& layer(BlackboardLayerKind kind) { return layers_[int(kind)]; }
  void scheduleLaserRemoval(BlackboardLayerKind kind, int strokeId);

  std::array<BlackboardStrokes, kLayerKindCount> layers_;
  struct LaserRemoval {
    BlackboardLayerKind kind;
    int strokeId;
  };
  std::map<QTimer*, LaserRemoval> laserTimers_;
  std::optional<BlackboardLayerKind> activeStrokeLayer_;
  BlackboardTool tool_ = BlackboardTool::pen;
  std::optional<BlackboardTool> rememberedTool_;
  QColor penColor_ = laserColor();
  double penWidth_ = 3.0;
  double eraserRadius_ = 14.0;
  std::optional<BlackboardLayerKind> drawingLayer_;
  int nextStrokeId_ = 1;
  std::map<int, StylusDownListener> stylusDownListeners_;
  int nextListenerHandle_ = 1;
};

// The drawings of each presented item, kept while the teacher moves between items.
class BlackboardPageStore {
 public:
  void switchTo(BlackboardController& controller, const std::optional<QString>& key);
  void reset(BlackboardController& controller);

  const std::optional<QString>& currentKey() const { return currentKey_; }
  bool hasPage(const QString& key) const { return pages_.count(key) > 0; }

 private:
  std::map<QString, BlackboardPageSnapshot> pages_;
  std::optional<QString> currentKey_;
};

}  // namespace vorlen::blackboard
