#pragma once
// Wraps any content widget and lays the page-level (outer) board over it, following the mode the
// tool panel sets: hidden shows the content alone; writing takes the pointers; browsing shows the
// strokes while every pointer reaches the content.
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

#include "presentation/blackboard/blackboard_layer.h"

namespace vorlen::blackboard {

class PresentationBoardHost : public QWidget {
  Q_OBJECT
 public:
  PresentationBoardHost(QWidget* content, BlackboardController* controller, QWidget* parent = nullptr);

  void setMode(BlackboardMode mode);
  void setInputMethod(BlackboardInputMethod method);
  // The area of the presented content, host coordinates: outer ink stops above it and the inner board
  // takes it. Without one the outer board takes no input.
  void setFlowAreaRect(std::optional<QRectF> rect);
  void setExtraExclusionRects(std::vector<QRectF> rects);
  // (0, the lecture body's vertical scroll offset): outer strokes scroll with the content.
  void setContentOffset(QPointF offset);
  void setStylusCallback(std::function<void()> callback);
  void setTouchFirstProbe(std::function<bool()> probe);

  QWidget* content() const { return content_; }
  // None while the board is hidden.
  BlackboardLayer* outerLayer() const { return layer_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void rebuild();

  QPointer<QWidget> content_;
  BlackboardController* controller_;
  BlackboardMode mode_ = BlackboardMode::preserveScroll;
  BlackboardInputMethod method_ = BlackboardInputMethod::penFingerSplit;
  std::optional<QRectF> flowArea_;
  std::vector<QRectF> extraExclusions_;
  QPointF offset_;
  std::function<void()> onStylusDetected_;
  std::function<bool()> touchFirst_;
  BlackboardLayer* layer_ = nullptr;
};

}  // namespace vorlen::blackboard
