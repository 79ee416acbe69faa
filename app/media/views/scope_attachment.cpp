/*
 * Hands a widget's state container to a callback once, now or later. If the call finds no scope, a
 * filter object owned by the widget looks again on each reparent or show and retires after the
 * first hit.
 */
#include "media/views/scope_attachment.h"

#include <QEvent>

#include "frame/state/state_scope.h"

namespace vorlen::media {

namespace {
class ScopeWatch : public QObject {
 public:
  ScopeWatch(QWidget* widget, std::function<void(state::StateContainer*)> attached)
      : QObject(widget), widget_(widget), attached_(std::move(attached)) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // ParentChange reaches only the widget that was moved itself; Show also covers an ancestor
    // that was placed into a scope.
    if (watched == widget_ && (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)) {
      if (state::StateContainer* container = state::StateScope::containerOf(widget_)) {
        widget_->removeEventFilter(this);
        // With the filter removed and the callback in a local, a reparent or show caused by the
        // callback cannot run it twice.
        const auto attached = std::move(attached_);
        deleteLater();
        attached(container);
      }
    }
    return false;
  }

 private:
  QWidget* widget_;
  std::function<void(state::StateContainer*)> attached_;
};
}  // namespace

void whenInStateScope(QWidget* widget, std::function<void(state::StateContainer*)> attached) {
  if (state::StateContainer* container = state::StateScope::containerOf(widget)) {
    attached(container);
    return;
  }
  new ScopeWatch(widget, std::move(attached));
}

}  // namespace vorlen::media
