/*
 * Keeps a board layer stacked over a content widget and reconfigures it whenever a setting
 * changes. Each setter stores its value and calls rebuild, which derives a whole new layer
 * configuration from the stored fields, so no setter has to be called before another. The layer
 * exists only while the mode is not hidden, and the content stays in place throughout.
 */
#include "presentation/blackboard/presentation_board_host.h"

#include <QCoreApplication>
#include <QWheelEvent>

#include "presentation/blackboard/pointer_events.h"

namespace vorlen::blackboard {

PresentationBoardHost::PresentationBoardHost(QWidget* content, BlackboardController* controller,
                                             QWidget* parent)
    : QWidget(parent), content_(content), controller_(controller) {
  // setParent hides a widget, so show has to follow it. The content becomes a child before rebuild
  // creates the layer, which therefore stacks above it.
  content->setParent(this);
  content->show();
  rebuild();
}

void PresentationBoardHost::setMode(BlackboardMode mode) {
  mode_ = mode;
  rebuild();
}

void PresentationBoardHost::setInputMethod(BlackboardInputMethod method) {
  method_ = method;
  rebuild();
}

void PresentationBoardHost::setFlowAreaRect(std::optional<QRectF> rect) {
  flowArea_ = rect;
  rebuild();
}

void PresentationBoardHost::setExtraExclusionRects(std::vector<QRectF> rects) {
  extraExclusions_ = std::move(rects);
  rebuild();
}

void PresentationBoardHost::setContentOffset(QPointF offset) {
  offset_ = offset;
  rebuild();
}

void PresentationBoardHost::setStylusCallback(std::function<void()> callback) {
  onStylusDetected_ = std::move(callback);
  rebuild();
}

// The probe is asked only inside rebuild, so a change in its answer takes effect with the next
// setter call.
void PresentationBoardHost::setTouchFirstProbe(std::function<bool()> probe) {
  touchFirst_ = std::move(probe);
  rebuild();
}

void PresentationBoardHost::resizeEvent(QResizeEvent*) {
  if (content_) content_->setGeometry(rect());
}

void PresentationBoardHost::rebuild() {
  if (mode_ == BlackboardMode::hidden) {
    delete layer_;
    // Nulled so that leaving hidden mode creates a new layer.
    layer_ = nullptr;
    return;
  }
  const bool touchFirst = touchFirst_ && touchFirst_();
  // On a touch-first device the layer takes input while browsing too, and the profile then decides
  // which kinds draw.
  const bool accepting = touchFirst || mode_ == BlackboardMode::drawing;
  BlackboardLayerConfig config;
  config.interactive = accepting && flowArea_.has_value();
  config.visible = true;
  config.exclusionRect = flowArea_;
  config.extraExclusionRects = extraExclusions_;
  config.offset = offset_;
  if (flowArea_) config.clipHeight = flowArea_->top();
  config.profile =
      accepting ? presentationPointerProfile(mode_, method_, touchFirst) : BlackboardPointerProfile::disabled;
  config.onStylusDetected = onStylusDetected_;
  // While writing, a wheel over the board still scrolls the content under it.
  config.onPointerSignal = [this](QWheelEvent& event) {
    if (!content_) return false;
    // childAt gives null where no child lies under the cursor, and the content itself then gets
    // the wheel.
    QWidget* target = content_->childAt(content_->mapFromGlobal(event.globalPosition()).toPoint());
    if (!target) target = content_;
    // The local position must be in the target's own coordinates, so a new event is built from the
    // old one.
    QWheelEvent forwarded(target->mapFromGlobal(event.globalPosition()), event.globalPosition(),
                          event.pixelDelta(), event.angleDelta(), event.buttons(), event.modifiers(),
                          event.phase(), event.inverted(), event.source(), event.pointingDevice());
    QCoreApplication::sendEvent(target, &forwarded);
    return true;
  };
  if (!layer_) layer_ = new BlackboardLayer(controller_, BlackboardLayerKind::outer, this);
  layer_->setConfig(std::move(config));
  layer_->show();
}

}  // namespace vorlen::blackboard
