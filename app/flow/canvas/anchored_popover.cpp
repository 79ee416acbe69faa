/*
 * Watches the application's mouse presses while a panel is held and closes it on a press that
 * falls outside both widgets. open() starts the watching after dropping an earlier panel, and
 * close() ends it.
 */
#include "flow/canvas/anchored_popover.h"

#include <QApplication>
#include <QMouseEvent>

namespace vorlen::flow_canvas {

AnchoredPopover::AnchoredPopover(QObject* parent) : QObject(parent) {}

AnchoredPopover::~AnchoredPopover() {
  close();
}

void AnchoredPopover::open(QWidget* panel, QWidget* anchor) {
  close();
  panel_ = panel;
  anchor_ = anchor;
  qApp->installEventFilter(this);
}

void AnchoredPopover::close() {
  // Nothing is held after the first close, so a repeat, such as the destructor's, returns here.
  if (!panel_) return;
  // The application object may already be gone when the destructor calls.
  if (qApp) qApp->removeEventFilter(this);
  panel_->hide();
  panel_->deleteLater();
  panel_ = nullptr;
}

bool AnchoredPopover::eventFilter(QObject* watched, QEvent* event) {
  if (panel_ && event->type() == QEvent::MouseButtonPress) {
    const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    const auto inside = [&global](const QWidget* widget) {
      return widget && widget->isVisible() &&
             QRect(widget->mapToGlobal(QPoint()), widget->size()).contains(global);
    };
    if (!inside(anchor_) && !inside(panel_)) close();
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace vorlen::flow_canvas
