#pragma once
// A transparent board over one surface (the page's content, the presented content or the mind map):
// it paints its layer's strokes and, through one of the two input views, turns pointers into strokes.
// It is a child of the surface it covers and always fills it.
#include <QPointer>
#include <QTransform>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "presentation/blackboard/blackboard_controller.h"
#include "presentation/blackboard/ink_painter.h"

namespace vorlen::blackboard {

class BlackboardInputState;
class BlackboardListenerInput;

struct BlackboardLayerConfig {
  bool interactive = true;
  bool visible = true;
  std::optional<QRectF> exclusionRect;      // outer only
  std::vector<QRectF> extraExclusionRects;  // outer only
  std::optional<QRectF> contentRect;
  bool requireContentRect = false;
  QPointF offset;                    // outer only
  std::optional<double> clipHeight;  // outer only
  // Inner and mind map: maps the board's coordinates (the content's own) onto the surface, so strokes
  // move and zoom with what they were drawn over. The content rect is in the board's coordinates.
  QTransform contentTransform;
  BlackboardPointerProfile profile = BlackboardPointerProfile::disabled;
  std::function<void()> onStylusDetected;
  std::function<bool(QWheelEvent&)> onPointerSignal;
};

class BlackboardLayer : public QWidget {
  Q_OBJECT
 public:
  BlackboardLayer(BlackboardController* controller, BlackboardLayerKind kind, QWidget* surface);
  ~BlackboardLayer() override;

  void setConfig(BlackboardLayerConfig config);
  const BlackboardLayerConfig& config() const { return config_; }
  // The content moved or zoomed: input, mask and ink follow without a full rebuild of the config.
  void setContentTransform(const QTransform& transform);
  BlackboardLayerKind kind() const { return kind_; }
  BlackboardPointerProfile effectiveProfile() const;
  bool usesPassthrough() const;
  std::optional<BlackboardPointerProfile> heldProfile() const { return heldProfile_; }
  // The listener view taking this layer's pointers; none under passthrough or without input.
  BlackboardListenerInput* listenerInput() const;
  BlackboardInputState* passthroughInput() const { return passthrough_.get(); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void rebuild();
  void fillSurface();
  void refreshExclusionRect();
  QRegion listenerMask() const;

  BlackboardController* controller_;
  BlackboardLayerKind kind_;
  BlackboardLayerConfig config_;
  std::optional<BlackboardPointerProfile> heldProfile_;
  std::set<qint64> downPointers_;
  BlackboardInkPainter painter_;
  // A child of the surface: the surface may delete it before this layer.
  QPointer<BlackboardListenerInput> listener_;
  std::unique_ptr<BlackboardInputState> passthrough_;
};

}  // namespace vorlen::blackboard
